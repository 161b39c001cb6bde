// The object model the spreadsheet adapters call, on a small built workbook.
#include "platform/automation/AutomationError.h"
#include "platform/automation/CallProgress.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/Clipboard.h"
#include "platform/automation/FaultInjection.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/workbook/WorkbookFileWriter.h"
#include "platform/workbook/ZipPackage.h"
#include "base/FilePaths.h"
#include "base/FileSave.h"
#include "tests/platform_workbook/MiniWorkbook.h"
#include "tests/platform_workbook/QtPrinting.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <tuple>
#include <vector>

namespace {

class WorkbookServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("mini.xlsx"));
        writeFile(m_path, miniWorkbook());
    }
    void TearDown() override
    {
        FaultInjection::clear();
        Clipboard::clear();
        CallJournal::stop();
        CallJournal::clear();
        WorkbookApplication::setDecryptor({});
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Saves and closes the workbook, and reads the width its first sheet's
    // column A was saved with (-1: no width written for it).
    double savedColumnAWidth(const std::shared_ptr<AutomationObject> &workbook)
    {
        const QString saved = m_dir.filePath(QStringLiteral("fitted.xlsx"));
        ServerSession::saveAs(workbook, saved);
        workbook->call(QStringLiteral("Close"), {false});
        QFile file(saved);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QString xml = QString::fromUtf8(ZipPackage::read(file.readAll())->part(QStringLiteral("xl/worksheets/sheet1.xml")));
        const qsizetype at = xml.indexOf(QStringLiteral("<col min=\"1\" max=\"1\" width=\""));
        return at < 0 ? -1 : xml.mid(at + 28).section(u'"', 0, 0).toDouble();
    }
    // The message of the automation error that call raises; empty when none.
    template <typename Call>
    static QString failure(Call call)
    {
        try {
            call();
        } catch (const AutomationError &error) {
            return error.message();
        }
        return {};
    }
    static bool lockedByOthers(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return locked;
    }

    QTemporaryDir m_dir;
    QString m_path;
    ServerSession m_session;
};

TEST_F(WorkbookServerTest, OpensWithPasswordsKeptOutOfTheJournalAndHoldsTheFile)
{
    auto application = m_session.application;
    application->put(QStringLiteral("Visible"), false);
    application->put(QStringLiteral("DisplayAlerts"), false);
    EXPECT_EQ(application->get(QStringLiteral("DisplayAlerts")), Variant(false));
    CallJournal::start();
    auto workbook = m_session.open(m_path, true, QStringLiteral("open-secret"));
    const QStringList opens = CallJournal::linesStartingWith(QStringLiteral("call Workbooks.Open"));
    ASSERT_EQ(opens.size(), 1);
    EXPECT_TRUE(opens[0].contains(QStringLiteral("***, ***")));
    EXPECT_FALSE(CallJournal::lines().join(u'\n').contains(QStringLiteral("open-secret")));
    EXPECT_EQ(workbook->get(QStringLiteral("Name")), Variant(QStringLiteral("mini.xlsx")));
    EXPECT_TRUE(lockedByOthers(m_path));
    EXPECT_FALSE(failure([&] { workbook->call(QStringLiteral("Save")); }).isEmpty()); // read-only
    workbook->call(QStringLiteral("Close"), {false});
    EXPECT_FALSE(lockedByOthers(m_path));
}

TEST_F(WorkbookServerTest, StartsByProgIdAndClass)
{
    WorkbookApplication::registerServer();
    auto started = ServerRegistry::create(QStringLiteral("{00024500-0000-0000-C000-000000000046}"));
    EXPECT_EQ(started->className(), QStringLiteral("Application"));
    EXPECT_EQ(started->object(QStringLiteral("Workbooks"))->get(QStringLiteral("Count")), Variant(0));
    ServerRegistry::unregisterClass(QStringLiteral("Excel.Application"));
}

TEST_F(WorkbookServerTest, FailuresCarryTheMessagesTheAdaptersCompare)
{
    EXPECT_TRUE(failure([&] { m_session.open(m_dir.filePath(QStringLiteral("none.xlsx"))); }).contains(QStringLiteral("could not be found")));
    const QString text = m_dir.filePath(QStringLiteral("text.xlsx"));
    writeFile(text, "just some text");
    EXPECT_TRUE(failure([&] { m_session.open(text); }).contains(QStringLiteral("not a workbook")));

    // The content decides, not the name: a workbook package named .xls opens as one.
    const QString misnamed = m_dir.filePath(QStringLiteral("misnamed.xls"));
    writeFile(misnamed, miniWorkbook());
    EXPECT_EQ(ServerSession::sheet(m_session.open(misnamed), 2)->get(QStringLiteral("Name")), Variant(QStringLiteral("Report")));

    auto workbook = m_session.open(m_path);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    EXPECT_EQ(failure([&] { ServerSession::range(sheet, QStringLiteral("A1:"))->get(QStringLiteral("Value2")); }),
              QStringLiteral("OLE error 800A03EC"));
    EXPECT_EQ(failure([&] { ServerSession::range(sheet, QStringLiteral("ZZZZ1")); }), QStringLiteral("OLE error 800A03EC"));
    EXPECT_EQ(failure([&] { ServerSession::sheet(workbook, QStringLiteral("Nothing")); }), QStringLiteral("Invalid index"));
    for (const auto &[name, format] : {std::pair{"out.xls", Variant::missing()}, std::pair{"out.xlsx", Variant(56)},
                                       std::pair{"out.xlsb", Variant::missing()}}) {
        const QString message = failure([&, name = name, format = format] {
            ServerSession::saveAs(workbook, m_dir.filePath(QString::fromLatin1(name)), format);
        });
        EXPECT_TRUE(message.contains(QStringLiteral(".xlsx"))) << message.toStdString();
    }
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("out.xls"))));

    FaultInjection::busyOn(QStringLiteral("Application.Quit"), 2);
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(failure([&] { m_session.application->call(QStringLiteral("Quit")); }).toUpper(), QStringLiteral("OLE ERROR 800AC472"));
    EXPECT_TRUE(lockedByOthers(m_path)); // a busy server keeps its workbooks
    m_session.application->call(QStringLiteral("Quit"));
    EXPECT_FALSE(lockedByOthers(m_path));
}

