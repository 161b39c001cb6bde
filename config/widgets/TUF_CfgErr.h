#pragma once

#include "config/widgets/TvoErrorListForm.h"

// The configuration-error list: one row per faulty field of the active
// definition (number, tab, field, details, value).  A double click asks the
// main window to show the row's tab and field; the window stays open.
class TUF_CfgErr final : public TvoErrorListForm {
    Q_OBJECT
public:
    explicit TUF_CfgErr(QWidget *parent = nullptr, TvoDV *dv = nullptr);
    ~TUF_CfgErr() override;

protected:
    QStringList entryTexts(int number) const override;
    void rowActivated(int number) override;
};
