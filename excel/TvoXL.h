#pragma once

#include <QStringList>

#include <memory>

// The Excel facade: detects the installed Excel once and forwards each
// operation to that version's adapter.
class TvoXL {
public:
    TvoXL() = default;

    // 0 none, 1 2000 ... 9 2021.
    int GetVersion() const { return m_version; }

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