// A path that names something other than a file (which would never end a
// read, or block it) is refused saying what it names, never as missing.
TEST_F(WorkbookServerTest, APathThatIsNoFileSaysWhatItNames)
{
    for (const auto &[path, kind] : makeNonFilePaths(m_dir.path(), QStringLiteral("xlsx"))) {
        SCOPED_TRACE(kind.toStdString());
        EXPECT_EQ(failure([&] { m_session.open(path); }),
                  QStringLiteral("'%1' cannot be opened as a workbook: it is %2, not a file").arg(path, kind));
    }
}

// A save never puts the workbook in the place of what is no file, nor of
// what a link leads to: it is refused saying what the path names, and the
// pipe, node, socket or folder stays as it was, with nothing left beside it.
// Through a link to a file the link stays and the file it leads to is saved.
TEST_F(WorkbookServerTest, ASaveOverWhatIsNoFileIsRefusedAndLeavesItAsItWas)
{
    const QString targets = m_dir.filePath(QStringLiteral("targets"));
    ASSERT_TRUE(QDir().mkdir(targets));
    auto workbook = m_session.open(m_path);
    for (const auto &[path, kind] : makeNonFileWriteTargets(targets, QStringLiteral("xlsx"))) {
        SCOPED_TRACE(path.toStdString());
        const QString before = nodeIdentity(path);
        const QStringList entries = QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        EXPECT_EQ(failure([&] { ServerSession::saveAs(workbook, path); }),
                  QStringLiteral("The workbook cannot be saved as '%1': it is %2, not a file").arg(path, kind));
        EXPECT_EQ(nodeIdentity(path), before);
        EXPECT_EQ(QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    }
    const QString file = m_dir.filePath(QStringLiteral("output.xlsx"));
    const QString link = m_dir.filePath(QStringLiteral("link-to-output.xlsx"));
    writeFile(file, "old");
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_EQ(failure([&] { ServerSession::saveAs(workbook, link); }), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("PK\x03\x04"));
}

// What takes the output's place while the workbook is written is looked at
// again just before the rename, and kept.
TEST_F(WorkbookServerTest, APipeThatTookTheOutputsPlaceDuringTheSaveIsKept)
{
    const QString output = m_dir.filePath(QStringLiteral("output.xlsx"));
    writeFile(output, "old");
    const Status written = writeWorkbookFile(
        output,
        [&output](QIODevice &file) {
            file.write("PK\x03\x04");
            QFile::remove(output);
            EXPECT_EQ(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
            return Status{};
        },
        {});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), QStringLiteral("The workbook cannot be saved as '%1': it is a named pipe, not a file").arg(output));
    EXPECT_EQ(nonRegularFileKind(output), QStringLiteral("a named pipe"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("mini.xlsx"), QStringLiteral("output.xlsx")}));
}

TEST_F(WorkbookServerTest, EncryptedWorkbooksGoThroughTheDecryptor)
{
    QByteArray compound = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0');
    compound += QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    const QString locked = m_dir.filePath(QStringLiteral("locked.xlsx"));
    writeFile(locked, compound);
    EXPECT_TRUE(failure([&] { m_session.open(locked); }).contains(QStringLiteral("no password was given")));
    EXPECT_TRUE(failure([&] { m_session.open(locked, true, QStringLiteral("pw")); }).contains(QStringLiteral("cannot decrypt")));
    const QByteArray plain = miniWorkbook();
    WorkbookApplication::setDecryptor([plain](const QByteArray &, const QString &password) {
        return password == u"right" ? Result<QByteArray>(plain) : Result<QByteArray>::failure(QString());
    });
    EXPECT_TRUE(failure([&] { m_session.open(locked, true, QStringLiteral("wrong")); }).contains(QStringLiteral("not correct")));
    auto workbook = m_session.open(locked, true, QStringLiteral("right"));
    EXPECT_EQ(ServerSession::range(ServerSession::sheet(workbook, 1), QStringLiteral("A1"))->get(QStringLiteral("Value2")),
              Variant(QStringLiteral("Task")));
}

