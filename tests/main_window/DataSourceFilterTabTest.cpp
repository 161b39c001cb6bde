// The Data Source Filter tab as the user drives it: the row buttons, the
// drop-downs, the row statuses, the keyboard in the drop-downs and what the
// tab stores into the definition.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "core/TvoUP.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/UserInterface.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoStatusImage.h"
#include "main_window/DataSourceFilterTab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QClipboard>
#include <QTabWidget>
#include <QTest>

namespace {

struct RowText {
    const char *andOr, *field, *op, *value;
};

class FilterTab : public MainWindowTest {
protected:
    void open()
    {
        makeWindow();
        child<QTabWidget>("PC_Main")->setCurrentIndex(4);
        tab = child<DataSourceFilterTab>("TS_DSF");
        grid = tab->grid();
        ASSERT_TRUE(tab && grid);
    }
    TvoDSF &filter() const { return *SDs->activeItem()->DSF; }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    void enableFilter()
    {
        if (!button("SBtn_DSF_Enable")->isChecked())
            button("SBtn_DSF_Enable")->click();
        ASSERT_TRUE(grid->Enabled());
    }
    // Writes rows straight into the cells, with the item indexes the drop-downs give.
    void fill(const std::vector<RowText> &rows)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            const QString andOr = QString::fromUtf8(rows[i].andOr);
            const QString op = QString::fromUtf8(rows[i].op);
            grid->setCells(1, row, andOr);
            grid->setCellDDLItemIndex(1, row, tab->andFlagDropDown()->findText(andOr));
            grid->setCells(2, row, QString::fromUtf8(rows[i].field));
            grid->setCells(4, row, op);
            grid->setCellDDLItemIndex(4, row, tab->operatorDropDown()->findText(op));
            grid->setCells(5, row, QString::fromUtf8(rows[i].value));
        }
    }
    // The grid's rows as "AndOr|Field|Operator|Value".
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 1; row <= 5; ++row)
            texts << QStringList{grid->getCells(1, row), grid->getCells(2, row), grid->getCells(4, row),
                                 grid->getCells(5, row)}
                         .join(u'|');
        return texts;
    }
    static QStringList expected(const std::vector<RowText> &rows)
    {
        QStringList texts;
        for (const RowText &r : rows)
            texts << QStringList{QString::fromUtf8(r.andOr), QString::fromUtf8(r.field), QString::fromUtf8(r.op),
                                 QString::fromUtf8(r.value)}
                         .join(u'|');
        while (texts.size() < 5)
            texts << QStringLiteral("|||");
        return texts;
    }
    // Chooses an item of a drop-down as the user does.
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    DataSourceFilterTab *tab = nullptr;
    TvoGrid *grid = nullptr;
};

