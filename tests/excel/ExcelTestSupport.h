#pragma once


#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <vector>

// A registry of its own for one test (TVO_REGISTRY_DIR), describing an
// installed Excel as its set-up leaves it: Excel.Application\CurVer, the App
// Paths entry of excel.exe (a program descriptor file), the Click-to-Run
// release ids in the 64-bit and the 32-bit view, and the Compatibility Pack.
class OfficeRegistry {
public:
    OfficeRegistry();
    ~OfficeRegistry();

    struct Excel {
        std::optional<QString> curVer;      // absent: no CurVer value
        QByteArray curVerJson;              // a raw value entry instead (a value of another type)
        bool appPath = true;                // the App Paths value exists
        bool programExists = true;          // the file it names exists
        QString appPathOverride;            // the App Paths value as given (e.g. empty)
        QString fileVersion;                // of the program descriptor
        std::optional<int> binaryType = 6;
        std::optional<QString> releaseIds64; // Click-to-Run, 64-bit view
        std::optional<QString> releaseIds32; // Click-to-Run, 32-bit view (WOW6432Node)
        std::optional<QString> packName;     // the Compatibility Pack's ProductName
    };

    // Writes HKEY_LOCAL_MACHINE for the description.
    void install(const Excel &excel);
    // The CurVer value of each version 1..9 (2019 and 2021 by their release ids).
    static Excel excelOfVersion(int version);

    QString folder() const { return m_folder.path(); }
    QString programPath() const { return m_folder.filePath(QStringLiteral("Office/excel.exe")); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

// A small .xlsx workbook: each sheet is a name and the inner XML of its
// <sheetData>, plus optional XML that follows it (autoFilter) or precedes it
// (sheetViews, cols).
struct TestSheet {
    QString name;
    QString sheetData;
    QString before = {}; // between <worksheet> and <sheetData>
    QString after = {};  // after </sheetData>
};
QByteArray buildWorkbook(const std::vector<TestSheet> &sheets);
// A cell element: a number, an inline text, an error.
QString numberCell(const QString &ref, double value, int style = 0);
QString textCell(const QString &ref, const QString &text);
QString errorCell(const QString &ref, const QString &error);
