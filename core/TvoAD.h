#pragma once

#include <QStringList>

#include <memory>

// Application data: the program's folders and version, and the operation log.
class TvoAD {
public:
    TvoAD();

    // The operation log: cleared at the start of a run, preview, browse,
    // template creation or data-file operation; its lines open every failure
    // message of those operations.
    QStringList ErrorList;
};

extern std::unique_ptr<TvoAD> AD;

// Appends lines to the operation log (when the application data exists).
void appendToOperationLog(const QStringList &lines);
