#pragma once

#include "main_window/MainTab.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The S Curve Files tab (TS_SCF): the data source, the template with its
// five worksheets, and the output file.
class SCurveFilesTab final : public MainTab {
    Q_OBJECT
public:
    explicit SCurveFilesTab(QWidget *parent = nullptr);

    void SetControlSizes() override;
    void ArrangeControls() override;
    void AlignControls(bool stretch) override;
    int contentHeight() const override;
    bool goToField(int fieldTextId, int row) override;

    // Shows or hides what only an Excel data source uses: the task
    // worksheet and the task header row.
    void ShowExcelSourceControls(bool visible);
    // The ten labels of required fields, drawn in dark red.
    void colourRequiredLabels();

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
    void dockControls() override;

private:
    struct Row {
        int fieldTextId;
        QLabel *label;
        QLineEdit *edit;
        QPushButton *defaultButton = nullptr;
        QPushButton *browse = nullptr;
        QPushButton *open = nullptr;
        QLabel *image = nullptr;
    };
    Row &row(const char *editName);
    Row &addRow(int fieldTextId, const QString &stem, bool withDefault, bool withBrowse, bool withOpen, bool withImage,
                bool password = false);

    QLabel *m_dsfHeading, *m_tfHeading, *m_ofHeading, *m_typeLabel, *m_noteLabel;
    QComboBox *m_type;
    QWidget *m_note;
    // In the order of the tab, top to bottom.
    std::vector<Row> m_rows;
};
