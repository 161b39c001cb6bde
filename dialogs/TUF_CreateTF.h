#pragma once

#include "dialogs/TvoFixedDialog.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class TvoFieldFilter;
class TvoStatusImage;

// Tools > Create Template File: turns an output workbook into a new
// template.  The user names the output file, its five report worksheets and
// the new template file; Create checks them all (the template path as its
// status mark does: defined, an Excel extension, the output file's
// extension, not the output file itself), asks (CTFF001), has the engine
// make the template and reports it (CTFF002).  The dialog stays open for
// another template; Close (Escape) ends it.
class TUF_CreateTF : public TvoFixedDialog {
    Q_OBJECT
public:
    // The seven fields in their order for Enter and Shift+Enter.
    enum Field { OutputFile, ProjectSummary, TaskSummary, BaselineSummary, TargetSummary, ChartData, TemplateFile, FieldCount };
    static constexpr int MaxPath = 260;
    static constexpr int MaxWorksheet = 31;
    static constexpr int OutputSlot = 3;

    explicit TUF_CreateTF(QWidget *parent = nullptr);

    // Fills the seven fields from the main window's S Curve Files tab when it
    // is shown, else from the active definition's stored values.
    void LoadCreateTFFromMain();
    void UpdateControls();
    void ValidateFields();
    void CreateTemplateFile();

    // The label of a field as the checks name it.
    static QString fieldLabel(int field);

    std::array<QLineEdit *, FieldCount> fields {};
    std::array<TvoStatusImage *, FieldCount> images {};
    std::array<QPushButton *, FieldCount> browseButtons {};
    QPushButton *BBtn_OF_DrivePathFileNameExtn_Open = nullptr;
    QPushButton *BBtn_TF_DrivePathFileNameExtn_Open = nullptr;
    QPushButton *BBtn_Create = nullptr;
    QPushButton *BBtn_Close = nullptr;

protected:
    void SetCaptions() override;
    void SetHints() override;
    void FormActivate() override;
    void FitToWorkArea() override;

private:
    QString text(int field) const;
    void repairExtensions(int field);
    void browseOutput();
    void browseTemplate();
    void browseWorksheet(int field);
    void installWorksheetAnchors();
    void openFile(int field);
    bool checkTemplateBeforeCreate(const QString &templatePath, const QString &outputPath);
    void resetWorksheetList();

    std::array<QLabel *, FieldCount> m_labels {};
    QLabel *m_outputPanel = nullptr;
    QLabel *m_templatePanel = nullptr;
};