TEST_F(FilterTab, RowButtonsMoveRowsWithTheirAndOr)
{
    open();
    enableFilter();
    struct Case {
        const char *name;
        std::vector<RowText> before;
        int col, row;
        const char *button;
        std::vector<RowText> after;
    };
    const std::vector<Case> cases = {
        {"Insert on row 1 gives the old row 1 And",
         {{"", "C", "Equals", "1"}, {"Or", "D", "Equals", "2"}}, 2, 1, "BBtn_DSF_Insert",
         {{"", "", "", ""}, {"And", "C", "Equals", "1"}, {"Or", "D", "Equals", "2"}}},
        {"Delete of row 1 drops row 2's And/Or",
         {{"", "C", "Equals", "1"}, {"Or", "D", "Contains", "x"}}, 2, 1, "BBtn_DSF_Delete",
         {{"", "D", "Contains", "x"}}},
        {"Up carries the And/Or",
         {{"", "C", "Equals", "1"}, {"And", "D", "Equals", "2"}, {"Or", "E", "Equals", "3"}}, 2, 3, "BBtn_DSF_MoveUp",
         {{"", "C", "Equals", "1"}, {"Or", "E", "Equals", "3"}, {"And", "D", "Equals", "2"}}},
        {"Up on row 2 makes it row 1; the old row 1 gets And",
         {{"", "C", "Equals", "1"}, {"Or", "D", "Equals", "2"}}, 2, 2, "BBtn_DSF_MoveUp",
         {{"", "D", "Equals", "2"}, {"And", "C", "Equals", "1"}}},
        {"Down carries the And/Or",
         {{"", "C", "Equals", "1"}, {"And", "D", "Equals", "2"}, {"Or", "E", "Equals", "3"}}, 2, 2, "BBtn_DSF_MoveDown",
         {{"", "C", "Equals", "1"}, {"Or", "E", "Equals", "3"}, {"And", "D", "Equals", "2"}}},
        {"Down on row 1 drops the old row 2's And/Or",
         {{"", "C", "Equals", "1"}, {"Or", "D", "Equals", "2"}}, 2, 1, "BBtn_DSF_MoveDown",
         {{"", "D", "Equals", "2"}, {"And", "C", "Equals", "1"}}},
        {"Refresh closes up around an incomplete row 2",
         {{"", "C", "Equals", "1"}, {"And", "D", "", "2"}, {"Or", "E", "Is Blank", ""}}, 2, 1, "BBtn_DSF_Refresh",
         {{"", "C", "Equals", "1"}, {"Or", "E", "Is Blank", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->ClearCells();
        fill(c.before);
        grid->MoveToCell(c.col, c.row);
        DF->setModified(false);
        button(c.button)->click();
        EXPECT_EQ(rows(), expected(c.after));
        EXPECT_TRUE(DF->Modified);
    }
}

TEST_F(FilterTab, InsertWithTheLastRowFilledAsksAndNoLeavesTheGrid)
{
    open();
    enableFilter();
    const std::vector<RowText> full = {{"", "A", "Equals", "1"},
                                       {"And", "B", "Equals", "2"},
                                       {"And", "C", "Equals", "3"},
                                       {"And", "D", "Equals", "4"},
                                       {"Or", "E", "Equals", "5"}};
    fill(full);
    grid->MoveToCell(2, 2);
    host.queueAnswer(ModalResult::No);
    button("BBtn_DSF_Insert")->click();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().messageId, QStringLiteral("MF015"));
    EXPECT_EQ(rows(), expected(full));

    host.queueAnswer(ModalResult::Yes);
    button("BBtn_DSF_Insert")->click();
    EXPECT_EQ(rows(), expected({{"", "A", "Equals", "1"},
                                {"", "", "", ""},
                                {"And", "B", "Equals", "2"},
                                {"And", "C", "Equals", "3"},
                                {"And", "D", "Equals", "4"}}));
}

TEST_F(FilterTab, ClearAsksUnlessTheCellsHoldOnlySpaces)
{
    open();
    enableFilter();
    fill({{"", "C", "Equals", "1"}});
    host.queueAnswer(ModalResult::No);
    button("BBtn_DSF_Clear")->click();
    EXPECT_EQ(host.messages.back().messageId, QStringLiteral("MF016"));
    EXPECT_EQ(grid->getCells(2, 1), QStringLiteral("C"));
    const size_t asked = host.messages.size();
    grid->ClearCells();
    grid->setCells(3, 2, QStringLiteral("   "));
    button("BBtn_DSF_Clear")->click();
    EXPECT_EQ(host.messages.size(), asked);
    EXPECT_TRUE(grid->getCells(3, 2).isEmpty());
}

TEST_F(FilterTab, PleaseSelectAsAndOrEmptiesTheCellAndMarksTheRow)
{
    open();
    enableFilter();
    fill({{"", "C", "Equals", "1"}, {"And", "D", "Equals", "2"}});
    grid->MoveToCell(1, 2);
    ASSERT_TRUE(tab->andFlagDropDown()->isVisible());
    choose(tab->andFlagDropDown(), 0);
    EXPECT_TRUE(grid->getCells(1, 2).isEmpty());
    EXPECT_TRUE(grid->getGutterImageVisible(2));
    EXPECT_FALSE(grid->getGutterImageVisible(1));
    const QString hint = grid->getGutterImageHint(2);
    EXPECT_TRUE(hint.startsWith(QStringLiteral("The ID [2] Task Field And/Or is undefined."))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(QStringLiteral("This row is invalid, and will not be processed."))) << hint.toStdString();
    // The sign itself is drawn (the rows carry their copy of the picture).
    grid->viewport()->update();
    QLabel *sign = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (sign = grid->viewport()->findChild<QLabel *>(QStringLiteral("GutterImage2"))); }, 2000));
    ASSERT_TRUE(sign);
    EXPECT_TRUE(sign->isVisible());
    EXPECT_FALSE(sign->pixmap().isNull());

    // Stored while the drop-down still shows the placeholder: not stored.
    window->SaveTab(4);
    ASSERT_EQ(filter().Count(), 1);
    EXPECT_EQ(filter().getItems(1)->getTaskFldXL(), QStringLiteral("C"));

    button("BBtn_DSF_Refresh")->click();
    EXPECT_EQ(rows(), expected({{"", "C", "Equals", "1"}}));
}