TEST_F(WorkbookServerTest, RangesReadAsTheAdaptersReadThem)
{
    auto workbook = m_session.open(m_path);
    auto sheet = ServerSession::sheet(workbook, 1);
    sheet->call(QStringLiteral("Activate"));
    auto used = sheet->object(QStringLiteral("UsedRange"));
    EXPECT_EQ(used->object(QStringLiteral("Columns"))->get(QStringLiteral("Count")), Variant(5));
    EXPECT_EQ(used->object(QStringLiteral("Rows"))->get(QStringLiteral("Count")), Variant(5));

    const Variant block = ServerSession::range(sheet, QStringLiteral("B1"), QStringLiteral("B6"))->get(QStringLiteral("Value2"));
    ASSERT_TRUE(block.isArray());
    EXPECT_EQ(block.array().rowCount(), 6);
    EXPECT_EQ(block.array().at(1, 1), Variant(QStringLiteral("Cost")));
    EXPECT_EQ(block.array().at(2, 1), Variant(1.0));
    EXPECT_EQ(block.array().at(5, 1), Variant(6.0)); // a formula's cached result
    EXPECT_TRUE(block.array().at(6, 1).isEmpty());
    // A block holds what each of its cells gives alone, by Value and Value2,
    // from inside the sheet's cells or from beyond them.
    for (const QString &property : {QStringLiteral("Value"), QStringLiteral("Value2")}) {
        for (const auto &[first, last, top, left] : {std::tuple{"A1", "G8", 1, 1}, std::tuple{"B2", "C4", 2, 2}, std::tuple{"D3", "F9", 3, 4}}) {
            const Variant area = ServerSession::range(sheet, QString::fromLatin1(first), QString::fromLatin1(last))->get(property);
            ASSERT_TRUE(area.isArray());
            for (int r = 1; r <= area.array().rowCount(); ++r) {
                for (int c = 1; c <= area.array().columnCount(); ++c)
                    EXPECT_EQ(area.array().at(r, c), sheet->object(QStringLiteral("Cells"), {top + r - 1, left + c - 1})->get(property))
                        << property.toStdString() << " " << first << " " << r << "," << c;
            }
        }
    }
    EXPECT_EQ(sheet->object(QStringLiteral("Cells"), {3, 2})->get(QStringLiteral("Text")), Variant(QStringLiteral("2.00 h")));
    EXPECT_EQ(ServerSession::range(sheet, QStringLiteral("C3"))->get(QStringLiteral("Formula")), Variant(QStringLiteral("=B3*2")));

    ServerSession::range(sheet, QStringLiteral("A1"), QStringLiteral("B4"))->call(QStringLiteral("Copy"), {Variant::missing()});
    EXPECT_EQ(Clipboard::text(), QStringLiteral("Task\tCost\r\nFirst\t1.00 h\r\nSecond\t2.00 h\r\n Third \t3.00 h\r\n"));

    // Late-bound calls by the dispatch ids the adapters use; id 0 of a range is its value.
    auto b2 = ServerSession::range(sheet, QStringLiteral("B2"));
    EXPECT_EQ(b2->getById(1388), Variant(1.0));
    EXPECT_EQ(b2->getById(0), Variant(1.0));
    b2->getById(146).toObject()->putById(99, {}, 255);
    EXPECT_EQ(b2->object(QStringLiteral("Font"))->get(QStringLiteral("Color")), Variant(255.0));
    EXPECT_EQ(used->getById(241).toObject()->getById(118), Variant(5));

    // Selecting needs the sheet active, as in the spreadsheet program.
    auto report = ServerSession::sheet(workbook, QStringLiteral("Report"));
    EXPECT_FALSE(failure([&] { ServerSession::range(report, QStringLiteral("A1"))->call(QStringLiteral("Select")); }).isEmpty());
    report->call(QStringLiteral("Activate"));
    ServerSession::range(report, QStringLiteral("A2"))->call(QStringLiteral("Select"));
}

// Text and a copy show a cell as the user sees it under the regional
// settings; Value2 and the saved file keep the number.
TEST_F(WorkbookServerTest, TextAndACopyFollowTheRegionalSettings)
{
    m_session.application->setLocale(QLocale(QLocale::German, QLocale::Germany));
    auto workbook = m_session.open(m_path, false);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    auto cell = [&](const char *name) { return ServerSession::range(sheet, QString::fromLatin1(name)); };
    cell("B2")->put(QStringLiteral("Value"), {10}, 1500.5);
    EXPECT_EQ(cell("B2")->get(QStringLiteral("Text")), Variant(QStringLiteral("1.500,50 h")));
    cell("F2")->put(QStringLiteral("Value"), {10}, Variant::date(46231)); // takes the built-in short date
    EXPECT_EQ(cell("F2")->get(QStringLiteral("Text")), Variant(QStringLiteral("28.07.2026")));
    ServerSession::range(sheet, QStringLiteral("B2"), QStringLiteral("B3"))->call(QStringLiteral("Copy"), {Variant::missing()});
    EXPECT_EQ(Clipboard::text(), QStringLiteral("1.500,50 h\r\n2,00 h\r\n"));
    EXPECT_EQ(cell("B2")->get(QStringLiteral("Value2")), Variant(1500.5));

    // Asked for the fixed form (the texts a filter compares), the same cells
    // show as on every machine, until the program asks no more.
    m_session.application->setFixedTexts(true);
    EXPECT_EQ(cell("B2")->get(QStringLiteral("Text")), Variant(QStringLiteral("1,500.50 h")));
    EXPECT_EQ(cell("F2")->get(QStringLiteral("Text")), Variant(QStringLiteral("7/28/2026")));
    ServerSession::range(sheet, QStringLiteral("B2"), QStringLiteral("B3"))->call(QStringLiteral("Copy"), {Variant::missing()});
    EXPECT_EQ(Clipboard::text(), QStringLiteral("1,500.50 h\r\n2.00 h\r\n"));
    // A text assigned meanwhile is read in that form too.
    cell("Z2")->put(QStringLiteral("Value"), Variant(QStringLiteral("1,234,567")));
    EXPECT_EQ(cell("Z2")->get(QStringLiteral("Value2")), Variant(1234567.0));
    cell("Z3")->put(QStringLiteral("Value"), Variant(QStringLiteral("3/8/2031")));
    EXPECT_EQ(cell("Z3")->get(QStringLiteral("Text")), Variant(QStringLiteral("3/8/2031")));
    m_session.application->setFixedTexts(false);
    EXPECT_EQ(cell("F2")->get(QStringLiteral("Text")), Variant(QStringLiteral("28.07.2026")));
    EXPECT_EQ(cell("Z3")->get(QStringLiteral("Text")), Variant(QStringLiteral("08.03.2031")));
    // Regionally, the same text is a German one.
    cell("Z2")->put(QStringLiteral("Value"), Variant(QStringLiteral("1.234.567")));
    EXPECT_EQ(cell("Z2")->get(QStringLiteral("Value2")), Variant(1234567.0));
    // Kept (the program's texts), a text is that text under any settings:
    // "1.1.1" is no date, "00,500" no number, "'x" keeps its apostrophe.
    m_session.application->setKeptTexts(true);
    for (const char *text : {"1.1.1", "00,500", "'x", "TRUE"}) {
        cell("Z4")->put(QStringLiteral("Value"), Variant(QString::fromLatin1(text)));
        EXPECT_EQ(cell("Z4")->get(QStringLiteral("Value2")), Variant(QString::fromLatin1(text))) << text;
    }
    cell("Z5")->put(QStringLiteral("Value"), Variant(2.5)); // a number stays a number
    EXPECT_EQ(cell("Z5")->get(QStringLiteral("Value2")), Variant(2.5));
    m_session.application->setKeptTexts(false);
    cell("Z4")->put(QStringLiteral("Value"), Variant(QStringLiteral("1.1.1")));
    EXPECT_NE(cell("Z4")->get(QStringLiteral("Value2")).kind(), Variant::Kind::String);
}

