#pragma once

#include <QString>

#include <optional>

class TvoSCF;

// The extension rules of the S curve files, shared by the Home and the
// S Curve Files tabs.  Each rule looks at the trimmed path; an empty path or
// a file name with nothing before its dot is left alone (validation reports
// those).  A rule answers the corrected path, or nothing when the path
// keeps its extension.
namespace SCurveFileRules {

// The data source: an Excel workbook gets the default Excel extension, a
// Microsoft Project schedule the Microsoft Project XML one (a stored ".mpp"
// is kept: opening it tells the user to save the schedule as XML).
std::optional<QString> sourceRule(bool excel, const QString &path);
// The template: the default Excel extension when its own is missing or not
// an Excel one.
std::optional<QString> templateRule(const QString &path);
// The output: the template's extension (as the template spells it) when the
// template has a valid Excel extension that differs from the output's; else
// the default Excel extension when the output's is missing or not Excel.
std::optional<QString> outputRule(const QString &output, const QString &templatePath);
// The path with the extension of its file name replaced (or added).
QString withExtension(const QString &path, const QString &extensionWithDot);

// Repairs the stored paths of a definition's files: the data source of its
// type, the template, and the output matched against the template as it was
// stored.  True when a path changed (the caller marks the file modified).
bool repairStoredPaths(TvoSCF &files);

} // namespace SCurveFileRules