TEST_F(FilterTab, CommittingThePlaceholderWithTheDropDownOpenStoresNothing)
{
    // The drop-down over the current cell shows "Please Select..." when the
    // tab is stored: the row used to be stored as Or (or Equals) although
    // its status said it would not be processed.
    open();
    enableFilter();
    fill({{"", "C", "Equals", "1"}, {"", "D", "", "2"}});
    for (int col : {1, 4}) {
        SCOPED_TRACE(col);
        fill({{"", "C", "Equals", "1"}, {"And", "D", "Equals", "2"}});
        grid->setCells(col, 2, QString());
        grid->MoveToCell(col, 2);
        QComboBox *box = col == 1 ? tab->andFlagDropDown() : tab->operatorDropDown();
        ASSERT_TRUE(box->isVisible());
        ASSERT_EQ(box->currentIndex(), 0);
        window->SaveTab(4);
        EXPECT_EQ(filter().Count(), 1);
    }
}

TEST_F(FilterTab, RowIsStoredAsItsCellsShow)
{
    // Item indexes left over from an earlier state stored Or and Equals
    // whatever the cells showed.
    open();
    enableFilter();
    fill({{"", "C", "Contains", "x"}, {"And", "D", "Is Greater Than", "5"}});
    grid->setCellDDLItemIndex(1, 2, -1);
    grid->setCellDDLItemIndex(4, 1, -1);
    grid->setCellDDLItemIndex(4, 2, 0);
    window->SaveTab(4);
    ASSERT_EQ(filter().Count(), 2);
    EXPECT_EQ(filter().getItems(1)->FilterOperator, 12);
    EXPECT_TRUE(filter().getItems(2)->AndFlag);
    EXPECT_EQ(filter().getItems(2)->FilterOperator, 4);
}

TEST_F(FilterTab, SaveAndLoadKeepExactlyTheCompleteRows)
{
    open();
    enableFilter();
    fill({{"", "c", "Equals", " 1 "},
          {"Or", "D", "", "2"},
          {"And", "E", "Does Not Contain", "x"},
          {"", "F", "Equals", "3"}});
    grid->setCells(3, 3, QStringLiteral(" Trade "));
    window->SaveTab(4);
    ASSERT_EQ(filter().Count(), 2);
    EXPECT_TRUE(filter().Enabled);
    EXPECT_EQ(filter().getItems(1)->getTaskFldXL(), QStringLiteral("C"));
    EXPECT_EQ(filter().getItems(1)->TaskFldValueXL, QStringLiteral(" 1 ")) << "values are kept as typed";
    EXPECT_EQ(filter().getItems(2)->getTaskFldDescXL(), QStringLiteral("Trade"));
    EXPECT_TRUE(filter().getItems(2)->AndFlag);
    EXPECT_EQ(filter().getItems(2)->FilterOperator, 13);

    window->LoadTab(4);
    EXPECT_EQ(rows(), expected({{"", "C", "Equals", " 1 "}, {"And", "E", "Does Not Contain", "x"}}));
    EXPECT_EQ(grid->getCellDDLItemIndex(4, 2), 14);
    EXPECT_TRUE(button("SBtn_DSF_Enable")->isChecked());
}

TEST_F(FilterTab, EnabledEmptyFilterIsUndefinedAndSwitchingOffCompacts)
{
    open();
    auto *image = child<TvoStatusImage>("Img_DSF_T");
    enableFilter();
    EXPECT_EQ(image->Tag(), TvoStatusImage::TagError);
    EXPECT_EQ(image->toolTip(), QStringLiteral("The Data Source Filter is enabled, but undefined."));
    EXPECT_TRUE(DF->Modified);

    fill({{"", "C", "Equals", "1"}, {"And", "D", "", ""}});
    button("SBtn_DSF_Enable")->click();
    EXPECT_FALSE(grid->Enabled());
    EXPECT_EQ(image->Tag(), TvoStatusImage::TagOk);
    EXPECT_EQ(rows(), expected({{"", "C", "Equals", "1"}})) << "contents stay, incomplete rows go";
}

TEST_F(FilterTab, ValueHeadingColourFollowsTheOperator)
{
    open();
    enableFilter();
    fill({{"", "C", "Equals", ""}});
    grid->MoveToCell(4, 1);
    struct Case {
        int index;
        TColor colour;
    };
    const Case cases[] = {{1, clWindowText}, {2, clWindowText}, {7, clGrayText}, {8, clGrayText}, {13, 0x000080},
                          {3, 0x000080}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        choose(tab->operatorDropDown(), c.index);
        EXPECT_EQ(grid->getCells(4, 1), tab->operatorDropDown()->itemText(c.index));
        EXPECT_EQ(tab->valueHeadingColor(), c.colour);
    }
}