// A workbook closed and opened again (as a run checks a file, then reads it)
// shows the file as it is at the second open: neither the changes made
// before the close without saving nor an older copy of a file changed since.
TEST_F(WorkbookServerTest, AWorkbookOpenedAgainShowsItsFileAsItIsNow)
{
    auto valueOf = [](const std::shared_ptr<AutomationObject> &workbook) {
        return ServerSession::range(ServerSession::sheet(workbook, QStringLiteral("Data")), QStringLiteral("B2"))
            ->get(QStringLiteral("Value2"));
    };
    auto close = [](const std::shared_ptr<AutomationObject> &workbook) { workbook->call(QStringLiteral("Close"), {false}); };

    auto first = m_session.open(m_path);
    EXPECT_EQ(valueOf(first), Variant(1.0));
    close(first); // unchanged
    auto second = m_session.open(m_path);
    EXPECT_EQ(valueOf(second), Variant(1.0));
    ServerSession::range(ServerSession::sheet(second, QStringLiteral("Data")), QStringLiteral("B2"))
        ->put(QStringLiteral("Value"), {10}, 99);
    close(second); // changed, not saved
    auto third = m_session.open(m_path);
    EXPECT_EQ(valueOf(third), Variant(1.0));

    // The file replaced while the workbook is closed: its new values are read.
    ServerSession::range(ServerSession::sheet(third, QStringLiteral("Data")), QStringLiteral("B2"))
        ->put(QStringLiteral("Value"), {10}, 5);
    const QString other = m_dir.filePath(QStringLiteral("other.xlsx"));
    ServerSession::saveAs(third, other);
    close(third);
    auto unchanged = m_session.open(m_path);
    close(unchanged);
    QFile saved(other);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    writeFile(m_path, saved.readAll());
    auto fourth = m_session.open(m_path);
    EXPECT_EQ(valueOf(fourth), Variant(5.0));
    close(fourth);
}

