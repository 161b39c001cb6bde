#include "report_layout/ReportLayoutReader.h"

#include "core/TvoUILs.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "report_layout/TvoRFs.h"
#include "report_layout/TvoRHs.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace {

// One line of a layout table, read by column name.
class LayoutLine {
public:
    LayoutLine(const QString &tableName, int lineNumber, const QHash<QString, qsizetype> &columns,
               QStringList values)
        : m_tableName(tableName), m_lineNumber(lineNumber), m_columns(columns), m_values(std::move(values))
    {
        if (m_values.size() != m_columns.size())
            fail(QStringLiteral("has %d values instead of %d"), m_values.size(), m_columns.size());
    }

    QString text(const QString &column) const
    {
        const auto found = m_columns.find(column);
        if (found == m_columns.end())
            fail(QStringLiteral("lacks the column %s"), column);
        return m_values[found.value()];
    }

    int integer(const QString &column) const
    {
        bool ok = false;
        const int value = text(column).toInt(&ok);
        if (!ok)
            fail(QStringLiteral("has no whole number in %s"), column);
        return value;
    }

    bool flag(const QString &column) const
    {
        const QString value = text(column);
        if (value != u"0" && value != u"1")
            fail(QStringLiteral("has no 0 or 1 in %s"), column);
        return value == u"1";
    }

    TColor color(const QString &column) const
    {
        const std::optional<TColor> value = parseColorText(text(column));
        if (!value)
            fail(QStringLiteral("has no colour in %s"), column);
        return *value;
    }

    THorAlign horAlign() const
    {
        const int value = integer(QStringLiteral("HorAlign"));
        if (value < haLeft || value > haRight)
            fail(QStringLiteral("has an unknown alignment %d"), value);
        return static_cast<THorAlign>(value);
    }

    std::uint8_t valueType() const
    {
        const int value = integer(QStringLiteral("ValueType"));
        if (value < TvoRF::TypeText || value > TvoRF::TypeDate)
            fail(QStringLiteral("has an unknown value type %d"), value);
        return static_cast<std::uint8_t>(value);
    }

    // The catalogue text of the number in idColumn, then CR LF and the text
    // of the number in id2Column when there is one; the fixed text in
    // textColumn when idColumn is empty.
    QString catalogueText(const QString &idColumn, const QString &textColumn, const QString &id2Column = {}) const
    {
        if (text(idColumn).isEmpty())
            return text(textColumn);
        QString result = uiText(integer(idColumn));
        if (!id2Column.isEmpty() && !text(id2Column).isEmpty())
            result += QStringLiteral("\r\n") + uiText(integer(id2Column));
        return result;
    }

    void checkNumber(int added) const
    {
        const int number = integer(QStringLiteral("No"));
        if (number != added)
            fail(QStringLiteral("is record %d but was added as number %d"), number, added);
    }

    template <typename... Args>
    [[noreturn]] void fail(const QString &what, const Args &...args) const
    {
        throw TvoError(formatText(QStringLiteral("Report layout table %s, line %d: "), m_tableName, m_lineNumber)
                       + formatText(what, args...));
    }

private:
    QString m_tableName;
    int m_lineNumber;
    const QHash<QString, qsizetype> &m_columns;
    QStringList m_values;
};

void forEachLine(std::string_view table, const QString &tableName, const std::function<void(const LayoutLine &)> &read)
{
    const QString all = QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size()));
    const QStringList lines = all.split(u'\n');
    QHash<QString, qsizetype> columns;
    const QStringList names = lines.value(0).split(u'\t');
    for (qsizetype i = 0; i < names.size(); ++i)
        columns.insert(names[i], i);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        read(LayoutLine(tableName, static_cast<int>(i) + 1, columns, lines[i].split(u'\t')));
    }
}

} // namespace

void ReportLayoutReader::readHeadings(TvoRHs &list, std::string_view table, const QString &tableName)
{
    forEachLine(table, tableName, [&list](const LayoutLine &line) {
        const int added = list.Add(
            line.catalogueText(QStringLiteral("CaptionID"), QStringLiteral("Caption"), QStringLiteral("CaptionID2")),
            line.text(QStringLiteral("Cell")), line.integer(QStringLiteral("Col")), line.integer(QStringLiteral("Row")),
            line.horAlign(), line.flag(QStringLiteral("FontBold")), line.color(QStringLiteral("FontColor")),
            line.color(QStringLiteral("Color")), line.color(QStringLiteral("GridLineTopColor")),
            line.color(QStringLiteral("GridLineLeftColor")), line.color(QStringLiteral("GridLineBottomColor")),
            line.color(QStringLiteral("GridLineRightColor")), line.flag(QStringLiteral("EllipsifyText")),
            line.flag(QStringLiteral("EllipsifyPath")), line.flag(QStringLiteral("Merged")),
            line.integer(QStringLiteral("MergeCol")), line.integer(QStringLiteral("MergeRow")));
        line.checkNumber(added);
    });
}

void ReportLayoutReader::readFields(TvoRFs &list, std::string_view table, const QString &tableName)
{
    forEachLine(table, tableName, [&list](const LayoutLine &line) {
        const int added = list.Add(
            line.catalogueText(QStringLiteral("NameID"), QStringLiteral("Name")), line.valueType(),
            line.text(QStringLiteral("Format")), line.text(QStringLiteral("Cell")), line.integer(QStringLiteral("Col")),
            line.integer(QStringLiteral("Row")), line.horAlign(), line.flag(QStringLiteral("FontBold")),
            line.color(QStringLiteral("FontColor")), line.color(QStringLiteral("Color")),
            line.color(QStringLiteral("GridLineTopColor")), line.color(QStringLiteral("GridLineLeftColor")),
            line.color(QStringLiteral("GridLineBottomColor")), line.color(QStringLiteral("GridLineRightColor")),
            line.flag(QStringLiteral("EllipsifyText")), line.flag(QStringLiteral("EllipsifyPath")),
            line.flag(QStringLiteral("Merged")), line.integer(QStringLiteral("MergeCol")),
            line.integer(QStringLiteral("MergeRow")));
        line.checkNumber(added);
    });
}
