/*
 * Checks what the main window does with files dropped on it or on a control inside it, by sending
 * the drag and drop events directly. The window only accepts or refuses during the event; opening
 * one file or offering several in a dialog comes later from the event loop. The tests therefore
 * read the Drop result first and then wait for the outcome, with dialog answers queued before the
 * drop. A refused drop must leave the file untitled and bring no message.
 */
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "dialogs/TUF_BrowseFile.h"
#include "dialogs/TvoColumnList.h"
#include "main_window/BusyBracket.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

class DroppedFilesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        window->FormActivate();
    }

    // Keeps the answers to the drag entering and to the drop apart, since the window gives each on
    // its own.
    struct Drop {
        bool entered = false;
        bool accepted = false;
    };
    // Drags urls over the window (or a control of it) and drops them
    // there, as the desktop does.
    Drop drop(const QList<QUrl> &urls, QWidget *over = nullptr)
    {
        // Lives only until this method returns, so the window has to take the paths out of it
        // during the event, even though it opens the file later.
        QMimeData data;
        data.setUrls(urls);
        // A file manager gives the paths as text too.
        data.setText(urls.value(0).toLocalFile());
        QWidget *target = over ? over : window.get();
        Drop result;
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        result.entered = enter.isAccepted();
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that an accepted result can only come from a handler. The drop is sent
        // even if the entering drag was refused.
        dropped.ignore();
        QCoreApplication::sendEvent(target, &dropped);
        result.accepted = dropped.isAccepted();
        return result;
    }
    static QList<QUrl> files(const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        return urls;
    }
};

TEST_F(DroppedFilesTest, OneFileOpensAfterTheDropHasEnded)
{
    const QString file = sampleDataFile();
    const Drop result = drop(files({file}));
    EXPECT_TRUE(result.entered);
    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(DF->IsUntitled) << "the open waits until the drop has ended";
    // Runs the event loop until the path appears, for at most five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == file; }, 5000));
    EXPECT_GT(SDs->Count(), 0);
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(window->acceptDrops());
}

// A date picker takes a dropped date, never a file: a data file dropped on
// the Cut Off Date opens as anywhere on the window.
TEST_F(DroppedFilesTest, AFileDroppedOnADatePickerOpens)
{
    const QString first = sampleDataFile();
    ASSERT_TRUE(drop(files({first})).accepted);
    // Waits for the window to be idle too, as a busy window may refuse the second drop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == first && !window->isBusy(); }, 5000));
    // A copy with the same content, so only the path tells which of the two files is open.
    const QString second = path(QStringLiteral("Second.zave"));
    ASSERT_TRUE(QFile::copy(first, second));
    // The line edit inside the date picker is what lies under the mouse, so the events go there
    // and not to the picker.
    auto *box = window->findChild<QWidget *>(QStringLiteral("DTP_PD_CutOffDate"))->findChild<QLineEdit *>();
    ASSERT_TRUE(box->isEnabled()); // a disabled box is passed over
    const Drop result = drop(files({second}), box);
    EXPECT_TRUE(result.entered);
    EXPECT_TRUE(result.accepted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == second; }, 5000));
}

TEST_F(DroppedFilesTest, OneFileIsCheckedBeforeItOpens)
{
    const QString notes = path(QStringLiteral("notes.txt"));
    // Creates an empty file; the temporary object closes it at once.
    QFile(notes).open(QIODevice::WriteOnly);
    // One file exists but is a .txt, the other has the right ending but no file behind it, so each
    // case meets a different message.
    const struct {
        QString path;
        const char *id;
    } cases[] = {{notes, "UDV003"}, {path(QStringLiteral("missing.zave")), "UDV001"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        host.messages.clear();
        // Even an unusable file is accepted as a drop; the refusal comes afterwards as a message.
        EXPECT_TRUE(drop(files({c.path})).accepted);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !host.messages.empty(); }, 5000));
        EXPECT_EQ(host.messages.front().messageId, QLatin1String(c.id));
        EXPECT_TRUE(DF->IsUntitled);
    }
}

