#pragma once

#include "main_window/MainTab.h"

#include <optional>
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
    int contentWidth() const override;
    bool goToField(int fieldTextId, int row) override;

    // Shows or hides what only an Excel data source uses: the task
    // worksheet and the task header row.
    void ShowExcelSourceControls(bool visible);
    // The ten labels of required fields, drawn in dark red.
    void colourRequiredLabels();

    // The rows of the tab, top to bottom.
    enum Field {
        SourcePath, SourcePassword, TaskWorksheet, HeaderRow, TemplatePath, TemplatePassword,
        ProjectSummary, TaskSummary, BaselineSummary, TargetSummary, ChartData, OutputPath, FieldCount
    };
    // Whether the drop-down shows an Excel data source (item 0).
    bool excelSelected() const;

    // The buttons' commands (SCurveFilesCommands.cpp).
    enum class FileKind { Source, Template, Output };
    void BrowseFile(FileKind kind);
    void BrowseWorksheet(Field field);
    void DefaultTemplate();
    void DefaultOutput();
    void OpenFile(FileKind kind);

signals:
    // The user (or a command) changed a value of the active definition.
    void fieldEdited();

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
    void loadControls() override;
    void validateControls() override;
    void saveControls() override;
    void dockControls() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLineEdit *box(Field field) const { return m_rows[static_cast<size_t>(field)].edit; }
    QString trimmedText(Field field) const;
    void connectHandlers();
    void wireFieldOrder();
    void moveFocus(QWidget *from, bool backwards);
    // The type switch and the drop-down getting the focus.
    void typeEntered();
    // Stores into the definition what the boxes show for the type of the
    // drop-down's item typeIndex (passwords, task worksheet, header row).
    void keepTypeValues(int typeIndex);
    void typeChanged(int index);
    // The exit rules of the three path boxes.
    void pathLeft(Field field);
    // Puts a corrected text into a box (its change handler runs) and marks
    // the file modified.
    void correct(Field field, const std::optional<QString> &corrected);
    void validateFields();
    void revalidateAndMarkModified();
    void markModified() { emit fieldEdited(); }
    void resetSourceCaches();
    void resetFieldCaches();
    void resetTemplateWorksheets();
    // Gives the page control the focus when it is enabled.
    void focusPages();

    int m_previousTypeIndex = 0;
    bool m_orderWired = false;
    // The boxes show the active definition: set by a load, cleared by a
    // clear and while the tab is hidden.  A switch to this tab shows the
    // page (and may give the drop-down the focus) before the tab is loaded;
    // until then the boxes hold another time's values, which must not be
    // kept into the definition.
    bool m_showsDefinition = false;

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
    const Row &row(const char *editName) const;
    int boxLeft(const Row &row) const;
    int besideBox(const Row &row) const;
    Row &addRow(int fieldTextId, const QString &stem, bool withDefault, bool withBrowse, bool withOpen, bool withImage,
                bool password = false);

    QLabel *m_dsfHeading, *m_tfHeading, *m_ofHeading, *m_typeLabel, *m_noteLabel;
    QComboBox *m_type;
    QWidget *m_note;
    // In the order of the tab, top to bottom.
    std::vector<Row> m_rows;
};
