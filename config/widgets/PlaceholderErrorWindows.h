#pragma once

#include "core/widgets/TvoForm.h"

// The configuration-error and data-file error lists, as plain windows for now.
class TUF_CfgErr : public TvoForm {
public:
    explicit TUF_CfgErr(QWidget *parent = nullptr) : TvoForm(26, QStringLiteral("UF_CfgErr"), parent) {}
};

class TUF_DFVErr : public TvoForm {
public:
    explicit TUF_DFVErr(QWidget *parent = nullptr) : TvoForm(28, QStringLiteral("UF_DFVErr"), parent) {}
};
