#pragma once

#include "main_window/MainTab.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The Home tab (TS_PD): the project details, the definition's files and
// options in short, and the cut-off date.
class HomeTab final : public MainTab {
    Q_OBJECT
public:
    explicit HomeTab(QWidget *parent = nullptr);

    void SetControlSizes() override;
    void ArrangeControls() override;
    void AlignControls(bool stretch) override;
    int contentHeight() const override;
    bool goToField(int fieldTextId, int row) override;

signals:
    // The user changed a value of the active definition.
    void fieldEdited();

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
    void loadControls() override;
    void saveControls() override;
    void dockControls() override;

private:
    struct Row {
        QLabel *label;
        QLineEdit *edit;
        QPushButton *open; // nullptr: no Open button
        QLabel *image;     // nullptr: no status image
    };
    Row m_project[3];     // title, number, client
    Row m_files[3];       // data source, template, output
    Row m_descriptions[3]; // data options, quantity options, filter details
    QLabel *m_top, *m_middle, *m_bottom, *m_noteLabel;
    QWidget *m_note;
    QLabel *m_cutOffLabel;
    QDateEdit *m_cutOffDate;
    QPushButton *m_previewCutOff;
};
