#include "core/TvoUP.h"

#include "core/StringUtils.h"
#include "core/base/TextFormat.h"

#include <QCoreApplication>

std::unique_ptr<TvoUP> UP;

namespace {
// Until the preferences ask the Excel facade, the installed Excel is taken
// to be a current one.
QString excelDefaultExtn() { return QStringLiteral("xlsx"); }

QString templatePath(const QString &extension)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template")
        + extension;
}
} // namespace

void TvoUP::setDefaultTFOther(const QString &value)
{
    if (value != m_defaultTFOther)
        m_defaultTFOther = trimText(value);
}

void TvoUP::setDefaultOFFolderOther(const QString &value)
{
    m_defaultOFFolderOther = trimText(value);
    if (!m_defaultOFFolderOther.isEmpty() && !m_defaultOFFolderOther.endsWith(u'/'))
        m_defaultOFFolderOther += u'/';
}

QString TvoUP::getDefaultTFOther() const { return trimText(m_defaultTFOther); }

QString TvoUP::getDefaultOFFolderOther() const { return trimText(m_defaultOFFolderOther); }

QString TvoUP::getTemplateXls() const { return templatePath(QStringLiteral(".xls")); }

QString TvoUP::getTemplateXlsx() const { return templatePath(QStringLiteral(".xlsx")); }

QString TvoUP::getXLFileExtn() const
{
    switch (DefaultXLExtn) {
    case 0: return u'.' + excelDefaultExtn();
    case 2: return QStringLiteral(".xlsx");
    default: return QStringLiteral(".xls");
    }
}

QString TvoUP::getDefaultTF() const
{
    switch (DefaultTFDDLItemIndex) {
    case 0: return {};
    case 2: return getTemplateXls();
    case 3: return getTemplateXlsx();
    case 4: return getDefaultTFOther();
    default:
        return excelDefaultExtn().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0 ? getTemplateXls()
                                                                                            : getTemplateXlsx();
    }
}

QString TvoUP::getDefaultOFFolder() const
{
    switch (DefaultOFFolderDDLItemIndex) {
    case 0: return {};
    case 1: return DesktopFolder();
    case 3: return getDefaultOFFolderOther();
    default: return DocumentsFolder();
    }
}
