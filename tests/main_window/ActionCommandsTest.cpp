/*
 * Exercises the main window's commands by pressing its real buttons and menu actions, then
 * checking what was run, shown and stored. The engine is replaced by a counting double, while
 * messages, dialogs and document openings arrive at the recording host, which replies with what a
 * test queued beforehand; so answers must be queued before the press. The configuration-error list
 * runs its own loop, and a polling timer closes it. Definitions, preferences and the Office
 * objects live in globals such as SDs, UP and XL, so the fixtures put up a known state first and
 * clear theirs away afterwards. Two further fixtures do the same for the help documents, one on
 * stub files and one on the built ones.
 */
#include "tests/main_window/MainWindowTestSupport.h"

#include "base/DaySerial.h"
#include "base/Errors.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "config/widgets/TUF_CfgErr.h"
#include "controls/TvoGrid.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "core/widgets/TvoHints.h"
#include "core/widgets/TvoStatusImage.h"
#include "dialogs/TUF_Options.h"
#include "dialogs/TUF_PreviewDSF.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "dialogs/TUF_PreviewDate.h"
#include "main_window/ActionCommands.h"
#include "main_window/DataSourceFilterTab.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

#include <sys/stat.h>

namespace {

// The engine double: counts the runs, notes what the window looked like
// during them and answers as told.
class RecordingRuns final : public DefinitionRuns {
public:
    // The counter goes in by reference, so one helper serves the four kinds of run and each keeps
    // its own tally.
    bool preview(int index) override { return run(previews, index); }
    bool process(int index) override { return run(processes, index); }
    bool datePreview(int index) override
    {
        const bool succeeded = run(datePreviews, index);
        // As the engine does: results current until something changes.
        SDs->setPreviewDateLoaded(succeeded);
        return succeeded;
    }
    bool filterPreview(int index, bool excelSource) override
    {
        // Noted before the run, so the flag is recorded even when the run throws.
        excelFilterPreview = excelSource;
        const bool succeeded = run(filterPreviews, index);
        SDs->setPreviewDSFLoaded(succeeded);
        return succeeded;
    }

    // These count attempts, failed ones included. They start from zero for each test, because the
    // double is a member of the fixture and is built anew with it.
    int previews = 0, processes = 0, datePreviews = 0, filterPreviews = 0;
    bool excelFilterPreview = false;
    bool answer = true;
    // Wins over answer: when it is set the run throws and answer is not read.
    bool fail = false;
    // Called in the middle of a run, the one moment at which a test can see the window's busy
    // state. Empty by default, and then skipped.
    std::function<void()> during;

private:
    // The order matters: the run is counted first, then during looks at the window, and only then
    // may it throw. A run that raises has therefore been counted and observed like a successful
    // one.
    bool run(int &count, int index)
    {
        ++count;
        // A command has to hand over the index of the active definition. A mismatch fails the
        // test, but the run goes on.
        EXPECT_EQ(index, SDs->ActiveSD());
        if (during)
            during();
        if (fail)
            throw TvoError(QStringLiteral("The workbook server stopped."));
        return answer;
    }
};

// Gives each test a window on the sample data file, with the engine double installed and the
// error-list closer armed. The active definition is the sample's Excel one, which validates
// without errors until a test spoils it.
class ActionCommands : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow({sampleDataFile()});
        window->FormActivate();
        // A fatal failure here ends SetUp and the test body is not run, though TearDown still is.
        // Definitions are counted from 1, so one entry is enough for getItems(1).
        ASSERT_GE(SDs->Count(), 1);
        // The sample's Excel definition on the source tree's files, its
        // output in the test's folder.
        TvoSCF &files = *SDs->getItems(1)->SCF;
        // The paths set below are the Excel ones, so they would say nothing about a definition
        // with another kind of source.
        ASSERT_EQ(files.DataSourceType, TvoSCF::DataSourceXL);
        files.setDSF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
        files.setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
        files.setOF_DrivePathFilenameExtnXL(path(QStringLiteral("Out.xlsx")));
        // The paths were written straight into the definition, behind the tabs' backs. The reload
        // makes the fields show them before a test presses anything.
        window->RefreshTabs();
        // Clears the mark after the set-up's own edits, so that a test which finds Modified set
        // knows its command did it.
        DF->setModified(false);
        // Tests compare the whole message list, so whatever was said while the window opened must
        // be gone.
        host.messages.clear();
        // An error list nobody expected is closed too, and counted.
        closeErrorListWhenShown();
    }
    void TearDown() override
    {
        // Stopped first, so that no tick looks for an error list while the window is being taken
        // down.
        m_closer.stop();
        // Tests put their own objects into these globals. Left there, they would decide which
        // Office programs the next test finds.
        OCP.reset();
        XL.reset();
        MP.reset();
        // DF can be null if SetUp stopped early. Otherwise the test's edits are dropped here, so
        // the base fixture takes the window down with nothing marked as changed.
        if (DF)
            DF->setModified(false);
        MainWindowTest::TearDown();
    }

    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    // Keeps the order of showing. Comparing the whole list therefore also proves that no other
    // message came up.
    QStringList messageIds() const
    {
        QStringList ids;
        for (const StdDlgMessage &message : host.messages)
            ids << message.messageId;
        return ids;
    }
    // With both questions off, a press goes on without asking, and a test need not queue an
    // answer.
    void promptsOff()
    {
        UP->setPromptOnPreview(false);
        UP->setPromptOnProcess(false);
    }

    // The configuration-error list is a window of its own with its own loop:
    // this plays the user who reads it (whileShown) and closes it.
    void closeErrorListWhenShown(std::function<void()> whileShown = {})
    {
        // Drops the handler of an earlier call. Otherwise both would be connected, and the older
        // whileShown would run as well, possibly on locals of a scope that has ended.
        m_closer.disconnect();
        // The list blocks the click that opened it, but its own loop still delivers timer events,
        // so a short interval closes it soon after it appears.
        m_closer.setInterval(10);
        QObject::connect(&m_closer, &QTimer::timeout, [this, whileShown] {
            // The list does not come through the host, so it has to be found among the
            // application's windows. A tick that finds none visible does nothing and the timer
            // goes on.
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *list = dynamic_cast<TUF_CfgErr *>(widget); list && list->isVisible()) {
                    // Stopped before whileShown runs, since events handled there could bring
                    // another tick that counts the same list twice. One call thus serves one
                    // showing: a test that expects a second list must call again.
                    m_closer.stop();
                    ++errorListShowings;
                    // Read before whileShown, which may change the definition behind the list.
                    errorListRows = list->rowCount();
                    if (whileShown)
                        whileShown();
                    list->done(ModalResult::Close);
                    return;
                }
        });
        m_closer.start();
    }

    // Declared before the installer, which is given a reference to it. Members are destroyed in
    // reverse order, so the double outlives the installer.
    RecordingRuns runs;
    DefinitionRunsInstaller installed{runs};
    // Adds up over the whole test. Calling closeErrorListWhenShown again does not reset it.
    int errorListShowings = 0;
    int errorListRows = 0;

