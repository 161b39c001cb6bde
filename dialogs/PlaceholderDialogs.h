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

TVO_PLACEHOLDER_DIALOG(TUF_BrowseFile, 22)
TVO_PLACEHOLDER_DIALOG(TUF_BrowseFld, 24)
TVO_PLACEHOLDER_DIALOG(TUF_BrowseVal, 25)
TVO_PLACEHOLDER_DIALOG(TUF_BrowseWS, 23)
TVO_PLACEHOLDER_DIALOG(TUF_PreviewDate, 31)
TVO_PLACEHOLDER_DIALOG(TUF_PreviewDSF, 32)
TVO_PLACEHOLDER_DIALOG(TUF_Summary, 36)
