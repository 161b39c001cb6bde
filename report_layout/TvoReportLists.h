#pragma once

#include <memory>

// The header-cell and field-cell lists of the five output worksheets.
class TvoRHs {
public:
    TvoRHs() = default;
};

class TvoRFs {
public:
    TvoRFs() = default;
};

extern std::unique_ptr<TvoRHs> RHs_PS, RHs_BLS, RHs_TGTS, RHs_TS, RHs_CD;
extern std::unique_ptr<TvoRFs> RFs_PS, RFs_BLS, RFs_TGTS, RFs_TS, RFs_CD;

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
