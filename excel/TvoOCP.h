#pragma once

#include <QString>

#include <memory>

// The Office Compatibility Pack check: Excel 2000 to 2003 open ".xlsx"
// workbooks only with the Pack installed.  Before such an Excel (or the
// shell) opens an ".xlsx" file the user is asked whether to go on.  The
// Pack's registration is read afresh by every question, so a Pack installed
// while the program runs is seen at the next check.
class TvoOCP {
public:
    TvoOCP();
    TvoOCP(const TvoOCP &) = delete;
    TvoOCP &operator=(const TvoOCP &) = delete;

    // True when the last registry read found the Pack's product name.
    bool Installed = false;

    // The Pack's product name, or "Not Installed"; sets Installed.  Shows
    // "UOCP001" when the registry cannot be read (the Pack then counts as missing).
    QString GetPackName();
    QString getProductName() { return GetPackName(); }
    // True when an old Excel would open the ".xlsx" file at filePath without the Pack.
    bool NeedsPack(const QString &filePath);
    // False when no question is needed or the user chose Continue; true
    // when the user chose not to open the file ("UOCP002").
    bool ConfirmOpen(const QString &fileLabel, const QString &filePath);
};

extern std::unique_ptr<TvoOCP> OCP;
