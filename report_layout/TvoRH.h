#pragma once

#include "report_layout/TvoReportCell.h"

// A heading cell of a report layout: a fixed caption, as a rule a catalogue
// text taken when the layout is built; it may hold a line break (CR LF).
class TvoRH : public TvoReportCell {
public:
    QString Caption;

    TvoRH() { Init(); }
    // Every field back to its default.
    void Init();
    void Reset() { Init(); }

    // The engine rewrites heading 1 of a sheet with the product title.
    void setCaption(const QString &value) { store(Caption, value); }
};
