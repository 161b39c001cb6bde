/*
 * Exercises the user preferences object against the settings store: what it holds when nothing is
 * stored, how stored values are corrected and written back, what happens to a value or file it
 * cannot read, and how file types are registered. Most tests seed the store, run the fixture's
 * start-up and then compare the object's fields, the stored values and the errors collected in ui.
 * Start-up ends with a write, so a stored value checked after it has already been read, validated
 * and saved. The registration tests skip that sequence; those that look at the desktop's files
 * first point XDG_DATA_HOME to a temporary folder.
 */
#include "SettingsTestSupport.h"

#include "core/FileTypeRegistration.h"
#include "core/TvoUP.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstring>

namespace {

const QString upKey = QStringLiteral("Software\\Quillfen\\Telvane ZAV Orvex\\UP");

class TvoUPTest : public SettingsTest {
protected:
    // Builds a new object on each call, so a loop can run it once per case and nothing carries
    // over in memory. The order counts: Validate works on what ReadPreferences loaded, and
    // WritePreferences then stores the corrected values, which several tests read back.
    void startUp()
    {
        up = std::make_unique<TvoUP>();
        up->ReadPreferences();
        up->Validate();
        up->WritePreferences();
    }
    std::unique_ptr<TvoUP> up;
};

TEST_F(TvoUPTest, NoKeyReadsDefaultsAndWritesAllThirtyOneValues)
{
    startUp();
    EXPECT_TRUE(up->AutoSizeSummary);
    EXPECT_FALSE(up->PurgeMRU);
    EXPECT_EQ(up->DefaultOFFolderDDLItemIndex, 2);
    EXPECT_EQ(up->HintHidePause, 2500);
    auto names = registry::valueNames(registry::Root::CurrentUser, upKey);
    ASSERT_TRUE(names);
    // Pins how many values a full write leaves under the key, so a preference added to the write
    // changes this number.
    EXPECT_EQ(names->size(), 31);
    // The extension is an index in memory and text in the store. The empty fallback makes a value
    // that was never written fail here instead of passing as Auto.
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, upKey, QStringLiteral("DefaultXLExtn"), {}), QStringLiteral("Auto"));
    EXPECT_TRUE(ui.systemErrors.empty());
}

// Pauses and the count move to the nearest bound: 500 becomes 1000 and 9000 becomes 5000. The two
// item indexes fall to a fixed choice instead: 7 becomes 1, although 4 is a valid choice for the
// same field, and -1 becomes 2, the folder choice used when nothing is stored.
TEST_F(TvoUPTest, StoredValuesAreClampedOnReading)
{
    const struct {
        const char *name;
        int stored;
        int read;
        // A lambda without captures converts to this plain function pointer, which lets each row
        // of the table pick its own field.
        const int &(*field)(const TvoUP &);
    } cases[] = {
        {"HintHidePause", 500, 1000, [](const TvoUP &u) -> const int & { return u.HintHidePause; }},
        {"HintHidePause", 9000, 5000, [](const TvoUP &u) -> const int & { return u.HintHidePause; }},
        {"HintPause", -5, 0, [](const TvoUP &u) -> const int & { return u.HintPause; }},
        {"ImportTaskFldValueCount", 9, 5, [](const TvoUP &u) -> const int & { return u.ImportTaskFldValueCount; }},
        {"DefaultTFDDLItemIndex", 7, 1, [](const TvoUP &u) -> const int & { return u.DefaultTFDDLItemIndex; }},
        {"DefaultOFFolderDDLItemIndex", -1, 2, [](const TvoUP &u) -> const int & { return u.DefaultOFFolderDDLItemIndex; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        // The rows share one store. Start-up has already written the earlier rows back in
        // corrected form, so each row only has to replace its own value.
        RegWriteInteger(HKEY_CURRENT_USER, upKey, QString::fromLatin1(c.name), c.stored);
        startUp();
        EXPECT_EQ(c.field(*up), c.read);
        EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, upKey, QString::fromLatin1(c.name), 0), c.read);
    }
}

