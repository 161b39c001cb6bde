/*
 * Drives the main window through its own controls and checks what its tabs have in common: storing
 * fields, loading them, refusing keys, jumping to an error and showing a field's status. Each test
 * starts with makeWindow(), finds controls by object name and compares them with the active
 * definition behind SDs, with DF->Modified or with the balloon. A switch of tab stores the tab
 * being left and loads the one being shown, so a value written straight to the definition reaches
 * its box only at the next load. Errors added to DV are later addressed by their position, and
 * messages for the user collect in host.
 */
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoStatusImage.h"
#include "main_window/MainTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

class TabFramework : public MainWindowTest {
protected:
    // The page index is also the tab number that activeTab(), LoadTab and SaveTab use, from 0 for
    // Home to 4 for the filter tab.
    QTabWidget *pages() const { return child<QTabWidget>("PC_Main"); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    // Looks up the active definition at each call, so it may be used only while a definition is
    // open.
    TvoPD &details() const { return *SDs->getItems(SDs->ActiveSD())->PD; }
    // Types text into an edit box as the user does, key by key.
    void type(const char *name, const QString &text)
    {
        // Text already in the box stays and the keys go in at the cursor, so callers that need an
        // empty box clear it first.
        QLineEdit *box = edit(name);
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // Adds an error of which the jump tests use only the three numbers; the texts are fillers.
    // GoToConfigError counts errors from 1 in the order they were added, so the order of these
    // calls fixes the number to jump to.
    void addError(int tabId, int fieldId, int row)
    {
        DV->AddCfgErr(QStringLiteral("tab"), QStringLiteral("field"), QStringLiteral("details"), QString(), tabId,
                      fieldId, row);
    }
};

TEST_F(TabFramework, ValueTypedOnOneTabSurvivesASwitchToAnother)
{
    makeWindow();
    type("TB_PD_ProjectTitle", QStringLiteral("Harbour Wall"));
    EXPECT_TRUE(DF->Modified) << "a typed change marks the file modified";
    pages()->setCurrentIndex(1); // as the user clicks the tab
    EXPECT_EQ(window->activeTab(), 1);
    // Nothing here calls SaveTab: the switch itself must have stored the tab being left.
    EXPECT_EQ(details().getProjectTitle(), QStringLiteral("Harbour Wall"));
    pages()->setCurrentIndex(0);
    EXPECT_EQ(edit("TB_PD_ProjectTitle")->text(), QStringLiteral("Harbour Wall"));
}

TEST_F(TabFramework, LoadingATabNeverMarksTheFileModified)
{
    // An edit box tells of text set by the program too; the tab's loading
    // guard keeps those changes quiet.
    makeWindow();
    details().setProjectTitle(QStringLiteral("Loaded Title"));
    // Clears whatever mark the lines above left, so a mark found after LoadTab can only come from
    // the load.
    DF->setModified(false);
    window->LoadTab(0);
    EXPECT_EQ(edit("TB_PD_ProjectTitle")->text(), QStringLiteral("Loaded Title"));
    EXPECT_FALSE(DF->Modified);
    // The guard must be down again after the load, or the user's next change would be kept quiet
    // too.
    EXPECT_FALSE(window->tabLoading(0));
}

TEST_F(TabFramework, WithoutADefinitionLoadAndSaveDoNothing)
{
    makeWindow();
    // Closing leaves no definition at all, so the tab calls below have nothing to read from or
    // write to.
    child<QAction>("MI_File_Close")->trigger();
    ASSERT_EQ(SDs->Count(), 0);
    // The three calls have no result to compare; the test is that they return and leave the boxes
    // empty and disabled, as checked after the loop.
    for (int i = 0; i < TUF_Main::TabCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(window->tabEnabled(i));
        window->LoadTab(i);
        window->SaveTab(i);
        window->ValidateTab(i);
    }
    EXPECT_TRUE(edit("TB_PD_ProjectTitle")->text().isEmpty());
    EXPECT_FALSE(edit("TB_PD_ProjectTitle")->isEnabled());
    for (const char *name : {"BBtn_Validate", "BBtn_Preview", "BBtn_Process"})
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    // Out-of-range tabs are ignored.
    window->LoadTab(5);
    // Tabs run from 0 to 4, so 5 is the first number past the end and -1 the last before the
    // start.
    window->SaveTab(-1);
}

TEST_F(TabFramework, KeyFiltersRefuseWhatAFieldCannotHold)
{
    makeWindow();
    pages()->setCurrentIndex(1);
    TvoBalloonHint *balloon = window->balloonHint();

    struct Case {
        const char *field;
        QString before;  // text already in the box
        QString typed;
        bool accepted;
        QString balloonPart; // a part of the balloon's text when refused
    };
    // One slash and 259 letters make 260 characters, the most the path box holds, so a single
    // further key must be refused.
    const QString fullPath = QStringLiteral("/") + QString(259, u'a');
    // The same key can be right in one field and wrong in another: a path needs the colon and the
    // backslash, while a worksheet name may hold neither.
    const Case cases[] = {
        {"TB_SCF_DSF_DrivePathFileNameExtn", fullPath, QStringLiteral("b"), false, QStringLiteral("260 characters")},
        {"TB_SCF_DSF_DrivePathFileNameExtn", QString(), QStringLiteral(":"), true, {}},
        {"TB_SCF_DSF_DrivePathFileNameExtn", QString(), QStringLiteral("\\"), true, {}},
        {"TB_SCF_DSF_DrivePathFileNameExtn", QString(), QStringLiteral("?"), false, QStringLiteral("cannot be used")},
        {"TB_SCF_DSF_TaskWS", QString(), QStringLiteral(":"), false, QStringLiteral("\\ / : * ? [ ]")},
        {"TB_SCF_DSF_TaskWS", QString(), QStringLiteral("\\"), false, QStringLiteral("cannot be used")},
        {"TB_SCF_DSF_TaskWS", QString(), QStringLiteral("Tasks"), true, {}},
        {"TB_SCF_DSF_THR", QString(), QStringLiteral("12"), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " typed " << c.typed.toStdString());
        edit(c.field)->setText(c.before);
        edit(c.field)->setCursorPosition(c.before.size());
        // Hides the balloon of the case before, so that isShown() below tells only of the keys
        // typed in this case.
        balloon->hideHint();
        type(c.field, c.typed);
        EXPECT_EQ(edit(c.field)->text(), c.accepted ? c.before + c.typed : c.before);
        EXPECT_EQ(balloon->isShown(), !c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(balloon->lastText().contains(c.balloonPart)) << balloon->lastText().toStdString();
        }
    }
    // A full box still takes Backspace.
    edit("TB_SCF_DSF_DrivePathFileNameExtn")->setText(fullPath);
    QTest::keyClick(edit("TB_SCF_DSF_DrivePathFileNameExtn"), Qt::Key_Backspace);
    // 260 characters less the one deleted: the length limit must not swallow keys that shorten the
    // text.
    EXPECT_EQ(edit("TB_SCF_DSF_DrivePathFileNameExtn")->text().size(), 259);
}

// The highest header row is one less than the rows a sheet of that format has, which leaves a row
// below the header: 65536 - 1 = 65535 for .xls and 1048576 - 1 = 1048575 for .xlsx.
TEST_F(TabFramework, TaskHeaderRowRangeFollowsTheDataSourceFile)
{
    makeWindow();
    pages()->setCurrentIndex(1);
    const struct {
        const char *path;
        const char *range;
    } cases[] = {{"/data/Plan.xls", "1..65535"}, {"/data/Plan.xlsx", "1..1048575"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        edit("TB_SCF_DSF_DrivePathFileNameExtn")->setText(QString::fromLatin1(c.path));
        edit("TB_SCF_DSF_THR")->clear();
        // A letter is refused whatever the file type; it is typed to bring up the balloon, whose
        // text names the range in force.
        type("TB_SCF_DSF_THR", QStringLiteral("a"));
        EXPECT_TRUE(edit("TB_SCF_DSF_THR")->text().isEmpty());
        EXPECT_TRUE(window->balloonHint()->lastText().contains(QString::fromLatin1(c.range)))
            << window->balloonHint()->lastText().toStdString();
    }
}

TEST_F(TabFramework, ManHoursPerDayTakeEitherDecimalSeparatorButNoSign)
{
    makeWindow();
    pages()->setCurrentIndex(2);
    // The box takes input once a curve and man hours are chosen.
    for (const char *name : {"CB_SCO_GenerateBL", "CB_SCO_GraphMH"})
        child<QCheckBox>(name)->click();
    // A disabled box takes no keys, so stop here instead of failing on each text below.
    ASSERT_TRUE(edit("TB_SCO_MHPPPD")->isEnabled());
    for (const QString &typed : {QStringLiteral("7,5"), QStringLiteral("7.5")}) {
        edit("TB_SCO_MHPPPD")->clear();
        type("TB_SCO_MHPPPD", typed);
        // The box keeps the separator as typed; 7,5 is not rewritten as 7.5.
        EXPECT_EQ(edit("TB_SCO_MHPPPD")->text(), typed);
    }
    edit("TB_SCO_MHPPPD")->clear();
    type("TB_SCO_MHPPPD", QStringLiteral("-"));
    EXPECT_TRUE(edit("TB_SCO_MHPPPD")->text().isEmpty());
    EXPECT_TRUE(window->balloonHint()->lastText().contains(QStringLiteral("0..24")));
}

TEST_F(TabFramework, GoToConfigErrorShowsTheTabAndTheFieldOrCell)
{
    makeWindow();
    auto *filterGrid = child<TvoGrid>("SG_DSF");
    SDs->activeItem()->DSF->setEnabled(true); // the grid takes the focus only while the filter is on
    // Tab id 224 leads to page 4 and field id 1710 to grid column 4; the last number is the grid
    // row.
    addError(224, 1710, 3); // 1: filter row 3, Filter Operator
    addError(999, 1602, 0); // 2: no such tab
    addError(133, 9999, 0); // 3: a field the table does not name
    addError(80, 1603, 0);  // 4: Project Number

    window->GoToConfigError(1);
    EXPECT_EQ(window->activeTab(), 4);
    EXPECT_EQ(pages()->currentIndex(), 4);
    EXPECT_EQ(filterGrid->Col(), 4);
    EXPECT_EQ(filterGrid->Row(), 3);

    window->GoToConfigError(2);
    EXPECT_EQ(window->activeTab(), 4) << "an unknown tab does nothing";

    window->GoToConfigError(3);
    // Id 133 is a known tab, page 2, so the switch happens although no field can then be found.
    EXPECT_EQ(window->activeTab(), 2) << "an unknown field only switches the tab";

    window->GoToConfigError(4);
    EXPECT_EQ(window->activeTab(), 0);
    // Reaching an edit box selects its whole text, so that typing replaces it.
    EXPECT_EQ(edit("TB_PD_ProjectNumber")->selectedText(), edit("TB_PD_ProjectNumber")->text());

    // Errors count from 1, so 0 stands for none and the tab stays as it is.
    window->GoToConfigError(0); // nothing
    EXPECT_EQ(window->activeTab(), 0);
}

TEST_F(TabFramework, GridCellOnlyWhileTheGridHasTheRow)
{
    makeWindow();
    addError(224, 1711, 3);
    window->GoToConfigError(1); // the grid has no rows yet
    // The tab is still switched; only the move to row 3 is left out.
    EXPECT_EQ(window->activeTab(), 4);
    EXPECT_TRUE(host.systemErrors.empty()) << "no index message";
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(TabFramework, JumpToAnErrorStoresTheVisibleTabOnceAndLoadsTheNewOne)
{
    // The page control tells of switches made by the program as well; the
    // jump stores and loads itself, so a second store of the new tab's
    // stale controls must not overwrite what a command changed meanwhile.
    makeWindow();
    type("TB_PD_ProjectTitle", QStringLiteral("Typed"));
    pages()->setCurrentIndex(2); // the user leaves Home; Home is stored
    ASSERT_EQ(details().getProjectTitle(), QStringLiteral("Typed"));
    // Home's box still shows "Typed" while the definition now holds another title. Storing Home
    // once more during the jump would put "Typed" back.
    details().setProjectTitle(QStringLiteral("Changed by a command"));
    addError(80, 1602, 0);
    window->GoToConfigError(1);
    EXPECT_EQ(window->activeTab(), 0);
    EXPECT_EQ(details().getProjectTitle(), QStringLiteral("Changed by a command"));
    EXPECT_EQ(edit("TB_PD_ProjectTitle")->text(), QStringLiteral("Changed by a command"));
}

TEST_F(TabFramework, StatusImageThatStaysInErrorOnlyChangesItsHint)
{
    makeWindow();
    auto *image = child<TvoStatusImage>("Img_SCF_DSF_TaskWS");
    TUF_Main::SetFieldStatus(image, QStringLiteral("First"), true);
    // An equal cache key later means that the label still holds the same pixmap data.
    const qint64 picture = image->pixmap().cacheKey();
    TUF_Main::SetFieldStatus(image, QStringLiteral("Second"), true);
    EXPECT_EQ(image->Tag(), TvoStatusImage::TagError);
    EXPECT_EQ(image->pixmap().cacheKey(), picture);
    EXPECT_EQ(image->toolTip(), QStringLiteral("Second"));
    TUF_Main::SetFieldStatus(image, QString(), false);
    EXPECT_EQ(image->Tag(), TvoStatusImage::TagOk);
    EXPECT_TRUE(image->toolTip().isEmpty());
    // Anything but a status image is left alone.
    TUF_Main::SetFieldStatus(edit("TB_SCF_DSF_TaskWS"), QStringLiteral("x"), true);
    // The box keeps its own hint, which "x" would have replaced.
    EXPECT_TRUE(edit("TB_SCF_DSF_TaskWS")->toolTip().startsWith(QStringLiteral("Enter the Task Worksheet Name.")));
}

// Each Alt+letter names one button: the filter tab's Down (Alt+O) and the
// Preview beside it (Alt+W) each take their own.
TEST_F(TabFramework, AltLettersOnTheFilterTabPressTheirOwnButtons)
{
    makeWindow();
    window->activateWindow();
    // Alt+letter shortcuts work only in the active window, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto *down = child<QPushButton>("BBtn_DSF_MoveDown");
    auto *preview = child<QPushButton>("BBtn_Preview");
    // The ampersand stands before the shortcut letter, here the o.
    EXPECT_EQ(down->text(), QStringLiteral(" D&own "));
    EXPECT_TRUE(down->toolTip().endsWith(QStringLiteral("Shortcut: (Alt-O)"))) << down->toolTip().toStdString();
    QSignalSpy downClicks(down, &QPushButton::clicked);
    QSignalSpy previewClicks(preview, &QPushButton::clicked);

    SDs->activeItem()->DSF->setEnabled(true); // Down is on while the filter is
    pages()->setCurrentIndex(4);
    // The key goes to the window, not to the button, so Qt must find the button by its letter.
    // With two enabled buttons on one letter, Qt would only move the focus and click neither.
    QTest::keyClick(window.get(), Qt::Key_O, Qt::AltModifier);
    // A button pressed by its shortcut shows itself down first and emits clicked a moment later,
    // so the count is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return downClicks.count() == 1; }, 2000));
    QTest::keyClick(window.get(), Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewClicks.count() == 1; }, 2000));
    EXPECT_EQ(downClicks.count(), 1);
}

} // namespace

namespace {

TEST_F(TabFramework, FullGridCellRefusesAnotherCharacterWithTheBalloon)
{
    makeWindow();
    SDs->activeItem()->DSF->setEnabled(true);
    pages()->setCurrentIndex(4);
    auto *grid = child<TvoGrid>("SG_DSF");
    // Five characters: full for the limit of 5 passed below, with room for one more when the limit
    // is 6.
    grid->setCells(5, 2, QStringLiteral("abcde"));
    grid->MoveToCell(5, 2);
    // As the grid's character filter gives it: on the screen.
    const TRect local = grid->CellRect(5, 2);
    const QPoint topLeft = grid->mapToGlobal(QPoint(local.Left, local.Top));
    // Only the corner is turned into screen coordinates; the width and height carry over.
    const TRect cell{topLeft.x(), topLeft.y(), topLeft.x() + local.width(), topLeft.y() + local.height()};

    QChar key = u'x';
    bool accept = true;
    window->WarnMaxLengthSG(grid, key, accept, cell, 5);
    // A refusal comes back through both reference arguments: the key is made null and accept is
    // cleared.
    EXPECT_TRUE(key.isNull());
    EXPECT_FALSE(accept);
    EXPECT_TRUE(window->balloonHint()->lastText().contains(QStringLiteral("5 characters")));

    // Backspace, Tab, Enter and Escape add no text, so they must pass even when the cell is full.
    for (const QChar passing : {QChar(8), QChar(9), QChar(13), QChar(27)}) {
        QChar control = passing;
        accept = true;
        window->WarnMaxLengthSG(grid, control, accept, cell, 5);
        EXPECT_EQ(control, passing);
        EXPECT_TRUE(accept);
    }
    key = u'x';
    accept = true;
    window->WarnMaxLengthSG(grid, key, accept, cell, 6); // room left
    EXPECT_EQ(key, QChar(u'x'));
    grid->setCellReadOnly(5, 2, true);
    // Same text and same limit as in the refused call above, so only the read-only state can let
    // the key pass.
    window->WarnMaxLengthSG(grid, key, accept, cell, 5); // a read-only cell is not checked
    EXPECT_EQ(key, QChar(u'x'));
    EXPECT_TRUE(accept);
}

} // namespace

namespace {

TEST_F(TabFramework, CtrlASelectsAllAlsoInTheReadOnlyBoxes)
{
    makeWindow();
    for (const char *name : {"TB_PD_ProjectTitle", "TB_PD_DSF_DrivePathFileNameExtn", "TB_PD_FilterDetails"}) {
        SCOPED_TRACE(name);
        QLineEdit *box = edit(name);
        box->setText(QStringLiteral("some text"));
        // Starts with nothing selected, so the selection checked below comes from the key.
        box->deselect();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->selectedText(), QStringLiteral("some text"));
    }
}

} // namespace
