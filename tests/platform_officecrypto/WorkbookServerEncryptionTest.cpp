// Workbooks saved through the workbook server with a password, as a run saves
// its output from a protected template.
#include "platform/automation/AutomationError.h"
#include "platform/automation/CallJournal.h"
#include "platform/officecrypto/OfficeCrypto.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include "Fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

class WorkbookServerEncryption : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WorkbookApplication::registerServer(); }

    QString writeFile(const QString &name, const QByteArray &bytes, mode_t mode = 0644)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    // Cell B2 of sheet Tasks as the server reads it back with this password.
    Variant valueReadBack(const QString &path, const QString &password)
    {
        ServerSession session;
        auto workbook = session.open(path, true, password);
        const Variant value =
            ServerSession::range(ServerSession::sheet(workbook, QStringLiteral("Tasks")), QStringLiteral("B2"))
                ->get(QStringLiteral("Value2"));
        workbook->call(QStringLiteral("Close"), {false});
        return value;
    }

    static void setB2(const std::shared_ptr<AutomationObject> &workbook, double value)
    {
        ServerSession::range(ServerSession::sheet(workbook, QStringLiteral("Tasks")), QStringLiteral("B2"))
            ->put(QStringLiteral("Value2"), value);
    }

    static void saveAsWithPassword(const std::shared_ptr<AutomationObject> &workbook, const QString &path,
                                   const QString &password)
    {
        workbook->call(QStringLiteral("SaveAs"), {path, 51, password, Variant::missing(), false, Variant::missing(), 1});
    }

    QTemporaryDir m_dir;
    ServerSession m_session;
};

// A run opens its template read-only with the open password and saves the
// output under another name without one: the output keeps the template's
// password and is its owner's alone, even where an older output was readable by all.
TEST_F(WorkbookServerEncryption, anOutputOfAProtectedTemplateKeepsItsPassword)
{
    const QString templatePath = writeFile(QStringLiteral("template.xlsx"), readFixture(QStringLiteral("agile-officecrypto.xlsx")));
    const QString output = writeFile(QStringLiteral("output.xlsx"), QByteArray("an older output"), 0644);
    auto workbook = m_session.open(templatePath, true, QStringLiteral("secret"));
    setB2(workbook, 77);
    ServerSession::saveAs(workbook, output);
    workbook->call(QStringLiteral("Close"), {false});

    const QByteArray saved = contentOf(output);
    EXPECT_TRUE(isEncryptedOfficeFile(saved));
    EXPECT_FALSE(saved.contains("Tasks"));
    EXPECT_EQ(modeOf(output), mode_t(0600));
    EXPECT_EQ(valueReadBack(output, QStringLiteral("secret")), Variant(77.0));
    EXPECT_EQ(decryptOfficeFile(saved, QString()).status(), OfficeCryptoStatus::PasswordRequired);
    EXPECT_EQ(decryptOfficeFile(saved, QStringLiteral("Secret")).status(), OfficeCryptoStatus::WrongPassword);
}

// SaveAs with a password protects a plain workbook, and later saves keep it;
// the password never reaches the call journal.
TEST_F(WorkbookServerEncryption, saveAsWithAPasswordProtectsTheFileAndLaterSaves)
{
    const QByteArray plain = decryptOfficeFile(readFixture(QStringLiteral("agile-officecrypto.xlsx")), QStringLiteral("secret")).value();
    const QString source = writeFile(QStringLiteral("plain.xlsx"), plain);
    const QString output = m_dir.filePath(QStringLiteral("protected.xlsx"));
    CallJournal::start();
    CallJournal::clear();
    auto workbook = m_session.open(source, false);
    saveAsWithPassword(workbook, output, kUnicodePassword);
    setB2(workbook, 5);
    workbook->call(QStringLiteral("Save"));
    workbook->call(QStringLiteral("Close"), {false});
    const QString journal = CallJournal::lines().join(u'\n');
    CallJournal::stop();
    EXPECT_TRUE(journal.contains(QStringLiteral("SaveAs"))) << journal.toStdString();
    EXPECT_FALSE(journal.contains(kUnicodePassword)) << journal.toStdString();

    EXPECT_EQ(modeOf(output), mode_t(0600));
    EXPECT_EQ(valueReadBack(output, kUnicodePassword), Variant(5.0));
    EXPECT_EQ(contentOf(source), plain); // the plain source is left as it was
}

// A save that the disk cuts short fails with the system's reason, protected
// or not, and leaves no file: the encrypted file, written at once, was taken
// in part and then refused with no reason at all ("Unknown error").
TEST_F(WorkbookServerEncryption, aSaveCutShortNamesTheSystemsReason)
{
    const QByteArray plain = decryptOfficeFile(readFixture(QStringLiteral("agile-officecrypto.xlsx")), QStringLiteral("secret")).value();
    const QString source = writeFile(QStringLiteral("plain.xlsx"), plain);
    for (const QString &password : {QString(), QStringLiteral("secret")}) {
        SCOPED_TRACE(password.isEmpty() ? "plain" : "protected");
        const QString output = m_dir.filePath(QStringLiteral("output.xlsx"));
        auto workbook = m_session.open(source, true);
        QString message;
        try {
            const FileSizeLimit nearlyFull(512);
            saveAsWithPassword(workbook, output, password);
        } catch (const AutomationError &error) {
            message = error.message();
        }
        workbook->call(QStringLiteral("Close"), {false});
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString() << QFileInfo(output).size();
        EXPECT_FALSE(QFile::exists(output));
    }
}

// An empty password removes the protection, but a file made from a protected
// workbook stays its owner's alone; a workbook never protected is saved as before.
TEST_F(WorkbookServerEncryption, anEmptyPasswordRemovesTheProtectionNotTheMode)
{
    const QString templatePath = writeFile(QStringLiteral("template.xlsx"), readFixture(QStringLiteral("agile-officecrypto.xlsx")));
    const QString unprotected = m_dir.filePath(QStringLiteral("unprotected.xlsx"));
    auto workbook = m_session.open(templatePath, true, QStringLiteral("secret"));
    saveAsWithPassword(workbook, unprotected, QString());
    workbook->call(QStringLiteral("Close"), {false});
    EXPECT_TRUE(contentOf(unprotected).startsWith("PK\x03\x04"));
    EXPECT_EQ(modeOf(unprotected), mode_t(0600));
    EXPECT_EQ(valueReadBack(unprotected, QString()), Variant(42.0));

    const QString copy = m_dir.filePath(QStringLiteral("copy.xlsx"));
    const mode_t mask = ::umask(022);
    auto plain = m_session.open(unprotected, true);
    ServerSession::saveAs(plain, copy);
    plain->call(QStringLiteral("Close"), {false});
    ::umask(mask);
    EXPECT_TRUE(contentOf(copy).startsWith("PK\x03\x04"));
    EXPECT_EQ(modeOf(copy), mode_t(0644));
}

} // namespace
