/*
 * Drives the options dialog with clicks, keys and list choices, then checks three places: the
 * controls, the live preferences in the global UP and the values in the store. The fixture builds
 * the global objects anew for each test. Most tests queue an action with the host, which runs it
 * while ShowModal has the dialog open, answers questions from its queue and collects the messages
 * in order. The others leave the dialog unshown and call LoadOptions, UpdateControls and
 * SaveOptions themselves.
 */
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoHints.h"
#include "core/widgets/TvoStatusImage.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TUF_Options.h"
#include "excel/ExcelVersionTraits.h"
#include "excel/TvoXL.h"
#include "tests/dialogs/FixedDialogsHost.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// The preferences as the registry holds them.
TvoUPValues storedPreferences()
{
    // A separate object reads the store, so a value that was changed only in the live UP does not
    // show up here.
    TvoUP stored;
    stored.ReadPreferences();
    return stored.values();
}

// Imitates a user's choice. setCurrentIndex alone does not emit activated, and that is the signal
// the dialog acts on, so it is emitted by hand even when the index stays the same.
void choose(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The text must match an item exactly, in the locale's number format. With no match findText gives
// -1, and the list is left with nothing chosen.
void chooseText(QComboBox *list, const QString &text)
{
    choose(list, list->findText(text));
}

class Options : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        // Centred positions are computed from this size later, as (1600 - width) / 2 and (1000 -
        // height) / 2.
        setWorkAreaForTests(QRect(0, 0, 1600, 1000));
        AD = std::make_unique<TvoAD>();
        // The template behind the "Auto" choice depends on the Excel version, so tests that expect
        // the .xlsx template rely on 2016 here.
        XL = std::make_unique<TvoXL>(ExcelVersions::Excel2016, true);
        UP = std::make_unique<TvoUP>();
        // A new TvoUP holds the defaults. Writing them replaces whatever an earlier test stored.
        UP->WritePreferences();
        WMs = std::make_unique<TvoWMs>();
        // Nine records, which getItems addresses as 1 to 9, not 0 to 8.
        for (int i = 0; i < 9; ++i)
            WMs->Add();
        // The hint delay is static and outlives a test, so it is set again from the fresh
        // preferences. UP must exist by now.
        TvoHints::applyPreferences();
        dialog = std::make_unique<TUF_Options>();
    }
    void TearDown() override
    {
        // The dialog goes first and the globals follow in reverse order of creation, so that
        // nothing disappears while an object built after it is still alive.
        dialog.reset();
        WMs.reset();
        UP.reset();
        XL.reset();
        AD.reset();
        setWorkAreaForTests(QRect());
    }
    // Runs the action inside the open dialog and returns ShowModal's answer. The result given here
    // is what the queued action hands back, but a button that closes the dialog itself takes
    // precedence: a click on Close gives Ok although Cancel is the default here.
    int show(std::function<void(TUF_Options &)> action, int result = ModalResult::Cancel)
    {
        host.queueDialog(dialog->objectName(), [action, result](TvoDialog &d) {
            action(static_cast<TUF_Options &>(d));
            return result;
        });
        // Must exist before ShowModal, which returns only when the dialog has closed.
        ModalWatchdog watchdog(*dialog);
        const int answer = dialog->ShowModal();
        EXPECT_FALSE(watchdog.fired);
        return answer;
    }

    // Messages pile up over all the show calls of one test, so the counts checked after a second
    // show include those of the first.
    FixedDialogsHost host;
    std::unique_ptr<TUF_Options> dialog;
};