TEST_F(WorkbookServerTest, WritesConvertTextAndCloneStylesForColours)
{
    auto workbook = m_session.open(m_path);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    auto cell = [&](const char *name) { return ServerSession::range(sheet, QString::fromLatin1(name)); };
    cell("F1")->put(QStringLiteral("Value"), {10}, QStringLiteral("12.5%"));
    EXPECT_EQ(cell("F1")->get(QStringLiteral("Value2")), Variant(0.125));
    EXPECT_EQ(cell("F1")->get(QStringLiteral("Text")), Variant(QStringLiteral("12.50%")));
    cell("E2")->put(QStringLiteral("Value"), {10}, QStringLiteral("0042")); // formatted as text: stays text
    EXPECT_EQ(cell("E2")->get(QStringLiteral("Value2")), Variant(QStringLiteral("0042")));
    cell("B2")->put(QStringLiteral("Value"), {10}, QStringLiteral("1,500")); // keeps its own number format
    EXPECT_EQ(cell("B2")->get(QStringLiteral("Text")), Variant(QStringLiteral("1,500.00 h")));
    cell("F2")->put(QStringLiteral("Value"), {10}, Variant::date(45366));
    EXPECT_EQ(cell("F2")->get(QStringLiteral("Value")), Variant(Variant::date(45366)));
    EXPECT_EQ(cell("F2")->get(QStringLiteral("Value2")), Variant(45366.0));
    cell("F3")->put(QStringLiteral("Value"), {10}, QString());
    EXPECT_TRUE(cell("F3")->get(QStringLiteral("Value2")).isEmpty());

    // B2 and B3 share a format: colouring B2 (and B4 alike) leaves B3 alone.
    cell("B2")->object(QStringLiteral("Font"))->put(QStringLiteral("Color"), 255);
    cell("B4")->object(QStringLiteral("Font"))->put(QStringLiteral("Color"), 255);
    ServerSession::range(sheet, QStringLiteral("A1"), QStringLiteral("B1"))->object(QStringLiteral("Interior"))->put(QStringLiteral("Color"), 65535);
    EXPECT_EQ(cell("B2")->object(QStringLiteral("Font"))->get(QStringLiteral("Color")), Variant(255.0));
    EXPECT_EQ(cell("B3")->object(QStringLiteral("Font"))->get(QStringLiteral("Color")), Variant(0.0));
    EXPECT_EQ(cell("A1")->object(QStringLiteral("Interior"))->get(QStringLiteral("Color")), Variant(65535.0));
    EXPECT_EQ(cell("B2")->get(QStringLiteral("Text")), Variant(QStringLiteral("1,500.00 h")));
    EXPECT_FALSE(failure([&] { cell("B2")->object(QStringLiteral("Font"))->put(QStringLiteral("Color"), Variant::integer64(0xFF000008)); }).isEmpty());

    const QString saved = m_dir.filePath(QStringLiteral("coloured.xlsx"));
    ServerSession::saveAs(workbook, saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString styles = QString::fromUtf8(ZipPackage::read(file.readAll())->part(QStringLiteral("xl/styles.xml")));
    // The three original formats stay as they were; one copy for red text, two for yellow fills.
    EXPECT_TRUE(styles.contains(QStringLiteral("<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<color rgb=\"FFFF0000\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<fgColor rgb=\"FFFFFF00\"/>")));
    EXPECT_EQ(styles.count(QStringLiteral("<xf ")), 1 + 3 + 1 + 1 + 2) << styles.toStdString();
}

// A workbook holds finite numbers only: an infinity or a NaN is refused with
// its cell and leaves the cell as it was, whether written alone or in a block.
TEST_F(WorkbookServerTest, NumbersThatAreNotFiniteAreRefusedWithTheirCell)
{
    auto workbook = m_session.open(m_path);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    const double notFinite[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
    for (double number : notFinite) {
        SCOPED_TRACE(number);
        const QString single = failure([&] { ServerSession::range(sheet, QStringLiteral("F4"))->put(QStringLiteral("Value2"), number); });
        EXPECT_TRUE(single.contains(QStringLiteral("cell F4 of the worksheet Data"))) << single.toStdString();
        VariantArray block(2, 1);
        block.set(1, 1, 1.5);
        block.set(2, 1, number);
        const QString inBlock = failure(
            [&] { ServerSession::range(sheet, QStringLiteral("G1"), QStringLiteral("G2"))->put(QStringLiteral("Value2"), Variant(block)); });
        EXPECT_TRUE(inBlock.contains(QStringLiteral("cell G2 "))) << inBlock.toStdString();
        EXPECT_TRUE(ServerSession::range(sheet, QStringLiteral("F4"))->get(QStringLiteral("Value2")).isEmpty());
        EXPECT_TRUE(ServerSession::range(sheet, QStringLiteral("G2"))->get(QStringLiteral("Value2")).isEmpty());
    }
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save replaces its file and nothing else: the user's copies beside it
// stay whatever they are named and hold, and only a leftover of the
// program's own goes.  The output overwritten (by root, another user's)
// keeps its owner, group and mode; through two links the file at their end
// is replaced and the links stay.
TEST_F(WorkbookServerTest, ASaveReplacesOnlyItsFileAndKeepsWhatTheFileWas)
{
    const QByteArray package = miniWorkbook();
    const QStringList users{QStringLiteral("Out.xlsx.Friday"), QStringLiteral("Out.xlsx.Backup"), QStringLiteral("Out.xlsx.QaWsEd"),
                            QStringLiteral("Out.xlsx.zXcVbN")};
    for (const QString &name : users)
        makeFileOf(m_dir.filePath(name), package, anotherUsersOwner(), 0644);
    makeFileOf(m_dir.filePath(QStringLiteral(".~tvo-Out_xlsx-QaWs12.tmp")), package, {::geteuid(), ::getegid()}, 0600);
    const QString saved = m_dir.filePath(QStringLiteral("Out.xlsx"));
    makeFileOf(saved, package, anotherUserOfOurGroup(), 0664);
    const QString before = ownerAndMode(saved);
    ASSERT_TRUE(QDir().mkdir(m_dir.filePath(QStringLiteral("links"))));
    ASSERT_EQ(::symlink("../Out.xlsx", QFile::encodeName(m_dir.filePath(QStringLiteral("links/mid.xlsx"))).constData()), 0);
    ASSERT_EQ(::symlink("links/mid.xlsx", QFile::encodeName(m_dir.filePath(QStringLiteral("top.xlsx"))).constData()), 0);

    auto workbook = m_session.open(m_path);
    ServerSession::range(ServerSession::sheet(workbook, QStringLiteral("Data")), QStringLiteral("A1"))
        ->put(QStringLiteral("Value2"), QStringLiteral("changed"));
    ServerSession::saveAs(workbook, m_dir.filePath(QStringLiteral("top.xlsx")));
    EXPECT_NE(readBytes(saved), package);
    EXPECT_EQ(ownerAndMode(saved), before);
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("top.xlsx"))).isSymLink());
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("links/mid.xlsx"))).isSymLink());
    QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral("Out.xlsx"), QStringLiteral("Out.xlsx.Backup"), QStringLiteral("Out.xlsx.Friday"),
                                 QStringLiteral("Out.xlsx.QaWsEd"), QStringLiteral("Out.xlsx.zXcVbN"), QStringLiteral("mini.xlsx"),
                                 QStringLiteral("top.xlsx")}));
    for (const QString &name : users)
        EXPECT_EQ(readBytes(m_dir.filePath(name)), package) << name.toStdString();
}

