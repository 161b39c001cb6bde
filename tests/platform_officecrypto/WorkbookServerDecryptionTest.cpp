// Encrypted workbooks opened through the workbook server, as the spreadsheet adapters open them.
#include "platform/automation/AutomationError.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"

#include "Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

class WorkbookServerDecryption : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WorkbookApplication::registerServer(); }

    QString copyFixture(const char *name, qsizetype keepBytes = std::numeric_limits<qsizetype>::max())
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(readFixture(QString::fromLatin1(name)).left(keepBytes));
        return path;
    }

    // The message of the automation error that opening raises; empty when it opens.
    QString openFailure(const QString &path, const QString &password)
    {
        try {
            m_session.open(path, true, password);
        } catch (const AutomationError &error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir m_dir;
    ServerSession m_session;
};

TEST_F(WorkbookServerDecryption, opensEncryptedWorkbooksWithTheirPassword)
{
    for (const char *name : {"standard-libreoffice.xlsx", "agile-officecrypto.xlsx"}) {
        SCOPED_TRACE(name);
        auto workbook = m_session.open(copyFixture(name), true, QStringLiteral("secret"));
        auto sheet = ServerSession::sheet(workbook, QStringLiteral("Tasks"));
        EXPECT_EQ(ServerSession::range(sheet, QStringLiteral("A2"))->get(QStringLiteral("Value2")),
                  Variant(QStringLiteral("Alpha")));
        EXPECT_EQ(ServerSession::range(sheet, QStringLiteral("B2"))->get(QStringLiteral("Value2")), Variant(42.0));
        workbook->call(QStringLiteral("Close"), {false});
    }
}

TEST_F(WorkbookServerDecryption, refusesWrongAndMissingPasswordsAndDamagedFiles)
{
    const QString agile = copyFixture("agile-officecrypto.xlsx");
    const QString wrong = openFailure(agile, QStringLiteral("Secret"));
    EXPECT_TRUE(wrong.contains(QStringLiteral("password does not open"))) << wrong.toStdString();
    EXPECT_FALSE(wrong.contains(QStringLiteral("Secret")));
    EXPECT_FALSE(openFailure(agile, QString()).isEmpty());

    const QString damaged = openFailure(copyFixture("standard-libreoffice.xlsx", 4096), QStringLiteral("secret"));
    EXPECT_TRUE(damaged.contains(QStringLiteral("damaged"))) << damaged.toStdString();
    EXPECT_FALSE(damaged.contains(QStringLiteral("secret")));
}

} // namespace