TEST_F(Options, AStoredDelayBetweenTwoItemsShowsTheDefaultItemAndOthersRoundTrip)
{
    struct Case {
        int hintPause, hidePause;
        QString shownPause, shownHide;
        int savedPause, savedHide;
    };
    // In the first row neither 550 nor 2600 is an item, so the lists fall back to 500 and 2500,
    // and saving stores those instead. In the other rows each value is an item and comes back
    // unchanged; 0 is an ordinary item, not a sign of a missing value.
    const Case cases[] = {
        // Shown by the user's regional settings ("1.200" in Germany).
        {550, 2600, QLocale().toString(500), QLocale().toString(2500), 500, 2500},
        {1200, 2750, QLocale().toString(1200), QLocale().toString(2750), 1200, 2750},
        {0, 4250, QLocale().toString(0), QLocale().toString(4250), 0, 4250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hintPause);
        UP->setHintPause(c.hintPause);
        UP->setHintHidePause(c.hidePause);
        dialog->LoadOptions();
        EXPECT_EQ(dialog->DDL_UP_HintPause->currentText(), c.shownPause);
        EXPECT_EQ(dialog->DDL_UP_HintHidePause->currentText(), c.shownHide);
        dialog->SaveOptions();
        EXPECT_EQ(storedPreferences().HintPause, c.savedPause);
        EXPECT_EQ(storedPreferences().HintHidePause, c.savedHide);
    }
}

// On a 1600x1000 screen at a scale factor of 2 the dialog's fields need
// more room than the screen has: the dialog fits the work area, its fields
// scroll at their full size (no text cut) and its buttons stay in view.
TEST_F(Options, OnASmallWorkAreaTheFieldsScrollUncutAndTheButtonsShow)
{
    // Fixed frame and scroll bar sizes keep the outer size from depending on the desktop's style.
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 19, .menu = 19, .scrollBar = 17});
    // 1600x1000 divided by the scale factor of 2.
    const QRect area(0, 0, 800, 500);
    setWorkAreaForTests(area);
    // The fixture's dialog was built for the larger work area, so a new one is made after each
    // change of it.
    dialog = std::make_unique<TUF_Options>();
    show([&](TUF_Options &d) {
        EXPECT_TRUE(area.contains(d.outerGeometry())) << d.outerGeometry().width() << 'x' << d.outerGeometry().height();
        for (const QWidget *shown : d.findChildren<QWidget *>()) {
            const auto *label = qobject_cast<const QLabel *>(shown);
            const auto *box = qobject_cast<const QCheckBox *>(shown);
            // A widget scrolled out of view still counts as visible, so texts further down are
            // measured too. Hidden ones are skipped. A width below the size hint would mean cut
            // text.
            if ((label || box) && shown->isVisible()) {
                EXPECT_GE(shown->width(), shown->sizeHint().width()) << shown->objectName().toStdString();
            }
        }
        for (const QPushButton *button : {d.BBtn_Reset, d.BBtn_Close, d.BBtn_Cancel})
            EXPECT_TRUE(d.rect().contains(button->geometry())) << button->objectName().toStdString();
        auto *fields = d.findChild<QScrollArea *>(QStringLiteral("Scr_Options_Fields"));
        // A failed ASSERT leaves only this lambda; the test itself goes on after show and still
        // restores the metrics.
        ASSERT_TRUE(fields);
        EXPECT_TRUE(fields->verticalScrollBar()->isVisible());
        EXPECT_GT(fields->verticalScrollBar()->maximum(), 0);
    });
    // On a screen with room the fields show whole, without scroll bars.
    setWorkAreaForTests(QRect(0, 0, 1600, 1000));
    dialog = std::make_unique<TUF_Options>();
    show([](TUF_Options &d) {
        auto *fields = d.findChild<QScrollArea *>(QStringLiteral("Scr_Options_Fields"));
        ASSERT_TRUE(fields);
        EXPECT_FALSE(fields->verticalScrollBar()->isVisible());
        EXPECT_FALSE(fields->horizontalScrollBar()->isVisible());
    });
    // TearDown resets the work area but not the window metrics, so they are put back here.
    setWindowMetricsForTests({});
}