private:
    QTimer m_closer;
};

TEST_F(ActionCommands, ValidateOfACleanDefinitionSaysItIsReady)
{
    closeErrorListWhenShown();
    button("BBtn_Validate")->click();
    // If a list does appear, the text of its first error is printed with the failure.
    EXPECT_EQ(errorListShowings, 0) << DV->getCfgErrDetails(1).toStdString();
    ASSERT_EQ(messageIds(), QStringList{QStringLiteral("MF023")});
    // The blank second line is part of the layout: other messages are laid out so too, and tests
    // read their detail from index 2.
    EXPECT_EQ(host.messages[0].lines,
              (QStringList{QStringLiteral("No errors were found in the selected ZAV Definition."), QString(),
                           QStringLiteral("The selected ZAV Definition is ready for processing.")}));
    EXPECT_EQ(host.messages[0].kind, sdkInformation);
}

TEST_F(ActionCommands, ValidateWithErrorsListsThemThenReloadsTheTab)
{
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(path(QStringLiteral("Gone.xlsx")));
    // A jump from the list changes what the tab must show afterwards.
    closeErrorListWhenShown([] { SDs->activeItem()->PD->setProjectTitle(QStringLiteral("Changed While Listed")); });
    button("BBtn_Validate")->click();
    EXPECT_EQ(errorListShowings, 1);
    EXPECT_GE(errorListRows, 1);
    EXPECT_FALSE(messageIds().contains(QStringLiteral("MF023")));
    // The title was changed in the definition and not in the field, so the field can show it only
    // if the tab was loaded again after the list closed.
    EXPECT_EQ(edit("TB_PD_ProjectTitle")->text(), QStringLiteral("Changed While Listed"));
}

