#pragma once

#include "dialogs/TvoBrowseWindow.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;

// Lets the user pick the task field of a Data Source Map or Data Source
// Filter row from the active definition's field list, with descriptions and
// up to five sample values.  For a Microsoft Project source the dialog
// rewrites the field list from the Microsoft Project facade's task-field
// store, narrowed by a filter to one task table or one data type.
class TUF_BrowseFld : public TvoBrowseWindow {
    Q_OBJECT
public:
    explicit TUF_BrowseFld(QWidget *parent = nullptr);
    ~TUF_BrowseFld() override;

    static constexpr int DataSourceMP = 0;
    static constexpr int DataSourceXL = 1;

    // The preset, stored trimmed and upper case.
    void setTaskFld(const QString &text);
    // The chosen field and description, trimmed.
    QString getTaskFld() const { return m_taskFld.trimmed(); }
    QString getTaskFldDesc() const { return m_taskFldDesc.trimmed(); }
    // Whether the description is to be taken over with the field.
    bool ImportTaskFldDesc = false;

    // Prepares a showing; anchorKind 1 the Data Source Map grid, 2 the Data
    // Source Filter grid; subject names the field in the hints.
    void SetupBrowseFld(const QString &caption, int anchorKind, const QString &subject, int dataSourceType,
                        bool rebuildFilter);

    QCheckBox *importDescriptionBox() const { return m_importDesc; }
    QComboBox *filterList() const { return m_filter; }
    QWidget *descriptionPanel() const { return m_descPanel; }

    // Rewrites the field list from the facade's store for the filter chosen
    // (Microsoft Project source).
    void ApplyTaskFldFilter();
    void FitTaskFldFilter();

protected:
    void FormActivate() override;
    void SetCaptions() override;
    void SetHints() override;
    void SetControlSizes() override;
    void ArrangeControls() override;
    void restorePreferenceControls() override;
    void prepareActivation() override;
    std::vector<int> otherWidthCandidates() const override { return {otherRowWidth()}; }
    int otherRowWidth() const override;
    void resizeEvent(QResizeEvent *event) override;
    void choose(int row) override;
    void clearChoice() override;
    void refreshCache() override;

private:
    void CalcAlignAnchor(int anchorKind);
    void LoadBrowseFld();
    void rebuildFilter();
    void refit();
    void fitTaskFldFilterToPanel();
    bool storeIsThisDefinitions() const;
    void onImportDescClicked();

    QString m_taskFld;
    QString m_taskFldDesc;
    int m_dataSourceType = DataSourceXL;
    // The facade's store holds another schedule's fields: the showing ends
    // with Retry so that the caller reads this definition's file.
    bool m_foreignStore = false;
    QWidget *m_descPanel;
    QCheckBox *m_importDesc;
    QFrame *m_bevel;
    QLabel *m_filterLabel;
    QComboBox *m_filter;
    int m_filterWidth = 0; // the drop-down's width for its widest choice
};

extern TUF_BrowseFld *UF_BrowseFld;