TEST_F(Options, SavingStoresWhatTheChoicesShow)
{
    // This path has to give way: choosing "Auto" fills the field with the built-in template, and
    // saving stores the text the field shows.
    UP->setDefaultTFOther(QStringLiteral("/home/me/Mine.xlsx"));
    dialog->LoadOptions();
    dialog->UpdateControls();
    choose(dialog->DDL_UP_DefaultTF, 1); // Auto, with Excel 2016: the built-in .xlsx template
    EXPECT_EQ(dialog->TB_UP_DefaultTF->text(), UP->getTemplateXlsx());
    EXPECT_TRUE(dialog->TB_UP_DefaultTF->isReadOnly());
    choose(dialog->DDL_UP_DefaultOFFolder, 3);
    dialog->TB_UP_DefaultOFFolder->setText(QStringLiteral("/home/me/out"));
    dialog->CB_UP_BackupDF->setChecked(false);
    // The box is already disabled by the line above, yet its tick can still be set by code and is
    // saved as true.
    dialog->CB_UP_IncBackup->setChecked(true);
    EXPECT_FALSE(dialog->CB_UP_IncBackup->isEnabled()); // disabled, its tick kept
    EXPECT_FALSE(dialog->Lbl_UP_IncBackup_Whose->isEnabled()); // and the words on whose setting it is with it
    dialog->SaveOptions();
    const TvoUPValues stored = storedPreferences();
    EXPECT_EQ(stored.DefaultTFDDLItemIndex, 1);
    EXPECT_EQ(stored.DefaultTFOther, UP->getTemplateXlsx());
    EXPECT_EQ(stored.DefaultOFFolderDDLItemIndex, 3);
    // Saving ends the folder with a slash: "/home/me/out" is stored as "/home/me/out/".
    EXPECT_EQ(stored.DefaultOFFolderOther, QStringLiteral("/home/me/out/"));
    EXPECT_FALSE(stored.BackupDF);
    EXPECT_TRUE(stored.IncBackup);
}

TEST_F(Options, CloseRefusesInvalidOtherPathsWithTheirMessages)
{
    // A single error is not numbered. Its message has five lines: heading, blank, error, blank,
    // closing line.
    const QStringList folderUndefined{QStringLiteral("Please correct the following error."), QString(),
                                      QStringLiteral("The Default Output File Folder is undefined."), QString(),
                                      QStringLiteral("Unable to save Options.")};
    EXPECT_EQ(show([&](TUF_Options &d) {
                  choose(d.DDL_UP_DefaultOFFolder, 3);
                  d.TB_UP_DefaultOFFolder->clear();
                  QTest::mouseClick(d.BBtn_Close, Qt::LeftButton);
                  EXPECT_TRUE(d.isVisible());
                  // The folder is still empty from the first attempt, so the second Close finds
                  // two errors. The template's comes first in the message although it was made
                  // last.
                  choose(d.DDL_UP_DefaultTF, 4);
                  d.TB_UP_DefaultTF->setText(QStringLiteral("/home/me/NoExtension"));
                  QTest::mouseClick(d.BBtn_Close, Qt::LeftButton);
                  // Close has left the dialog open both times, so the Cancel expected below is the
                  // result that show passes on, not the work of a click.
                  EXPECT_TRUE(d.isVisible());
              }),
              ModalResult::Cancel);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("OF009"));
    EXPECT_EQ(host.messages[0].lines, folderUndefined);
    EXPECT_EQ(host.messages[1].messageId, QStringLiteral("OF010"));
    const QStringList &lines = host.messages[1].lines;
    // Two errors make seven lines: the heading, a blank, "[1]" at index 2, a blank, "[2]" at index
    // 4, a blank and the closing line.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Please correct the following errors."));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("[1] ")));
    // Skips the four characters of "[1] ". The rest must be the very text that the status image
    // beside the field gives as its hint.
    EXPECT_EQ(lines[2].mid(4), hintText(dialog->Img_UP_DefaultTF));
    EXPECT_EQ(lines[4], QStringLiteral("[2] The Default Output File Folder is undefined."));
    // Index 2 is the default choice. The 3 chosen in the dialog has not reached the store.
    EXPECT_EQ(storedPreferences().DefaultOFFolderDDLItemIndex, 2); // nothing saved
}

