#pragma once

#include <QDialog>

// The window pattern every window of the program follows: at creation it
// writes its own line into the splash window, then prepares itself without
// showing.  Windows whose own issue is not built yet are plain forms of
// this kind.
class TvoForm : public QDialog {
    Q_OBJECT
public:
    TvoForm(int splashTextId, const QString &objectName, QWidget *parent = nullptr);
};
