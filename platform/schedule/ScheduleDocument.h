#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <vector>

// One task as a Microsoft Project XML file holds it: the texts of its own
// elements, of its baselines 0 to 10 and of its extended attributes (custom
// fields, by their PjField constant).  A blank task row has isBlank set.
struct ScheduleTaskRecord {
    bool isBlank = false;
    QHash<QString, QString> elements;
    std::array<QHash<QString, QString>, 11> baselines;
    QHash<int, QString> extendedAttributes;
    QList<int> predecessorUids;
    QList<int> successorUids;
};

// A schedule read from a Microsoft Project XML file.  tasks[0] is the task
// at position 1 of the task collection (the project summary task is not one).
struct ScheduleDocument {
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