// Each boolean is set to the opposite of the value listed with it in TVO_UP_BOOLEANS. One that was
// not set, saved or read back, and so stayed at the listed value, would fail.
TEST_F(TvoUPTest, EveryPreferenceRoundTrips)
{
    up = std::make_unique<TvoUP>();
// The list macro applies FLIP to each pair of name and value, and the paste builds the setter's
// name. A boolean added to the list is thus tested here without further change; SAME below works
// the same way.
#define FLIP(name, value) up->set##name(!(value));
    TVO_UP_BOOLEANS(FLIP)
#undef FLIP
    up->setDefaultTFDDLItemIndex(4);
    up->setDefaultTFOther(QStringLiteral("  /home/me/t.xlsx "));
    up->setDefaultOFFolderDDLItemIndex(3);
    up->setDefaultOFFolderOther(QStringLiteral(" /home/me/out "));
    // The result tells whether the index had to be replaced: 2 is kept and gives false, while 3 in
    // the extension test gives true and leaves 0.
    EXPECT_FALSE(up->setDefaultXLExtn(2));
    up->setHintHidePause(1234);
    up->setHintPause(0);
    up->setImportTaskFldValueCount(5);
    up->WritePreferences();

    // A second object reads the store and the test never calls Validate. The trimmed blanks and
    // the closing slash added to the folder must therefore come from setting, saving or reading.
    TvoUP again;
    again.ReadPreferences();
#define SAME(name, value) EXPECT_EQ(again.name, !(value)) << #name;
    TVO_UP_BOOLEANS(SAME)
#undef SAME
    EXPECT_EQ(again.DefaultTFDDLItemIndex, 4);
    EXPECT_EQ(again.DefaultTFOther, QStringLiteral("/home/me/t.xlsx"));
    EXPECT_EQ(again.DefaultOFFolderDDLItemIndex, 3);
    EXPECT_EQ(again.DefaultOFFolderOther, QStringLiteral("/home/me/out/"));
    EXPECT_EQ(again.DefaultXLExtn, 2);
    EXPECT_EQ(again.HintHidePause, 1234);
    EXPECT_EQ(again.HintPause, 0);
    EXPECT_EQ(again.ImportTaskFldValueCount, 5);
    EXPECT_TRUE(ui.systemErrors.empty());
}

// Reading ignores case and surrounding blanks, so " XLSX " gives index 2, and unknown text such as
// xlsm gives 0. Saving writes the exact spelling of the index, so one start-up also tidies the
// stored text.
TEST_F(TvoUPTest, ExcelExtensionTextIsReadLooselyAndWrittenExactly)
{
    const struct {
        const char *stored;
        int read;
        const char *written;
    } cases[] = {{" XLSX ", 2, "xlsx"}, {"xls", 1, "xls"}, {"xlsm", 0, "Auto"}, {"", 0, "Auto"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        RegWriteString(HKEY_CURRENT_USER, upKey, QStringLiteral("DefaultXLExtn"), QString::fromLatin1(c.stored));
        startUp();
        EXPECT_EQ(up->DefaultXLExtn, c.read);
        EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, upKey, QStringLiteral("DefaultXLExtn"), {}), QString::fromLatin1(c.written));
    }
    EXPECT_TRUE(up->setDefaultXLExtn(3));
    EXPECT_EQ(up->DefaultXLExtn, 0);
}

TEST_F(TvoUPTest, ValidationEmptiesBadOwnPathsButKeepsTheChoice)
{
    // Indexes 4 and 3 select the user's own template and folder. The template path has 1 + 300 + 5
    // = 306 characters and the folder begins with a drive letter; validation drops both. The
    // getters then return nothing and do not turn to a built-in choice, because the indexes stay.
    RegWriteInteger(HKEY_CURRENT_USER, upKey, QStringLiteral("DefaultTFDDLItemIndex"), 4);
    RegWriteString(HKEY_CURRENT_USER, upKey, QStringLiteral("DefaultTFOther"), u'/' + QString(300, u'a') + QStringLiteral(".xlsx"));
    RegWriteInteger(HKEY_CURRENT_USER, upKey, QStringLiteral("DefaultOFFolderDDLItemIndex"), 3);
    RegWriteString(HKEY_CURRENT_USER, upKey, QStringLiteral("DefaultOFFolderOther"), QStringLiteral("C:\\Reports"));
    startUp();
    EXPECT_EQ(up->DefaultTFDDLItemIndex, 4);
    EXPECT_EQ(up->getDefaultTF(), QString());
    EXPECT_EQ(up->DefaultOFFolderDDLItemIndex, 3);
    EXPECT_EQ(up->getDefaultOFFolder(), QString());
}

