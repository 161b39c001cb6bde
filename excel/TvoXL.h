#pragma once

#include "config/TvoDVFacts.h"

#include <QString>
#include <QStringList>

#include <memory>

// The Excel facade: detects the installed Excel once and forwards each
// operation to that version's adapter.  It tells validation its version
// (registered for as long as it lives).
class TvoXL : public TvoDVExcelFacts {
public:
    TvoXL() { setDVExcelFacts(this); }
    ~TvoXL() override
    {
        if (dvExcelFacts() == this)
            setDVExcelFacts(nullptr);
    }
    TvoXL(const TvoXL &) = delete;
    TvoXL &operator=(const TvoXL &) = delete;

    // 0 none, 1 2000 ... 9 2021.
    int GetVersion() const override { return m_version; }

    // The workbook whose extension GetMaxRows and GetMaxCols take into account.
    void setFilePath(const QString &path) { m_filePath = path; }
    int GetMaxRows() const { return ExcelSheetLimits::MaxRows(m_filePath, GetVersion()); }
    int GetMaxCols() const { return ExcelSheetLimits::MaxCols(m_filePath, GetVersion()); }
    static int LettersToCol(const QString &letters, int maxCols) { return ExcelSheetLimits::LettersToCol(letters, maxCols); }

    QStringList ErrorLines;

private:
    int m_version = 0;
    QString m_filePath;
};

// The Office Compatibility Pack check.
class TvoOCP {
public:
    TvoOCP() = default;
    bool Installed() const { return false; }
};

extern std::unique_ptr<TvoXL> XL;
extern std::unique_ptr<TvoOCP> OCP;
