/*
 * Turns two embedded tab-separated texts into the field rows, the per-version facts and nine
 * per-version tables. The tables hold pointers into m_rows, so the constructor fills m_rows
 * completely before it builds them, and nothing changes afterwards. instance() builds the data on
 * first use, and byId() adds a hash over the same rows.
 */
#include "msproject/MpTaskFieldData.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <string_view>

extern const std::string_view mpEmbeddedTaskFields;
extern const std::string_view mpEmbeddedTaskFieldVersions;

TMPtft tftFromName(const QString &name)
{
    for (int t = tftUnknown; t <= tftYesNo; ++t)
        if (tftName(static_cast<TMPtft>(t)) == name)
            return static_cast<TMPtft>(t);
    return tftUnknown;
}

QString tftName(TMPtft type)
{
    // Indexed by the enumerator's value, so the order must match TMPtft: tftDate is 2 and finds
    // the third name. tftFromName relies on it too.
    static const char *const names[] = {"tftUnknown", "tftCurrency", "tftDate", "tftDuration", "tftEnumerated",
                                        "tftIndicator", "tftInteger", "tftIntegerList", "tftNumber",
                                        "tftOutlineCode", "tftPercentage", "tftPercentageNumber", "tftRTF",
                                        "tftText", "tftTextList", "tftYesNo"};
    return QString::fromLatin1(names[type <= tftYesNo ? type : 0]);
}

namespace {
// Empty lines are dropped, such as the one after a final newline, but empty cells are kept, so
// column positions hold.
QList<QStringList> tsvRows(std::string_view data)
{
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(data.data(), static_cast<qsizetype>(data.size())).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) // the first line is the header
        if (!lines[i].isEmpty())
            rows.append(lines[i].split(QLatin1Char('\t')));
    return rows;
}
} // namespace

MpTaskFieldData::MpTaskFieldData()
{
    // field_id, name, data_type, vocabulary_number, v2000 ... v2021, v2000_text_read, v2002_text_read
    for (const QStringList &cells : tsvRows(mpEmbeddedTaskFields)) {
        // 4 leading cells, 9 version cells and 2 flags make 15; a shorter row would be indexed
        // past its end below.
        if (cells.size() < 15)
            continue;
        MpTaskFieldRow row;
        row.id = cells[0].toInt();
        row.name = cells[1];
        row.type = tftFromName(cells[2]);
        row.vocabularyNumber = cells[3].toInt();
        for (int v = 0; v < 9; ++v)
            row.rowInVersion[static_cast<size_t>(v)] = cells[4 + v].toInt();
        row.displayTextIn2000 = cells[13] == QLatin1String("1");
        row.displayTextIn2002 = cells[14] == QLatin1String("1");
        m_rows.push_back(row);
    }
    // version, field_count, id_field_row, min_field_id, max_field_id
    const QList<QStringList> versions = tsvRows(mpEmbeddedTaskFieldVersions);
    // A row's position picks the version slot, not its first cell; value() turns a missing cell
    // into 0.
    for (qsizetype v = 0; v < versions.size() && v < 9; ++v) {
        const QStringList &cells = versions[v];
        m_versions[static_cast<size_t>(v)] = {cells.value(0).toInt(), cells.value(1).toInt(), cells.value(2).toInt(),
                                              cells.value(3).toInt(), cells.value(4).toInt()};
    }
    for (size_t v = 0; v < 9; ++v) {
        // The pointers stay valid because m_rows no longer grows.
        auto &table = m_tables[v];
        for (const MpTaskFieldRow &row : m_rows)
            if (row.rowInVersion[v] > 0)
                table.push_back(&row);
        std::sort(table.begin(), table.end(), [v](const MpTaskFieldRow *a, const MpTaskFieldRow *b) {
            return a->rowInVersion[v] < b->rowInVersion[v];
        });
    }
}

const MpTaskFieldData &MpTaskFieldData::instance()
{
    static const MpTaskFieldData data;
    return data;
}

const MpTaskFieldRow *MpTaskFieldData::byId(int id) const
{
    // Built on the first call and kept for the whole run; of two rows with one id the later wins.
    static const QHash<int, const MpTaskFieldRow *> index = [this] {
        QHash<int, const MpTaskFieldRow *> map;
        for (const MpTaskFieldRow &row : m_rows)
            map.insert(row.id, &row);
        return map;
    }();
    return index.value(id, nullptr);
}