TEST_F(Options, ThePathTypedBeforeTheWarningIsStillThereAfterIt)
{
    show([&](TUF_Options &d) {
        choose(d.DDL_UP_DefaultTF, 4);
        d.TB_UP_DefaultTF->setText(QStringLiteral("/home/me/Template.txt"));
        d.CB_UP_PurgeMRU->setChecked(true);
        QTest::mouseClick(d.BBtn_Close, Qt::LeftButton);
        // The dialog becomes active again after its own message.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&d);
        // Lets pending events run first, so that a reload set off by the activation would show in
        // the checks below.
        QCoreApplication::processEvents();
        EXPECT_EQ(d.TB_UP_DefaultTF->text(), QStringLiteral("/home/me/Template.txt"));
        EXPECT_TRUE(d.CB_UP_PurgeMRU->isChecked());
        EXPECT_EQ(d.DDL_UP_DefaultTF->currentIndex(), 4);
    });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("OF008"));
}

// Every access key of the window belongs to one control, the one whose hint
// names it: Alt+Z presses Reset Form Sizes And Positions, Alt+S ticks
// Prompt On Process.
TEST_F(Options, EachAccessKeyBelongsToOneControlAndItsHintNamesIt)
{
    host.queueAnswer(ModalResult::No); // OF001: the reset is asked for, then declined
    show([this](TUF_Options &d) {
        // Maps each access key to the first control found with it. emplace leaves an existing
        // entry alone and returns it, so a clash can name both controls.
        std::map<QString, QString> owners;
        for (const QAbstractButton *control : d.findChildren<QAbstractButton *>()) {
            // A text such as "&Save" gives "Alt+S"; one without an ampersand gives an empty key
            // and is passed over.
            const QString key = QKeySequence::mnemonic(control->text()).toString();
            if (key.isEmpty())
                continue;
            const QString name = control->objectName();
            const auto [owner, added] = owners.emplace(key, name);
            EXPECT_TRUE(added) << key.toStdString() << " belongs to " << owner->second.toStdString() << " and "
                               << name.toStdString();
            const QString hint = hintText(control);
            const qsizetype named = hint.indexOf(QStringLiteral("(Alt-"));
            if (named >= 0) {
                // "(Alt-" is five characters long, so the letter stands at named + 5: "(Alt-Z)"
                // becomes "Alt+Z". A hint that names no key is not checked.
                EXPECT_EQ(QStringLiteral("Alt+") + hint.mid(named + 5, 1), key) << name.toStdString();
            }
        }
        QApplication::setActiveWindow(&d);
        // Shortcuts reach only the active window, so the keys must wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        const bool prompted = d.CB_UP_PromptOnProcess->isChecked();
        QTest::keyClick(&d, Qt::Key_S, Qt::AltModifier); // an access key clicks its control a moment later
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.CB_UP_PromptOnProcess->isChecked() != prompted; }, 2000));
        QTest::keyClick(&d, Qt::Key_Z, Qt::AltModifier);
        // The message shows that the button was pressed. Since the queued answer is No, no second
        // message follows it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !host.messages.empty(); }, 2000));
    });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("OF001"));
}

TEST_F(Options, EscapeAfterEditsLeavesEveryPreferenceAsItWas)
{
    UP->setAutoSizeSummary(false);
    const TvoUPValues before = UP->values();
    const int delayBefore = TvoHints::showDelay();
    // Queued directly and not through show, because show would hand back Cancel by itself. With -1
    // returned, the Cancel checked below has to come from Escape.
    host.queueDialog(dialog->objectName(), [](TvoDialog &d) {
        auto &options = static_cast<TUF_Options &>(d);
        chooseText(options.DDL_UP_HintPause, QLocale().toString(1200));
        EXPECT_EQ(TvoHints::showDelay(), 1200); // applied at once
        chooseText(options.DDL_UP_HintHidePause, QLocale().toString(4000));
        options.CB_UP_ShowToolBarCaptions->setChecked(false);
        QTest::keyClick(&d, Qt::Key_Escape);
        return -1;
    });
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
    EXPECT_TRUE(UP->values() == before);
    // The new delay was already in force while the dialog was open, so cancelling must undo it as
    // well as the preferences.
    EXPECT_EQ(TvoHints::showDelay(), delayBefore);
}

