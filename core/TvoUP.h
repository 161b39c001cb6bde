#pragma once

#include <QString>

#include <memory>

// User preferences, kept in the registry between runs.
class TvoUP {
public:
    void ReadPreferences() {}
    void Validate() {}
    void WritePreferences() {}

    bool PurgeMRU = false;
    bool AutoSizeCfgErr = true;
    bool AutoSizeDFVErr = true;
    void setAutoSizeCfgErr(bool value) { AutoSizeCfgErr = value; }
    void setAutoSizeDFVErr(bool value) { AutoSizeDFVErr = value; }

    // The extension, with its dot, for new Excel files.
    QString getXLFileExtn() const { return QStringLiteral(".xlsx"); }
};

extern std::unique_ptr<TvoUP> UP;
