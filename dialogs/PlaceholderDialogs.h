#pragma once

#include "core/widgets/TvoForm.h"

// Dialogs that are plain windows until they are built; each writes its line
// into the splash window when it is made.
#define TVO_PLACEHOLDER_DIALOG(ClassName, SplashTextId)                                  \
    class ClassName : public TvoForm {                                                   \
    public:                                                                              \
        explicit ClassName(QWidget *parent = nullptr)                                    \
            : TvoForm(SplashTextId, QStringLiteral(#ClassName).mid(1), parent) {}        \
    };

TVO_PLACEHOLDER_DIALOG(TUF_About, 20)
TVO_PLACEHOLDER_DIALOG(TUF_AddRenameCopy, 21)
TVO_PLACEHOLDER_DIALOG(TUF_CreateTF, 27)
TVO_PLACEHOLDER_DIALOG(TUF_Options, 30)
