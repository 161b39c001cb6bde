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

    // Defaults of new definitions (the S curve files) and of the browse caches.
    // 0 none, 1 the built-in template that suits the installed Excel,
    // 2 the built-in .xls template, 3 the built-in .xlsx template, 4 DefaultTFOther.
    int DefaultTFDDLItemIndex = 1;
    // 0 none, 1 the desktop, 2 the documents folder, 3 DefaultOFFolderOther.
    int DefaultOFFolderDDLItemIndex = 2;
    // 0 by the installed Excel, 1 ".xls", 2 ".xlsx".
    int DefaultXLExtn = 0;
    // Sample values read per task field when task fields are browsed (0..5).
    int ImportTaskFldValueCount = 3;

    void setDefaultTFDDLItemIndex(int value) { DefaultTFDDLItemIndex = (value < 0 || value > 4) ? 1 : value; }
    void setDefaultTFOther(const QString &value);
    void setDefaultOFFolderDDLItemIndex(int value) { DefaultOFFolderDDLItemIndex = (value < 0 || value > 3) ? 2 : value; }
    void setDefaultOFFolderOther(const QString &value);
    void setDefaultXLExtn(int value) { DefaultXLExtn = value; }
    void setImportTaskFldValueCount(int value) { ImportTaskFldValueCount = value < 0 ? 0 : (value > 5 ? 5 : value); }

    QString getDefaultTFOther() const;
    QString getDefaultOFFolderOther() const;
    QString getTemplateXls() const;
    QString getTemplateXlsx() const;
    // The extension, with its dot, for new Excel files.
    QString getXLFileExtn() const;
    QString getDefaultTF() const;
    QString getDefaultOFFolder() const;

private:
    QString m_defaultTFOther;
    QString m_defaultOFFolderOther;
};

extern std::unique_ptr<TvoUP> UP;
