/*
 * Gives each configuration test the same starting globals, locale and time, and short ways to
 * write, read, load and save data files. SetUp makes UP, DF and DV; SDs comes from
 * loadDefinitions. The Ini calls take no file handle, so each helper closes what it opened before
 * it returns.
 */
#include "tests/config/ConfigTestSupport.h"

#include "config/INI_Utils.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "base/Clock.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QLocale>

void ConfigTest::SetUp()
{
    loadCatalogueForTests();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::setFixedNow(QDateTime(QDate(2024, 5, 17), QTime(14, 30)));
    UP = std::make_unique<TvoUP>();
    UP->setDefaultXLExtn(2); // new workbooks are .xlsx, as with an installed Excel 2007 or later
    DF = std::make_unique<TvoDF>();
    DV = std::make_unique<TvoDV>();
    // If this fails, googletest skips the test's body but still runs TearDown.
    ASSERT_TRUE(m_dir.isValid());
}

void ConfigTest::TearDown()
{
    // Closes a file that a test stopped half-way may have left open.
    IniClose(false);
    SDs.reset();
    DF.reset();
    DV.reset();
    UP.reset();
    Clock::reset();
    QLocale::setDefault(QLocale::c());
}

QString ConfigTest::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString filePath = path(name);
    QFile file(filePath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The QFile closes as it goes out of scope, so the bytes are written out before the caller
    // uses the path.
    return filePath;
}

QByteArray ConfigTest::readFile(const QString &filePath) const
{
    QFile file(filePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QString configTestData(const QString &name) { return QStringLiteral(TVO_CONFIG_TEST_DATA "/") + name; }

void loadDefinitions(const QString &file, DataFileEdition edition, int count)
{
    SDs = std::make_unique<TvoSDs>();
    IniOpenForRead(file);
    SDs->LoadDF(count, edition);
    IniClose(false);
}

void saveDefinitions(const QString &file)
{
    QFile::remove(file);
    IniOpenForWrite(file);
    SDs->SaveDF();
    IniClose(true);
}
