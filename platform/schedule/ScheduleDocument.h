#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The texts of a schedule's tasks, as the reader keeps them: the file's text
// (most values lie in it as they are) and a block for the values written
// otherwise, and for each value its key and where its text lies.
// A key is a task element (by the number of its name), an element of one of
// the task's baselines, or an extended attribute (by its PjField constant).
struct ScheduleTaskTexts {
    static constexpr std::uint32_t kExtended = 0x80000000u; // | the field's constant
    static constexpr std::uint32_t kDropped = 0x7fffffffu;  // a value a later one replaced
    static constexpr int kMaxNames = 0xffff;

    struct Value {
        std::uint32_t key;
        std::uint32_t offset;
        std::uint32_t size;
    };

    // The key of element `name` of the task (baseline -1) or of baseline 0 to 10.
    static std::uint32_t elementKey(int nameNumber, int baseline = -1)
    {
        return static_cast<std::uint32_t>(nameNumber) | (static_cast<std::uint32_t>(baseline + 1) << 16);
    }
    static std::uint32_t extendedKey(int fieldId) { return kExtended | (static_cast<std::uint32_t>(fieldId) & ~kExtended); }

    // The number of an element name; -1 when no task of the schedule has it.
    int nameNumber(std::string_view name) const
    {
        const auto it = m_numbers.find(name);
        return it == m_numbers.end() ? -1 : it->second;
    }
    // The number of an element name, given one when new; -1 when there are too many names.
    int addName(std::string_view name);
    std::string_view nameOf(int number) const { return m_names[static_cast<std::size_t>(number)]; }

    // In a value's size: its text lies in `text`, not in the file's bytes.
    static constexpr std::uint32_t kDecoded = 0x80000000u;

    std::string_view valueText(const Value &value) const
    {
        if (value.size & kDecoded)
            return std::string_view(text.data() + value.offset, value.size & ~kDecoded);
        return std::string_view(source.constData() + value.offset, value.size);
    }

    QByteArray source; // the file's text (UTF-8), where most values lie
    std::string text;  // the values whose text differs from the file's (entities, line ends)
    std::vector<Value> values;

private:
    std::deque<std::string> m_names;
    std::unordered_map<std::string_view, int> m_numbers;
};

// One task of a Microsoft Project XML file: the texts of its elements, of its
// baselines 0 to 10 and of its extended attributes (custom fields, by their
// PjField constant), as the file gives them.  A blank task row has isBlank set.
struct ScheduleTaskRecord {
    int position = 0; // in the task collection: the task's ID
    bool isBlank = false;
    int uid = 0;
    const ScheduleTaskTexts *texts = nullptr; // the document's; null for the shared blank row
    std::uint32_t firstValue = 0;
    std::uint32_t valueCount = 0;
    QList<int> predecessorUids;
    QList<int> successorUids;

    // The text of a value by its key, as the file holds it (UTF-8, entities
    // replaced); nullopt when the task has none.
    std::optional<std::string_view> find(std::uint32_t key) const;
    // The text of a child element; nullopt when the task has none.
    std::optional<std::string_view> elementBytes(std::string_view name, int baseline = -1) const;
    std::optional<QString> element(const char *name) const;
    std::optional<QString> baselineElement(int number, const char *name) const;
    std::optional<QString> extendedAttribute(int fieldId) const;
};

// A schedule read from a Microsoft Project XML file.  Its task collection
// runs from position 1 to the highest task ID (the project summary task, ID 0,
// is not in it); a position is a task's ID.  Only the tasks the file holds
// take memory: a position no task of the file has is a blank row, as is a
// task the file marks as a blank row.  The file is read as a stream: what is
// kept is the file's text and where each task's values lie in it, never a
// tree of it.
struct ScheduleDocument {
    // The highest task ID a schedule can hold: a file with a higher ID is
    // refused, so that no ID makes a reader walk or list more rows than that.
    static constexpr int kMaxTaskId = 1048575;

    std::shared_ptr<const ScheduleTaskTexts> texts; // what the task records point into
    QString filePath;
    QString name;
    QString title;
    int minutesPerDay = 480;
    int minutesPerWeek = 2400;
    QString currencySymbol = QStringLiteral("$");
    int currencyDigits = 2;
    int currencySymbolPosition = 0; // 0 before, 1 after, 2 before with a blank, 3 after with a blank
    std::vector<ScheduleTaskRecord> records; // the file's tasks, by position, one per position
    int taskCount = 0;                       // the highest position
    QHash<int, int> idByUid;

    // The task at a position from 1 to taskCount; a shared blank record where the file has none.
    const ScheduleTaskRecord &task(int position) const;
};
