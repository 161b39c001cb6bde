#pragma once

#include "config/widgets/TvoErrorListForm.h"

// The data-file error list: one row per value that the validation of the
// loaded data file repaired (number, definition, field, details).
class TUF_DFVErr final : public TvoErrorListForm {
    Q_OBJECT
public:
    explicit TUF_DFVErr(QWidget *parent = nullptr, TvoDV *dv = nullptr);
    ~TUF_DFVErr() override;

protected:
    QStringList entryTexts(int number) const override;
};
