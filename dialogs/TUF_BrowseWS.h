#pragma once

#include "dialogs/TvoBrowseWindow.h"

#include <functional>
#include <optional>

// Lets the user pick a worksheet name from the names the active definition
// caches for a workbook: slot 1 the data source file, 2 the template file,
// 3 the output file.  Opened from the worksheet fields of the main window
// (anchor kinds 1 to 6) and of the Create Template File dialog (7 to 11).
class TUF_BrowseWS : public TvoBrowseWindow {
    Q_OBJECT
public:
    explicit TUF_BrowseWS(QWidget *parent = nullptr);
    ~TUF_BrowseWS() override;

    // The name to preselect before a showing, the chosen name after OK.
    const QString &WS() const { return m_ws; }
    void setWS(const QString &name);
    int WSLIndex() const { return m_wslIndex; }

    // Prepares a showing; the caller then calls ShowModal.  fileLabel names
    // the workbook, wsLabel the worksheet field.
    void SetupBrowseWS(const QString &fileLabel, const QString &wsLabel, int wslIndex, int anchorKind);

    // Where the Create Template File dialog's worksheet fields are (anchor
    // kinds 7 to 11); that dialog installs it.
    using DialogAnchorSource = std::function<std::optional<ListSizeRules::DialogAnchorMeasures>(int anchorKind)>;
    void setDialogAnchorSource(DialogAnchorSource source) { m_dialogAnchors = std::move(source); }

protected:
    void SetCaptions() override;
    void SetHints() override;
    void prepareActivation() override { SetMinSize(); }
    void choose(int row) override;
    void clearChoice() override { m_ws.clear(); }
    void refreshCache() override;

private:
    void CalcAlignAnchor(int anchorKind);

    QString m_ws;
    int m_wslIndex = 1;
    DialogAnchorSource m_dialogAnchors;
};

extern TUF_BrowseWS *UF_BrowseWS;
