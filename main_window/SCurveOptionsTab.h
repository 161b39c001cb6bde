#pragma once

#include "main_window/MainTab.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TvoDatePicker;
class TvoVLabel;

// The S Curve Options tab (TS_SCO): on the left what a run generates and
// how quantities are graphed; on the right the S curve and histogram
// previews with their legends.  Every change the user makes applies the
// option rules at once (an option that needs another is unchecked and
// disabled with it), so the tab never shows a combination a run refuses;
// the options reach the definition only when the tab is saved.
class SCurveOptionsTab final : public MainTab {
    Q_OBJECT
public:
    explicit SCurveOptionsTab(QWidget *parent = nullptr);

    // The picture a preview shows for a code: 1 for no curve, plus 2
    // Baseline, 4 Actual, 8 Target, and 16 when a quantity is graphed.
    // "Blank", "BT_D" (no quantity), "BT", ...; "Disabled" for any code
    // that names no picture.
    static QString pictureSet(int code);
    // The code each preview shows now.
    int curvePictureCode() const { return m_curve.code; }
    int histogramPictureCode() const { return m_histogram.code; }

    void SetControlSizes() override;
    void ArrangeControls() override;
    void AlignControls(bool stretch) override;
    int contentHeight() const override;
    int contentWidth() const override;
    bool goToField(int fieldTextId, int row) override;

signals:
    // The user changed an option of the active definition.
    void fieldEdited();
    // The Preview button of the cut-off date: the window stores this tab
    // and shows the dates of the data source.
    void previewCutOffDate();

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
    void loadControls() override;
    void validateControls() override;
    void saveControls() override;
    void dockControls() override;

private:
    // One preview: its heading, picture stack, axis captions and legend.
    struct Preview {
        QLabel *heading;
        std::vector<QLabel *> pictures; // Disabled, Blank, then the curve sets
        TvoVLabel *yAxis;
        QLabel *xAxis;
        QFrame *legendBevel;
        std::vector<QLabel *> legendLabels;  // Legend, BL, ACT, TGT, COD
        std::vector<QLabel *> legendLines;   // BL, ACT, TGT, COD, then their disabled twins
        int captionText;                     // "Quantity Axis"; then Man Hours, Cost, both
        int code = 0;                        // the picture shown now
    };
    Preview makePreview(const QString &kind, const QString &suffix, int pictureHeight, int captionText);
    int arrangePreview(Preview &preview, int top);
    void ArrangeLegend(Preview &preview);
    void ShowPicture(Preview &preview, int code, bool visible);
    void GreyPreview(Preview &preview);
    void GreyLegend(Preview &preview);
    // The quantity axis caption for q = (man hours ? 1 : 0) + (cost ? 2 : 0),
    // centred on the pictures.
    void setAxisCaption(Preview &preview, int quantities);
    void ValidateSCO();
    void SetFieldStatusSCO();
    // A change by the user: the rules, and the file is modified.  A change
    // of the curve kinds also makes the cached date and filter previews stale.
    void optionChanged(bool curveKinds);
    void hideBalloon();

    QWidget *m_left, *m_right;
    QLabel *m_dataHeading, *m_quantityHeading, *m_dataImage, *m_quantityImage, *m_hoursImage;
    QCheckBox *m_generateBL, *m_earlyBL, *m_lateBL, *m_generateACT, *m_generateTGT, *m_earlyTGT, *m_lateTGT;
    QCheckBox *m_generatePSC, *m_generatePHG, *m_generateTPD, *m_graphMH, *m_graphCost;
    QFrame *m_dataBevel, *m_cutOffBevel, *m_quantityBevel, *m_rightBevel;
    QLabel *m_cutOffLabel, *m_note1, *m_note2, *m_note3, *m_hoursQtyLabel, *m_hoursPerDayLabel, *m_costQtyLabel;
    TvoDatePicker *m_cutOffDate;
    QPushButton *m_previewCutOff;
    QComboBox *m_hoursQty, *m_costQty;
    QLineEdit *m_hoursPerDay;
    Preview m_curve, m_histogram;
    std::vector<QWidget *> m_cutOffGroup;
};
