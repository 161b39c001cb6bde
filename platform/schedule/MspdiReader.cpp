#include "platform/schedule/MspdiReader.h"

#include "base/FilePaths.h"
#include "platform/workbook/XmlScanner.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// "The file" with its quoted name, or alone.
QString theFile(const QString &filePath, MspdiReader::MessageNaming naming)
{
    if (naming == MspdiReader::MessageNaming::WithoutName)
        return QStringLiteral("The file");
    return QStringLiteral("The file \"%1\"").arg(QFileInfo(filePath).fileName());
}

QString mppMessage(const QString &filePath, MspdiReader::MessageNaming naming)
{
    return theFile(filePath, naming)
           + QStringLiteral(" is a binary Microsoft Project file (.mpp), which this program cannot read. "
                            "Open it in Microsoft Project and save it as Microsoft Project XML (.xml), "
                            "then choose the .xml file.");
}

bool looksLikeCompoundFile(const QByteArray &bytes)
{
    static const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
    return bytes.startsWith(signature);
}

QByteArray bytesOf(std::string_view text)
{
    return QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
}

// A number as the file writes it: surrounding blanks ignored, 0 when it is none.
int intOf(std::string_view text)
{
    return bytesOf(text).trimmed().toInt();
}

QString trimmedText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

// The text as UTF-8: the file's own when it is UTF-8 (a byte order mark
// dropped), else converted from UTF-16 or Latin-1 (by its mark, its first
// characters or its declaration).
QByteArray asUtf8(const QByteArray &xml)
{
    if (xml.startsWith("\xEF\xBB\xBF"))
        return xml.mid(3);
    const bool littleMark = xml.startsWith("\xFF\xFE");
    const bool bigMark = xml.startsWith("\xFE\xFF");
    const bool little = littleMark || (xml.size() >= 2 && xml[0] == '<' && xml[1] == '\0');
    const bool big = bigMark || (xml.size() >= 2 && xml[0] == '\0' && xml[1] == '<');
    if (little || big) {
        const qsizetype skip = littleMark || bigMark ? 2 : 0;
        const qsizetype units = (xml.size() - skip) / 2;
        std::u16string text(static_cast<std::size_t>(units), u'\0');
        const auto *bytes = reinterpret_cast<const unsigned char *>(xml.constData() + skip);
        for (qsizetype i = 0; i < units; ++i) {
            const unsigned first = bytes[2 * i], second = bytes[2 * i + 1];
            text[static_cast<std::size_t>(i)] = static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
        }
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
    }
    if (xml.startsWith("<?xml")) {
        const qsizetype end = xml.indexOf("?>");
        const QByteArray declaration = xml.left(end < 0 ? 0 : end).toLower();
        if (declaration.contains("iso-8859-1") || declaration.contains("latin1"))
            return QString::fromLatin1(xml).toUtf8();
    }
    return xml;
}

bool isBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The text of the element just started (none when self-closing); a text of
// blanks only counts as none, as a tree parser keeps no such text.
bool elementText(XmlScanner &scanner, std::string &text)
{
    text.clear();
    if (scanner.selfClosing())
        return true;
    if (!scanner.readText(text))
        return false;
    if (isBlankText(text))
        text.clear();
    return true;
}

// Reads the value of the element just started.  A plain text (no entity, no
// carriage return, the element's end right after it) is where the file has
// it: the value points into the file's bytes; any other text is written out
// into the texts' own block.
bool elementValue(XmlScanner &scanner, ScheduleTaskTexts &texts, ScheduleTaskTexts::Value &value)
{
    value.offset = 0;
    value.size = 0;
    if (scanner.selfClosing())
        return true;
    std::string_view plain;
    if (scanner.readPlainText(plain)) {
        if (!isBlankText(plain)) {
            value.offset = static_cast<std::uint32_t>(plain.data() - texts.source.constData());
            value.size = static_cast<std::uint32_t>(plain.size());
        }
        return true;
    }
    const std::size_t at = texts.text.size();
    if (!scanner.readText(texts.text))
        return false;
    if (isBlankText(std::string_view(texts.text).substr(at))) {
        texts.text.resize(at);
        return true;
    }
    value.offset = static_cast<std::uint32_t>(at);
    value.size = static_cast<std::uint32_t>(texts.text.size() - at) | ScheduleTaskTexts::kDecoded;
    return true;
}

