#pragma once

#include "dialogs/TvoFixedDialog.h"

class QLabel;
class QPushButton;
class TvoGrid;

// Help > About: the facts of the installation (application, version, the
// installed Excel, the Office Compatibility Pack, the installed Microsoft
// Project and the maker's web address) in a read-only grid, the maker's logo
// and Close (Escape: Close, 11).  The values are read once per showing, from
// the detection made at start-up, and the dialog is sized to fit them.
class TUF_About : public TvoFixedDialog {
    Q_OBJECT
public:
    // The maker's web address, opened by the Website row and the logo.
    static const QString WebAddress;
    static constexpr int WebsiteRow = 6;

    explicit TUF_About(QWidget *parent = nullptr);

    TvoGrid *SG_About = nullptr;
    QLabel *Img_QF = nullptr;
    QPushButton *BBtn_Close = nullptr;

protected:
    void SetCaptions() override;
    void SetHints() override;
    void SetFonts() override;
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadAbout();
    void ArrangeGrid();
    void openWebsite();
};
