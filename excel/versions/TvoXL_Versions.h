/*
 * Generates thin final subclasses of TvoXLAdapter whose constructors take only the facade and look
 * up the traits row themselves, so every operation runs in the base class.
 */
#pragma once

#include "excel/versions/TvoXLAdapter.h"

// The nine adapters, one per supported Excel, each bound to its version's row.
#define TVO_XL_ADAPTER(Name, VersionNumber)                                                                  \
    class Name final : public TvoXLAdapter {                                                                 \
    public:                                                                                                  \
        explicit Name(TvoXL &facade) : TvoXLAdapter(ExcelVersions::traits(VersionNumber), facade) {}        \
    };

// The base holds both the row and the facade by reference, so they must outlive the adapter. The
// macro body ends with its own semicolon, so none follows here.
TVO_XL_ADAPTER(TvoXL_2000, ExcelVersions::Excel2000)
TVO_XL_ADAPTER(TvoXL_2002, ExcelVersions::Excel2002)
TVO_XL_ADAPTER(TvoXL_2003, ExcelVersions::Excel2003)
TVO_XL_ADAPTER(TvoXL_2007, ExcelVersions::Excel2007)
TVO_XL_ADAPTER(TvoXL_2010, ExcelVersions::Excel2010)
TVO_XL_ADAPTER(TvoXL_2013, ExcelVersions::Excel2013)
TVO_XL_ADAPTER(TvoXL_2016, ExcelVersions::Excel2016)
TVO_XL_ADAPTER(TvoXL_2019, ExcelVersions::Excel2019)
TVO_XL_ADAPTER(TvoXL_2021, ExcelVersions::Excel2021)

#undef TVO_XL_ADAPTER