struct ProjectTexts {
    std::optional<std::string> name, title, minutesPerDay, minutesPerWeek, currencySymbol, currencyDigits, currencyPosition;
    bool hasTasks = false;
};

// Reads one task into the texts; false on damaged XML.
class TaskReader {
public:
    explicit TaskReader(ScheduleTaskTexts &texts) : m_texts(texts) {}

    bool read(XmlScanner &scanner, ScheduleTaskRecord &task, std::string &idText, std::string &uidText);

private:
    void add(std::uint32_t key, ScheduleTaskTexts::Value value)
    {
        value.key = key;
        m_texts.values.push_back(value);
    }
    // Marks the task's value of an extended attribute, or the values of a
    // whole baseline, as replaced by a later one: each task remembers where
    // its live ones are, so a task of many attributes or baselines costs no
    // look over the values it read before.
    void dropExtended(std::uint32_t key)
    {
        const auto [at, added] = m_extendedAt.try_emplace(key, m_texts.values.size());
        if (!added) {
            m_texts.values[at->second].key = ScheduleTaskTexts::kDropped;
            at->second = m_texts.values.size();
        }
    }
    void dropBaseline(int number)
    {
        auto &[begin, end] = m_baselineAt[static_cast<std::size_t>(number)];
        for (std::size_t i = begin; i < end; ++i)
            m_texts.values[i].key = ScheduleTaskTexts::kDropped;
        begin = m_texts.values.size();
        end = begin + m_baseline.size();
    }
    // Whether a child name was already read in the element at hand (its
    // first text is the one kept).
    bool seenChild(int number)
    {
        const auto index = static_cast<std::size_t>(number);
        if (index >= m_childSeen.size())
            m_childSeen.resize(index + 1, 0);
        if (m_childSeen[index] == m_childStamp)
            return true;
        m_childSeen[index] = m_childStamp;
        return false;
    }

    using LastNames = std::vector<std::pair<std::string_view, int>>;
    // The number of the task's element at an index (or of a baseline's, an
    // attribute's or a link's child): the tasks of a schedule mostly repeat
    // their elements in one order, so the name the element at that index had
    // before is compared first.
    int nameAt(LastNames &lastNames, std::size_t index, std::string_view name)
    {
        if (index < lastNames.size()) {
            const auto &[lastName, lastNumber] = lastNames[index];
            if (lastName == name)
                return lastNumber;
        } else {
            lastNames.resize(index + 1, {std::string_view(), -1});
        }
        const int number = m_texts.addName(name);
        lastNames[index] = {number < 0 ? std::string_view() : m_texts.nameOf(number), number};
        return number;
    }

    ScheduleTaskTexts &m_texts;
    LastNames m_lastNames;
    LastNames m_lastChildNames[3]; // of a Baseline, an ExtendedAttribute, a PredecessorLink
    std::vector<std::pair<int, ScheduleTaskTexts::Value>> m_baseline;
    // The task's live values: an extended attribute's by its key, a baseline's
    // (as a range of values) by its number.
    std::unordered_map<std::uint32_t, std::size_t> m_extendedAt;
    std::array<std::pair<std::size_t, std::size_t>, 11> m_baselineAt{};
    // For each child name, the element (by its stamp) that last had it.
    std::vector<std::uint32_t> m_childSeen;
    std::uint32_t m_childStamp = 0;
};