// An output reached through a link whose text climbs out of the folder
// behind a folder link ("team" a link to store/2026/team, team/Out.xlsx a
// link to ../shared/Out.xlsx) is saved where the system reads the link, in
// store/2026/shared, never in a shared folder beside team.
TEST_F(WorkbookServerTest, AnOutputThroughDotDotBehindAFolderLinkIsSavedAtItsEnd)
{
    const QByteArray package = miniWorkbook();
    for (const char *folder : {"store/2026/team", "store/2026/shared", "shared"})
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QLatin1String(folder))));
    const QString real = m_dir.filePath(QStringLiteral("store/2026/shared/Out.xlsx"));
    makeFileOf(real, package, {::geteuid(), ::getegid()}, 0644);
    ASSERT_EQ(::symlink("store/2026/team", QFile::encodeName(m_dir.filePath(QStringLiteral("team"))).constData()), 0);
    ASSERT_EQ(::symlink("../shared/Out.xlsx", QFile::encodeName(m_dir.filePath(QStringLiteral("store/2026/team/Out.xlsx"))).constData()), 0);

    auto workbook = m_session.open(m_path);
    ServerSession::range(ServerSession::sheet(workbook, QStringLiteral("Data")), QStringLiteral("A1"))
        ->put(QStringLiteral("Value2"), QStringLiteral("changed"));
    ServerSession::saveAs(workbook, m_dir.filePath(QStringLiteral("team/Out.xlsx")));
    EXPECT_NE(readBytes(real), package);
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("store/2026/team/Out.xlsx"))).isSymLink());
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("shared"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// An output whose save was cut short while the workbook was written in
// place (it has a second name) is never opened as if it were whole, by
// either name: the open says so and names the complete workbook kept
// beside the name saved.  A copy put there by another hand is no such
// save's.
TEST_F(WorkbookServerTest, AnOutputCutShortWhileWrittenInPlaceIsNeverOpenedAsWhole)
{
    const QString planted = m_dir.filePath(QStringLiteral(".~tvo-mini_xlsx-complete.tmp"));
    writeFile(planted, miniWorkbook() + "saved whole");
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("alias"))));
    const QString second = m_dir.filePath(QStringLiteral("alias/Team.xlsx"));
    ASSERT_EQ(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(second).constData()), 0);
    const QString opened = failure([&] { m_session.open(second)->call(QStringLiteral("Close"), {false}); });
    EXPECT_EQ(opened, QString()) << "a planted copy is no cut-short save's";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setInPlaceWriteHookForTests([](qint64) { ::_exit(9); });
        (void)saveFile(m_path, QByteArray(100000, 'n'), NewFileAccess::AsUmask);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the save never wrote in place";
    const QString copy = cutShortSaveCopy(m_path);
    ASSERT_FALSE(copy.isEmpty());
    for (const QString &name : {m_path, second}) {
        const QString message = failure([&] { m_session.open(name); });
        EXPECT_TRUE(message.contains(QStringLiteral("its last save was cut short"))) << message.toStdString();
        EXPECT_TRUE(message.contains(copy)) << message.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(copy));
}

// Two programs write one output with a second name at the same moment, by
// either name: the second waits for the first, and the output opens as
// the second's whole workbook by both names.
TEST_F(WorkbookServerTest, TwoWritesOfOneOutputAtOnceNeverMix)
{
    const QByteArray first = miniWorkbook() + QByteArray(150000, 'f');
    const QByteArray second = miniWorkbook();
    writeFile(m_path, miniWorkbook() + QByteArray(200000, 'o'));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("alias"))));
    const QString secondName = m_dir.filePath(QStringLiteral("alias/Team.xlsx"));
    ASSERT_EQ(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(secondName).constData()), 0);
    const auto write = [](const QString &path, const QByteArray &bytes) {
        return [path, &bytes] { return bool(writeWorkbookFile(path, bytes, {})); };
    };
    const SaveRace race = raceTwoSaves(write(m_path, first), write(secondName, second));
    ASSERT_TRUE(race.firstWroteInPlace);
    EXPECT_TRUE(race.secondWaited);
    EXPECT_TRUE(race.firstSucceeded && race.secondSucceeded);
    for (const QString &name : {m_path, secondName}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), second);
        EXPECT_EQ(failure([&] { m_session.open(name)->call(QStringLiteral("Close"), {false}); }), QString());
    }
}

TEST_F(WorkbookServerTest, ColumnsRowsFiltersAndPanesChangeAsAsked)
{
    auto workbook = m_session.open(m_path);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    sheet->call(QStringLiteral("Activate"));
    auto column = [&](const char *letter) {
        return ServerSession::range(sheet, QString::fromLatin1(letter) + u'1')->object(QStringLiteral("EntireColumn"));
    };
    column("C")->put(QStringLiteral("Hidden"), true);
    EXPECT_EQ(column("C")->get(QStringLiteral("Hidden")), Variant(true));
    EXPECT_EQ(column("D")->get(QStringLiteral("Hidden")), Variant(false));
    ServerSession::range(sheet, QStringLiteral("A1"), QStringLiteral("XFD1"))->object(QStringLiteral("EntireColumn"))->put(QStringLiteral("Hidden"), false);
    EXPECT_EQ(column("C")->get(QStringLiteral("Hidden")), Variant(false));
    ServerSession::range(sheet, QStringLiteral("A1"), QStringLiteral("A1048576"))->object(QStringLiteral("EntireRow"))->put(QStringLiteral("Hidden"), false);

    column("A")->call(QStringLiteral("AutoFit"));
    column("B")->call(QStringLiteral("AutoFit"));
    auto row10 = ServerSession::range(sheet, QStringLiteral("A10"))->object(QStringLiteral("EntireRow"));
    row10->put(QStringLiteral("Hidden"), true);
    EXPECT_EQ(sheet->get(QStringLiteral("AutoFilterMode")), Variant(true));
    sheet->put(QStringLiteral("AutoFilterMode"), false);
    EXPECT_EQ(sheet->get(QStringLiteral("AutoFilterMode")), Variant(false));
    EXPECT_EQ(row10->get(QStringLiteral("Hidden")), Variant(true)); // hidden by hand, not by the filter
    row10->put(QStringLiteral("Hidden"), false);
    EXPECT_FALSE(failure([&] { sheet->put(QStringLiteral("Name"), QStringLiteral("Renamed")); }).isEmpty());

    auto window = m_session.application->object(QStringLiteral("ActiveWindow"));
    EXPECT_EQ(window->get(QStringLiteral("FreezePanes")), Variant(true));
    window->put(QStringLiteral("FreezePanes"), false);
    EXPECT_EQ(window->get(QStringLiteral("Split")), Variant(false));

    const QString saved = m_dir.filePath(QStringLiteral("laid-out.xlsx"));
    ServerSession::saveAs(workbook, saved);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(ZipPackage::read(file.readAll())->part(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<autoFilter")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<pane")));
    EXPECT_FALSE(xml.contains(QStringLiteral("hidden=")));
    // Column A fits " Third " and "Task"; B fits "1.00 h"; neither keeps the width of 20.
    EXPECT_TRUE(xml.contains(QStringLiteral("<col min=\"1\" max=\"1\" width=\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("width=\"20\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("bestFit=\"1\"")));
}

