#pragma once

#include "dialogs/TvoBrowseWindow.h"

// Lets the user pick the value of a Data Source Filter row from the
// distinct values of its task field, each with its task count, as the
// active definition caches them in one value list.
class TUF_BrowseVal : public TvoBrowseWindow {
    Q_OBJECT
public:
    explicit TUF_BrowseVal(QWidget *parent = nullptr);
    ~TUF_BrowseVal() override;

    // The value to preselect before a showing, the chosen value after OK.
    const QString &TaskFldValue() const { return m_taskFldValue; }
    void setTaskFldValue(const QString &value);
    int VLIndex() const { return m_vlIndex; }

    // Prepares a showing of value list vlIndex; the caller then calls
    // ShowModal.
    void LoadBrowseVal(int vlIndex);

protected:
    void SetCaptions() override;
    void SetHints() override;
    void prepareActivation() override { SetMinSize(); }
    void choose(int row) override;
    void clearChoice() override { m_taskFldValue.clear(); }
    void refreshCache() override;

private:
    void CalcAlignAnchor();

    QString m_taskFldValue;
    int m_vlIndex = 0;
};

extern TUF_BrowseVal *UF_BrowseVal;
