#include "core/widgets/TvoForm.h"

#include "core/Splash.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"

TvoForm::TvoForm(int splashTextId, const QString &objectName, QWidget *parent)
    : QDialog(parent)
{
    WriteSplashLine(splashTextId);
    setObjectName(objectName);
    setWindowTitle(u' ' + productName() + u' ');
}
