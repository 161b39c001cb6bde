/*
 * Exercises the helpers around the entry fields and file dialogs: limits on typed and pasted text,
 * moving between fields with Enter, placing the balloon and the work area, status marks and
 * glyphs, hint delays, and the filters, size and columns of the file dialog. The field tests share
 * a window with three edits and one balloon. A filter joins an edit to that balloon, so a test
 * sends keys to the edit and then reads both the edit's text and the balloon. Tests that depend on
 * the screen replace the work area and hand back a null rectangle when done.
 */
#include "core/widgets/GuiUtils.h"
#include "core/widgets/QtFileDialogs.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoFieldFilter.h"
#include "core/widgets/TvoHints.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/TvoStatusImage.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QIcon>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Types text as the keyboard does, one key press per character (the test
// library's own typing knows ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text) {
        // A line edit inserts the text carried by the event and not its key code, so a character
        // outside ASCII can travel with an unknown key. For ASCII the code is found by reading the
        // character as a key sequence.
        const int key = character.unicode() < 128 ? QKeySequence(QString(character))[0].key() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

// A window with three fields, as the dialogs lay them out.
class FieldWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        auto *layout = new QVBoxLayout(&window);
        // A reference to the pointer, so the assignment fills the edits array itself.
        for (QLineEdit *&edit : edits) {
            edit = new QLineEdit(&window);
            layout->addWidget(edit);
        }
        balloon = new TvoBalloonHint(&window);
        // A field can take the keyboard focus only in a visible window, which the test of the
        // Enter key relies on.
        window.show();
    }

    TvoFieldFilter *filter(int index, int maxLength, FieldChars chars)
    {
        auto *made = new TvoFieldFilter(edits[index], balloon, maxLength, chars);
        // Each filter gets all three fields, whichever one it serves, because Enter and
        // Shift+Enter need to know the neighbours on both sides.
        made->setFieldOrder({edits[0], edits[1], edits[2]});
        return made;
    }

    // Owns the edits and the balloon as their parent and deletes them with itself; the raw
    // pointers below only refer to them.
    QDialog window;
    QLineEdit *edits[3] = {};
    TvoBalloonHint *balloon = nullptr;
};

TEST_F(FieldWindow, TheKeyPastTheMaximumIsRefusedWithTheBalloonAndBackspaceStillWorks)
{
    filter(0, 31, FieldChars::Worksheet);
    QLineEdit *edit = edits[0];
    // Fills the field exactly to its maximum. The 31st character must pass without a balloon, so
    // that the next key is the first one refused.
    QTest::keyClicks(edit, QString(31, u'a'));
    EXPECT_EQ(edit->text().size(), 31);
    EXPECT_FALSE(balloon->isShown());

    QTest::keyClicks(edit, QStringLiteral("b"));
    EXPECT_EQ(edit->text(), QString(31, u'a'));
    EXPECT_TRUE(balloon->isShown());
    EXPECT_EQ(balloon->lastText(), QStringLiteral("The maximum length for this Field is 31 characters."));

    // A selection is no room: typing over it is refused too.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("c"));
    EXPECT_EQ(edit->text(), QString(31, u'a'));

    // A paste adds text and is refused.
    balloon->hideHint();
    QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
    // Drops the selection left by selectAll, so the paste is tried at the end of a full field with
    // nothing to replace.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString(31, u'a'));
    EXPECT_TRUE(balloon->isShown());

    // The next key hides the balloon; Backspace deletes at the limit.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(balloon->isShown());
    EXPECT_EQ(edit->text().size(), 30);
}

TEST_F(FieldWindow, AMaximumOfZeroMeansNoLimit)
{
    // 300 characters is more than the 31 and 260 used as limits in the other tests, so an ordinary
    // limit applied by mistake would show.
    filter(0, 0, FieldChars::Any);
    QTest::keyClicks(edits[0], QString(300, u'x'));
    EXPECT_EQ(edits[0]->text().size(), 300);
    EXPECT_FALSE(balloon->isShown());
}