bool TaskReader::read(XmlScanner &scanner, ScheduleTaskRecord &task, std::string &idText, std::string &uidText)
{
    const std::size_t first = m_texts.values.size();
    task.firstValue = static_cast<std::uint32_t>(first);
    m_extendedAt.clear();
    m_baselineAt.fill({0, 0});
    bool hasId = false, hasUid = false, hasIsNull = false;
    std::string isNullText;
    if (scanner.selfClosing()) {
        idText.clear();
        uidText.clear();
        return true;
    }
    const int depth = scanner.depth();
    std::size_t elementIndex = 0;
    for (;;) {
        const XmlScanner::Token token = scanner.next();
        if (token == XmlScanner::Token::Error || token == XmlScanner::Token::End)
            return false;
        if (token == XmlScanner::Token::EndElement) {
            if (scanner.depth() < depth)
                break;
            continue;
        }
        const std::string_view name = scanner.name();
        if (name == "Baseline" || name == "ExtendedAttribute" || name == "PredecessorLink") {
            // Their children, each name's first text kept.
            m_baseline.clear();
            if (++m_childStamp == 0) { // wrapped: no stamp may stand for an earlier element
                std::fill(m_childSeen.begin(), m_childSeen.end(), 0);
                m_childStamp = 1;
            }
            LastNames &childNames = m_lastChildNames[name == "Baseline" ? 0 : name == "ExtendedAttribute" ? 1 : 2];
            std::size_t childIndex = 0;
            if (!scanner.selfClosing()) {
                const int inner = scanner.depth();
                for (;;) {
                    const XmlScanner::Token part = scanner.next();
                    if (part == XmlScanner::Token::Error || part == XmlScanner::Token::End)
                        return false;
                    if (part == XmlScanner::Token::EndElement) {
                        if (scanner.depth() < inner)
                            break;
                        continue;
                    }
                    const int number = nameAt(childNames, childIndex++, scanner.name());
                    ScheduleTaskTexts::Value value{};
                    if (!elementValue(scanner, m_texts, value))
                        return false;
                    if (number < 0)
                        continue;
                    if (!seenChild(number))
                        m_baseline.emplace_back(number, value);
                }
            }
            auto child = [&](std::string_view childName) -> std::optional<std::string_view> {
                const int number = m_texts.nameNumber(childName);
                for (const auto &[each, value] : m_baseline)
                    if (each == number)
                        return m_texts.valueText(value);
                return std::nullopt;
            };
            if (name == "Baseline") {
                const int number = intOf(child("Number").value_or(std::string_view()));
                if (number >= 0 && number <= 10) {
                    // A later baseline of the same number stands in place of the earlier.
                    dropBaseline(number);
                    for (const auto &[each, value] : m_baseline)
                        add(ScheduleTaskTexts::elementKey(each, number), value);
                }
            } else if (name == "ExtendedAttribute") {
                bool ok = false;
                const int fieldId = bytesOf(child("FieldID").value_or(std::string_view())).trimmed().toInt(&ok);
                if (ok) {
                    // A later attribute of the same field stands in place of the earlier.
                    dropExtended(ScheduleTaskTexts::extendedKey(fieldId));
                    ScheduleTaskTexts::Value value{};
                    const int valueName = m_texts.nameNumber("Value");
                    for (const auto &[each, found] : m_baseline)
                        if (each == valueName) {
                            value = found;
                            break;
                        }
                    add(ScheduleTaskTexts::extendedKey(fieldId), value);
                }
            } else {
                task.predecessorUids.append(intOf(child("PredecessorUID").value_or(std::string_view())));
            }
            continue;
        }
        const int number = nameAt(m_lastNames, elementIndex++, name);
        ScheduleTaskTexts::Value value{};
        if (!elementValue(scanner, m_texts, value))
            return false;
        if (number < 0)
            continue;
        const std::string_view text = m_texts.valueText(value);
        if (name == "ID" && !hasId) {
            hasId = true;
            idText = text;
        } else if (name == "UID" && !hasUid) {
            hasUid = true;
            uidText = text;
        } else if (name == "IsNull" && !hasIsNull) {
            hasIsNull = true;
            isNullText = text;
        }
        add(ScheduleTaskTexts::elementKey(number), value);
    }
    if (!hasId)
        idText.clear();
    if (!hasUid)
        uidText.clear();
    task.valueCount = static_cast<std::uint32_t>(m_texts.values.size() - first);
    task.isBlank = intOf(isNullText) == 1;
    return true;
}

} // namespace

