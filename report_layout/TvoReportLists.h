#pragma once

#include "report_layout/TvoRFs.h"
#include "report_layout/TvoRHs.h"

// The builders of the ten report layout lists, called once at start-up, each
// on its list just made empty: the heading builders by the step that makes
// the heading lists, the field builders by the next step.  Each adds its
// sheet's records in table order, so that a record's number is the one the
// engine and the Summary window address it by.  A list that was not made, or
// a fault in the compiled-in tables, throws TvoError.
void InitPSReportHeaders();
void InitBLSReportHeaders();
void InitTGTSReportHeaders();
void InitTSReportHeaders();
void InitCDReportHeaders();
void InitPSReportFields();
void InitTSReportFields();
void InitBLSReportFields();
void InitTGTSReportFields();
void InitCDReportFields();

// The report lists as start-up makes them: each list of its kind made anew
// and empty, then built by its builder, in the order above.  Start-up makes
// the heading lists and the field lists in two steps; tests, benchmarks and
// tools make both with makeReportLists().  A fault throws TvoError.
void makeReportHeadingLists();
void makeReportFieldLists();
void makeReportLists();
// Frees the ten lists (tests and tools; start-up frees them in its own order).
void freeReportLists();