TEST_F(FilterTab, TabAndEnterInADropDownMoveBetweenCells)
{
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    enableFilter();
    fill({{"", "C", "Equals", "1"}, {"And", "D", "Equals", "2"}});
    QComboBox *op = tab->operatorDropDown();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int col;
        bool open;
    };
    const Case cases[] = {{Qt::Key_Tab, Qt::NoModifier, 5, false},
                          {Qt::Key_Backtab, Qt::ShiftModifier, 3, false},
                          {Qt::Key_Return, Qt::NoModifier, 5, false},
                          {Qt::Key_Tab, Qt::NoModifier, 5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        grid->MoveToCell(4, 2);
        ASSERT_TRUE(op->isVisible());
        op->setFocus();
        QWidget *target = op;
        if (c.open) {
            op->showPopup();
            ASSERT_TRUE(op->view()->isVisible());
            target = op->view();
        }
        QTest::keyClick(target, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(grid->Col(), c.col);
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_TRUE(grid->hasFocus()) << "the key does not leave the grid for the next control";
    }
}

TEST_F(FilterTab, DropDownsActOnTheUsersChoiceOnly)
{
    // A drop-down also tells of selections made by the program (the grid
    // sets it from the cell it is placed over); those must not edit cells.
    open();
    enableFilter();
    fill({{"", "C", "Equals", "1"}, {"Or", "D", "Equals", "2"}});
    DF->setModified(false);
    grid->MoveToCell(1, 2);
    tab->andFlagDropDown()->setCurrentIndex(1);
    grid->MoveToCell(4, 1);
    tab->operatorDropDown()->setCurrentIndex(5);
    EXPECT_EQ(grid->getCells(4, 1), QStringLiteral("Equals"));
    EXPECT_FALSE(DF->Modified);
}

TEST_F(FilterTab, TypedAndPastedTaskFieldsAreColumnLetters)
{
    open();
    enableFilter();
    grid->setFocus();
    grid->MoveToCell(2, 1);
    QTest::keyClicks(grid, QStringLiteral("b1"));
    EXPECT_TRUE(window->balloonHint()->lastText().contains(QStringLiteral("Valid Range: A..XFD")));
    QTest::keyClicks(grid, QStringLiteral("cdE"));
    EXPECT_TRUE(window->balloonHint()->lastText().contains(QStringLiteral("3 characters")));
    // The balloon hangs under the cell being typed into.
    QWidget *balloon = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("BalloonHint") && top->isVisible())
            balloon = top;
    ASSERT_TRUE(balloon);
    const QRect cell = grid->CellRect(2, 1).width() > 0
        ? QRect(grid->viewport()->mapToGlobal(QPoint(grid->DataToClientRect(grid->CellRect(2, 1)).Left,
                                                       grid->DataToClientRect(grid->CellRect(2, 1)).Top)),
                QSize(grid->getColWidths(2), grid->DefaultRowHeight()))
        : QRect();
    EXPECT_NEAR(balloon->y(), cell.bottom(), 8) << "cell bottom " << cell.bottom();
    EXPECT_GE(balloon->x(), cell.left());
    EXPECT_LE(balloon->x(), cell.right());
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->getCells(2, 1), QStringLiteral("BCD"));
    EXPECT_EQ(grid->getCells(4, 1), QStringLiteral("Equals")) << "a task field brings Equals";
    // A full cell typed over takes its first key, which replaces the text.
    grid->MoveToCell(2, 1);
    QTest::keyClicks(grid, QStringLiteral("x"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->getCells(2, 1), QStringLiteral("X"));

    // A paste passes no key check.
    grid->MoveToCell(2, 2);
    grid->InternalSetCell(2, 2, QStringLiteral("a-b9cd"), true);
    EXPECT_EQ(grid->getCells(2, 2), QStringLiteral("ABC"));
    EXPECT_EQ(grid->getCells(1, 2), QStringLiteral("And"));
    grid->InternalSetCell(1, 2, QStringLiteral(" or "), true);
    EXPECT_EQ(grid->getCells(1, 2), QStringLiteral("Or"));
    EXPECT_EQ(grid->getCellDDLItemIndex(1, 2), 2);
    grid->InternalSetCell(4, 2, QStringLiteral("contains"), true);
    EXPECT_EQ(grid->getCells(4, 2), QStringLiteral("Contains"));
    EXPECT_EQ(grid->getCellDDLItemIndex(4, 2), 13);
    grid->InternalSetCell(4, 2, QStringLiteral("Sometimes"), true);
    EXPECT_EQ(grid->getCells(4, 2), QStringLiteral("Equals")) << "no operator: the row's default";
}

