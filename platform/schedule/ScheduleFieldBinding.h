#pragma once

#include <QByteArray>
#include <QString>

// Where a task field lives in a Microsoft Project XML task and in which unit
// the file writes it.  Fields without an element of their own are looked up
// among the task's extended attributes by their PjField constant.
struct ScheduleFieldBinding {
    enum Source { Element, Baseline, Extended, Predecessors, Successors, UidPredecessors, UidSuccessors,
                  Index, ProjectName, None };
    enum Unit {
        Plain,
        IsoDuration,    // PT8H0M0S, handed on in minutes
        TenthsMinutes,  // slacks, variances, leveling delay
        ThousandthsMinutes, // work variance
        Hundredths,     // currency in hundredths of the unit
    };

    Source source = None;
    QByteArray element; // the element name, as the file spells it
    int baseline = 0;
    Unit unit = Plain;

    // The binding of the field with this PjField constant and name.
    static ScheduleFieldBinding forField(int fieldId, const QString &fieldName);
};