int ScheduleTaskTexts::addName(std::string_view name)
{
    if (const auto it = m_numbers.find(name); it != m_numbers.end())
        return it->second;
    if (static_cast<int>(m_names.size()) >= kMaxNames)
        return -1;
    const std::string &kept = m_names.emplace_back(name);
    const int number = static_cast<int>(m_names.size()) - 1;
    m_numbers.emplace(std::string_view(kept), number);
    return number;
}

Result<ScheduleDocument> MspdiReader::read(const QString &filePath, MessageNaming naming)
{
    const QString file = theFile(filePath, naming);
    if (QFileInfo(filePath).suffix().compare(QLatin1String("mpp"), Qt::CaseInsensitive) == 0)
        return Result<ScheduleDocument>::failure(mppMessage(filePath, naming));
    if (const QString kind = nonRegularFileKind(filePath); !kind.isEmpty())
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" cannot be read: it is %1, not a file.").arg(kind));
    if (!QFileInfo(filePath).isFile())
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" does not exist."));
    QFile input(filePath);
    // Opened without waiting, and refused when what was opened is no file
    // (it took the file's place since the check above).  The reason names
    // no path.
    if (const Status opened = openFileForReading(input, filePath); !opened)
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" cannot be read: %1.").arg(opened.error()));
    if (input.size() > kMaxFileBytes)
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" holds %1, more than the %2 a schedule may hold.")
                                                            .arg(byteCountText(input.size()), byteLimitText(kMaxFileBytes)));
    // A copy of the file, not a mapping of it: the schedule's values lie in
    // it while the schedule is open, and a file changed meanwhile by another
    // program must not take them away.
    // What the file holds, never the limit at once (that would allocate it
    // whole for every schedule); a file that grew meanwhile is cut there and
    // read as damaged.
    return readText(input.read(std::min(input.size(), kMaxFileBytes)), filePath, naming);
}