TEST_F(DroppedFilesTest, ThreeFilesArePickedInBrowseFile)
{
    const QString sample = sampleDataFile();
    // Only the middle path is sure to exist. The list must still show all three in the order
    // dropped.
    const QStringList three{path(QStringLiteral("one.zave")), sample, path(QStringLiteral("three.zave"))};
    QStringList listed;
    // Runs inside the wait below, while the captured locals are still alive.
    host.queueDialog(QStringLiteral("UF_BrowseFile"), [&](TvoDialog &dialog) {
        auto &browse = static_cast<TUF_BrowseFile &>(dialog);
        for (int row = 0; row < browse.list()->rowCount(); ++row)
            listed << browse.list()->rowTexts(row).value(0);
        browse.list()->selectRow(1);
        browse.selectButton()->click();
        return -1;
    });
    EXPECT_TRUE(drop(files(three)).accepted);
    EXPECT_TRUE(host.shownDialogs.isEmpty()) << "no dialog while the drop is under way";
    EXPECT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == sample; }, 5000));
    EXPECT_EQ(listed, three);
}

TEST_F(DroppedFilesTest, BrowseFilePreselectsTheFileChosenLastTime)
{
    TUF_BrowseFile browseFile; // the program's one instance, kept between showings
    const QString sample = sampleDataFile();
    const QStringList three{path(QStringLiteral("one.zave")), path(QStringLiteral("two.zave")), sample};
    // Stands for not shown yet: the wait at the end runs until the second dialog has stored a row.
    int preselected = -1;
    host.queueDialog(QStringLiteral("UF_BrowseFile"), [&](TvoDialog &dialog) {
        auto &browse = static_cast<TUF_BrowseFile &>(dialog);
        // Row 2 is chosen because a dialog that simply preselects its first row would then fail.
        browse.list()->selectRow(2);
        browse.selectButton()->click();
        return -1;
    });
    EXPECT_TRUE(drop(files(three)).accepted);
    // The first open has to be through before the same three files are dropped again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return DF->getDPFE() == sample; }, 5000));
    host.queueDialog(QStringLiteral("UF_BrowseFile"), [&](TvoDialog &dialog) {
        preselected = static_cast<TUF_BrowseFile &>(dialog).list()->selectedRow();
        return static_cast<int>(ModalResult::Cancel);
    });
    EXPECT_TRUE(drop(files(three)).accepted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preselected >= 0; }, 5000));
    EXPECT_EQ(preselected, 2);
}

// The toolkit hands drag events to the window also while it does not accept
// drops (a run switches them off): the window refuses them itself.
TEST_F(DroppedFilesTest, DropDuringARunIsRefused)
{
    const QString file = sampleDataFile();
    {
        // The run lasts until the end of this block.
        const BusyBracket run(*window, BusyBracket::DisableWindow);
        ASSERT_FALSE(window->acceptDrops());
        const Drop result = drop(files({file}));
        EXPECT_FALSE(result.entered);
        EXPECT_FALSE(result.accepted);
        // Waiting both during and after the run also catches a drop that was merely put off until
        // the run ended.
        QTest::qWait(50);
    }
    QTest::qWait(50);
    EXPECT_TRUE(DF->IsUntitled);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DroppedFilesTest, OnlyLocalFilesAreTaken)
{
    // The address ends in .zave, so the only ground for refusing it is that it is not a local
    // file.
    const Drop result = drop({QUrl(QStringLiteral("https://example.com/plan.zave"))});
    EXPECT_FALSE(result.entered);
    EXPECT_FALSE(result.accepted);
    // Gives an open that was wrongly started time to show itself.
    QTest::qWait(50);
    EXPECT_TRUE(DF->IsUntitled);
    EXPECT_TRUE(host.messages.empty());
}

} // namespace
