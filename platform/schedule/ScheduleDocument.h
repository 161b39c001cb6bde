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

// A schedule read from a Microsoft Project XML file.  tasks[0] is the task
// at position 1 of the task collection (the project summary task is not one).
struct ScheduleDocument {
    std::shared_ptr<const pugi::xml_document> xml; // what the task records point into
    QString filePath;
    QString name;
    QString title;
    int minutesPerDay = 480;
    int minutesPerWeek = 2400;
    QString currencySymbol = QStringLiteral("$");
    int currencyDigits = 2;
    int currencySymbolPosition = 0; // 0 before, 1 after, 2 before with a blank, 3 after with a blank
    std::vector<ScheduleTaskRecord> tasks;
    QHash<int, int> idByUid;
};