// An output path that names a named pipe or a folder is no output Process
// could write: Validate lists it as what it is, rather than calling the
// definition ready, and the output's marks on both tabs say the same.
TEST_F(ActionCommands, ValidateNamesAnOutputThatIsNoFileAndItsMarksTurnRed)
{
    // Both names end in .xlsx, so the extension gives no cause for complaint and the kind of file
    // is the one thing wrong.
    const QString pipe = path(QStringLiteral("Pipe.xlsx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = path(QStringLiteral("Folder.xlsx"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const auto &[output, kind] : {std::pair{pipe, QStringLiteral("a named pipe")}, std::pair{folder, QStringLiteral("a folder")}}) {
        SCOPED_TRACE(output.toStdString());
        const QString said = QStringLiteral("The Output File is %1, not a file.").arg(kind);
        // Written into the definition directly, so the reload on the next line is needed for the
        // marks to be worked out anew.
        SDs->getItems(1)->SCF->setOF_DrivePathFilenameExtnXL(output);
        window->RefreshTabs();
        host.messages.clear();
        // Two outputs are tried in one test. Without the reset the second pass would count 2
        // showings where 1 is expected.
        errorListShowings = 0;
        QStringList listed;
        closeErrorListWhenShown([&listed] {
            // The errors are counted from 1 up to and including CfgErrCount. They are copied while
            // the list is open, which is the moment the user would read them.
            for (int i = 1; i <= DV->CfgErrCount; ++i)
                listed << DV->getCfgErrDetails(i);
        });
        button("BBtn_Validate")->click();
        EXPECT_EQ(errorListShowings, 1);
        // Equality with a one-entry list: the output is reported once, and nothing else in the
        // definition is at fault.
        EXPECT_EQ(listed, QStringList{said});
        EXPECT_FALSE(messageIds().contains(QStringLiteral("MF023")));
        for (const auto &[tab, mark] : {std::pair{0, "Img_PD_OF_DrivePathFileNameExtn"}, std::pair{1, "Img_SCF_OF_DrivePathFileNameExtn"}}) {
            SCOPED_TRACE(mark);
            // The page is brought to the front before its mark is read, as a user would see it.
            child<QTabWidget>("PC_Main")->setCurrentIndex(tab);
            const auto *image = child<TvoStatusImage>(mark);
            EXPECT_EQ(image->Tag(), TvoStatusImage::TagError);
            EXPECT_EQ(image->property("tvoHint").toString(), said);
        }
    }
}

// The tutorial's mistake: the Task Worksheet emptied, Validate, a double
// click on the error's line, the list closed with Escape, and the worksheet
// typed back: the keys reach the field the double click went to.
TEST_F(ActionCommands, TheErrorsDoubleClickedFieldTakesTheKeysOnceTheListCloses)
{
    // Keyboard focus is given only to the active window, so the test can't go on before the window
    // system has granted it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    SDs->getItems(1)->SCF->setDSF_TaskWS(QString());
    window->RefreshTabs();
    QLineEdit *field = edit("TB_SCF_DSF_TaskWS");
    // Filled in while the list is open and checked after it has closed. The starting values are
    // the failing ones, so a callback that ends early shows up.
    bool listKeptTheKeys = false;
    QWidget *focusInTheMainWindow = nullptr;
    closeErrorListWhenShown([&] {
        TUF_CfgErr *list = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<TUF_CfgErr *>(widget); found && found->isVisible())
                list = found;
        auto *rows = list->findChild<QListWidget *>(QStringLiteral("LB_CfgErr"));
        // A fatal assertion inside a lambda leaves the lambda only. The list is still closed
        // afterwards, and the checks below then fail on the starting values.
        ASSERT_TRUE(rows && rows->count() >= 1);
        rows->setCurrentRow(0);
        // Sends the signal a real double click would cause, without depending on where the row
        // lies on the screen.
        emit rows->itemDoubleClicked(rows->item(0));
        listKeptTheKeys = list->focusWidget() == rows;
        // A window remembers its own focus widget even while another window is active. That is how
        // the field can be chosen already while the list still takes the keys.
        focusInTheMainWindow = window->focusWidget();
    });
    button("BBtn_Validate")->click();
    ASSERT_EQ(errorListShowings, 1);
    EXPECT_EQ(window->activeTab(), 1) << "the S Curve Files tab";
    EXPECT_TRUE(listKeptTheKeys) << "the list keeps the keys while it is open";
    EXPECT_EQ(focusInTheMainWindow, field);
    // The window system activates the main window again once the list has
    // closed; the activation gives the keys to the page control, not here.
    window->FormActivate();
    // Activation is delivered through the event loop, so focus may arrive later. The wait polls
    // until it does or the time runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    // The keys go to whichever widget has the focus, not to the field by name. If focus went
    // astray, the text would land elsewhere and the last check would fail.
    if (QWidget *keys = QApplication::focusWidget())
        QTest::keyClicks(keys, QStringLiteral("Task_Table1"));
    EXPECT_EQ(field->text(), QStringLiteral("Task_Table1"));
}

