#pragma once

#include "main_window/MainTab.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TvoVLabel;

// The S Curve Options tab (TS_SCO): on the left what a run generates and
// how quantities are graphed; on the right the S curve and histogram
// previews with their legends.
class SCurveOptionsTab final : public MainTab {
    Q_OBJECT
public:
    explicit SCurveOptionsTab(QWidget *parent = nullptr);

    void SetControlSizes() override;
    void ArrangeControls() override;
    void AlignControls(bool stretch) override;
    int contentHeight() const override;
    int contentWidth() const override;
    bool goToField(int fieldTextId, int row) override;

protected:
    void clearControls() override;
    void enableControls(bool enabled) override;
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
    };
    Preview makePreview(const QString &kind, const QString &suffix, int pictureHeight);
    int arrangePreview(Preview &preview, int top);
    void alignPreview(Preview &preview);

    QWidget *m_left, *m_right;
    QLabel *m_dataHeading, *m_quantityHeading, *m_dataImage, *m_quantityImage, *m_hoursImage;
    QCheckBox *m_generateBL, *m_earlyBL, *m_lateBL, *m_generateACT, *m_generateTGT, *m_earlyTGT, *m_lateTGT;
    QCheckBox *m_generatePSC, *m_generatePHG, *m_generateTPD, *m_graphMH, *m_graphCost;
    QFrame *m_dataBevel, *m_cutOffBevel, *m_quantityBevel, *m_rightBevel;
    QLabel *m_cutOffLabel, *m_note1, *m_note2, *m_note3, *m_hoursQtyLabel, *m_hoursPerDayLabel, *m_costQtyLabel;
    QDateEdit *m_cutOffDate;
    QPushButton *m_previewCutOff;
    QComboBox *m_hoursQty, *m_costQty;
    QLineEdit *m_hoursPerDay;
    Preview m_curve, m_histogram;
};