Result<ScheduleDocument> MspdiReader::readText(const QByteArray &xml, const QString &filePath, MessageNaming naming)
{
    const QString file = theFile(filePath, naming);
    if (looksLikeCompoundFile(xml))
        return Result<ScheduleDocument>::failure(mppMessage(filePath, naming));
    auto invalid = [&](const XmlScanner &scanner, const char *reason) {
        return Result<ScheduleDocument>::failure(
            file + QStringLiteral(" is not valid XML (%1 at byte %2).")
                       .arg(QString::fromUtf8(scanner.error().empty() ? reason : scanner.error().c_str()))
                       .arg(static_cast<qlonglong>(scanner.tokenStart())));
    };
    auto notASchedule = [&] {
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" is not a schedule saved as Microsoft Project XML."));
    };

    QByteArray utf8 = asUtf8(xml);
    // The values point into the text: a text the caller lends (raw data) is copied.
    if (!utf8.data_ptr().isMutable())
        utf8 = QByteArray(utf8.constData(), utf8.size());
    if (static_cast<quint64>(utf8.size()) >= std::numeric_limits<std::uint32_t>::max())
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" is too large to be read."));
    XmlScanner scanner(utf8.constData(), utf8.constData() + utf8.size());
    XmlScanner::Token token = scanner.next();
    if (token == XmlScanner::Token::Error)
        return invalid(scanner, "damaged text");
    if (token != XmlScanner::Token::StartElement)
        return invalid(scanner, "no document element found");
    const bool isProject = scanner.name() == "Project";

    auto texts = std::make_shared<ScheduleTaskTexts>();
    texts->source = utf8;
    // About what a schedule saved by Microsoft Project needs: one value in
    // some 40 bytes (never copied to fit afterwards: that would touch as
    // much fresh memory again).
    texts->values.reserve(static_cast<std::size_t>(utf8.size() / 32));
    ScheduleDocument document;
    document.filePath = filePath;
    ProjectTexts project;
    std::string text, idText, uidText;
    std::optional<QString> refusal;
    bool tasksRead = false;
    TaskReader taskReader(*texts);
    std::vector<ScheduleTaskRecord> &records = document.records;

    if (!scanner.selfClosing()) {
        for (;;) {
            token = scanner.next();
            if (token == XmlScanner::Token::Error || token == XmlScanner::Token::End)
                return invalid(scanner, "the text ends inside an element");
            if (token == XmlScanner::Token::EndElement) {
                if (scanner.depth() == 0)
                    break;
                continue;
            }
            const std::string_view name = scanner.name();
            std::optional<std::string> *property = nullptr;
            if (!isProject || refusal) {
                if (!scanner.selfClosing() && !scanner.skipElement())
                    return invalid(scanner, "damaged text");
                continue;
            }
            if (name == "Tasks") {
                project.hasTasks = true;
                if (tasksRead || scanner.selfClosing()) {
                    if (!scanner.selfClosing() && !scanner.skipElement())
                        return invalid(scanner, "damaged text");
                    continue;
                }
                tasksRead = true;
                // Positions follow the task IDs; ID 0 is the project summary
                // task, which the collection does not hold.
                for (;;) {
                    token = scanner.next();
                    if (token == XmlScanner::Token::Error || token == XmlScanner::Token::End)
                        return invalid(scanner, "the text ends inside an element");
                    if (token == XmlScanner::Token::EndElement)
                        break; // </Tasks>
                    if (scanner.name() != "Task" || refusal) {
                        if (!scanner.selfClosing() && !scanner.skipElement())
                            return invalid(scanner, "damaged text");
                        continue;
                    }
                    const std::size_t valuesBefore = texts->values.size();
                    const std::size_t textBefore = texts->text.size();
                    ScheduleTaskRecord task;
                    task.texts = texts.get();
                    if (!taskReader.read(scanner, task, idText, uidText))
                        return invalid(scanner, "damaged text");
                    if (texts->text.size() > std::numeric_limits<std::uint32_t>::max())
                        return Result<ScheduleDocument>::failure(file + QStringLiteral(" is too large to be read."));
                    const qint64 id = bytesOf(idText).trimmed().toLongLong();
                    if (id <= 0) {
                        // Nothing of it is kept.
                        texts->values.resize(valuesBefore);
                        texts->text.resize(textBefore);
                        continue;
                    }
                    task.uid = intOf(uidText);
                    if (id > ScheduleDocument::kMaxTaskId) {
                        refusal = file + QStringLiteral(" holds the task with ID %1 (UID %2), above %3, the highest ID a schedule "
                                                        "can hold. Renumber the tasks in Microsoft Project and save the schedule again.")
                                             .arg(id)
                                             .arg(task.uid)
                                             .arg(ScheduleDocument::kMaxTaskId);
                        continue;
                    }
                    task.position = static_cast<int>(id);
                    document.idByUid.insert(task.uid, task.position);
                    records.push_back(std::move(task));
                }
                continue;
            }
            if (name == "Name") property = &project.name;
            else if (name == "Title") property = &project.title;
            else if (name == "MinutesPerDay") property = &project.minutesPerDay;
            else if (name == "MinutesPerWeek") property = &project.minutesPerWeek;
            else if (name == "CurrencySymbol") property = &project.currencySymbol;
            else if (name == "CurrencyDigits") property = &project.currencyDigits;
            else if (name == "CurrencySymbolPosition") property = &project.currencyPosition;
            if (!property || *property) {
                if (!scanner.selfClosing() && !scanner.skipElement())
                    return invalid(scanner, "damaged text");
                continue;
            }
            if (!elementText(scanner, text))
                return invalid(scanner, "damaged text");
            *property = text;
        }
    }
    // What follows the document element must be well formed too.
    while ((token = scanner.next()) != XmlScanner::Token::End) {
        if (token == XmlScanner::Token::Error)
            return invalid(scanner, "damaged text");
        if (token == XmlScanner::Token::StartElement && !scanner.selfClosing() && !scanner.skipElement())
            return invalid(scanner, "damaged text");
    }
    if (!isProject || (!project.hasTasks && !project.name))
        return notASchedule();
    if (refusal)
        return Result<ScheduleDocument>::failure(*refusal);

    document.name = trimmedText(project.name.value_or(std::string()));
    document.title = trimmedText(project.title.value_or(std::string()));
    if (project.minutesPerDay)
        document.minutesPerDay = std::max(1, trimmedText(*project.minutesPerDay).toInt());
    if (project.minutesPerWeek)
        document.minutesPerWeek = std::max(1, trimmedText(*project.minutesPerWeek).toInt());
    if (project.currencySymbol)
        document.currencySymbol = QString::fromUtf8(project.currencySymbol->data(), static_cast<qsizetype>(project.currencySymbol->size()));
    if (project.currencyDigits)
        document.currencyDigits = std::clamp(trimmedText(*project.currencyDigits).toInt(), 0, 4);
    if (project.currencyPosition)
        document.currencySymbolPosition = trimmedText(*project.currencyPosition).toInt();

    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.position < b.position; });
    // Keep the last of equal positions.
    auto kept = std::unique(records.rbegin(), records.rend(), [](const auto &a, const auto &b) { return a.position == b.position; });
    records.erase(records.begin(), kept.base());
    document.taskCount = records.empty() ? 0 : records.back().position;

    QHash<int, std::size_t> recordByUid;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].isBlank)
            recordByUid.insert(records[i].uid, i);
    }
    for (const ScheduleTaskRecord &task : records) {
        for (int predecessor : task.predecessorUids) {
            const auto it = recordByUid.constFind(predecessor);
            if (it != recordByUid.constEnd())
                records[*it].successorUids.append(task.uid);
        }
    }
    document.texts = std::move(texts);
    return document;
}