TEST_F(Options, ResetThenCancelRestoresEverythingAndResetThenCloseWritesTheDefaults)
{
    UP->setPurgeMRU(true);
    UP->setAutoSizeSummary(false); // a preference not on the dialog
    UP->WritePreferences();
    const TvoUPValues before = UP->values();
    host.queueAnswer(ModalResult::Yes); // OF006
    show([](TUF_Options &d) {
        QTest::mouseClick(d.BBtn_Reset, Qt::LeftButton);
        // The defaults appear in the dialog straight after the reset, before anything is saved.
        EXPECT_FALSE(d.CB_UP_PurgeMRU->isChecked());
        QTest::mouseClick(d.BBtn_Cancel, Qt::LeftButton);
    });
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("OF006"));
    EXPECT_EQ(host.messages[1].messageId, QStringLiteral("OF007"));
    // Covers the whole set of values, including AutoSizeSummary, which has no control to restore
    // it from.
    EXPECT_TRUE(UP->values() == before);
    // A later save of the preferences writes no cancelled default.
    UP->WritePreferences();
    EXPECT_TRUE(storedPreferences() == before);

    // The second round starts from the same restored preferences and this time ends with Close.
    host.queueAnswer(ModalResult::Yes);
    EXPECT_EQ(show([](TUF_Options &d) {
                  QTest::mouseClick(d.BBtn_Reset, Qt::LeftButton);
                  QTest::mouseClick(d.BBtn_Close, Qt::LeftButton);
              }),
              ModalResult::Ok);
    // Every default; the paths stored are those the choices showed (the
    // built-in template of "Auto", the documents folder).
    TvoUP defaults;
    TvoUPValues expected = defaults.values();
    expected.DefaultTFOther = UP->getTemplateXlsx();
    expected.DefaultOFFolderOther = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/';
    EXPECT_TRUE(storedPreferences() == expected);
}

TEST_F(Options, ResettingFormSizesWritesEveryWindowsDefaultPlacement)
{
    for (int i = 1; i <= 9; ++i) {
        TvoWM &record = WMs->getItems(i);
        // Each record gets its own size, 410x310 for the first up to 490x390 for the ninth, so
        // that a mix-up between records would show.
        record.setDefaultWidth(400 + i * 10);
        record.setDefaultHeight(300 + i * 10);
        record.setDefaultSplitterLeft(180);
        // The current placement differs from the default in each field, so a field left out of the
        // reset would be noticed.
        record.setLeft(7);
        record.setTop(9);
        record.setWidth(900);
        record.setHeight(700);
        record.setWindowSize(1);
    }
    // Stores the moved placement, so that the values read back below can only be right if the
    // reset wrote them.
    WMs->SaveAll();
    host.queueAnswer(ModalResult::Yes); // OF001
    show([](TUF_Options &d) { QTest::mouseClick(d.BBtn_UP_ResetSizePosition, Qt::LeftButton); });
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("OF001"));
    EXPECT_EQ(host.messages[1].messageId, QStringLiteral("OF002"));
    // The panel takes the default splitter position set above.
    EXPECT_EQ(host.panelWidth, 180);
    EXPECT_EQ(host.mainWindowResets, 1) << "the main window is moved, not its record alone";

    TvoWMs stored;
    for (int i = 0; i < 9; ++i)
        stored.Add();
    // Comes after the nine Adds, so that there are records to load into.
    stored.LoadAll();
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const TvoWM &record = stored.getItems(i);
        EXPECT_EQ(record.Width, 400 + i * 10);
        EXPECT_EQ(record.Height, 300 + i * 10);
        // Centred in the work area: record 1 is 410x310, which gives Left 595 and Top 345; record
        // 9 is 490x390, which gives 555 and 305.
        EXPECT_EQ(record.Left, (1600 - record.Width) / 2);
        EXPECT_EQ(record.Top, (1000 - record.Height) / 2);
        EXPECT_EQ(record.WindowSize, 0);
        // Set for records 2 to 9 and clear for record 1.
        EXPECT_EQ(record.FormPositionReset, i != 1);
    }
}

