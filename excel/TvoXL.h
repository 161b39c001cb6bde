#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The Excel facade: detects the installed Excel once and forwards each
// operation to that version's adapter.
class TvoXL {
public:
    // Tells the user preferences where to ask for the default extension.
    explicit TvoXL(int version = 0);
    ~TvoXL();
    TvoXL(const TvoXL &) = delete;
    TvoXL &operator=(const TvoXL &) = delete;

    // 0 none, 1 2000 ... 9 2021.
    int GetVersion() const { return m_version; }
    // The default workbook extension without its dot: "xlsx" for Excel 2007
    // and later, "xls" for an earlier version and when no Excel is installed.
    QString GetDefaultExtn() const { return m_version >= 4 ? QStringLiteral("xlsx") : QStringLiteral("xls"); }

    QStringList ErrorLines;

private:
    int m_version = 0;
};

// The Office Compatibility Pack check.
class TvoOCP {
public:
    TvoOCP() = default;
    bool Installed() const { return false; }
};

extern std::unique_ptr<TvoXL> XL;
extern std::unique_ptr<TvoOCP> OCP;
