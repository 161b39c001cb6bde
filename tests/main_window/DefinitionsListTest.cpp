/*
 * Drives the definition list of the main window and its six buttons with clicks and key presses,
 * then checks the list, the definitions in SDs and the enabled states against each other. The
 * fixture builds a data file with numbered definitions, and the tests reach the widgets by object
 * name. Dialogs and message boxes are answered through host, and an answer must be queued before
 * the click or key that brings up the box. List rows count from 0 while definitions and ActiveSD()
 * count from 1, with 0 for none, so row r stands for definition r + 1.
 */
#include "tests/main_window/MainWindowTestSupport.h"

#include "base/Errors.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "dialogs/TUF_AddRenameCopy.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class DefinitionsList : public MainWindowTest {
protected:
    // Looked up at each call rather than kept, because some tests destroy the window and build
    // another one.
    QListWidget *list() const { return child<QListWidget>("LB_SDs"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }

    // A new data file with count definitions "D1".."Dn", the first current.
    void makeDefinitions(int count)
    {
        makeWindow();
        // The new file already holds one definition, which becomes D1.
        SDs->getItems(1)->setDescription(QStringLiteral("D1"));
        // Adds only what is missing: a count of 3 runs for i = 2 and 3. A count below 2 leaves the
        // single D1.
        for (int i = 2; i <= count; ++i)
            SDs->getItems(SDs->AddDefinition())->setDescription(QStringLiteral("D%1").arg(i));
        // The definitions were changed directly in SDs, so the list and the tabs are brought up to
        // date by hand.
        window->FillDefinitionList();
        window->RefreshTabs();
        // Cleared last, so that a later check of Modified tells of the test's own action and not
        // of this setup.
        DF->setModified(false);
    }
    QStringList lines() const
    {
        // The list shows a description with a space on either side, so expected texts read " D1 "
        // and not "D1".
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    // A mouse click on a line, as the user makes it.
    void clickLine(int row)
    {
        QListWidgetItem *item = list()->item(row);
        // visualItemRect() gives viewport coordinates, and a line scrolled out of sight has its
        // centre outside the viewport, where the click would miss. Row 253 of 254 depends on this.
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
    }
    // The enabled states of Add, Rename, Copy, Delete, Move Up and Move Down as 1 and 0.
    std::string buttonStates() const
    {
        std::string states;
        // The order of the names fixes the order of the digits: "111101" is everything enabled but
        // Move Up, as on the first of several lines.
        for (const char *name : {"BBtn_SDs_Add", "BBtn_SDs_Rename", "BBtn_SDs_Copy", "BBtn_SDs_Delete", "BBtn_SDs_MoveUp",
                                 "BBtn_SDs_MoveDown"})
            states += button(name)->isEnabled() ? '1' : '0';
        return states;
    }
    // Answers the Add/Rename/Copy dialog with text typed over its proposal
    // and the action button; proposal receives what it offered.
    void answerDescription(const QString &text, QString *proposal = nullptr)
    {
        // The function runs only when the dialog is shown, after this method has returned. It
        // therefore holds its own copy of text, while the string behind proposal must live until
        // the button click is over.
        host.queueDialog(QStringLiteral("UF_AddRenameCopy"), [text, proposal](TvoDialog &dialog) {
            auto &ask = static_cast<TUF_AddRenameCopy &>(dialog);
            if (proposal)
                *proposal = ask.TB_Description->text();
            // A null string keeps the proposal as it stands; an empty but not null one would clear
            // the field.
            if (!text.isNull())
                ask.TB_Description->setText(text);
            ask.BBtn_AddRenameCopy->click();
            return ModalResult::Cancel; // not reached when the click ended the showing
        });
    }
};

// Covers the edges of the list: no file, no definition, the first and last line, and the upper
// limit of 255, where Add and Copy go off while Rename, Delete and the moves stay available.
TEST_F(DefinitionsList, ButtonsFollowTheNumberOfDefinitionsAndTheSelectedLine)
{
    struct Case {
        const char *name;
        int definitions; // -1: no data file; 0: an open file without definitions
        // -1 means no line. Adding 1 gives the expected ActiveSD(): -1 becomes 0 for none, and row
        // 253 becomes definition 254.
        int selectedRow;
        bool listEnabled;
        const char *states; // Add Rename Copy Delete Up Down
    };
    const Case cases[] = {
        {"no data file", -1, -1, false, "000000"},
        {"no definition", 0, -1, false, "100000"},
        {"one", 1, 0, true, "111100"},
        {"three, first", 3, 0, true, "111101"},
        {"three, middle", 3, 1, true, "111111"},
        {"three, last", 3, 2, true, "111110"},
        {"254, last", 254, 253, true, "111110"},
        {"255, middle", 255, 100, true, "010111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases -1 and 0 start with one definition as well and are emptied below.
        makeDefinitions(std::max(1, c.definitions));
        if (c.definitions == -1) {
            child<QAction>("MI_File_Close")->trigger();
        } else if (c.definitions == 0) {
            // Clear() works on the definitions alone, so the list has to be filled again to show
            // none.
            SDs->Clear();
            window->FillDefinitionList();
        }
        // Row 0 needs no click, since makeDefinitions leaves the first line current.
        if (c.selectedRow > 0)
            clickLine(c.selectedRow);
        EXPECT_EQ(list()->isEnabled(), c.listEnabled);
        EXPECT_EQ(buttonStates(), c.states);
        EXPECT_EQ(list()->count(), std::max(0, c.definitions));
        EXPECT_EQ(SDs->ActiveSD(), c.selectedRow + 1);
        window.reset();
    }
}

// The first definition is deleted, as no other line was clicked. Its successor moves up to row 0,
// so Move Up stays off while Add and Copy return at 254.
TEST_F(DefinitionsList, DeletingOneOf255TurnsAddAndCopyBackOn)
{
    makeDefinitions(TvoSDs::MaxDefinitions);
    host.queueAnswer(ModalResult::Yes);
    button("BBtn_SDs_Delete")->click();
    EXPECT_EQ(SDs->Count(), 254);
    EXPECT_EQ(buttonStates(), "111101");
}

// The current row stays where it is if a line is left there, otherwise it goes one up. With three
// lines, deleting row 1 brings D3 to definition 2, while deleting row 2 falls back to D2, also
// definition 2.
TEST_F(DefinitionsList, DeletingMakesTheRightDefinitionCurrent)
{
    struct Case {
        const char *name;
        int definitions;
        int row;
        QStringList linesAfter;
        int activeAfter;
    };
    const Case cases[] = {
        {"the last: its predecessor", 3, 2, {QStringLiteral(" D1 "), QStringLiteral(" D2 ")}, 2},
        {"a middle one: its successor", 3, 1, {QStringLiteral(" D1 "), QStringLiteral(" D3 ")}, 2},
        {"the only one: none", 1, 0, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeDefinitions(c.definitions);
        clickLine(c.row);
        // host outlives the window of a single case, so the messages of the round before must go
        // for the count below to hold.
        host.messages.clear();
        host.queueAnswer(ModalResult::Yes);
        button("BBtn_SDs_Delete")->click();
        // An assertion that ends the test, because the next lines read the first message.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].messageId, QStringLiteral("MF010"));
        // The entry at index 2 names the definition to be deleted, which shows that the question
        // is about the clicked line: row 2 asks for D3.
        EXPECT_EQ(host.messages[0].lines.value(2), QStringLiteral("D%1").arg(c.row + 1));
        EXPECT_EQ(lines(), c.linesAfter);
        EXPECT_EQ(SDs->ActiveSD(), c.activeAfter);
        EXPECT_EQ(list()->currentRow(), c.activeAfter - 1);
        EXPECT_TRUE(DF->Modified);
        // The first tab is enabled only while a definition is current.
        EXPECT_EQ(window->tabEnabled(0), c.activeAfter > 0);
        if (c.activeAfter == 0) {
            EXPECT_EQ(buttonStates(), "100000");
        }
        DF->setModified(false);
        window.reset();
    }
}

TEST_F(DefinitionsList, DeleteAnsweredWithEscapeOrNoKeepsTheDefinition)
{
    makeDefinitions(2);
    // No queued answer: the box is closed as with Escape, which answers No.
    button("BBtn_SDs_Delete")->click();
    host.queueAnswer(ModalResult::No);
    button("BBtn_SDs_Delete")->click();
    // Two messages prove that both clicks really asked; without this check a dead button would
    // pass the test as well.
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(SDs->Count(), 2);
    EXPECT_FALSE(DF->Modified);
}

// Moving changes places, so the definition number follows the moved definition: D2 goes from 2 to
// 1 and back to 2, taking its project title along.
TEST_F(DefinitionsList, MoveUpKeepsTheMovedDefinitionCurrentWithItsTab)
{
    makeDefinitions(2);
    clickLine(1);
    QLineEdit *title = edit("TB_PD_ProjectTitle");
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Moved Title"));
    // click() itself moves no focus, so the title just typed must get into the definition without
    // the user leaving the field first.
    button("BBtn_SDs_MoveUp")->click();

    EXPECT_EQ(lines(), (QStringList{QStringLiteral(" D2 "), QStringLiteral(" D1 ")}));
    EXPECT_EQ(SDs->ActiveSD(), 1);
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(SDs->getItems(1)->getDescription(), QStringLiteral("D2"));
    // Definition and field are both checked: the title must have moved with D2, and the tab must
    // still show it.
    EXPECT_EQ(SDs->getItems(1)->PD->getProjectTitle(), QStringLiteral("Moved Title"));
    EXPECT_EQ(title->text(), QStringLiteral("Moved Title"));
    // Row 0 of two lines: Move Up is off and Move Down is on. After the move back it is the other
    // way round.
    EXPECT_EQ(buttonStates(), "111101");
    EXPECT_TRUE(DF->Modified);

    button("BBtn_SDs_MoveDown")->click();
    EXPECT_EQ(SDs->ActiveSD(), 2);
    EXPECT_EQ(SDs->getItems(2)->PD->getProjectTitle(), QStringLiteral("Moved Title"));
    EXPECT_EQ(buttonStates(), "111110");
}

// The prefix "Copy of " has 8 characters, so with 250 more the text would be 258 long. Cut to 255,
// it loses the last three.
TEST_F(DefinitionsList, CopyProposesACopyCutTo255CharactersAndMakesItCurrent)
{
    makeDefinitions(1);
    const QString longDescription(250, u'x');
    SDs->getItems(1)->setDescription(longDescription);
    SDs->getItems(1)->PD->setProjectTitle(QStringLiteral("Source Title"));
    window->FillDefinitionList();
    window->RefreshTabs();
    QString proposal;
    // The null text accepts the proposal unchanged, so the new definition must carry exactly the
    // cut text.
    answerDescription(QString(), &proposal);
    button("BBtn_SDs_Copy")->click();

    EXPECT_EQ(proposal.size(), 255);
    EXPECT_EQ(proposal, (QStringLiteral("Copy of ") + longDescription).left(255));
    ASSERT_EQ(SDs->Count(), 2);
    EXPECT_EQ(SDs->ActiveSD(), 2);
    EXPECT_EQ(list()->currentRow(), 1);
    EXPECT_EQ(SDs->getItems(2)->getDescription(), proposal);
    // The copy takes over the project data of its source, not just the description.
    EXPECT_EQ(SDs->getItems(2)->PD->getProjectTitle(), QStringLiteral("Source Title"));
    EXPECT_TRUE(DF->Modified);
}

// "D1" to "d1" counts as a change: a comparison that ignores case would miss it and leave the file
// unmodified.
TEST_F(DefinitionsList, RenameToTheSameTextInAnotherCaseMarksTheFileModified)
{
    makeDefinitions(2);
    answerDescription(QStringLiteral("d1"));
    button("BBtn_SDs_Rename")->click();
    EXPECT_EQ(SDs->getItems(1)->getDescription(), QStringLiteral("d1"));
    EXPECT_EQ(lines().value(0), QStringLiteral(" d1 "));
    EXPECT_TRUE(DF->Modified);
}

TEST_F(DefinitionsList, CancelInTheDialogChangesNothing)
{
    makeDefinitions(2);
    // The second line is made current so that a fall back to the first one would be noticed.
    clickLine(1);
    window->LoadTab(0);
    const QString title = edit("TB_PD_ProjectTitle")->text();
    for (const char *name : {"BBtn_SDs_Add", "BBtn_SDs_Rename", "BBtn_SDs_Copy"}) {
        SCOPED_TRACE(name);
        // No queued answer: the dialog ends with Cancel.
        button(name)->click();
        EXPECT_EQ(host.shownDialogs.size(), 1u);
        // Emptied in each round, so that the count of one holds for a single command.
        host.shownDialogs.clear();
        EXPECT_EQ(lines(), (QStringList{QStringLiteral(" D1 "), QStringLiteral(" D2 ")}));
        EXPECT_EQ(list()->currentRow(), 1);
        EXPECT_EQ(SDs->ActiveSD(), 2);
        EXPECT_EQ(SDs->Count(), 2);
        EXPECT_EQ(edit("TB_PD_ProjectTitle")->text(), title);
        EXPECT_EQ(buttonStates(), "111110");
        EXPECT_FALSE(DF->Modified);
    }
}

TEST_F(DefinitionsList, TheDialogIsSetUpForEachCommand)
{
    struct Case {
        const char *button;
        QString title, text, action;
        // The flags expected in AD: exactly one is set for each command, so a flag left over from
        // the command before fails the test.
        bool add, rename, copy;
    };
    const Case cases[] = {
        {"BBtn_SDs_Add", QStringLiteral(" Telvane ZAV Orvex: Add ZAV Definition "),
         QStringLiteral("Enter Description Here..."), QStringLiteral(" &Add "), true, false, false},
        {"BBtn_SDs_Rename", QStringLiteral(" Telvane ZAV Orvex: Rename ZAV Definition "), QStringLiteral("D2"),
         QStringLiteral(" &Rename "), false, true, false},
        {"BBtn_SDs_Copy", QStringLiteral(" Telvane ZAV Orvex: Copy ZAV Definition "), QStringLiteral("Copy of D2"),
         QStringLiteral(" &Copy "), false, false, true},
    };
    makeDefinitions(2);
    clickLine(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        QString title, text, action;
        // Capturing by reference works here because the dialog is shown during the click below,
        // while the strings of this round still exist.
        host.queueDialog(QStringLiteral("UF_AddRenameCopy"), [&](TvoDialog &dialog) {
            auto &ask = static_cast<TUF_AddRenameCopy &>(dialog);
            title = ask.windowTitle();
            text = ask.TB_Description->text();
            action = ask.BBtn_AddRenameCopy->text();
            // Cancel leaves both definitions as they are, so D2 is still the current one for the
            // next command.
            return ModalResult::Cancel;
        });
        button(c.button)->click();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(AD->AddMode, c.add);
        EXPECT_EQ(AD->RenameMode, c.rename);
        EXPECT_EQ(AD->CopyMode, c.copy);
    }
}

TEST_F(DefinitionsList, FirstAddToAnEmptyFileEnablesTheTabs)
{
    makeDefinitions(1);
    host.queueAnswer(ModalResult::Yes);
    button("BBtn_SDs_Delete")->click();
    // Makes sure the tabs are off beforehand, otherwise finding them enabled at the end would
    // prove nothing.
    ASSERT_FALSE(window->tabEnabled(0));
    // The outer spaces are trimmed: the list shows " Fresh " with its own single spaces, where the
    // untrimmed text would have three on each side.
    answerDescription(QStringLiteral("  Fresh  "));
    button("BBtn_SDs_Add")->click();
    EXPECT_TRUE(AD->AddMode);
    EXPECT_EQ(lines(), QStringList{QStringLiteral(" Fresh ")});
    EXPECT_EQ(SDs->ActiveSD(), 1);
    EXPECT_TRUE(window->tabEnabled(0));
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_EQ(buttonStates(), "111100");
}

TEST_F(DefinitionsList, KeyboardMovesSelectLikeClicks)
{
    // The list tells of a line chosen with the arrow keys by its current row
    // only: a handler of clicks alone would leave the tabs on the old line.
    makeDefinitions(3);
    SDs->getItems(2)->PD->setProjectTitle(QStringLiteral("Second"));
    // Serves as a probe: choosing another line resets this flag, choosing the current line again
    // does not.
    SDs->setPreviewDateLoaded(true);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(SDs->ActiveSD(), 2);
    EXPECT_EQ(edit("TB_PD_ProjectTitle")->text(), QStringLiteral("Second"));
    EXPECT_FALSE(SDs->PreviewDateLoaded);
    EXPECT_EQ(buttonStates(), "111111");
    EXPECT_FALSE(DF->Modified) << "selecting never marks the file modified";

    // A click on the current line changes nothing, not even the preview flags.
    SDs->setPreviewDateLoaded(true);
    clickLine(1);
    EXPECT_TRUE(SDs->PreviewDateLoaded);
}

// The key goes to the list, which has the focus, yet it must open the rename dialog for the
// current definition.
TEST_F(DefinitionsList, F2RenamesAndNeverReachesTheList)
{
    makeDefinitions(2);
    answerDescription(QStringLiteral("Renamed"));
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_F2);
    EXPECT_EQ(SDs->getItems(1)->getDescription(), QStringLiteral("Renamed"));
    EXPECT_TRUE(AD->RenameMode);

    // Without a current definition nothing opens.
    DF->setModified(false);
    child<QAction>("MI_File_Close")->trigger();
    // Forgets the dialog of the first half, so that an empty list means the second F2 opened none.
    host.shownDialogs.clear();
    QTest::keyClick(list(), Qt::Key_F2);
    EXPECT_TRUE(host.shownDialogs.isEmpty());
}

TEST_F(DefinitionsList, DoubleClickProcessesTheClickedDefinition)
{
    makeDefinitions(2);
    // Process first asks whether to go on: the question shows the double
    // click reached it, for the line clicked.
    host.queueAnswer(ModalResult::No);
    // A double click reaches the list as a press and release, then the
    // double-click event on the same line.
    clickLine(1);
    QListWidgetItem *item = list()->item(1);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
    EXPECT_EQ(SDs->ActiveSD(), 2);
    // Exactly one question: handling the double click twice would ask twice.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("MF025"));
    EXPECT_EQ(host.messages[0].lines.value(2), QStringLiteral("D2"));
}

} // namespace