const ScheduleTaskRecord &ScheduleDocument::task(int position) const
{
    static const ScheduleTaskRecord blankRow{0, true, 0, nullptr, 0, 0, {}, {}};
    const auto it = std::lower_bound(records.begin(), records.end(), position,
                                     [](const ScheduleTaskRecord &record, int wanted) { return record.position < wanted; });
    return it != records.end() && it->position == position ? *it : blankRow;
}

std::optional<std::string_view> ScheduleTaskRecord::find(std::uint32_t key) const
{
    if (!texts)
        return std::nullopt;
    const ScheduleTaskTexts::Value *value = texts->values.data() + firstValue;
    for (const ScheduleTaskTexts::Value *end = value + valueCount; value != end; ++value) {
        if (value->key == key)
            return texts->valueText(*value);
    }
    return std::nullopt;
}

std::optional<std::string_view> ScheduleTaskRecord::elementBytes(std::string_view name, int baseline) const
{
    if (!texts || baseline < -1 || baseline > 10)
        return std::nullopt;
    const int number = texts->nameNumber(name);
    if (number < 0)
        return std::nullopt;
    return find(ScheduleTaskTexts::elementKey(number, baseline));
}

namespace {
std::optional<QString> asText(std::optional<std::string_view> bytes)
{
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
}
} // namespace

std::optional<QString> ScheduleTaskRecord::element(const char *name) const
{
    return asText(elementBytes(name));
}

std::optional<QString> ScheduleTaskRecord::baselineElement(int number, const char *name) const
{
    if (number < 0 || number > 10)
        return std::nullopt;
    return asText(elementBytes(name, number));
}

std::optional<QString> ScheduleTaskRecord::extendedAttribute(int fieldId) const
{
    return asText(find(ScheduleTaskTexts::extendedKey(fieldId)));
}
