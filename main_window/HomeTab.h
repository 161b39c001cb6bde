#pragma once

#include "main_window/MainTab.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TvoDatePicker;
class TvoSD;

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
    int contentWidth() const override;
    bool goToField(int fieldTextId, int row) override;

signals:
    // The user changed a value of the active definition.
    void fieldEdited();
    // The Preview button: the tab is saved, the window runs the date preview.
    void previewCutOffDateClicked();
    // A status image was double-clicked: the window shows page and puts the
    // focus on the named control when it is enabled.
    void jumpRequested(int page, const QString &control);

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
    void loadControls() override;
    void validateControls() override;
    void saveControls() override;
    void dockControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void validateFields();
    // The cut-off group: enabled with the tab when the definition makes a
    // Baseline, Actual or Target curve.
    void enableCutOffGroup(bool enabled);
    // Puts the full texts into the read-only boxes, shortened to their width.
    void showSummaries();
    void openFile(int file);
    void wireFieldOrder();
    void moveFocus(int from, bool backwards);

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
    TvoDatePicker *m_cutOffDate;
    QPushButton *m_previewCutOff;
    // The full texts of the six read-only boxes (files, then descriptions).
    QString m_fullTexts[6];
    bool m_orderWired = false;
};