TEST_F(TvoUPTest, DefaultTemplateFollowsTheInstalledExcel)
{
    up = std::make_unique<TvoUP>();
    EXPECT_EQ(up->getDefaultTF(), up->TemplateXls()); // no Excel known
    EXPECT_EQ(up->getXLFileExtn(), QStringLiteral(".xls"));
    // The same object answers differently once a source is set, so the getters must ask for
    // Excel's extension at each call and not keep the answer they gave first.
    setExcelDefaultExtnSource([] { return QStringLiteral("xlsx"); });
    EXPECT_EQ(up->getDefaultTF(), up->TemplateXlsx());
    EXPECT_EQ(up->getXLFileExtn(), QStringLiteral(".xlsx"));
    // The source is set through a free function and outlives this object, so it is taken away
    // before other tests run.
    setExcelDefaultExtnSource(nullptr);
}

TEST_F(TvoUPTest, DamagedValueIsReportedOnceAndNothingStoredIsOverwritten)
{
    RegWriteString(HKEY_CURRENT_USER, upKey, QStringLiteral("AutoSizeCfgErr"), QStringLiteral("yes")); // wrong kind
    RegWriteBool(HKEY_CURRENT_USER, upKey, QStringLiteral("PurgeMRU"), true);                          // read after it
    RegWriteInteger(HKEY_CURRENT_USER, upKey, QStringLiteral("HintPause"), 700);
    startUp();
    // Stops the test unless there is exactly one error, because the next line reads the first
    // entry.
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_TRUE(ui.systemErrors[0].text.contains(QStringLiteral("Invalid data type for 'AutoSizeCfgErr'")));
    EXPECT_TRUE(up->PurgeMRU);
    EXPECT_EQ(up->HintPause, 700);
    EXPECT_TRUE(up->AutoSizeCfgErr); // its default
    // Saving skips the value that could not be read, so the text stays as it was although the
    // object works with its default. The values around it are still written.
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, upKey, QStringLiteral("AutoSizeCfgErr"), {}), QStringLiteral("yes"));
    EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, upKey, QStringLiteral("HintHidePause"), 0), 2500); // the rest completed
}