// A text of several lines is as wide as its longest line.
TEST_F(WorkbookServerTest, AutoFitMeasuresTheLongestLineOfAText)
{
    auto workbook = m_session.open(m_path);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    ServerSession::range(sheet, QStringLiteral("A7"))
        ->put(QStringLiteral("Value"), {10}, QStringLiteral("ab\n") + QString(40, u'W') + QStringLiteral("\n\ncd"));
    ServerSession::range(sheet, QStringLiteral("A1"))->object(QStringLiteral("EntireColumn"))->call(QStringLiteral("AutoFit"));
    const double width = savedColumnAWidth(workbook);
    ASSERT_GE(width, 0);
    // 40 characters: (40 x 1.1 + 0.72) in whole pixels of 7; the whole text's 47 would be wider than 50.
    EXPECT_NEAR(width, std::ceil((40 * 1.1 + 0.72) * 7) / 7, 0.001);
}

// A fit of a long table reports how far it has come, so that the program
// that waits on it can let its message loop run; a listener that stops the
// call (a Cancel) leaves every width as it was.
TEST_F(WorkbookServerTest, AutoFitOfALongTableReportsAndAStopChangesNoWidth)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "whole");
        auto workbook = m_session.open(m_path);
        auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
        constexpr int rows = 5000;
        VariantArray values(rows, 1);
        for (int row = 1; row <= rows; ++row)
            values.set(row, 1, QString(row == rows ? 60 : 3, u'W'));
        ServerSession::range(sheet, QStringLiteral("A11"), QStringLiteral("A5010"))->put(QStringLiteral("Value"), Variant(std::move(values)));
        std::vector<double> reports;
        {
            CallProgress::Listening listening([&](double done) {
                reports.push_back(done);
                if (stopped)
                    throw std::runtime_error("stopped");
            });
            auto fit = [&] {
                ServerSession::range(sheet, QStringLiteral("A1"))->object(QStringLiteral("EntireColumn"))->call(QStringLiteral("AutoFit"));
            };
            if (stopped)
                EXPECT_THROW(fit(), std::runtime_error);
            else
                fit();
        }
        // A report every 1024 rows of the sheet's 5,010.
        EXPECT_EQ(reports.size(), stopped ? 1u : 4u);
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        const double width = savedColumnAWidth(workbook);
        if (stopped)
            EXPECT_DOUBLE_EQ(width, 20.0); // the workbook's own width
        else
            EXPECT_GT(width, 60.0);
    }
}