// A command pressed from the keyboard leaves the keys with its button once
// its windows have closed: Validate after its message, the previews after
// their windows (and the run in the busy bracket, which disables the
// window), not on the tab bar.
TEST_F(ActionCommands, TheKeysGoBackToThePressedButtonAfterTheCommandsWindows)
{
    promptsOff();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    host.queueDialog(QStringLiteral("UF_PreviewDate"), [](TvoDialog &) { return ModalResult::Ok; });
    const struct {
        int tab;
        const char *button;
    } cases[] = {{0, "BBtn_Validate"}, {0, "BBtn_PD_PreviewCOD"}, {2, "BBtn_SCO_PreviewCOD"}, {0, "BBtn_Preview"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        child<QTabWidget>("PC_Main")->setCurrentIndex(c.tab);
        // The double marks the results current after a run. Without this the second date preview
        // would show the cached ones and skip the run that disables the window, which is the case
        // under test.
        SDs->setPreviewDateLoaded(false);
        host.messages.clear();
        host.shownDialogs.clear();
        QPushButton *pressed = button(c.button);
        ASSERT_TRUE(pressed && pressed->isEnabled());
        pressed->setFocus();
        // Space presses the focused button, as a keyboard user would, and the handler runs before
        // this returns.
        QTest::keyClick(pressed, Qt::Key_Space);
        // Validate ends in one message and each preview in one dialog, so the sum is 1 in all four
        // cases.
        EXPECT_EQ(host.messages.size() + static_cast<size_t>(host.shownDialogs.size()), 1u);
        // Asks the window for its own focus widget, which holds even if the window is not the
        // active one at this moment.
        const QWidget *keys = window->focusWidget();
        EXPECT_EQ(keys, pressed) << (keys ? keys->objectName().toStdString() : "no control");
    }
    EXPECT_EQ(errorListShowings, 0);
}

// A button pressed by its letter takes the keys as a click does, and Return
// and Space press the button that has them: Alt+I runs Validate, and each
// of Return and Space after its message runs it again.
TEST_F(ActionCommands, AButtonPressedByItsLetterKeepsTheKeysAndReturnPressesItAgain)
{
    promptsOff();
    TvoHints::applyPreferences(); // the application's style and keys, as start-up sets them
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    child<QTabWidget>("PC_Main")->setCurrentIndex(0);
    // Focus starts away from the button, so finding it there later is the work of the letter.
    child<QTabWidget>("PC_Main")->setFocus();
    host.messages.clear();
    QPushButton *validate = button("BBtn_Validate");
    // Sent to the window and not to the button: the shortcut has to find its own way.
    QTest::keyClick(window.get(), Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.messages.size() == 1; }, 5000));
    EXPECT_EQ(window->focusWidget(), validate)
        << (window->focusWidget() ? window->focusWidget()->objectName().toStdString() : "no control");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        // The messages are not cleared between keys, so the count goes from 1 to 2 with Return and
        // from 2 to 3 with Space.
        const size_t before = host.messages.size();
        QWidget *keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr);
        // Goes to the widget that has the focus. If the first press had left it on the tab bar, no
        // further message would come.
        QTest::keyClick(keys, key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.messages.size() == before + 1; }, 5000)) << key;
        EXPECT_EQ(window->focusWidget(), validate);
    }
}

TEST_F(ActionCommands, PreviewAndProcessAskAsThePreferenceSaysAndKeepTheTickedBox)
{
    // One press of one command. process picks the button, prompt is the preference beforehand,
    // ticked the box in the question and answer the reply. runs and promptAfter say what must
    // follow.
    struct Case {
        bool process;
        bool prompt;
        bool ticked;
        int answer;
        bool runs;
        bool promptAfter;
    };
    // The box counts whatever the answer is. In the fourth row the user ticks it and says No:
    // nothing runs, yet the preference goes from on to off. The rows without a prompt carry answer
    // 0, which is not queued.
    const Case cases[] = {
        {false, true, false, ModalResult::Yes, true, true},  {false, true, true, ModalResult::Yes, true, false},
        {false, true, false, ModalResult::No, false, true},  {false, true, true, ModalResult::No, false, false},
        {false, false, false, 0, true, false},               {true, true, false, ModalResult::Yes, true, true},
        {true, true, true, ModalResult::Yes, true, false},   {true, true, false, ModalResult::No, false, true},
        {true, true, true, ModalResult::No, false, false},   {true, false, false, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.process ? "Process" : "Preview") << " prompt " << c.prompt << " ticked "
                                        << c.ticked << " answer " << c.answer);
        host.messages.clear();
        UP->setPromptOnPreview(c.prompt);
        UP->setPromptOnProcess(c.prompt);
        // Queued only where a question is expected, since an answer nobody takes would be left for
        // a later row.
        if (c.prompt)
            host.queueAnswer(c.answer, c.ticked);
        // The double's counters run on through the table, so each row is judged by the difference:
        // 1 for a run, 0 for none.
        const int before = c.process ? runs.processes : runs.previews;
        button(c.process ? "BBtn_Process" : "BBtn_Preview")->click();
        EXPECT_EQ((c.process ? runs.processes : runs.previews) - before, c.runs ? 1 : 0);
        EXPECT_EQ(c.process ? bool(UP->PromptOnProcess) : bool(UP->PromptOnPreview), c.promptAfter);
        // Checks both directions: the question appears when the preference is on and stays away
        // when it is off.
        EXPECT_EQ(messageIds().contains(QLatin1String(c.process ? "MF025" : "MF024")), c.prompt);
        if (c.prompt) {
            const StdDlgMessage &question = host.messages.front();
            EXPECT_EQ(question.lines.value(2), SDs->activeItem()->getDescription());
            EXPECT_EQ(question.escapeResult(), ModalResult::No) << "Escape and the title bar answer No";
        }
    }
}

TEST_F(ActionCommands, PreviewValidatesTheDataSourceOnly)
{
    promptsOff();
    // An output file that is not a full path.
    SDs->getItems(1)->SCF->setOF_DrivePathFilenameExtnXL(QStringLiteral("Out.xlsx"));
    // Armed although no list is expected. Should one appear, it is closed and counted, and the
    // test fails instead of hanging.
    closeErrorListWhenShown();
    button("BBtn_Preview")->click();
    EXPECT_EQ(runs.previews, 1);
    EXPECT_EQ(errorListShowings, 0);

    closeErrorListWhenShown();
    // The same definition that Preview accepted is now stopped: Process checks the output too,
    // lists the error and does not start the engine.
    button("BBtn_Process")->click();
    EXPECT_EQ(runs.processes, 0);
    EXPECT_EQ(errorListShowings, 1);
}

