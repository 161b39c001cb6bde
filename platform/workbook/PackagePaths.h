#pragma once

#include <QString>

// Part names inside a package: pure text, never a file path.
namespace PackagePaths {

// "xl/worksheets/sheet1.xml" -> "xl/worksheets/_rels/sheet1.xml.rels"
QString relationshipsPart(const QString &partName);
// A relationship's target, relative to the part that holds it, as a part
// name ("../charts/chart1.xml" from "xl/drawings/drawing1.xml" gives
// "xl/charts/chart1.xml"); empty when it leaves the package.
QString resolve(const QString &sourcePart, const QString &target);

// Texts in spreadsheet XML escape characters XML cannot hold as "_xHHHH_".
QString decodeEscapes(const QString &text);
QString encodeEscapes(const QString &text);

} // namespace PackagePaths
