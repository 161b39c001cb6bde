#pragma once

#include <QString>

// The clipboard that the office servers copy to and the program reads from:
// in-process, so that a copy made by the workbook server reaches the reader
// without a display.  A range copied as text is its rows, each ended by a
// carriage return and line feed, cells separated by tabs; a cell of several
// lines is quoted.
class Clipboard {
public:
    static void setText(const QString &text);
    static QString text();
    static bool hasText();
    static void clear();
};