TEST_F(ActionCommands, RunsInsideTheBusyBracketWithTheWindowDisabledThenShowTheSummary)
{
    promptsOff();
    // Each starts at the opposite of the value expected during the run, so a run that never
    // reached the callback would fail the checks.
    bool busy = false, enabled = true, dropsAccepted = true;
    runs.during = [&] {
        busy = window->isBusy();
        enabled = window->isEnabled();
        dropsAccepted = window->acceptDrops();
    };
    button("BBtn_Process")->click();
    EXPECT_EQ(runs.processes, 1);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(dropsAccepted);
    // The same three properties again, now after the command: the bracket must have put each of
    // them back.
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->acceptDrops());
    EXPECT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_Summary")});

    // A run that failed or was cancelled has been reported by the engine:
    // nothing more shows.
    runs.answer = false;
    host.shownDialogs.clear();
    button("BBtn_Preview")->click();
    EXPECT_EQ(runs.previews, 1);
    EXPECT_TRUE(host.shownDialogs.isEmpty());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ActionCommands, BracketClosesAfterARunThatRaised)
{
    promptsOff();
    // The double throws out of the engine call, so the command has to catch the error, report it
    // and still close the bracket.
    runs.fail = true;
    button("BBtn_Preview")->click();
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(window->acceptDrops());
    ASSERT_EQ(messageIds(), QStringList{QStringLiteral("UP002")});
    // The lines are joined because the error's text may stand on any of them.
    EXPECT_TRUE(host.messages[0].lines.join(u'\n').contains(QStringLiteral("The workbook server stopped.")));
    EXPECT_TRUE(host.shownDialogs.isEmpty());
}

TEST_F(ActionCommands, Excel2003WithoutThePackAsksOnceForAnXlsxSourceAndAnXlsTemplate)
{
    promptsOff();
    XL = std::make_unique<TvoXL>(3);
    OCP = std::make_unique<TvoOCP>();
    // A preview reads only the data source, so the template need not exist.
    SDs->getItems(1)->SCF->setTF_DrivePathFilenameExtnXL(path(QStringLiteral("Template.xls")));
    host.queueAnswer(ModalResult::Yes); // Continue
    button("BBtn_Preview")->click();
    // Comparing the whole list shows that the question came once, for the data source that line
    // index 2 names. The .xls template brings no question of its own.
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UOCP002")});
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0].lines.value(2), SDs->getItems(1)->SCF->getDSF_DrivePathFilenameExtnXL());
    EXPECT_EQ(runs.previews, 1);

    host.messages.clear();
    host.queueAnswer(ModalResult::Cancel);
    button("BBtn_Preview")->click();
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("UOCP002")});
    // Still 1 from the first half: Cancel ended the command before the engine was called.
    EXPECT_EQ(runs.previews, 1);
}

TEST_F(ActionCommands, TheOfficeProgramOfTheDataSourceMustBeThere)
{
    promptsOff();
    // No Excel: the Excel definition stops with XL001.
    XL = std::make_unique<TvoXL>(0);
    closeErrorListWhenShown();
    button("BBtn_Preview")->click();
    // The missing program is told in a message of its own and not as an entry in the error list.
    EXPECT_EQ(errorListShowings, 0);
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("XL001")});
    EXPECT_EQ(runs.previews, 0);

    // The Microsoft Project definition asks for Microsoft Project, which
    // this machine lacks, and not for Excel.
    MP = std::make_unique<TvoMP>();
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();
    ASSERT_GE(SDs->Count(), 2);
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml"));
    // The list's rows count from 0 and the definitions from 1, so row 1 selects definition 2,
    // whose path was set just before.
    window->LB_SDsClick(1);
    ASSERT_EQ(SDs->getItems(2)->SCF->DataSourceType, TvoSCF::DataSourceMP);
    host.messages.clear();
    closeErrorListWhenShown();
    button("BBtn_Preview")->click();
    EXPECT_EQ(errorListShowings, 0) << DV->getCfgErrFld(1).toStdString() << ": " << DV->getCfgErrDetails(1).toStdString();
    EXPECT_EQ(messageIds(), QStringList{QStringLiteral("MP001")});
    EXPECT_EQ(runs.previews, 0);
}