TEST_F(Options, ResetFormSizesStaysResetWhenTheDialogIsCancelled)
{
    // Resetting the form sizes also turns these two preferences back on. Unlike the reset of the
    // options, this one is final, so Cancel must not bring the false values back.
    UP->setAutoSizeSummary(false);
    UP->setAutoAlignBrowseFld(false);
    UP->WritePreferences();
    host.queueAnswer(ModalResult::Yes); // OF001
    EXPECT_EQ(show([](TUF_Options &d) { QTest::mouseClick(d.BBtn_UP_ResetSizePosition, Qt::LeftButton); }),
              ModalResult::Cancel);
    // In memory and on disk alike, and the next save keeps it so.
    EXPECT_TRUE(UP->AutoSizeSummary);
    EXPECT_TRUE(UP->AutoAlignBrowseFld);
    EXPECT_TRUE(storedPreferences().AutoSizeSummary);
    // Would write false again if Cancel had put the old values back into the live object.
    UP->WritePreferences();
    EXPECT_TRUE(storedPreferences().AutoSizeSummary);
    EXPECT_TRUE(storedPreferences().AutoAlignBrowseFld);
}

TEST_F(Options, ReassociatingAsksThenReports)
{
    // The desktop's registration goes to a data folder of the test's own.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    host.queueAnswer(ModalResult::No);
    show([](TUF_Options &d) { QTest::mouseClick(d.BBtn_UP_ReAssoc, Qt::LeftButton); });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("OF003"));

    host.queueAnswer(ModalResult::Yes);
    show([](TUF_Options &d) { QTest::mouseClick(d.BBtn_UP_ReAssoc, Qt::LeftButton); });
    // One question from the first round, then the question again and the report: three in all,
    // with the report at index 2.
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[2].messageId, QStringLiteral("OF004"));
    // The variable applies to the whole process, and the temporary folder is deleted when this
    // test ends, so later tests must not be left pointing to it.
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(Options, TheDesktopAndDocumentsChoicesShowTheUsersFolders)
{
    dialog->LoadOptions();
    dialog->UpdateControls();
    choose(dialog->DDL_UP_DefaultOFFolder, 1);
    // writableLocation gives the folder without a closing slash; the field shows it with one.
    EXPECT_EQ(dialog->TB_UP_DefaultOFFolder->text(),
              QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + u'/');
    choose(dialog->DDL_UP_DefaultOFFolder, 2);
    EXPECT_EQ(dialog->TB_UP_DefaultOFFolder->text(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/');
    EXPECT_TRUE(dialog->TB_UP_DefaultOFFolder->isReadOnly());
}

} // namespace

namespace {

// The lists' handlers answer the user's choices only: loading the lists
// (the program setting their items) neither applies a hint delay nor
// refills the path fields.
TEST_F(Options, LoadingTheListsActsOnNothing)
{
    // Differs from the 1500 set below, so a delay applied during loading would be seen.
    TvoHints::setShowDelay(700);
    UP->setHintPause(1500);
    UP->setDefaultTFDDLItemIndex(4);
    UP->setDefaultTFOther(QStringLiteral("/home/me/Stored.xlsx"));
    // LoadOptions itself must replace this text with the stored path.
    dialog->TB_UP_DefaultTF->setText(QStringLiteral("/home/me/Typed.xlsx"));
    dialog->LoadOptions();
    EXPECT_EQ(TvoHints::showDelay(), 700);
    EXPECT_EQ(dialog->DDL_UP_HintPause->currentText(), QLocale().toString(1500));
    EXPECT_EQ(dialog->TB_UP_DefaultTF->text(), QStringLiteral("/home/me/Stored.xlsx"));
    dialog->DDL_UP_DefaultTF->setCurrentIndex(0); // the program's change
    EXPECT_EQ(dialog->TB_UP_DefaultTF->text(), QStringLiteral("/home/me/Stored.xlsx"));
    // The index is already 0, so only the activated signal makes a difference here, and it empties
    // the field.
    choose(dialog->DDL_UP_DefaultTF, 0); // the user's
    EXPECT_TRUE(dialog->TB_UP_DefaultTF->text().isEmpty());
}

} // namespace
