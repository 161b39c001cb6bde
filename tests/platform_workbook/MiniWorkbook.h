#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// A small workbook package built part by part, for cases no workbook in the
// shared fixtures shows: formulas on two sheets (plain, shared and array),
// a defined name, merged cells, a conditional format, a validation, a table
// of the sheet's used rows and a chart over two rows.
//   Data:   A1 "Task" B1 "Cost"; A2..A4 texts, B2..B4 numbers 1, 2, 3;
//           B5 =SUM(B2:B4); C2:C4 shared =B2*2; D2 one-cell array {=B2:B3};
//           D5:E5 array {=B4:C4}; merge A6:B6;
//           conditional format B2:B4 (B2>1), validation A2:A4.
//   Report: A1 =Data!B5, A2 =SUM(Data!B2:B4), A3 =Data!$B$3.
//   Name Costs = Data!$B$2:$B$4; chart series Data!$B$2:$B$3.
std::map<QString, QByteArray> miniWorkbookParts();
QByteArray miniWorkbook();
// One worksheet "Tasks" with two tables, their headers inline texts:
//   Upper A2:B4 (header "Task", "Cost"), Lower A7:B9 (header "Step", "Days").
QByteArray twoTableWorkbook();
QByteArray zipParts(const std::map<QString, QByteArray> &parts);
