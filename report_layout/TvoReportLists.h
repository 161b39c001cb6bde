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
