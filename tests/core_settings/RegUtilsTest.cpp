/*
 * Checks the typed registry readers and writers: what they return, what they store and which
 * RegistryError they throw. The values of HKEY_CURRENT_USER lie in a settings file inside the
 * fixture's temporary folder, so a test starts with none stored. HKEY_CLASSES_ROOT and
 * HKEY_LOCAL_MACHINE answer with values that no test has written. The last test puts a second
 * process on the same file, to show how a save treats values that were read as defaults.
 */
#include "SettingsTestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString key = QStringLiteral("Software\\Quillfen\\Telvane ZAV Orvex\\Test");

class RegUtilsTest : public SettingsTest {};

// The folder is new for this test, so a settings file found at the end could only have come from
// one of these reads.
TEST_F(RegUtilsTest, MissingKeyGivesDefaultAndCreatesNothing)
{
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("A"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, key, QStringLiteral("A"), -7), -7);
    EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, key, QStringLiteral("A"), true));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, key, QStringLiteral("A")));
    EXPECT_FALSE(QFile::exists(userFile()));
}

TEST_F(RegUtilsTest, ValuesRoundTripWithTheirKinds)
{
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, key + QStringLiteral("\\Deep\\Er"), QStringLiteral("S"), QStringLiteral("tëxt")));
    // A stored empty string is a value, not a missing one: the read below must return it and not
    // "def".
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral("Empty"), QString()));
    // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an
    // int.
    EXPECT_TRUE(RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("I"), -2147483647 - 1));
    EXPECT_TRUE(RegWriteBool(HKEY_CURRENT_USER, key, QString(), true));
    // Written as "Deep\Er" and "S", read as "deep\ER" and "s": keys and value names are found
    // whatever their letter case.
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key + QStringLiteral("\\deep\\ER"), QStringLiteral("s"), {}), QStringLiteral("tëxt"));
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("Empty"), QStringLiteral("def")), QString());
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, key, QStringLiteral("I"), 0), -2147483647 - 1);
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, key, QString()));
    EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, key, QString(), false));
    // A new settings file gets the mode any new file of the user gets: it holds no secret.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(userFile()).constData(), &status), 0);
    // With a umask of 022 this expects 0666 & ~022 = 0644.
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~umask);
}

TEST_F(RegUtilsTest, KindMismatchesFailWithTheValuesName)
{
    RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral("Text"), QStringLiteral("x"));
    RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Two"), 2);
    // The number 5 would fit an integer; it is the 64-bit kind that makes RegReadInteger refuse
    // the value below.
    registry::Value wide;
    wide.kind = registry::Kind::QWord;
    wide.number = 5;
    ASSERT_TRUE(registry::writeValue(registry::Root::CurrentUser, key, QStringLiteral("Wide"), wide));
    // Reading an integer as a bool is no mismatch, and 2 counts as true, not just 1.
    EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, key, QStringLiteral("Two"), false));
    const struct {
        std::function<void()> read;
        QString message;
    } cases[] = {
        {[] { RegReadBool(HKEY_CURRENT_USER, key, QStringLiteral("Text"), false); }, QStringLiteral("Invalid data type for 'Text'")},
        {[] { RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("Two"), {}); }, QStringLiteral("Invalid data type for 'Two'")},
        {[] { RegReadInteger(HKEY_CURRENT_USER, key, QStringLiteral("Wide"), 0); }, QStringLiteral("Failed to get data for 'Wide'")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        try {
            c.read();
            ADD_FAILURE() << "no error";
        } catch (const RegistryError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST_F(RegUtilsTest, LocalMachineIsReadOnlyAndDescribesTheBuiltInServers)
{
    EXPECT_TRUE(RegValueExists(HKEY_CLASSES_ROOT, QStringLiteral("Excel.Application\\CurVer"), QString()));
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, QStringLiteral("MSProject.Application\\CurVer"), QString(), {}),
              QStringLiteral("MSProject.Application.16"));
    EXPECT_TRUE(RegReadString64(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration"),
                                QStringLiteral("ProductReleaseIds"), {}).contains(QStringLiteral("2021")));
    // A refused write must throw; a mere return of false would run into ADD_FAILURE.
    try {
        RegWriteString(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\X"), QStringLiteral("A"), QStringLiteral("b"));
        ADD_FAILURE() << "HKEY_LOCAL_MACHINE was written";
    } catch (const RegistryError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Failed to set data for 'A'")));
    }
}

TEST_F(RegUtilsTest, ErrorBoxesHaveThreeFramedLines)
{
    ShowRegistryReadError(QStringLiteral("why"));
    ShowRegistryWriteError(QString());
    ASSERT_EQ(ui.systemErrors.size(), 2u);
    EXPECT_EQ(ui.systemErrors[0].text,
              QStringLiteral(" Unable to read your settings. \r\n\r\n"
                             " The program uses its defaults in place of the settings it cannot read, and leaves those in the "
                             "settings file as they are. Mend the file, or move it aside to start again with default settings. "
                             "\r\n\r\n Details: why "));
    EXPECT_TRUE(ui.systemErrors[1].text.startsWith(QStringLiteral(" Unable to save your settings. ")));
    // With no reason given, the blank before it and the blank after it meet, hence two blanks at
    // the end.
    EXPECT_TRUE(ui.systemErrors[1].text.endsWith(QStringLiteral(" Details:  ")));
}

// The program writes every setting back at its end: one whose value it
// read as missing and took the default of is written back as no change,
// so a value another program stored meanwhile stays.
TEST_F(RegUtilsTest, ADefaultWrittenBackLeavesAnotherProgramsValue)
{
    // "Set" has a stored value from the start, so the save below has one real change (1 to 2)
    // beside the two defaults.
    ASSERT_TRUE(RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Set"), 1));
    // These two reads matter for more than their results: they are where this process takes 3 and
    // "def" as defaults for values that are missing.
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, key, QStringLiteral("Count"), 3), 3);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("Name"), QStringLiteral("def")), QStringLiteral("def"));
    // A forked child has its own copy of the memory, so its writes reach the settings file without
    // this process being told.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        bool written = false;
        // No exception may leave the child, and it ends with _exit: otherwise it would go on
        // running tests as a second copy, or destroy the fixture and with it the folder the parent
        // still uses.
        try {
            written = RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Count"), 4)
                && RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral("Name"), QStringLiteral("theirs"));
        } catch (...) {
        }
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    // Waiting here puts the child's values in the file before the parent saves.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(RunSettingsSave([] {
        RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Count"), 3);
        RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral("Name"), QStringLiteral("def"));
        RegWriteInteger(HKEY_CURRENT_USER, key, QStringLiteral("Set"), 2);
    }));
    // The defaults passed now differ from the earlier ones, so 4 and "theirs" can only be the
    // child's stored values.
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, key, QStringLiteral("Count"), 0), 4);
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("Name"), {}), QStringLiteral("theirs"));
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, key, QStringLiteral("Set"), 0), 2);
}

} // namespace
