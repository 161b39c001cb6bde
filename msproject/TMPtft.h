#pragma once

#include <QString>

#include <cstdint>

// The data type of a Microsoft Project task field.  tftUnknown is the type
// of a row whose type was never set.
enum TMPtft : std::uint8_t {
    tftUnknown, tftCurrency, tftDate, tftDuration, tftEnumerated, tftIndicator, tftInteger, tftIntegerList,
    tftNumber, tftOutlineCode, tftPercentage, tftPercentageNumber, tftRTF, tftText, tftTextList, tftYesNo
};

// The type of its name ("tftDate"); tftUnknown for any other text.
TMPtft tftFromName(const QString &name);
QString tftName(TMPtft type);
