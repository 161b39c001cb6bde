#include "platform/schedule/MspdiReader.h"

#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace {

QString textOf(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.child_value()).trimmed();
}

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

int intValue(const pugi::xml_node &node, const char *name)
{
    return QByteArray(node.child_value(name)).trimmed().toInt();
}

void readTask(const pugi::xml_node &taskNode, ScheduleTaskRecord &task)
{
    task.node = taskNode;
    for (pugi::xml_node child : taskNode.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char *name = child.name();
        if (std::strcmp(name, "Baseline") == 0) {
            const int number = intValue(child, "Number");
            if (number >= 0 && number <= 10)
                task.baselines[static_cast<size_t>(number)] = child;
        } else if (std::strcmp(name, "ExtendedAttribute") == 0) {
            bool ok = false;
            const int fieldId = QByteArray(child.child_value("FieldID")).trimmed().toInt(&ok);
            if (ok)
                task.extendedAttributes.insert(fieldId, child);
        } else if (std::strcmp(name, "PredecessorLink") == 0) {
            task.predecessorUids.append(intValue(child, "PredecessorUID"));
        }
    }
    task.isBlank = intValue(taskNode, "IsNull") == 1;
}

void readProjectProperties(const pugi::xml_node &project, ScheduleDocument &document)
{
    document.name = textOf(project.child("Name"));
    document.title = textOf(project.child("Title"));
    if (project.child("MinutesPerDay"))
        document.minutesPerDay = std::max(1, textOf(project.child("MinutesPerDay")).toInt());
    if (project.child("MinutesPerWeek"))
        document.minutesPerWeek = std::max(1, textOf(project.child("MinutesPerWeek")).toInt());
    if (project.child("CurrencySymbol"))
        document.currencySymbol = QString::fromUtf8(project.child_value("CurrencySymbol"));
    if (project.child("CurrencyDigits"))
        document.currencyDigits = std::clamp(textOf(project.child("CurrencyDigits")).toInt(), 0, 4);
    if (project.child("CurrencySymbolPosition"))
        document.currencySymbolPosition = textOf(project.child("CurrencySymbolPosition")).toInt();
}

// Positions in the task collection follow the task IDs; ID 0 is the
// project summary task, which the collection does not hold.  Of two tasks
// with one ID, the later in the file holds the position.
Status readTasks(const pugi::xml_node &project, const QString &file, ScheduleDocument &document)
{
    std::vector<ScheduleTaskRecord> &records = document.records;
    for (pugi::xml_node node : project.child("Tasks").children("Task")) {
        const qint64 id = QByteArray(node.child_value("ID")).trimmed().toLongLong();
        if (id <= 0)
            continue;
        if (id > ScheduleDocument::kMaxTaskId)
            return Status::failure(file + QStringLiteral(" holds the task with ID %1 (UID %2), above %3, the highest ID a schedule "
                                                         "can hold. Renumber the tasks in Microsoft Project and save the schedule again.")
                                              .arg(id)
                                              .arg(intValue(node, "UID"))
                                              .arg(ScheduleDocument::kMaxTaskId));
        ScheduleTaskRecord task;
        task.position = static_cast<int>(id);
        readTask(node, task);
        document.idByUid.insert(intValue(node, "UID"), task.position);
        records.push_back(std::move(task));
    }
    std::stable_sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.position < b.position; });
    // Keep the last of equal positions.
    auto kept = std::unique(records.rbegin(), records.rend(), [](const auto &a, const auto &b) { return a.position == b.position; });
    records.erase(records.begin(), kept.base());
    document.taskCount = records.empty() ? 0 : records.back().position;

    QHash<int, std::size_t> recordByUid;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].isBlank)
            recordByUid.insert(intValue(records[i].node, "UID"), i);
    }
    for (const ScheduleTaskRecord &task : records) {
        const int uid = intValue(task.node, "UID");
        for (int predecessor : task.predecessorUids) {
            const auto it = recordByUid.constFind(predecessor);
            if (it != recordByUid.constEnd())
                records[*it].successorUids.append(uid);
        }
    }
    return {};
}

} // namespace