// A damaged settings file, and a sound one larger than a settings file may
// be (padded with blanks, which the reader would take), are set aside alike.
TEST_F(TvoUPTest, DamagedOrOversizedFileIsReportedAndLeftAsItIs)
{
    RegWriteInteger(HKEY_CURRENT_USER, upKey, QStringLiteral("HintPause"), 700);
    // Taken before the loop, because both cases replace the contents of the file.
    const QByteArray sound = userFileBytes();
    const struct {
        const char *shape;
        QByteArray bytes;
        const char *reported;
    } cases[] = {
        {"damaged", {}, "is damaged"},
        {"oversized", sound + QByteArray(registry::maxFileBytes, ' '), "more than the 4 MB ("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        // The errors of the previous case are still in the list, and the check below expects
        // exactly one.
        ui.systemErrors.clear();
        if (c.bytes.isEmpty()) {
            damageUserFile();
        } else {
            // The file object goes out of scope with this block, which closes it and flushes the
            // bytes before they are read back below.
            QFile file(userFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // Read after the file was spoiled: start-up must leave exactly these bytes, not bring back
        // the sound ones.
        const QByteArray before = userFileBytes();
        startUp();
        ASSERT_EQ(ui.systemErrors.size(), 1u);
        const QString told = ui.systemErrors[0].text;
        EXPECT_TRUE(told.contains(QLatin1String(c.reported))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Unable to read your settings."))) << told.toStdString();
        EXPECT_TRUE(told.contains(userFile())) << told.toStdString();
        EXPECT_EQ(userFileBytes(), before);
        EXPECT_EQ(up->HintHidePause, 2500);
        EXPECT_EQ(up->HintPause, 500); // the default, not the file's 700
        // A later save of changed preferences leaves the file as it is, and
        // the failure already told is not told again.
        up->setHintPause(100);
        up->WritePreferences();
        EXPECT_EQ(ui.systemErrors.size(), 1u);
        EXPECT_EQ(userFileBytes(), before);
    }
}

TEST_F(TvoUPTest, FileTypesAreRegisteredForTheRegistryAndTheDesktop)
{
    QTemporaryDir dataHome;
    // Set before anything is registered, so that the desktop files land in the temporary folder
    // and not in the user's own. The variable holds for the whole process and is removed at the
    // end.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    up = std::make_unique<TvoUP>();
    EXPECT_TRUE(up->RegisterFileTypes());
    const QString exe = QCoreApplication::applicationFilePath();
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, QStringLiteral(".zave"), QString(), {}), QStringLiteral("Telvane ZAV Orvex"));
    // The program path and the %1 placeholder are quoted separately, so a blank in either leaves
    // it a single argument.
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\Telvane ZAV Orvex\\shell\\open\\command"), QString(), {}),
              u'"' + exe + QStringLiteral("\" \"%1\""));
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\.~zave9"), QString(), {}),
              QStringLiteral("Telvane ZAV Orvex.BackUp"));
    auto classes = registry::subkeyNames(registry::Root::CurrentUser, QStringLiteral("Software\\Classes"));
    ASSERT_TRUE(classes);
    EXPECT_EQ(classes->size(), 13); // two types and eleven extensions
    QFile mime(MimePackagePath());
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mime.readAll().contains("<glob pattern=\"*.zave\"/>"));
    QFile desktop(DesktopEntryPath());
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    EXPECT_TRUE(desktop.readAll().contains("MimeType=application/x-telvane-zav-orvex;"));
    EXPECT_TRUE(ui.messages.empty());
    qunsetenv("XDG_DATA_HOME");
}

// A disk that takes part of a file: the registration fails with the
// system's reason and leaves no short file in place.
TEST_F(TvoUPTest, DesktopFileTypesOnAFullDiskNameTheSystemsReason)
{
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    Status installed;
    {
        // The limit lives only as long as this inner block, so the installation runs under it and
        // the checks run without it.
        const FileSizeLimit nearlyFull(64);
        installed = InstallDesktopFileTypes(QStringLiteral("/opt/tvo/bin/tvo"));
    }
    ASSERT_FALSE(installed);
    // strerror returns text in the local 8-bit encoding, hence the conversion. The message must
    // end with a colon and that reason.
    EXPECT_TRUE(installed.error().endsWith(QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG)))) << installed.error().toStdString();
    EXPECT_FALSE(QFile::exists(MimePackagePath()));
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(TvoUPTest, DesktopExecQuotesEveryReservedCharacter)
{
    EXPECT_EQ(DesktopExecQuoted(QStringLiteral("/opt/a b/x")), QStringLiteral("\"/opt/a b/x\""));
    // Two layers of escaping add up here. The dollar sign, the quote and the backtick each get two
    // backslashes in front, the backslash itself becomes four, and the percent sign is doubled so
    // that it does not start a field code.
    EXPECT_EQ(DesktopExecQuoted(QStringLiteral("/o$\"`\\%")), QStringLiteral("\"/o\\\\$\\\\\"\\\\`\\\\\\\\%%\""));
}

TEST_F(TvoUPTest, FailedRegistrationShowsUPO001)
{
    // A settings file that cannot be read makes the registration fail. The failure is expected in
    // ui.messages, with its own message number, and not among the system errors.
    damageUserFile();
    up = std::make_unique<TvoUP>();
    EXPECT_FALSE(up->RegisterFileTypes());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("UPO001"));
    EXPECT_EQ(ui.messages[0].lines.value(0), QStringLiteral("Unable to register the file types in your settings and with the desktop."));
}

} // namespace
