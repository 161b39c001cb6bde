#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Writes an OLE compound file, the container of encrypted workbooks, as
// spreadsheet programs write it: version 3 with 512-byte sectors, streams
// under 4096 bytes in the mini stream, storages nested by name, and each
// storage's entries in the sorted binary tree the format asks for (all nodes
// black, which the format allows).  Only our own names and streams go in.
class CompoundFileWriter {
public:
    // Adds a stream; `path` names the storages below the root and then the
    // stream, separated by '/'.  Storages are made as the paths need them.
    // Each name is at most 31 characters.
    void addStream(const QString &path, QByteArray data);

    // The whole file.
    QByteArray write() const;

private:
    struct Node {
        QString name;
        bool isStorage = false;
        QByteArray data;
        std::vector<int> children;
    };

    int childNamed(int storage, const QString &name) const;

    std::vector<Node> m_nodes{Node{QStringLiteral("Root Entry"), true, {}, {}}};
};
