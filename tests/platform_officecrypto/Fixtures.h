/*
 * Gives the tests their encrypted workbooks, found through sourceDir(), and a non-ASCII password;
 * a file that cannot be opened reads as empty.
 */
#pragma once

#include "tests/support/TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// The encrypted workbooks in fixtures/ (see fixtures/README.md).
inline QByteArray readFixture(const QString &name)
{
    QFile file(sourceDir() + QStringLiteral("/tests/platform_officecrypto/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline const QString kUnicodePassword = QStringLiteral("Pässwörd ✓ 7");
