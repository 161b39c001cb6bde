#pragma once

#include <QString>

class TvoDV;

// The repairs made to a definition after its data file has been loaded:
// each is listed in the data-file error list of validation and marks the
// data file modified.
namespace DefinitionRepairs {

// Validation (made here when start-up has not made it yet, as in a test).
TvoDV &validation();
// Lists the last check's data-file details for definition i under field,
// and marks the data file modified.
void record(int i, const QString &field);
// Marks the data file modified (a repair that is not listed).
void markModified();
// When text is longer than max: lists it and cuts it to its first max characters.
void cutTooLong(int i, const QString &label, QString &text, int max);
// The path with its extension (from its last dot in the file name) replaced by extension (with its dot).
QString withExtension(const QString &path, const QString &extension);

} // namespace DefinitionRepairs
