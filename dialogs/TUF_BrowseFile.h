#pragma once

#include "dialogs/TvoBrowseWindow.h"

// Lets the user pick one of several data files handed to the program at
// once (command line, a later start, files dropped on the main window).  The
// candidates are the data file's hand-over list; entries that failed the
// extension check are shown apart and cannot be chosen.
class TUF_BrowseFile : public TvoBrowseWindow {
    Q_OBJECT
public:
    explicit TUF_BrowseFile(QWidget *parent = nullptr);
    ~TUF_BrowseFile() override;

    // The path to preselect before a showing, the chosen path after OK
    // (empty after Cancel).
    const QString &DPFE() const { return m_dpfe; }
    void setDPFE(const QString &path);

    // Prepares a showing from the hand-over list; the caller then calls
    // ShowModal.
    void SetupBrowseFile();

protected:
    void SetCaptions() override;
    void SetHints() override;
    void choose(int row) override;
    void clearChoice() override { m_dpfe.clear(); }
    bool canChoose(int row) const override;
    void showSelection() override;

private:
    void enableSelect();

    QString m_dpfe;
};

// The instance made at start-up; nullptr before and after.
extern TUF_BrowseFile *UF_BrowseFile;
