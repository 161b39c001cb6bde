#pragma once

#include <QByteArrayView>

// The offset of the first byte that does not begin a well-formed UTF-8
// sequence (overlong forms, encoded surrogates, codes past U+10FFFF and a
// sequence cut short at the end are not), or -1 when every byte does.
qsizetype firstInvalidUtf8(QByteArrayView bytes);
