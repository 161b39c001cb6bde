#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Builds compound files for tests: streams in the root storage, small ones in
// the mini stream, in version 3 (512-byte sectors) or 4 (4096-byte sectors),
// optionally with more allocation-table sectors than the header lists, so
// that the index chain is used.
struct BuiltStream {
    QString name;
    QByteArray data;
};

struct CompoundFileLayout {
    int majorVersion = 3;
    int extraFatSectors = 0;
};

QByteArray buildCompoundFile(const std::vector<BuiltStream> &streams, CompoundFileLayout layout = {});