TEST_F(FieldWindow, RefusedCharactersOfWorksheetNamesAndPaths)
{
    filter(0, 31, FieldChars::Worksheet);
    filter(1, 260, FieldChars::Path);
    struct Case {
        int field;
        QString typed;
        QString kept;
        QString balloon; // empty: no balloon
    };
    const QString worksheetBalloon = QStringLiteral("The following characters cannot be used:\n\\ / : * ? [ ]");
    const QString pathBalloon = QStringLiteral("The following characters cannot be used:\n* ? \" < > |");
    // Typing is judged key by key: a refused character is dropped and the rest goes in, so
    // "Sheet[1]" ends as "Sheet1". The same text pasted is refused whole, as the paste test shows.
    const Case cases[] = {
        {0, QStringLiteral("Sheet[1]"), QStringLiteral("Sheet1"), worksheetBalloon},
        {0, QStringLiteral("a/b:c\\d*?"), QStringLiteral("abcd"), worksheetBalloon},
        {1, QStringLiteral("/home/me/a|b.xlsx"), QStringLiteral("/home/me/ab.xlsx"), pathBalloon},
        {1, QStringLiteral("<\"*?>"), QString(), pathBalloon},
        // The separator, a drive-style colon and a backslash are path characters.
        {1, QStringLiteral("/data/x:y\\z"), QStringLiteral("/data/x:y\\z"), QString()},
        // Characters from 256 up always pass, as do Latin-1 letters.
        {0, QStringLiteral("Bericht \u20AC \u0161 \u00E9"), QStringLiteral("Bericht \u20AC \u0161 \u00E9"), QString()},
        {1, QStringLiteral("/tmp/\uFF0A\u2215"), QStringLiteral("/tmp/\uFF0A\u2215"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QLineEdit *edit = edits[c.field];
        edit->clear();
        balloon->hideHint();
        const QString before = balloon->lastText();
        typeText(edit, c.typed);
        EXPECT_EQ(edit->text(), c.kept);
        if (c.balloon.isEmpty()) {
            EXPECT_FALSE(balloon->isShown());
        } else {
            // Reads the last text and not whether the balloon is shown, because the next accepted
            // key hides it. In "/home/me/a|b.xlsx" the letter after the bar has already done so.
            EXPECT_EQ(balloon->lastText(), c.balloon);
        }
        (void)before;
    }
}

TEST_F(FieldWindow, APastePassesTheChecksTypingPasses)
{
    filter(0, 31, FieldChars::Worksheet);
    filter(1, 260, FieldChars::Path);
    filter(2, 10, FieldChars::Any);
    struct Case {
        int field;
        QString pasted;
        QString kept;
        QString balloon; // empty: no balloon
    };
    const QString worksheetBalloon = QStringLiteral("The following characters cannot be used:\n\\ / : * ? [ ]");
    const QString pathBalloon = QStringLiteral("The following characters cannot be used:\n* ? \" < > |");
    const QString lengthBalloon = QStringLiteral("The maximum length for this Field is 10 characters.");
    // Three outcomes are told apart. A character that typing refuses rejects the whole paste,
    // control characters are removed without a balloon, and text that is too long is cut to the
    // room left. With a limit of 10 and an empty field, 15 digits keep their first 10; in a full
    // field the room is 0, so nothing goes in.
    const Case cases[] = {
        // A refused character refuses the paste whole, as typing refuses its key.
        {0, QStringLiteral("Sheet[1]"), QString(), worksheetBalloon},
        {0, QStringLiteral("a/b"), QString(), worksheetBalloon},
        {0, QStringLiteral("what?*"), QString(), worksheetBalloon},
        {1, QStringLiteral("/home/me/a|b.xlsx"), QString(), pathBalloon},
        // Control characters cannot be typed: a paste loses them.
        {0, QStringLiteral("Bad\u0001Name"), QStringLiteral("BadName"), QString()},
        {0, QStringLiteral("Line\r\nTwo\t"), QStringLiteral("LineTwo"), QString()},
        // Longer than the room: cut there, with the balloon typing shows.
        {2, QStringLiteral("123456789012345"), QStringLiteral("1234567890"), lengthBalloon},
        {2, QStringLiteral("12345"), QStringLiteral("12345"), QString()},
        {1, QStringLiteral("/data/plan.xlsx"), QStringLiteral("/data/plan.xlsx"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        QLineEdit *edit = edits[c.field];
        // Each case needs an empty field, because the room for a paste depends on what is already
        // there.
        edit->clear();
        balloon->hideHint();
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.kept);
        if (c.balloon.isEmpty()) {
            EXPECT_FALSE(balloon->isShown());
        } else {
            // No key follows the paste, so unlike in the typing test the balloon must still be
            // visible here.
            EXPECT_TRUE(balloon->isShown());
            EXPECT_EQ(balloon->lastText(), c.balloon);
        }
    }
}

TEST_F(FieldWindow, EnterAndShiftEnterFollowTheFieldOrderAndCtrlASelectsAll)
{
    for (int i = 0; i < 3; ++i)
        filter(i, 0, FieldChars::Any);
    // Qt reports keyboard focus only within the active window; without this step hasFocus would be
    // false for each field.
    QApplication::setActiveWindow(&window);
    edits[0]->setFocus();
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_TRUE(edits[1]->hasFocus());
    // Disabled after the field order was handed over, so the filter has to check whether a field
    // is enabled when the key arrives.
    edits[2]->setEnabled(false);
    QTest::keyClick(edits[1], Qt::Key_Enter);
    EXPECT_TRUE(edits[1]->hasFocus()); // the last enabled field keeps the focus
    QTest::keyClick(edits[1], Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(edits[0]->hasFocus());
    QTest::keyClick(edits[0], Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(edits[0]->hasFocus()); // Shift+Enter on the first field stays

    edits[0]->setText(QStringLiteral("alpha beta"));
    // Puts the cursor inside the text, so the selection must reach to both sides of it.
    edits[0]->setCursorPosition(3);
    QTest::keyClick(edits[0], Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edits[0]->selectedText(), QStringLiteral("alpha beta"));
}

TEST_F(FieldWindow, TheBalloonHidesWhenItsWindowMovesAndAfterItsTime)
{
    filter(0, 2, FieldChars::Any);
    QTest::keyClicks(edits[0], QStringLiteral("abc"));
    ASSERT_TRUE(balloon->isShown());
    window.move(window.pos() + QPoint(10, 10));
    // Lets a pending move event be delivered, since the balloon can react only once it arrives.
    QCoreApplication::processEvents();
    EXPECT_FALSE(balloon->isShown());
    // The text outlives the balloon: hiding it does not clear lastText, which other tests rely on.
    EXPECT_EQ(balloon->lastText(), QStringLiteral("The maximum length for this Field is 2 characters."));

    // The field still holds its two characters, so one more key is refused and brings the balloon
    // back.
    QTest::keyClicks(edits[0], QStringLiteral("d"));
    ASSERT_TRUE(balloon->isShown());
    // Returns as soon as the balloon has gone and allows two seconds beyond its own time for a
    // slow machine.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !balloon->isShown(); }, TvoBalloonHint::HideAfterMs + 2000));
}

// A field at the work area's right or bottom edge (a small screen at a large
// scale) keeps its balloon whole on the work area: under the field where
// there is room, else over it, moved in from the right edge.
TEST(BalloonPlacement, TheBalloonStaysWholeOnTheWorkArea)
{
    setWorkAreaForTests(QRect(0, 0, 512, 384));
    const QSize size(300, 40);
    struct Case {
        const char *name;
        QRect anchor;
        QPoint topLeft;
    };
    // The balloon goes one pixel below the field, 100 + 20 + 1 = 121, or one pixel above it, 340 -
    // 40 - 1 = 299. At the bottom the lower place would end at 361 + 40 = 401, past the area's
    // 384. At the right edge its left side moves in to 512 - 300 = 212.
    const Case cases[] = {
        {"room below", QRect(10, 100, 120, 20), QPoint(10, 121)},
        {"at the right edge", QRect(400, 100, 100, 20), QPoint(212, 121)},
        {"at the bottom", QRect(10, 340, 120, 20), QPoint(10, 299)},
        {"at the bottom right", QRect(450, 340, 60, 20), QPoint(212, 299)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = TvoBalloonHint::placedOnWorkArea(c.anchor, size);
        EXPECT_EQ(placed.topLeft(), c.topLeft);
        EXPECT_TRUE(workArea().contains(placed));
    }
    setWorkAreaForTests(QRect());
}

// At a fractional scale the toolkit rounds a screen's logical work area to
// whole pixels, which may end past the screen's device pixels: the windows
// take the whole logical pixels that lie on the screen.
TEST(ScreenMetrics, TheWorkAreaLiesWithinTheScreensDevicePixels)
{
    struct Case {
        const char *name;
        QRect area;
        qreal ratio;
        QRect kept;
    };
    // At scale 2.0 logical pixels fall on whole device pixels, so the area comes back unchanged.
    // In the panel case the top of 21 lies at 31.5 device pixels, still under the panel of 32,
    // while 22 lies at 33 and clears it.
    const Case cases[] = {
        {"a whole scale", QRect(0, 0, 512, 384), 2.0, QRect(0, 0, 512, 384)},
        // 683 ends at 1024.5; a window at 179 (268.5) 333 high (499.5) ends at 769.
        {"1024x768 at 1.5", QRect(0, 0, 683, 512), 1.5, QRect(0, 0, 682, 511)},
        {"under a panel of 32 device pixels", QRect(0, 21, 683, 491), 1.5, QRect(0, 22, 682, 488)},
        {"1024x768 at 1.25", QRect(0, 0, 819, 614), 1.25, QRect(0, 0, 818, 612)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withinDevicePixels(c.area, c.ratio), c.kept);
    }
    // The test's own area is kept within the screen's device pixels too.
    setWorkAreaForTests(QRect(0, 0, 683, 512));
    // The expected value depends on the scale of the screen the test runs on, so it is worked out
    // here and not written as numbers.
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    EXPECT_EQ(workArea(), withinDevicePixels(QRect(0, 0, 683, 512), ratio));
    setWorkAreaForTests(QRect());
}

TEST(StatusImage, TheErrorMarksHintIsTheChecksMessage)
{
    // Takes one mark from no status to error, to a second error with another message, and then to
    // valid. Tag, hint and picture must follow together: picture 0 goes with an error and picture
    // 1 with a valid field.
    TvoStatusImage image;
    EXPECT_EQ(image.Tag(), TvoStatusImage::TagNone);
    image.SetFieldStatus(QStringLiteral("The Output File is undefined."), true);
    EXPECT_EQ(image.Tag(), TvoStatusImage::TagError);
    EXPECT_EQ(hintText(&image), QStringLiteral("The Output File is undefined."));
    EXPECT_EQ(image.pixmap().toImage(), IL_Main_2221().image(0).toImage());
    // Still invalid: only the hint follows the new message.
    image.SetFieldStatus(QStringLiteral("The <Output> File is invalid."), true);
    // Qt may take tool-tip text with angle brackets for rich text, so the message has to come back
    // letter for letter.
    EXPECT_EQ(hintText(&image), QStringLiteral("The <Output> File is invalid."));
    // For a valid field the message passed in is dropped, so no old or stray hint stays on the
    // mark.
    image.SetFieldStatus(QStringLiteral("ignored"), false);
    EXPECT_EQ(image.Tag(), TvoStatusImage::TagOk);
    EXPECT_TRUE(hintText(&image).isEmpty());
    EXPECT_EQ(image.pixmap().toImage(), IL_Main_2221().image(1).toImage());
}

TEST(ImageLists, TheStatusMarksAndButtonGlyphsAreDrawn)
{
    EXPECT_EQ(IL_Main_2221().Count(), 2);
    EXPECT_EQ(IL_Main_2221().image(0).size(), QSize(22, 21));
    // Compared as images, because QPixmap has no equality operator. Two equal pictures would make
    // a valid field look like an invalid one.
    EXPECT_NE(IL_Main_2221().image(0).toImage(), IL_Main_2221().image(1).toImage());
    for (int glyph : {Glyph3216::Add, Glyph3216::Rename, Glyph3216::Copy, Glyph3216::Browse, Glyph3216::Open}) {
        EXPECT_EQ(IL_Main_3216().image(glyph).size(), QSize(32, 16));
        // The list's pictures are 32 wide while a button takes 16, so buttonGlyph has to return
        // half the width at the same height.
        EXPECT_EQ(buttonGlyph(glyph).size(), QSize(16, 16));
    }
    EXPECT_NE(buttonGlyph(Glyph3216::Add).toImage(), buttonGlyph(Glyph3216::Copy).toImage());
}

// Every command of the menus, the tool bar and the tabs has a picture of its
// own; with the icon theme installed (tango-icon-theme, which the set-up
// installs) it is the theme's icon of the command's freedesktop name.
TEST(ImageLists, EachCommandHasItsOwnGlyph)
{
    // Stops the test if the list is shorter than expected, since indexes up to 57 are asked for
    // below.
    ASSERT_EQ(IL_Main_16().Count(), 61);
    if (!QFileInfo::exists(QStringLiteral("/usr/share/icons/Tango/index.theme")))
        GTEST_SKIP() << "tango-icon-theme is not installed: the drawn glyphs stand in";
    // These are positions in the image list. The gaps are positions this test does not compare, so
    // a new command has to be added here to be covered.
    const int commands[] = {1,  9,  11, 12, 14, 15, 18, 19, 21, 22, 26, 29, 30, 31, 35,
                            37, 39, 42, 45, 46, 47, 48, 50, 51, 52, 53, 54, 55, 56, 57};
    for (size_t i = 0; i < std::size(commands); ++i) {
        const QImage first = IL_Main_16().image(commands[i]).toImage();
        EXPECT_FALSE(first.isNull()) << commands[i];
        // Starting after i compares each pair once and never a picture with itself: 30 commands
        // give 30 * 29 / 2 = 435 pairs.
        for (size_t j = i + 1; j < std::size(commands); ++j)
            EXPECT_NE(first, IL_Main_16().image(commands[j]).toImage()) << commands[i] << " and " << commands[j];
    }
    // A wrong position in the list could still give a picture of its own and pass the loop above,
    // so six commands are tied to the theme icon they must show.
    const std::pair<int, const char *> named[] = {{29, "document-open"}, {26, "document-new"}, {46, "document-save"},
                                                 {15, "edit-cut"},      {22, "go-home"},      {21, "system-log-out"}};
    for (const auto &[index, name] : named)
        EXPECT_EQ(IL_Main_16().image(index).toImage(),
                  QIcon::fromTheme(QString::fromLatin1(name)).pixmap(QSize(16, 16)).toImage())
            << index << " " << name;
}

TEST(HintService, ADelayAppliesAtOnceToTheToolkit)
{
    QLineEdit edit;
    // The arguments are whether hints are on, the delay before one shows and the time it stays.
    // The delay is read back through the widget's style, because that is where Qt looks it up.
    TvoHints::apply(true, 700, 3250);
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &edit), 700);
    TvoHints::setShowDelay(1200);
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &edit), 1200);
    EXPECT_EQ(TvoHints::hideDelay(), 3250);

    // Hints off: the widget never receives its tool-tip event.
    TvoHints::apply(false, 500, 2500);
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    // A Qt event starts out as accepted. The true result shows that something handled it, and the
    // cleared flag shows that it was marked as ignored on the way.
    EXPECT_TRUE(QApplication::sendEvent(&edit, &help));
    EXPECT_FALSE(help.isAccepted());
    // The hint settings are shared by the whole process, so they are switched on again for later
    // tests, with the same 500 and 2500 that the preferences use by default.
    TvoHints::apply(true, 500, 2500);
}

TEST(FileDialogFilters, ExcelFilesAsTheCatalogueWordsThemListXlsFiles)
{
    // Tells the caller whether the dialog should hide the pattern part of a filter. The calls
    // below set it both ways, so it does not keep an earlier result.
    bool hide = false;
    // Qt separates the patterns in the last brackets by blanks, so "*.xls;" would be taken with
    // its semicolon and match no such file. The function keeps the wording and appends clean
    // patterns, which the dialog then hides; a filter that is already clean passes through
    // unchanged.
    EXPECT_EQ(toolkitNameFilters({QStringLiteral("MS Excel Files (*.xls; *.xlsx)")}, &hide),
              QStringList({QStringLiteral("MS Excel Files (*.xls; *.xlsx) (*.xls *.xlsx)")}));
    EXPECT_TRUE(hide);
    EXPECT_EQ(toolkitNameFilters({QStringLiteral("Data Files (*.zave *.~zave*)")}, &hide),
              QStringList({QStringLiteral("Data Files (*.zave *.~zave*)")}));
    EXPECT_FALSE(hide);
    EXPECT_EQ(toolkitNameFilters({QStringLiteral("*.a;*.b")}, &hide), QStringList({QStringLiteral("*.a *.b")}));
    // The catalogue's text followed by the clean patterns: kept, shown without them.
    EXPECT_EQ(toolkitNameFilters({QStringLiteral("Data Files (*.zave; *.~zave*) (*.zave *.~zave*)")}, &hide),
              QStringList({QStringLiteral("Data Files (*.zave; *.~zave*) (*.zave *.~zave*)")}));
    EXPECT_TRUE(hide);

    // The toolkit's own dialog: the catalogue's text shows, both kinds are listed.
    QTemporaryDir folder;
    // Two names match the filter and one does not, so the listing shows both that matches are
    // found and that others are left out.
    for (const char *name : {"old.xls", "new.xlsx", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Select MS Excel Output File...");
    request.filters = {QStringLiteral("MS Excel Files (*.xls; *.xlsx)")};
    request.startFolder = folder.path();
    request.okCaption = QStringLiteral("&Select");
    QFileDialog dialog;
    prepareFileDialog(dialog, request);
    // The name belongs to a widget inside Qt's own file dialog. It can be found only when that
    // dialog is used in place of the platform's, and the assertion stops the test otherwise.
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->currentText(), QStringLiteral("MS Excel Files (*.xls; *.xlsx)"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("&Select"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->nameFilters(), QStringList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}));
    const QModelIndex root = model->index(folder.path());
    dialog.show();
    QStringList listed;
    (void)QTest::qWaitFor([&] {
        // QFileSystemModel reads a folder in the background, so the rows arrive over time. The
        // list is rebuilt at each poll, or names seen earlier would be entered twice.
        listed.clear();
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            // A file that does not match the filter can stay in the model as a disabled row, so
            // counting rows would not be enough.
            if ((model->flags(index) & Qt::ItemIsEnabled) && !model->isDir(index))
                listed << model->fileName(index);
        }
        // Sorted because the order of arrival is not fixed. The wait's own result is not used; the
        // comparison after it reports what was missing.
        listed.sort();
        return listed.size() >= 2;
    }, 5000);
    EXPECT_EQ(listed, QStringList({QStringLiteral("new.xlsx"), QStringLiteral("old.xls")}));
}

TEST(FileDialogSize, OpensShowingItsColumnsWithinTheWorkArea)
{
    // The wide area has room for all columns. The narrow one tests only that the dialog stays
    // within the screen.
    for (const QRect area : {QRect(0, 0, 1600, 1000), QRect(0, 0, 800, 500)}) {
        SCOPED_TRACE(area.width());
        setWorkAreaForTests(area);
        FileDialogRequest request;
        request.title = QStringLiteral("Select Data File...");
        request.filters = {QStringLiteral("Data Files (*.zave)")};
        QFileDialog dialog;
        prepareFileDialog(dialog, request);
        EXPECT_LE(dialog.width(), area.width());
        EXPECT_LE(dialog.height(), area.height());
        // A dialog held within 800 pixels need not have room for each column, so the column check
        // is left to the wide area.
        if (area.width() < 1000)
            continue;
        EXPECT_GE(dialog.width(), 800) << "the toolkit's default cuts the columns";
        dialog.show();
        QApplication::processEvents();
        auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        // Adds up the visible columns only. A sum no larger than the viewport means that the view
        // does not have to scroll sideways.
        int columns = 0;
        for (int section = 0; section < details->header()->count(); ++section)
            if (!details->header()->isSectionHidden(section))
                columns += details->header()->sectionSize(section);
        EXPECT_LE(columns, details->viewport()->width()) << "every column shows";
        dialog.hide();
    }
    setWorkAreaForTests(QRect());
}

// The detail view's Type and Date Modified columns hold their longest texts
// (the toolkit sized them for shorter samples and cut them), and Name takes
// the room left, so that no column is cut while the list stays empty beside
// them.
TEST(FileDialogSize, ItsColumnsHoldTheirTextsAndNameTakesTheRest)
{
    // Wide enough that the columns are limited by the dialog's own sizing and not by the screen.
    setWorkAreaForTests(QRect(0, 0, 1600, 1000));
    QTemporaryDir folder;
    for (const char *name : {"notes.txt", "plan.xml", "Project Schedule.zave"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><a/>");
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.startFolder = folder.path();
    QFileDialog dialog;
    prepareFileDialog(dialog, request);
    // The columns exist only in the detail view, so it is chosen here and does not depend on the
    // mode the dialog opens in.
    dialog.setViewMode(QFileDialog::Detail);
    auto *model = dialog.findChild<QFileSystemModel *>();
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(details, nullptr);
    dialog.show();
    const QModelIndex root = model->index(folder.path());
    // Waits for the three files made above. The request names no filter, so each of them is
    // expected as a row before the texts are measured.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 3; }, 5000));
    QApplication::processEvents();
    // Uses the view's own font, since text measured in another font would give other widths.
    const QFontMetrics metrics(details->font());
    QHeaderView *header = details->header();
    int columns = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        columns += header->sectionSize(column);
        // Name counts towards the total but its texts are not measured, because it gets whatever
        // room the other columns leave.
        if (column == 0)
            continue;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QString text = model->index(row, column, root).data().toString();
            SCOPED_TRACE(text.toStdString());
            // Strictly greater, because a column exactly as wide as its text would leave no room
            // for the cell's margins.
            EXPECT_GT(header->sectionSize(column), metrics.horizontalAdvance(text)) << "column " << column << " cut";
        }
    }
    EXPECT_LE(columns, details->viewport()->width()) << "every column shows";
    // With the check above, this holds the sum between the viewport's width and 2 pixels less.
    // Columns that are too wide fail the first check, and an empty strip beside them fails this
    // one.
    EXPECT_GE(columns, details->viewport()->width() - 2) << "Name takes the room left";
    dialog.hide();
    setWorkAreaForTests(QRect());
}

} // namespace
