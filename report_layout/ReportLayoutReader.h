#pragma once

#include <QString>

#include <string_view>

class TvoRFs;
class TvoRHs;

// Fills a heading or field list from a compiled-in layout table: UTF-8,
// one header line naming the columns, then one tab-separated line per
// record in list order.  Captions and names are taken from the text
// catalogue by their numbers (a two-line caption joins its two texts with
// CR LF); a caption without a number is the fixed text the table holds.
//
// The tables are part of the program, so a malformed line, or a record
// whose number is not the one the list gives it, is a fault of the build:
// it throws TvoError naming the table and the line, which makes the
// start-up step fail.
class ReportLayoutReader {
public:
    static void readHeadings(TvoRHs &list, std::string_view table, const QString &tableName);
    static void readFields(TvoRFs &list, std::string_view table, const QString &tableName);
};
