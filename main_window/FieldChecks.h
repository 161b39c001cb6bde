#pragma once

#include <QString>

#include <functional>

class QWidget;
class TvoBalloonHint;

// The checks of the main window's edit boxes as the user types: the
// maximum-length warning, the refused characters, the two number fields'
// filters and Ctrl+A, all explaining a refusal in the window's balloon.
namespace FieldChecks {

enum class Kind {
    Text,        // any character up to the maximum length
    Path,        // a file path
    Worksheet,   // a worksheet name
    HeaderRow,   // the task header row: digits within the Excel row limit
    HoursPerDay, // man hours per person per day: digits, comma and full stop, 0..24
    Display,     // a read-only box: Ctrl+A only
};

struct Field {
    const char *edit;
    int maxLength; // 0: no maximum-length warning
    Kind kind;
};

const Field *fields(int *count);

// The rows of the Excel worksheet the data source path names (65536 for an
// ".xls" file or an Excel before 2007, else 1048576), asked of the Excel
// facade when there is one.
int excelRowLimit(const QString &dataSourcePath);

// Installs the checks on every edit box of the table under root.
// dataSourcePath gives the data source path as it stands at that moment.
void install(QWidget *root, TvoBalloonHint *balloon, const std::function<QString()> &dataSourcePath);

} // namespace FieldChecks
