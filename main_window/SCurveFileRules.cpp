#include "main_window/SCurveFileRules.h"

#include "base/TextFormat.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/TvoSCF.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"

namespace SCurveFileRules {

namespace {

constexpr int DataSourceFileLabel = 1606;
constexpr int TemplateFileLabel = 1611;
constexpr int OutputFileLabel = 1619;

QString defaultExcelExtension() { return UP ? UP->getXLFileExtn() : QStringLiteral(".xlsx"); }

} // namespace

QString withExtension(const QString &path, const QString &extensionWithDot)
{
    return DefinitionRepairs::withExtension(trimText(path), extensionWithDot);
}

std::optional<QString> sourceRule(bool excel, const QString &path)
{
    TvoDV &dv = DefinitionRepairs::validation();
    const QString label = uiText(DataSourceFileLabel);
    const QString trimmed = trimText(path);
    if (excel) {
        if (dv.CheckExtnXL(label, trimmed))
            return withExtension(trimmed, defaultExcelExtension());
    } else if (dv.CheckExtnMP(label, trimmed)) {
        return withExtension(trimmed, u'.' + QString::fromLatin1(TvoDV::ProjectSourceExtension));
    }
    return std::nullopt;
}

std::optional<QString> templateRule(const QString &path)
{
    const QString trimmed = trimText(path);
    if (DefinitionRepairs::validation().CheckExtnXL(uiText(TemplateFileLabel), trimmed))
        return withExtension(trimmed, defaultExcelExtension());
    return std::nullopt;
}

std::optional<QString> outputRule(const QString &output, const QString &templatePath)
{
    TvoDV &dv = DefinitionRepairs::validation();
    const QString label = uiText(OutputFileLabel);
    const QString trimmed = trimText(output);
    const QString templateTrimmed = trimText(templatePath);
    if (dv.CheckExtnMatch(label, trimmed, uiText(TemplateFileLabel), templateTrimmed))
        return withExtension(trimmed, FileExtNoDot(templateTrimmed, true));
    if (dv.CheckExtnXL(label, trimmed))
        return withExtension(trimmed, defaultExcelExtension());
    return std::nullopt;
}

bool repairStoredPaths(TvoSCF &files)
{
    bool changed = false;
    const bool excel = files.DataSourceType == TvoSCF::DataSourceXL;
    const QString source = excel ? files.getDSF_DrivePathFilenameExtnXL() : files.getDSF_DrivePathFilenameExtnMP();
    if (const std::optional<QString> repaired = sourceRule(excel, source)) {
        if (excel)
            files.setDSF_DrivePathFilenameExtnXL(*repaired);
        else
            files.setDSF_DrivePathFilenameExtnMP(*repaired);
        changed = true;
    }
    // The output follows the template as it was stored: when the template's
    // own extension was wrong there is nothing to match it against.
    const QString storedTemplate = files.getTF_DrivePathFilenameExtnXL();
    if (const std::optional<QString> repaired = templateRule(storedTemplate)) {
        files.setTF_DrivePathFilenameExtnXL(*repaired);
        changed = true;
    }
    if (const std::optional<QString> repaired = outputRule(files.getOF_DrivePathFilenameExtnXL(), storedTemplate)) {
        files.setOF_DrivePathFilenameExtnXL(*repaired);
        changed = true;
    }
    return changed;
}

} // namespace SCurveFileRules