TEST_F(ActionCommands, OptionsClosedWithOkDropsEveryCachedFieldList)
{
    // Gives every definition a cache that looks loaded, since no real field list is read in this
    // test.
    for (int i = 1; i <= SDs->Count(); ++i) {
        SDs->getItems(i)->setFL_Count(2);
        SDs->getItems(i)->setFL_Loaded(true);
    }
    host.queueDialogResult(QStringLiteral("UF_Options"), ModalResult::Cancel);
    child<QAction>("MI_Tools_Options")->trigger();
    EXPECT_TRUE(SDs->getItems(1)->FL_Loaded) << "Cancel keeps the caches";

    host.queueDialog(QStringLiteral("UF_Options"), [](TvoDialog &dialog) {
        // Presses the dialog's real button, so the result comes from the dialog's own handling and
        // not from a value queued by the test.
        static_cast<TUF_Options &>(dialog).BBtn_Close->click();
        return ModalResult::Cancel; // not reached: Close ends the showing with OK
    });
    child<QAction>("MI_Tools_Options")->trigger();
    for (int i = 1; i <= SDs->Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(SDs->getItems(i)->FL_Loaded);
        // The count must go with the flag, or a stale number of fields would remain beside a cache
        // marked as not loaded.
        EXPECT_EQ(SDs->getItems(i)->FL_Count(), 0);
    }
    EXPECT_FALSE(window->isBusy());
}

TEST_F(ActionCommands, DatePreviewShowsCachedResultsUntilRefreshAndOkTakesTheDate)
{
    // A reference to the live definition, so the checks below see what the command wrote. The
    // totals to follow are runs 1, 1, 2, 2 and dialogs 1, 2, 4, 5.
    TvoSD &definition = *SDs->activeItem();
    const double startDate = definition.SCO->CutOffDate;
    const QString name = QStringLiteral("UF_PreviewDate");

    // First press: a run, then the dialog; Cancel leaves the date.
    window->ProcessDatePreview();
    EXPECT_EQ(runs.datePreviews, 1);
    EXPECT_EQ(host.shownDialogs, QStringList{name});
    EXPECT_EQ(definition.SCO->CutOffDate, startDate);
    EXPECT_FALSE(DF->Modified);

    // Second press: the results are still current.
    window->ProcessDatePreview();
    EXPECT_EQ(runs.datePreviews, 1);
    EXPECT_EQ(host.shownDialogs.size(), 2);

    // Refresh runs again and shows the dialog again.
    host.queueDialog(name, [](TvoDialog &dialog) {
        // The dialog's own handler is called first and Retry returned after it, the result that
        // sends the command round again.
        static_cast<TUF_PreviewDate &>(dialog).BBtn_RefreshClick();
        return ModalResult::Retry;
    });
    window->ProcessDatePreview();
    EXPECT_EQ(runs.datePreviews, 2);
    // Two showings before, then the one that was refreshed and the one after the new run, which
    // has no queued reply and ends the command: 2 + 2 = 4.
    EXPECT_EQ(host.shownDialogs.size(), 4);

    // OK writes the chosen date into the definition and both pickers.
    const QDate chosen(2024, 3, 1);
    host.queueDialog(name, [chosen](TvoDialog &dialog) {
        static_cast<TUF_PreviewDate &>(dialog).DTP_CutOffDate->setDate(chosen);
        return ModalResult::Ok;
    });
    window->ProcessDatePreview();
    // The refresh left the results current, so taking a date needs no further run.
    EXPECT_EQ(runs.datePreviews, 2);
    // The definition stores the date as a day serial number, so the chosen date is converted
    // before comparing.
    EXPECT_EQ(definition.SCO->CutOffDate, DaySerial::fromDate(chosen));
    for (const char *picker : {"DTP_PD_CutOffDate", "DTP_SCO_CutOffDate"})
        EXPECT_EQ(child<QDateEdit>(picker)->date(), chosen) << picker;
    EXPECT_TRUE(DF->Modified);
    EXPECT_FALSE(window->isBusy());
}

TEST_F(ActionCommands, AFailedDatePreviewShowsNoDialog)
{
    runs.answer = false;
    window->ProcessDatePreview();
    EXPECT_EQ(runs.datePreviews, 1);
    EXPECT_TRUE(host.shownDialogs.isEmpty());
}

TEST_F(ActionCommands, DatePreviewOfAMissingDataSourceStopsAtItsCheck)
{
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(path(QStringLiteral("Gone.xlsx")));
    window->ProcessDatePreview();
    EXPECT_EQ(runs.datePreviews, 0);
    // The check reports the missing file once and the command ends there, before the engine or the
    // dialog.
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(host.shownDialogs.isEmpty());
}

TEST_F(ActionCommands, FilterPreviewRunsAgainOnRefreshAndEndsOnClose)
{
    const QString name = QStringLiteral("UF_PreviewDSF");
    // One reply is queued for two showings. The first asks for a refresh, the second has no queued
    // reply and closes, which gives 2 runs and 2 showings.
    host.queueDialog(name, [](TvoDialog &window) {
        static_cast<TUF_PreviewDSF &>(window).BBtn_RefreshClick();
        return ModalResult::Retry;
    });
    window->ProcessDSFPreview();
    EXPECT_EQ(runs.filterPreviews, 2);
    EXPECT_TRUE(runs.excelFilterPreview);
    EXPECT_EQ(host.shownDialogs, (QStringList{name, name}));
}