Result<ScheduleDocument> MspdiReader::read(const QString &filePath, MessageNaming naming)
{
    const QString file = theFile(filePath, naming);
    if (QFileInfo(filePath).suffix().compare(QLatin1String("mpp"), Qt::CaseInsensitive) == 0)
        return Result<ScheduleDocument>::failure(mppMessage(filePath, naming));
    if (!QFileInfo(filePath).isFile())
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" does not exist."));
    QFile input(filePath);
    // QFile's own error text names no path.
    if (!input.open(QIODevice::ReadOnly))
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" cannot be read: %1.").arg(input.errorString()));
    if (input.size() > kMaxFileBytes)
        return Result<ScheduleDocument>::failure(file + QStringLiteral(" holds %1 MB, more than the %2 MB a schedule may hold.")
                                                            .arg(input.size() / (1024 * 1024))
                                                            .arg(kMaxFileBytes / (1024 * 1024)));
    return readText(input.read(kMaxFileBytes), filePath, naming);
}

Result<ScheduleDocument> MspdiReader::readText(const QByteArray &xml, const QString &filePath, MessageNaming naming)
{
    const QString file = theFile(filePath, naming);
    if (looksLikeCompoundFile(xml))
        return Result<ScheduleDocument>::failure(mppMessage(filePath, naming));

    auto dom = std::make_shared<pugi::xml_document>();
    // parse_default reads no DTD and expands no entity but the five predefined ones.
    const pugi::xml_parse_result parsed = dom->load_buffer(xml.constData(), static_cast<size_t>(xml.size()),
                                                          pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        return Result<ScheduleDocument>::failure(
            file + QStringLiteral(" is not valid XML (%1 at byte %2).")
                       .arg(QString::fromUtf8(parsed.description()))
                       .arg(static_cast<qlonglong>(parsed.offset)));

    const pugi::xml_node project = dom->document_element();
    if (QString::fromUtf8(project.name()) != QLatin1String("Project") || (!project.child("Tasks") && !project.child("Name"))) {
        return Result<ScheduleDocument>::failure(
            file + QStringLiteral(" is not a schedule saved as Microsoft Project XML."));
    }

    ScheduleDocument document;
    document.xml = dom;
    document.filePath = filePath;
    readProjectProperties(project, document);
    const Status tasks = readTasks(project, file, document);
    if (!tasks)
        return Result<ScheduleDocument>::failure(tasks.error());
    return document;
}

const ScheduleTaskRecord &ScheduleDocument::task(int position) const
{
    static const ScheduleTaskRecord blankRow{0, true, {}, {}, {}, {}, {}};
    const auto it = std::lower_bound(records.begin(), records.end(), position,
                                     [](const ScheduleTaskRecord &record, int wanted) { return record.position < wanted; });
    return it != records.end() && it->position == position ? *it : blankRow;
}

std::optional<QString> ScheduleTaskRecord::element(const char *name) const
{
    const pugi::xml_node child = node.child(name);
    if (!child)
        return std::nullopt;
    return QString::fromUtf8(child.child_value());
}

std::optional<QString> ScheduleTaskRecord::baselineElement(int number, const char *name) const
{
    if (number < 0 || number > 10 || !baselines[static_cast<size_t>(number)])
        return std::nullopt;
    const pugi::xml_node child = baselines[static_cast<size_t>(number)].child(name);
    if (!child)
        return std::nullopt;
    return QString::fromUtf8(child.child_value());
}

std::optional<QString> ScheduleTaskRecord::extendedAttribute(int fieldId) const
{
    const auto it = extendedAttributes.constFind(fieldId);
    if (it == extendedAttributes.constEnd())
        return std::nullopt;
    return QString::fromUtf8(it->child_value("Value"));
}
