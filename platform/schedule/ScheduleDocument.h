#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <pugixml.hpp>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// One task of a Microsoft Project XML file: its element, its baselines 0 to
// 10 and its extended attributes (custom fields, by their PjField constant),
// read from the parsed file when asked.  A blank task row has isBlank set.
struct ScheduleTaskRecord {
    int position = 0; // in the task collection: the task's ID
    bool isBlank = false;
    pugi::xml_node node;
    std::array<pugi::xml_node, 11> baselines{};
    QHash<int, pugi::xml_node> extendedAttributes;
    QList<int> predecessorUids;
    QList<int> successorUids;

    // The text of a child element; nullopt when the task has none.
    std::optional<QString> element(const char *name) const;
    std::optional<QString> baselineElement(int number, const char *name) const;
    std::optional<QString> extendedAttribute(int fieldId) const;
};

// A schedule read from a Microsoft Project XML file.  Its task collection
// runs from position 1 to the highest task ID (the project summary task, ID 0,
// is not in it); a position is a task's ID.  Only the tasks the file holds
// take memory: a position no task of the file has is a blank row, as is a
// task the file marks as a blank row.
struct ScheduleDocument {
    // The highest task ID a schedule can hold: a file with a higher ID is
    // refused, so that no ID makes a reader walk or list more rows than that.
    static constexpr int kMaxTaskId = 1048575;

    std::shared_ptr<const pugi::xml_document> xml; // what the task records point into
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
