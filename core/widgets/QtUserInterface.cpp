#include "core/widgets/QtUserInterface.h"

#include "core/TvoUILs.h"
#include "core/base/TextFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

void QtUserInterface::showSystemError(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

StdDlgAnswer QtUserInterface::showStdDlg(const StdDlgMessage &message)
{
    static const int titles[] = {479, 480, 481, 482};
    static const QMessageBox::Icon icons[] = {QMessageBox::Critical, QMessageBox::Warning, QMessageBox::Information,
                                              QMessageBox::Question};
    QMessageBox box;
    if (message.kind >= sdkCritical && message.kind <= sdkQuestion) {
        box.setWindowTitle(u' ' + formatText(uiText(titles[message.kind - 1]), productName()) + u' ');
        box.setIcon(icons[message.kind - 1]);
    }
    box.setTextFormat(Qt::PlainText);
    box.setText(message.lines.join(u'\n'));
    QCheckBox *check = nullptr;
    if (message.checkBoxCaption) {
        check = new QCheckBox(*message.checkBoxCaption, &box);
        box.setCheckBox(check);
    }
    QAbstractButton *escape = nullptr;
    std::map<QAbstractButton *, int> results;
    for (const auto &button : message.buttons) {
        if (!button || !button->visible)
            continue;
        QPushButton *b = box.addButton(button->caption, QMessageBox::ActionRole);
        b->setToolTip(button->hint);
        results[b] = button->modalResult;
        escape = b;
    }
    if (escape)
        box.setEscapeButton(escape);
    box.exec();
    StdDlgAnswer answer;
    const auto it = results.find(box.clickedButton());
    answer.modalResult = it != results.end() ? it->second : message.escapeResult();
    answer.checkBoxChecked = check && check->isChecked();
    return answer;
}

void QtUserInterface::processEvents()
{
    QCoreApplication::processEvents();
}