// The Preview buttons on the tabs run the window's previews: the two cut-off
// date buttons the date preview, the filter tab's the filter preview, which
// first closes up the filter grid, so an incomplete row is not stored.
TEST_F(ActionCommands, TheTabsPreviewButtonsRunTheWindowsPreviews)
{
    const struct {
        int tab;
        const char *button;
    } datePreviews[] = {{0, "BBtn_PD_PreviewCOD"}, {2, "BBtn_SCO_PreviewCOD"}};
    for (const auto &c : datePreviews) {
        SCOPED_TRACE(c.button);
        child<QTabWidget>("PC_Main")->setCurrentIndex(c.tab);
        // Results still marked current would be shown without a run, and the count below would
        // stay where it was.
        SDs->setPreviewDateLoaded(false);
        const int before = runs.datePreviews;
        host.shownDialogs.clear();
        QPushButton *preview = button(c.button);
        ASSERT_TRUE(preview && preview->isEnabled());
        QTest::mouseClick(preview, Qt::LeftButton);
        EXPECT_EQ(runs.datePreviews, before + 1);
        EXPECT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_PreviewDate")});
    }

    child<QTabWidget>("PC_Main")->setCurrentIndex(4);
    // The button is a toggle, so it is clicked only when it is off. A click while it is on would
    // switch the filter off.
    if (!button("SBtn_DSF_Enable")->isChecked())
        button("SBtn_DSF_Enable")->click();
    TvoGrid *grid = child<TvoGrid>("SG_DSF");
    ASSERT_TRUE(grid);
    // Row 1 complete, row 2 with a field and no operator.
    auto *filterTab = static_cast<DataSourceFilterTab *>(window->tab(4));
    // Cells are addressed by column and then row: here column 2 holds the field, 4 the operator
    // and 5 the value.
    grid->setCells(2, 1, QStringLiteral("B"));
    grid->setCells(4, 1, QStringLiteral("Equals"));
    // The drop-down cell keeps the index of its choice besides the text, so both are set. The
    // index is looked up and not written as a number.
    grid->setCellDDLItemIndex(4, 1, filterTab->operatorDropDown()->findText(QStringLiteral("Equals")));
    grid->setCells(5, 1, QStringLiteral("x"));
    grid->setCells(2, 2, QStringLiteral("A"));
    host.shownDialogs.clear();
    QTest::mouseClick(button("BBtn_DSF_Preview"), Qt::LeftButton);
    EXPECT_EQ(runs.filterPreviews, 1);
    EXPECT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_PreviewDSF")});
    EXPECT_EQ(grid->getCells(2, 2), QString()) << "the incomplete row was closed up";
    // Of the two rows typed, only the complete one was stored in the definition.
    EXPECT_EQ(SDs->activeItem()->DSF->Count(), 1);
}

TEST_F(ActionCommands, AboutAndCreateTemplateFileAreShownInsideTheBusyBracket)
{
    const std::pair<const char *, const char *> commands[] = {{"MI_Help_About", "UF_About"},
                                                              {"MI_Tools_CreateTF", "UF_CreateTF"}};
    for (const auto &[command, dialogName] : commands) {
        SCOPED_TRACE(command);
        host.shownDialogs.clear();
        // Both start false and must become true, so a dialog that was never shown can't pass.
        bool busy = false, enabled = false;
        host.queueDialog(QLatin1String(dialogName), [&](TvoDialog &dialog) {
            busy = window->isBusy();
            enabled = window->isEnabled();
            // Leaves each dialog by its own cancel result, so neither carries anything out.
            return dialog.cancelResult();
        });
        child<QAction>(command)->trigger();
        EXPECT_EQ(host.shownDialogs, QStringList{QLatin1String(dialogName)});
        EXPECT_TRUE(busy);
        EXPECT_TRUE(enabled) << "only runs disable the window";
        EXPECT_FALSE(window->isBusy());
        EXPECT_TRUE(window->acceptDrops());
    }
}

// The help documents, in a program folder of the test's own.
class HelpCommands : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set before AD is created, and AD before documents() is called, because the paths are
        // read from AD.
        TvoAD::setAppFolderForTests(path(QStringLiteral("program")));
        AD = std::make_unique<TvoAD>();
        for (const QString &document : documents()) {
            // Each document sits in a subfolder that does not exist yet, and opening a file for
            // writing does not create it.
            QDir().mkpath(QFileInfo(document).absolutePath());
            QFile file(document);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4\n");
        }
        makeWindow();
    }
    void TearDown() override
    {
        // The folder is set through a static function and would outlast this fixture, so it is set
        // again here for the tests that follow.
        TvoAD::setAppFolderForTests(QString());
        MainWindowTest::TearDown();
    }
    // The order is tutorial, user manual, white paper. The tests pair these by index with their
    // command tables, so both must change together.
    QStringList documents() const { return {AD->getTutorialFile(), AD->getUserManualFile(), AD->getWhitePaperFile()}; }
};