// Ctrl+V is also the Edit menu's shortcut: in the grid it pastes into the
// current cell, through the same checks as the grid's pop-up Paste.
TEST_F(FilterTab, CtrlVPastesIntoTheFocusedGrid)
{
    open();
    enableFilter();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    grid->setFocus();
    grid->MoveToCell(2, 1);
    QApplication::clipboard()->setText(QStringLiteral("c9d"));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->getCells(2, 1), QStringLiteral("CD"));
    grid->MoveToCell(5, 1);
    QApplication::clipboard()->setText(QStringLiteral("Design"));
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(grid->getCells(5, 1), QStringLiteral("Design"));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Design\r\n"));
}

TEST_F(FilterTab, AtTheDefaultWidthEveryColumnUpToTheValueShows)
{
    open();
    QApplication::processEvents();
    const TRect value = grid->DataToClientRect(grid->CellRect(5, 1));
    EXPECT_LE(value.Right, grid->viewport()->width()) << "the Task Field Value column runs off the grid";
}

TEST_F(FilterTab, ProjectTaskFieldsTakeAnyCharacterUpToFifty)
{
    open();
    SDs->activeItem()->SCF->setDataSourceType(TvoSCF::DataSourceMP);
    window->LoadTab(4);
    enableFilter();
    grid->setFocus();
    grid->MoveToCell(2, 1);
    QTest::keyClicks(grid, QStringLiteral("Text1 (a)"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->getCells(2, 1), QStringLiteral("Text1 (a)"));
    grid->MoveToCell(2, 2);
    grid->InternalSetCell(2, 2, QString(60, u'x'), true); // pasted
    EXPECT_EQ(grid->getCells(2, 2).size(), 50);
}

TEST_F(FilterTab, ResizingAColumnByHandReleasesAutoSize)
{
    open();
    enableFilter();
    auto *autoSize = button("SBtn_DSF_AutoSize");
    ASSERT_TRUE(autoSize->isChecked());
    ASSERT_TRUE(grid->OnUserColWidthChanged);
    grid->OnUserColWidthChanged(grid, 3); // what the grid reports after a drag of a column border
    EXPECT_FALSE(autoSize->isChecked());
    EXPECT_FALSE(UP->AutoSizeDSF);
    autoSize->click();
    EXPECT_TRUE(UP->AutoSizeDSF);
}

TEST_F(FilterTab, RowStatusesMarkTheLaterOfTwoConflictingRows)
{
    open();
    enableFilter();
    struct Case {
        const char *name;
        std::vector<RowText> rows;
        std::vector<int> marked;
        const char *hintStart;
    };
    const std::vector<Case> cases = {
        {"And rows that exclude each other", {{"", "C", "Equals", "5"}, {"And", "C", "Does Not Equal", "5"}}, {2},
         "The ID [2] Filter Row is mutually exclusive with the ID [1] Filter Row."},
        {"the same rows joined by Or", {{"", "C", "Equals", "5"}, {"Or", "C", "Does Not Equal", "5"}}, {}, ""},
        {"a repeated row, whatever its And/Or", {{"", "C", "Contains", "x"}, {"Or", "C", "Contains", "X"}}, {2},
         "The ID [2] Filter Row is the same as the ID [1] Filter Row."},
        {"a value where none may be", {{"", "C", "Is Blank", "x"}}, {1}, "The ID [1] Task Field Value must be undefined"},
        {"no value where one must be", {{"", "C", "Contains", ""}}, {1}, "The ID [1] Task Field Value cannot be undefined"},
        {"a description without a task field", {{"", "", "", ""}, {"", "", "", "x"}}, {2}, "The ID [2] Task Field"},
        {"not a column", {{"", "XFE", "Equals", ""}}, {1}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->ClearCells();
        fill(c.rows);
        tab->ValidateDSF(1);
        for (int row = 1; row <= 5; ++row) {
            const bool expectMarked = std::find(c.marked.begin(), c.marked.end(), row) != c.marked.end();
            EXPECT_EQ(grid->getGutterImageVisible(row), expectMarked) << "row " << row;
            if (expectMarked) {
                EXPECT_TRUE(grid->getGutterImageHint(row).startsWith(QString::fromUtf8(c.hintStart)))
                    << grid->getGutterImageHint(row).toStdString();
            }
        }
    }
}

} // namespace