// Fitting a column measures the texts of its own cells: a merged cell's text
// spans its whole area (a header across the report's columns) and is left
// out, as the spreadsheet program leaves it out.
TEST_F(WorkbookServerTest, AutoFitLeavesMergedCellsOut)
{
    const QString header(60, u'H');
    struct Case {
        const char *name;
        const char *cell; // where the long header text goes: A6 is merged with B6, A7 is not
        bool widens;
    } cases[] = {{"merged", "A6", false}, {"not merged", "A7", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto workbook = m_session.open(m_path);
        auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
        ServerSession::range(sheet, QString::fromLatin1(c.cell))->put(QStringLiteral("Value"), {10}, header);
        ServerSession::range(sheet, QStringLiteral("A1"), QStringLiteral("B1"))->object(QStringLiteral("EntireColumn"))->call(QStringLiteral("AutoFit"));
        const double width = savedColumnAWidth(workbook);
        ASSERT_GE(width, 0);
        // Column A otherwise fits " Third ", seven characters.
        if (c.widens)
            EXPECT_GT(width, 60.0);
        else
            EXPECT_LT(width, 10.0);
    }
}

// A column of long texts keeps a width of its own and wraps its texts: the
// rows are then fitted to their lines as LibreOffice lays them out (the mini
// workbook's font is 11-point Calibri, printed with its metric twin Carlito
// at 15 whole pixels: a line of its ascent and descent, 11 and 4 pixels,
// 11.25 points, the first as high as its spacing with the line gap, 18
// pixels, 13.5 points, and 1.5 points of margins; a column 20 wide holds
// 139 pixels of text: three words of five digits of 8 pixels, or 9 W of 13,
// the room of a character left where a word is cut at the line's end).  A
// text longer than the greatest height a row may have (409.5 points) is cut:
// its row reads as that height and is stored as the whole lines of it that
// print, so that no line prints in part over the next row (Carlito's lines
// print 11.11 points apart, without their gap: 36 of them, less 0.3 points).
TEST_F(WorkbookServerTest, RowsFitTheLinesOfTheirWrappedTexts)
{
    auto workbook = m_session.open(m_path);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    auto range = [&](const char *first, const char *last = nullptr) {
        return ServerSession::range(sheet, QString::fromLatin1(first), QString::fromLatin1(last ? last : first));
    };
    range("C1")->object(QStringLiteral("EntireColumn"))->put(QStringLiteral("ColumnWidth"), 20.0);
    EXPECT_EQ(range("C1")->get(QStringLiteral("ColumnWidth")), Variant(20.0));
    EXPECT_TRUE(range("C1", "D1")->get(QStringLiteral("ColumnWidth")).isNull()); // columns of two widths
    const QString tenWords = QStringLiteral("00000 11111 22222 33333 44444 55555 66666 77777 88888 99999");
    const struct {
        const char *cell;
        QString text;
        bool wraps;
        double height; // 0: the sheet's default, no height of its own
    } cases[] = {
        {"C7", tenWords, true, 48.75},                           // four lines of three words and one
        {"C8", QStringLiteral("one\ntwo\nthree"), true, 37.5},   // a line each
        {"C9", tenWords, false, 0},                              // on one line, cut by the next cell
        {"C10", QStringLiteral("short"), true, 0},               // one line
        {"C11", QString(200, u'W'), true, 262.5},                 // a word of 200 W, cut at each line's end...
        {"C12", QString(3000, u'W') + QStringLiteral(" x"), true, 399.725}, // ... and a row cut at whole lines
        {"A6", tenWords, true, 0},                                // merged with B6: left out
    };
    for (const auto &c : cases) {
        range(c.cell)->put(QStringLiteral("Value"), {10}, c.text);
        range(c.cell)->put(QStringLiteral("WrapText"), c.wraps);
        EXPECT_EQ(range(c.cell)->get(QStringLiteral("WrapText")), Variant(c.wraps)) << c.cell;
    }
    range("A1", "A20")->object(QStringLiteral("EntireRow"))->call(QStringLiteral("AutoFit"));
    EXPECT_EQ(range("C12")->get(QStringLiteral("RowHeight")), Variant(409.5));
    EXPECT_EQ(range("C11")->get(QStringLiteral("RowHeight")), Variant(262.5));
    const QString saved = m_dir.filePath(QStringLiteral("wrapped.xlsx"));
    ServerSession::saveAs(workbook, saved);
    workbook->call(QStringLiteral("Close"), {false});
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto read = WorkbookDocument::fromPackage(file.readAll());
    ASSERT_TRUE(read);
    const WorkbookDocument &book = **read;
    const int data = book.sheetIndexByName(QStringLiteral("Data"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        const CellReference::Area cell = *CellReference::parseArea(QString::fromLatin1(c.cell));
        EXPECT_NEAR(book.rowHeight(data, cell.firstRow), c.height > 0 ? c.height : 15.0, 0.001);
        EXPECT_EQ(book.wrapsText(data, cell.firstRow, cell.firstColumn), c.wraps);
    }
    EXPECT_EQ(book.columnWidth(data, 3), 20.0);
}

// A template's sizes with a decimal (9.5-point fonts, a default row height of
// 12.75) are read alike under a decimal comma: the rows keep their heights
// and fit wrapped texts to the same lines.
TEST(WorkbookRowHeights, FractionalSizesReadTheSameUnderADecimalComma)
{
    std::map<QString, QByteArray> parts = miniWorkbookParts();
    parts[QStringLiteral("xl/styles.xml")].replace("<sz val=\"11\"/>", "<sz val=\"9.5\"/>");
    parts[QStringLiteral("xl/worksheets/sheet1.xml")].replace("defaultRowHeight=\"15\"", "defaultRowHeight=\"12.75\"");
    const QByteArray package = zipParts(parts);
    const auto heights = [&package] {
        auto read = WorkbookDocument::fromPackage(package);
        EXPECT_TRUE(read);
        WorkbookDocument &book = **read;
        const int data = book.sheetIndexByName(QStringLiteral("Data"));
        book.setValue(data, 8, 1, Variant(QStringLiteral("00000 11111 22222 33333 44444 55555 66666 77777 88888 99999")), QLocale::c());
        book.setWrapText(data, *CellReference::parseArea(QStringLiteral("A8")), true);
        book.autoFitRows(data, 1, 9);
        return std::vector<double>{book.rowHeight(data, 8), book.rowHeight(data, 9)};
    };
    const std::vector<double> inC = heights();
    EXPECT_EQ(inC[1], 12.75);
    EXPECT_GT(inC[0], 2 * 12.75); // the words on several lines
    const ThreadNumericLocale comma(kCommaLocale);
    EXPECT_EQ(heights(), inC);
}

} // namespace

namespace {

// An Excel 97-2003 workbook is read for its values, and never written.
TEST_F(WorkbookServerTest, ReadsAnXlsWorkbookForItsValues)
{
    // The extension does not decide: the content does.
    const QString path = m_dir.filePath(QStringLiteral("values.bin"));
    ASSERT_TRUE(QFile::copy(sourceDir() + QStringLiteral("/tests/platform_workbook/fixtures/values.xls"), path));
    auto workbook = m_session.open(path);
    auto tasks = ServerSession::sheet(workbook, QStringLiteral("Tasks"));
    EXPECT_EQ(ServerSession::sheet(workbook, 2)->get(QStringLiteral("Name")), Variant(QStringLiteral("Notes")));

    const Variant names = ServerSession::range(tasks, QStringLiteral("B1"), QStringLiteral("B3"))->get(QStringLiteral("Value2"));
    ASSERT_TRUE(names.isArray());
    EXPECT_EQ(names.array().at(1, 1), Variant(QStringLiteral("Name")));
    EXPECT_EQ(names.array().at(3, 1), Variant(QStringLiteral("Build")));
    EXPECT_EQ(ServerSession::range(tasks, QStringLiteral("D3"))->get(QStringLiteral("Value2")), Variant(120.25));
    EXPECT_EQ(ServerSession::range(tasks, QStringLiteral("E2"))->get(QStringLiteral("Value2")), Variant(1250.5));
    // 1 March 2024 is day 45352.
    EXPECT_EQ(ServerSession::range(tasks, QStringLiteral("C2"))->get(QStringLiteral("Value2")), Variant(45352.0));

    const QString message = failure([&] { ServerSession::saveAs(workbook, m_dir.filePath(QStringLiteral("copy.xls")), 56); });
    EXPECT_TRUE(message.contains(QStringLiteral(".xlsx"))) << message.toStdString();
}

} // namespace
