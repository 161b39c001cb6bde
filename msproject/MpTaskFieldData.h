#pragma once

#include "msproject/TMPtft.h"

#include <QString>

#include <array>
#include <vector>

// The task-field tables of every Microsoft Project version, as the task-field
// tool writes them (data/task-fields.tsv, data/task-field-versions.tsv),
// compiled in.  The rows are those of the largest table (2019 and 2021), in
// its order; each older version's table is that order with its missing
// fields left out.
struct MpTaskFieldRow {
    int id = 0;                // PjField constant
    QString name;              // as the vocabulary gives it
    TMPtft type = tftUnknown;
    int vocabularyNumber = 0;  // the Microsoft Project vocabulary text of the name
    std::array<int, 9> rowInVersion{}; // versions 1 (2000) to 9 (2021); 0: the version lacks the field
    bool displayTextIn2000 = false; // versions that read the typed value as display text
    bool displayTextIn2002 = false;
};

struct MpVersionFields {
    int year = 0;
    int fieldCount = 0;
    int idFieldRow = 0;
    int minFieldId = 0;
    int maxFieldId = 0;
};

class MpTaskFieldData {
public:
    static const MpTaskFieldData &instance();

    const std::vector<MpTaskFieldRow> &rows() const { return m_rows; }
    // version 1 (2000) to 9 (2021)
    const MpVersionFields &versionFields(int version) const { return m_versions.at(static_cast<size_t>(version - 1)); }
    // The rows of a version's table in its order (index 0 is row 1).
    const std::vector<const MpTaskFieldRow *> &tableOf(int version) const { return m_tables.at(static_cast<size_t>(version - 1)); }
    const MpTaskFieldRow *byId(int id) const;

private:
    MpTaskFieldData();
    std::vector<MpTaskFieldRow> m_rows;
    std::array<MpVersionFields, 9> m_versions{};
    std::array<std::vector<const MpTaskFieldRow *>, 9> m_tables;
};
