#pragma once

#include <QString>

// The two definitions of the sample data file, built through the model's
// setters: one over the sample Excel task sheet, one over the same schedule
// saved as Microsoft Project XML, with a filter that keeps the work tasks.
// Fills SDs (made anew).
void buildSampleDefinitions();

// Writes SDs as the data file writes it, with the version and the span of
// years of the committed file.  Returns false when the file cannot be written.
bool writeSampleDataFile(const QString &path);

// Where the committed product files lie in the source tree.
QString sampleDataFilePath();
QString samplesFolder();
QString templatesFolder();
