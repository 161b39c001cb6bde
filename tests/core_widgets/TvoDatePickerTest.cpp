// The date picker from the keyboard: each part typed as a date field takes
// it, a whole date typed or pasted in the shown form, and a refusal with the
// balloon for what makes no date, leaving the date as it was.
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoDatePicker.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QDate stored(2040, 10, 31); // "31-Oct-2040"

class DatePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        auto *layout = new QVBoxLayout(&window);
        picker = new TvoDatePicker(&window);
        picker->setFieldName(QStringLiteral("Cut Off Date"));
        other = new QLineEdit(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        balloon = new TvoBalloonHint(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QLineEdit *box() const { return picker->findChild<QLineEdit *>(); }
    // The date stored, the picker left for the other field, then a click
    // into the picker at the part's first character (the cursor there, no
    // selection), as a user starts.
    void clickInto(int column)
    {
        picker->setDate(stored);
        other->setFocus();
        balloon->hideHint();
        const int y = box()->height() / 2;
        int x = 0;
        while (x < box()->width() && box()->cursorPositionAt(QPoint(x, y)) <= column)
            ++x;
        QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(x, y));
        ASSERT_TRUE(picker->hasFocus());
    }

    QDialog window;
    TvoDatePicker *picker = nullptr;
    QLineEdit *other = nullptr;
    TvoBalloonHint *balloon = nullptr;
};

TEST_F(DatePicker, TypedPartsAndWholeDatesAreTakenAndWhatMakesNoDateIsRefused)
{
    struct Case {
        const char *what;
        int column;         // where the click goes: 0 day, 4 month, 8 year; -1 the whole text selected
        const char *keys;
        QDate expected;     // once the field is left
        bool refused;
    };
    const Case cases[] = {
        {"a whole date over the whole text", -1, "15-Jan-2041", QDate(2041, 1, 15), false},
        {"a whole date from the day", 0, "15-Jan-2041", QDate(2041, 1, 15), false},
        {"a whole date, other separators and case", -1, "5/jan/2041", QDate(2041, 1, 5), false},
        {"two digits of a day", 0, "15", QDate(2040, 10, 15), false},
        {"a day no second digit could follow", 0, "4", QDate(2040, 10, 4), false},
        {"one digit of a day, then the field left", 0, "3", QDate(2040, 10, 3), false},
        {"a month by its letters", 4, "dec", QDate(2040, 12, 31), false},
        {"a month by its number", 4, "07", QDate(2040, 7, 31), false},
        {"a year", 8, "2041", QDate(2041, 10, 31), false},
        {"a letter after a day's digit", 0, "3x", stored, true},
        {"a letter after a whole day", 0, "4x", stored, true},
        {"a day the month has not", 4, "Nov", stored, true},
        {"day 32", 0, "32", stored, true},
        {"month 13", 4, "13", stored, true},
        {"a year of two digits", 8, "41", stored, true},
        {"a letter in the year", 8, "20x", stored, true},
    };
    for (const char *localeName : {"en_US", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(localeName) + ": " + c.what);
            clickInto(std::max(0, c.column));
            if (c.column < 0)
                QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
            QSignalSpy changes(picker, &QDateEdit::dateChanged);
            QTest::keyClicks(picker, QString::fromLatin1(c.keys));
            other->setFocus();
            EXPECT_EQ(picker->date(), c.expected);
            EXPECT_EQ(picker->text(), TvoDatePicker::formatDate(c.expected));
            EXPECT_EQ(balloon->isShown(), c.refused) << balloon->lastText().toStdString();
            if (c.refused) {
                EXPECT_EQ(balloon->lastText(), QStringLiteral("Please enter a valid Cut Off Date.\n"
                                                              "Valid Range: 14-Sep-1752..31-Dec-9999"));
            }
            // One change told when the typing ends; none for a refused one.
            EXPECT_EQ(changes.size(), c.refused ? 0 : 1);
        }
    }
}

// Escape takes back the whole typing, Backspace the last character typed;
// Delete, Cut and Undo never leave a part empty.
TEST_F(DatePicker, EditKeysNeverEmptyAPart)
{
    clickInto(0);
    QTest::keyClicks(picker, QStringLiteral("1"));
    QTest::keyClick(picker, Qt::Key_Backspace);
    QTest::keyClicks(picker, QStringLiteral("2"));
    EXPECT_EQ(box()->text(), QStringLiteral("2-Oct-2040"));
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_EQ(picker->text(), QStringLiteral("31-Oct-2040"));
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier},
                                         {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::NoModifier}})
        QTest::keyClick(picker, key, modifiers);
    other->setFocus();
    EXPECT_EQ(picker->date(), stored);
    EXPECT_EQ(picker->text(), QStringLiteral("31-Oct-2040"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(DatePicker, APasteTakesAWholeDateOrIsRefused)
{
    struct Case {
        const char *pasted;
        QDate expected;
    };
    const Case cases[] = {{"15-Jan-2041", QDate(2041, 1, 15)},
                          {" 7 March 2041 ", QDate(2041, 3, 7)},
                          {"3x", stored},
                          {"31-Feb-2041", stored},
                          {"15-Jan-41", stored},
                          {"2041-01-15", stored}};
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + (key == Qt::Key_V ? " by Ctrl+V" : " by Shift+Insert"));
            clickInto(4); // a paste replaces the whole date wherever the cursor is
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(picker, key, modifiers);
            EXPECT_EQ(picker->date(), c.expected);
            EXPECT_EQ(picker->text(), TvoDatePicker::formatDate(c.expected));
            EXPECT_EQ(balloon->isShown(), c.expected == stored);
        }
    }
}

} // namespace