TEST_F(HelpCommands, EachDocumentGoesToTheOpenerAsOneFile)
{
    child<QAction>("MI_Help_Tutorial")->trigger();
    child<QAction>("MI_Help_UserManual")->trigger();
    child<QAction>("MI_Help_WhitePaper")->trigger();
    // Fatal on purpose, because the loop below indexes the list.
    ASSERT_EQ(host.shellOpens.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host.shellOpens[i], QUrl::fromLocalFile(documents()[i]));
    EXPECT_TRUE(host.shellOpens[0].toLocalFile().endsWith(QStringLiteral("/Tutorial/Telvane_ZAV_Orvex_Tutorial.pdf")));
    EXPECT_EQ(child<QAction>("MI_Help_UserManual")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(HelpCommands, AMissingDocumentIsNamedWithItsFullPath)
{
    const std::pair<const char *, const char *> commands[] = {
        {"MI_Help_Tutorial", "MF013"}, {"MI_Help_UserManual", "MF026"}, {"MI_Help_WhitePaper", "MF027"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(commands[i].first);
        // One document is removed per pass while the later ones are still there, so each message
        // can be blamed on its own file.
        ASSERT_TRUE(QFile::remove(documents()[i]));
        // Cleared at the start of a pass and not at the end, so after the loop the white paper's
        // message is still there to be checked.
        host.messages.clear();
        child<QAction>(commands[i].first)->trigger();
        ASSERT_EQ(host.messages.size(), 1u);
        const StdDlgMessage &message = host.messages[0];
        EXPECT_EQ(message.messageId, QLatin1String(commands[i].second));
        EXPECT_EQ(message.kind, sdkWarning);
        EXPECT_EQ(message.lines.value(2), documents()[i]);
        EXPECT_TRUE(message.lines.value(6).contains(QStringLiteral("Telvane ZAV Orvex")));
    }
    EXPECT_TRUE(host.messages[0].lines.value(0).startsWith(QStringLiteral("Unable to find the following White Paper")));
    EXPECT_TRUE(host.shellOpens.isEmpty());
}

TEST_F(HelpCommands, ADocumentThatCannotBeOpenedIsNamedInAMessage)
{
    // The files exist this time, so the command gets past the check for a missing document and the
    // failure comes from the opener.
    host.shellOpenFails = true;
    const std::pair<const char *, const char *> commands[] = {
        {"MI_Help_Tutorial", "MF013"}, {"MI_Help_UserManual", "MF026"}, {"MI_Help_WhitePaper", "MF027"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(commands[i].first);
        host.messages.clear();
        child<QAction>(commands[i].first)->trigger();
        ASSERT_EQ(host.messages.size(), 1u);
        const StdDlgMessage &message = host.messages[0];
        EXPECT_EQ(message.messageId, QLatin1String(commands[i].second));
        EXPECT_EQ(message.kind, sdkWarning);
        // The message ids are the same as for a missing document. The opening words are what tells
        // the two cases apart.
        EXPECT_TRUE(message.lines.value(0).startsWith(QStringLiteral("Unable to open the "))) << message.lines.value(0).toStdString();
        EXPECT_EQ(message.lines.value(2), documents()[i]);
    }
    EXPECT_EQ(host.messages[0].lines.value(0), QStringLiteral("Unable to open the White Paper PDF File."));
    // A failed opening is recorded too, so 3 shows that each document was really tried.
    EXPECT_EQ(host.shellOpens.size(), 3);
}

// The documents the build makes beside the program.
class BuiltDocuments : public MainWindowTest {
protected:
    void TearDown() override
    {
        TvoAD::setAppFolderForTests(QString());
        MainWindowTest::TearDown();
    }
};

TEST_F(BuiltDocuments, TheProgramFindsAndOpensEachBuiltDocument)
{
    // Goes two folders up from the test program and into app: /b/tests/x/../../app becomes /b/app.
    // The path must be cleaned because it is later compared as plain text with the start of each
    // document's path.
    const QString programFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../app"));
    // Skips instead of failing, so a build without the documents can still run the other tests.
    if (!QFileInfo(programFolder + QStringLiteral("/Tutorial")).isDir())
        GTEST_SKIP() << "the documents are not built in " << programFolder.toStdString();
    TvoAD::setAppFolderForTests(programFolder);
    AD = std::make_unique<TvoAD>();
    makeWindow();
    // Calls the window's methods directly. That the menu actions lead to the opener is covered by
    // the tests above.
    window->ShowTutorial();
    window->ShowUserManual();
    window->ShowWhitePaper();
    EXPECT_TRUE(host.messages.empty());
    ASSERT_EQ(host.shellOpens.size(), 3);
    for (const QUrl &document : host.shellOpens) {
        SCOPED_TRACE(document.toString().toStdString());
        EXPECT_TRUE(document.isLocalFile());
        EXPECT_TRUE(QFileInfo(document.toLocalFile()).isFile());
        // The slash at the end keeps a neighbouring folder out: /b/app2/x.pdf starts with /b/app
        // but not with /b/app/.
        EXPECT_TRUE(document.toLocalFile().startsWith(programFolder + u'/'));
    }
    // A name with blanks still travels as one file.
    EXPECT_TRUE(host.shellOpens[2].toLocalFile().endsWith(QStringLiteral("/White_Paper/Telvane ZAV Orvex White Paper.pdf")));
}

} // namespace
