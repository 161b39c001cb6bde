#pragma once

#include "core/widgets/TvoForm.h"

// The progress window and the message box window, as plain windows for now.
class TUF_Progress : public TvoForm {
public:
    explicit TUF_Progress(QWidget *parent = nullptr) : TvoForm(33, QStringLiteral("UF_Progress"), parent) {}
};

class TUF_StdDlg : public TvoForm {
public:
    explicit TUF_StdDlg(QWidget *parent = nullptr) : TvoForm(35, QStringLiteral("UF_StdDlg"), parent) {}
};
