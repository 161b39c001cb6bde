/*
 * Sets up message boxes, answers them as a user would and checks the answer, texts, wrapping and
 * layout. In the modal tests whenShown() queues the user's action first, then show() hands the
 * lines to UF_StdDlg(), lets a builder choose kind and buttons, and blocks in ShowModal() until
 * the action closes the box. The other tests set up m_box directly and read its lines and
 * geometry. In both ways MessageLines has to be filled before the SetupStdDlg call, which frames,
 * breaks and measures them. The work area and the preference writer are shared by the process and
 * put back in TearDown.
 */
#include "core/PromptPreferences.h"
#include "core/Splash.h"
#include "core/StdDlg.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/QtUserInterface.h"
#include "core/widgets/QtWindowHost.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TUF_StdDlg.h"
#include "core/widgets/TvoImageList.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Acts on the message box as soon as it is shown modally, as a user would.
void whenShown(std::function<void(TUF_StdDlg &)> action)
{
    // Must be called before the box is shown, since showing blocks. The timer looks every
    // millisecond for an active modal box, and runs the action once from inside that box's message
    // loop. The action has to close the box, or the waiting call never returns. Without a box the
    // timer keeps looking and would act on the next one.
    auto *timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto *box = qobject_cast<TUF_StdDlg *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the action runs, because the action may turn the message loop and would
        // otherwise be started again.
        timer->stop();
        // The timer can't be deleted directly here: this function belongs to its connection and is
        // still running.
        timer->deleteLater();
        action(*box);
    });
    timer->start();
}

QPushButton *button(TUF_StdDlg &box, const char *name)
{
    return box.findChild<QPushButton *>(QString::fromLatin1(name));
}

void pressEscape(TUF_StdDlg &box)
{
    QTest::keyClick(&box, Qt::Key_Escape);
}

// While m_box exists it is the box that UF_StdDlg() returns. Tests that need the state before the
// windows are made reset it first.
class TUF_StdDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        AD = std::make_unique<TvoAD>();
        m_box = std::make_unique<TUF_StdDlg>();
    }
    void TearDown() override
    {
        m_box.reset();
        // The writer a test installs may refer to that test's local variables, so it must not
        // outlive the test.
        setPromptPreferenceWriter({});
        setWorkAreaForTests(QRect());
        AD.reset();
    }

    // Shows lines through the lower layers' protocol; returns the answer.
    int show(const std::function<void(StdDlg &)> &build, const QStringList &lines = {QStringLiteral("Message.")})
    {
        // The lines are set before the builder runs, because the builder's setup call turns them
        // into the text shown. The reference also serves when m_box is gone, as in the last test.
        StdDlg &dialog = UF_StdDlg();
        dialog.MessageLines = lines;
        build(dialog);
        return dialog.ShowModal();
    }

    QtWindowHost m_host;
    WindowHostInstaller m_installer{m_host};
    std::unique_ptr<TUF_StdDlg> m_box;
};

// The one-button form fills the right slot and leaves the other two hidden.
void closeOnly(StdDlg &d)
{
    const StdDlgButton close = StdDlgPreset::Close(uiText(2165));
    d.SetupStdDlg_R(sdkWarning, QStringLiteral("U004"), close.hint, close.caption, close.modalResult, close.glyph);
}

// The two-button form takes the middle button first and then the right one. For each button the
// hint comes before the caption, both being strings, so a swap would still compile.
void yesNo(StdDlg &d)
{
    const StdDlgButton yes = StdDlgPreset::Yes(QStringLiteral("Go on."));
    const StdDlgButton no = StdDlgPreset::No(QStringLiteral("Stop."));
    d.SetupStdDlg_MR(sdkQuestion, QStringLiteral("MF001"), yes.hint, yes.caption, yes.modalResult, yes.glyph, no.hint,
                     no.caption, no.modalResult, no.glyph);
}

void retryCancel(StdDlg &d)
{
    const StdDlgButton retry = StdDlgPreset::Retry(QStringLiteral("Again."));
    const StdDlgButton cancel = StdDlgPreset::Cancel(QStringLiteral("Stop."));
    d.SetupStdDlg_MR(sdkQuestion, QStringLiteral("XL001"), retry.hint, retry.caption, retry.modalResult, retry.glyph,
                     cancel.hint, cancel.caption, cancel.modalResult, cancel.glyph);
}

// The Continue preset answers with Yes and not with a result of its own, as its row in the table
// below shows.
void continueCancel(StdDlg &d)
{
    const StdDlgButton go = StdDlgPreset::Continue(QStringLiteral("Go on."));
    const StdDlgButton cancel = StdDlgPreset::Cancel(QStringLiteral("Stop."));
    d.SetupStdDlg_MR(sdkQuestion, QStringLiteral("UOCP001"), go.hint, go.caption, go.modalResult, go.glyph,
                     cancel.hint, cancel.caption, cancel.modalResult, cancel.glyph);
}

// The three-button form takes the buttons from left to right.
void yesNoCancel(StdDlg &d)
{
    const StdDlgButton yes = StdDlgPreset::Yes(uiText(2238));
    const StdDlgButton no = StdDlgPreset::No(uiText(2239));
    const StdDlgButton cancel = StdDlgPreset::Cancel(uiText(2240));
    d.SetupStdDlg_LMR(sdkQuestion, QStringLiteral("UDF022"), yes.hint, yes.caption, yes.modalResult, yes.glyph,
                      no.hint, no.caption, no.modalResult, no.glyph, cancel.hint, cancel.caption, cancel.modalResult,
                      cancel.glyph);
}

// This form takes whole button records, so the left slot must be switched off by its visible flag.
// The message id matters here: it is the key under which the preference of the check box is found.
void previewQuestion(StdDlg &d)
{
    StdDlgButton hidden = StdDlgPreset::Yes(QString());
    hidden.visible = false;
    d.SetupStdDlg_CB(sdkQuestion, QStringLiteral("MF024"), uiText(483), hidden, StdDlgPreset::Yes(QStringLiteral("Go.")),
                     StdDlgPreset::No(QStringLiteral("Stop.")));
}

void criticalClose(StdDlg &d)
{
    const StdDlgButton close = StdDlgPreset::Close(uiText(2165));
    d.SetupStdDlg_R(sdkCritical, QStringLiteral("UP004"), close.hint, close.caption, close.modalResult, close.glyph);
}

void informationClose(StdDlg &d)
{
    const StdDlgButton close = StdDlgPreset::Close(uiText(2165));
    d.SetupStdDlg_R(sdkInformation, QStringLiteral("MF023"), close.hint, close.caption, close.modalResult,
                    close.glyph);
}

// One kind of box and what it must show. The arrays run over the slots left, middle and right;
// where a caption is null the result beside it is 0 and is never compared. escapeResult holds for
// Escape and for the window's close button alike.
struct KindCase {
    const char *name;
    void (*build)(StdDlg &);
    const char *title;
    const char *picture;
    std::array<const char *, 3> captions; // nullptr: hidden
    std::array<int, 3> results;
    int escapeResult;
};

// In these rows Escape gives the answer of the right button, be it Close, No or Cancel. The
// question with Yes on the right, where that would mean agreeing, has its own test below. The
// ampersand marks the letter that works with Alt, as in Contin&ue.
const KindCase kindCases[] = {
    {"warning with Close", closeOnly, " Telvane ZAV Orvex: Warning ", "Img_Warning", {nullptr, nullptr, "&Close"},
     {0, 0, ModalResult::Close}, ModalResult::Close},
    {"critical with Close", criticalClose, " Telvane ZAV Orvex: Critical ", "Img_Critical",
     {nullptr, nullptr, "&Close"}, {0, 0, ModalResult::Close}, ModalResult::Close},
    {"information with Close", informationClose, " Telvane ZAV Orvex: Information ", "Img_Info",
     {nullptr, nullptr, "&Close"}, {0, 0, ModalResult::Close}, ModalResult::Close},
    {"yes or no", yesNo, " Telvane ZAV Orvex: Question ", "Img_Question", {nullptr, "&Yes", "&No"},
     {0, ModalResult::Yes, ModalResult::No}, ModalResult::No},
    {"retry or cancel", retryCancel, " Telvane ZAV Orvex: Question ", "Img_Question", {nullptr, "&Retry", "Cancel"},
     {0, ModalResult::Retry, ModalResult::Cancel}, ModalResult::Cancel},
    {"continue or cancel", continueCancel, " Telvane ZAV Orvex: Question ", "Img_Question",
     {nullptr, "Contin&ue", "Cancel"}, {0, ModalResult::Yes, ModalResult::Cancel}, ModalResult::Cancel},
    {"yes, no or cancel", yesNoCancel, " Telvane ZAV Orvex: Question ", "Img_Question", {"&Yes", "&No", "Cancel"},
     {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}, ModalResult::Cancel},
    {"switchable question", previewQuestion, " Telvane ZAV Orvex: Question ", "Img_Question",
     {nullptr, "&Yes", "&No"}, {0, ModalResult::Yes, ModalResult::No}, ModalResult::No},
};

// In the order of the slots, so that one index serves the names, the captions and the results.
const char *const buttonNames[] = {"BBtn_L", "BBtn_M", "BBtn_R"};

// The slot of a case's first button shown, from the left.
int firstShown(const KindCase &c)
{
    // Ends at the latest at slot 2, because every row of the table has a caption there.
    int slot = 0;
    while (!c.captions[static_cast<size_t>(slot)])
        ++slot;
    return slot;
}
const char *const pictureNames[] = {"Img_Critical", "Img_Warning", "Img_Info", "Img_Question"};

// Shows each kind of box again and again, once for each way to answer it: a click on every visible
// button, Return, Space, Tab and Return, Escape and the close button. For the switchable question
// the first button is in slot 1, so Return gives Yes, while Tab and Return go to slot 2 and give
// No.
TEST_F(TUF_StdDlgTest, EachKindShowsItsTitlePictureAndButtonsAndAnswersWithThePressedOne)
{
    for (const KindCase &c : kindCases) {
        SCOPED_TRACE(c.name);
        for (int pressed = 0; pressed < 3; ++pressed) {
            if (!c.captions[static_cast<size_t>(pressed)])
                continue;
            // Runs while show() below is waiting, so the references to the loop variables stay
            // valid.
            whenShown([&](TUF_StdDlg &box) {
                EXPECT_EQ(box.windowTitle(), QString::fromLatin1(c.title));
                for (const char *picture : pictureNames) {
                    const auto *image = box.findChild<QLabel *>(QString::fromLatin1(picture));
                    // Holds for exactly one of the four pictures, so the others must be hidden as
                    // well.
                    EXPECT_EQ(image->isVisible(), qstrcmp(picture, c.picture) == 0) << picture;
                }
                const int first = firstShown(c);
                for (int slot = 0; slot < 3; ++slot) {
                    const char *caption = c.captions[static_cast<size_t>(slot)];
                    QPushButton *b = button(box, buttonNames[slot]);
                    EXPECT_EQ(b->isVisible(), caption != nullptr) << slot;
                    if (caption) {
                        EXPECT_EQ(b->text(), QString::fromLatin1(caption));
                        EXPECT_FALSE(b->icon().isNull());
                        // The first button is the default one, with the focus.
                        EXPECT_EQ(b->isDefault(), slot == first) << slot;
                        EXPECT_EQ(box.focusWidget() == b, slot == first) << slot;
                    }
                }
                // Ends the modal loop; the result of this button then comes back through show()
                // and is compared with the table.
                button(box, buttonNames[pressed])->click();
            });
            EXPECT_EQ(show(c.build), c.results[static_cast<size_t>(pressed)]);
        }
        // The keys of the button with the focus: Return and Space answer
        // with the default one; after a Tab, with the next.
        const int first = firstShown(c);
        whenShown([](TUF_StdDlg &box) { QTest::keyClick(box.focusWidget(), Qt::Key_Return); });
        EXPECT_EQ(show(c.build), c.results[static_cast<size_t>(first)]) << "Return";
        whenShown([](TUF_StdDlg &box) { QTest::keyClick(box.focusWidget(), Qt::Key_Space); });
        EXPECT_EQ(show(c.build), c.results[static_cast<size_t>(first)]) << "Space";
        // A box with Close alone has its first button in slot 2 and nothing to move on to, so the
        // Tab check is left out for it.
        if (first < 2) {
            int next = first + 1;
            while (!c.captions[static_cast<size_t>(next)])
                ++next;
            whenShown([](TUF_StdDlg &box) {
                // The check box of a switchable question comes first in the Tab order.
                QWidget *from = box.focusWidget();
                // Goes on until the focus is on a push button, passing a check box on the way.
                // Coming back to the starting widget also ends the loop, so it can't run forever.
                do {
                    QTest::keyClick(box.focusWidget(), Qt::Key_Tab);
                } while (!qobject_cast<QPushButton *>(box.focusWidget()) && box.focusWidget() != from);
                QTest::keyClick(box.focusWidget(), Qt::Key_Return);
            });
            EXPECT_EQ(show(c.build), c.results[static_cast<size_t>(next)]) << "Tab, Return";
        }
        whenShown(pressEscape);
        EXPECT_EQ(show(c.build), c.escapeResult) << "Escape";
        // Closes the window itself and presses no button, which must count as Escape does.
        whenShown([](TUF_StdDlg &box) { box.close(); });
        EXPECT_EQ(show(c.build), c.escapeResult) << "close button";
    }
}

// Escape and the close button take the right button's answer elsewhere, but here that would be
// Yes. They give Cancel instead, although the box has no Cancel button, so a caller must be ready
// for a result that none of its buttons carries.
TEST_F(TUF_StdDlgTest, ClosingAQuestionWithYesOnTheRightNeverAgrees)
{
    const auto yesOnTheRight = [](StdDlg &d) {
        const StdDlgButton no = StdDlgPreset::No(QString());
        const StdDlgButton yes = StdDlgPreset::Yes(QString());
        d.SetupStdDlg_MR(sdkQuestion, QStringLiteral("T001"), no.hint, no.caption, no.modalResult, no.glyph,
                         yes.hint, yes.caption, yes.modalResult, yes.glyph);
    };
    whenShown(pressEscape);
    EXPECT_EQ(show(yesOnTheRight), ModalResult::Cancel);
    whenShown([](TUF_StdDlg &box) { box.close(); });
    EXPECT_EQ(show(yesOnTheRight), ModalResult::Cancel);
    whenShown([](TUF_StdDlg &box) { QTest::keyClick(box.focusWidget(), Qt::Key_Return); });
    EXPECT_EQ(show(yesOnTheRight), ModalResult::No) << "Return presses the first button";
}

TEST_F(TUF_StdDlgTest, TheCheckBoxWritesItsPromptPreferenceWhateverTheAnswer)
{
    // The value written is whether to ask again, the opposite of the check mark: checked writes
    // false, unchecked writes true.
    std::vector<std::pair<QString, bool>> written;
    setPromptPreferenceWriter([&](const QString &preference, bool prompt) { written.emplace_back(preference, prompt); });

    whenShown([](TUF_StdDlg &box) {
        auto *check = box.findChild<QCheckBox *>(QStringLiteral("CB_StdDlg"));
        EXPECT_TRUE(check->isVisible());
        EXPECT_EQ(check->text(), uiText(483));
        EXPECT_FALSE(check->isChecked());
        check->click();
        button(box, "BBtn_R")->click();
    });
    // The answer is No and the preference is written all the same.
    EXPECT_EQ(show(previewQuestion), ModalResult::No);
    // The state of the check box can still be read after the box has closed.
    EXPECT_TRUE(UF_StdDlg().CheckBoxChecked());

    // Unchecked again for the next question, and written as "keep asking".
    whenShown([](TUF_StdDlg &box) {
        // The same box object is used again, so the check mark of the first question must have
        // been taken off.
        EXPECT_FALSE(box.isCheckBoxChecked());
        button(box, "BBtn_M")->click();
    });
    EXPECT_EQ(show(previewQuestion), ModalResult::Yes);

    // A message without the box writes nothing, and hides the band.
    whenShown([](TUF_StdDlg &box) {
        EXPECT_FALSE(box.findChild<QWidget *>(QStringLiteral("Pnl_StdDlg_CB"))->isVisible());
        pressEscape(box);
    });
    show(yesNo);

    // Three boxes were answered, but the third had no check box, so only two entries are there.
    // Asserted, because the lines below read by index.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], std::make_pair(QStringLiteral("PromptOnPreview"), false));
    EXPECT_EQ(written[1], std::make_pair(QStringLiteral("PromptOnPreview"), true));
}

TEST_F(TUF_StdDlgTest, PromptQuestionsNameTheirPreferences)
{
    const std::pair<const char *, const char *> table[] = {{"MF024", "PromptOnPreview"},
                                                            {"MF025", "PromptOnProcess"},
                                                            {"UP026", "PromptOnCreateOFFolder"},
                                                            {"UP028", "PromptOnOverwriteOF"}};
    for (const auto &[id, preference] : table) {
        const PromptQuestion *question = findPromptQuestion(QString::fromLatin1(id));
        ASSERT_NE(question, nullptr) << id;
        EXPECT_STREQ(question->preference, preference);
    }
    // This id belongs to a message that has no preference, so the lookup gives null and callers
    // must check for it.
    EXPECT_EQ(findPromptQuestion(QStringLiteral("MF023")), nullptr);
}

// The lines handed to the box and the memo lines expected, including the empty line above and
// below the text.
struct FramingCase {
    const char *name;
    QStringList lines;
    QStringList memo;
};

TEST_F(TUF_StdDlgTest, MessageLinesAreFramedAndSplitAtLineBreaks)
{
    // The text gets a blank on either side and an empty line above and below, and each break
    // leaves two blanks at the end of the line before it. So "one", CR LF, "two" becomes " one  "
    // and " two", with CR LF counted as one break. An empty entry turns into a line of two blanks,
    // the same as two breaks in a row.
    const FramingCase cases[] = {
        {"no lines", {}, {QString(), QString()}},
        {"one word", {QStringLiteral("Hi")}, {QString(), QStringLiteral(" Hi "), QString()}},
        {"CR LF inside an entry",
         {QStringLiteral("one\r\ntwo")},
         {QString(), QStringLiteral(" one  "), QStringLiteral(" two"), QString()}},
        {"two breaks in a row",
         {QStringLiteral("one\n\ntwo")},
         {QString(), QStringLiteral(" one  "), QStringLiteral("  "), QStringLiteral(" two"), QString()}},
        {"groups separated by an empty entry",
         {QStringLiteral("Unable to open:"), QString(), QStringLiteral("/home/p/plan.zave")},
         {QString(), QStringLiteral(" Unable to open:  "), QStringLiteral("  "), QStringLiteral(" /home/p/plan.zave"),
          QString()}},
    };
    for (const FramingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The one box serves for all the cases, so each setup must replace the text of the one
        // before.
        m_box->MessageLines = c.lines;
        m_box->SetupStdDlg_R(sdkInformation, QStringLiteral("T001"), QString(), uiText(488), ModalResult::Close, 12);
        EXPECT_EQ(m_box->memoLines(), c.memo);
        EXPECT_EQ(m_box->findChild<QPlainTextEdit *>(QStringLiteral("Memo_StdDlg"))->toPlainText(),
                  c.memo.join(u'\n'));
    }
}

// Long lines break between words, the box no wider than about half the work
// area; only a word wider than the box by itself is broken (a path after a
// separator).
TEST_F(TUF_StdDlgTest, LongLinesBreakBetweenWordsAtHalfTheWorkArea)
{
    const QString span = QStringLiteral("The valid tasks span 1048576 days or more, more than the Chart Data table of "
                                        "the template can hold in its rows; shorten the span or reduce the tasks.");
    const QString nodes = QStringLiteral("The workbook holds more than 4,000,000 nodes in one part, more than the "
                                         "program reads: it is refused before the part is read whole.");
    const QString path = QStringLiteral("/home/planner/projects/water-treatment-plant/schedules/2024/"
                                        "Schedule-revision-with-a-long-name.xlsx");
    // wordsWhole chooses the check: true compares the words in order, false only the characters,
    // for a line that has to be broken inside a word.
    struct Case {
        const char *name;
        QRect area;
        QString line;
        bool wordsWhole;
    };
    const Case cases[] = {
        {"the span message on a wide screen", QRect(0, 0, 1600, 1200), span, true},
        {"the node-limit message on a narrow screen", QRect(0, 0, 800, 600), nodes, true},
        {"indented words", QRect(0, 0, 640, 480), QStringLiteral("    ") + nodes, true},
        {"a path wider than the box", QRect(0, 0, 640, 480), path, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setWorkAreaForTests(c.area);
        m_box->MessageLines = {c.line};
        m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T002"), QString(), uiText(488), ModalResult::Close, 12);
        const QFontMetrics metrics(m_box->font());
        // The widest a text line may be: half the work area, less 8 and 48 pixels, less two blanks
        // at either end. On the 1600 pixel screen that is 800 - 56 = 744 before the blanks are
        // taken off.
        const int wrap = c.area.width() / 2 - 8 - 48 - 2 * metrics.horizontalAdvance(QStringLiteral("  "));
        const QStringList memo = m_box->memoLines();
        // The empty lines above and below make two, so more than three lines means that the text
        // itself takes at least two.
        ASSERT_GT(memo.size(), 3) << "the line is broken";
        QStringList words;
        QString joined;
        for (const QString &line : memo) {
            // Measured without the blanks at the ends, as the limit above has already taken them
            // off.
            EXPECT_LT(metrics.horizontalAdvance(line.trimmed()), wrap) << line.toStdString();
            words << line.split(u' ', Qt::SkipEmptyParts);
            // The path contains no blanks, so joining the trimmed pieces must give it back without
            // a character lost or added.
            joined += line.trimmed();
        }
        if (c.wordsWhole)
            EXPECT_EQ(words, c.line.split(u' ', Qt::SkipEmptyParts)) << "no word or number is split";
        else
            EXPECT_EQ(joined, c.line);
        EXPECT_LE(m_box->width(), c.area.width() / 2 + 8);
    }
    // The path breaks after separators, and one word wider than the box
    // where the width ends.
    setWorkAreaForTests(QRect(0, 0, 640, 480));
    m_box->MessageLines = {path};
    m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T002"), QString(), uiText(488), ModalResult::Close, 12);
    // Leaves out the empty first and last line, so that only pieces of the path remain.
    const QStringList pathLines = m_box->memoLines().mid(1, m_box->memoLines().size() - 2);
    // The last piece is left out, since it ends with the file name and not with a separator.
    for (qsizetype i = 0; i + 1 < pathLines.size(); ++i)
        EXPECT_TRUE(pathLines[i].trimmed().endsWith(u'/')) << pathLines[i].toStdString();
    // Thirty-four letters eight times over, 272 without a blank or a separator, so only the width
    // can decide where it breaks.
    const QString word = QStringLiteral("Supercalifragilisticexpialidocious").repeated(8);
    m_box->MessageLines = {word};
    m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T002"), QString(), uiText(488), ModalResult::Close, 12);
    EXPECT_GT(m_box->memoLines().size(), 3);
    // The blanks come from the framing and the breaks, as the word has none; without them it must
    // be whole again.
    EXPECT_EQ(m_box->memoLines().join(QString()).remove(u' '), word);
}

TEST_F(TUF_StdDlgTest, TakesItsMinimumSizeAndScrollsWhenTallerThanTheWorkArea)
{
    // An area that does not begin at 0, 0, so that a position reckoned without its origin would
    // show.
    setWorkAreaForTests(QRect(40, 20, 1000, 700));
    m_box->MessageLines = {QStringLiteral("Short.")};
    m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T003"), QString(), uiText(488), ModalResult::Close, 12);
    EXPECT_EQ(m_box->size(), m_box->minimumSize());
    EXPECT_GE(m_box->x(), 40);
    EXPECT_GE(m_box->y(), 20);

    setWorkAreaForTests(QRect(0, 0, 800, 200));
    // Forty lines are far more than 200 pixels can hold, so the box must stop growing and its text
    // must scroll.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("Line %1").arg(i);
    m_box->MessageLines = many;
    m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T004"), QString(), uiText(488), ModalResult::Close, 12);
    // Down to the work area's bottom, the title bar's room above: a box as
    // high as the work area had its Close button off the screen.
    EXPECT_EQ(m_box->y() + m_box->height(), 200);
    EXPECT_GE(m_box->y(), 16);
    EXPECT_EQ(m_box->findChild<QPlainTextEdit *>(QStringLiteral("Memo_StdDlg"))->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
}

// A system error (a later start's busy box naming 50 files, made without
// the catalogue) is fitted as every box: on the work area with its OK
// button, its text scrolled, its title and lines as given.
TEST_F(TUF_StdDlgTest, ASystemErrorOfAnyLengthFitsTheWorkArea)
{
    // With no box left, the system error has to be shown in one made for the purpose, as before
    // the windows exist.
    m_box.reset();
    setWorkAreaForTests(QRect(0, 0, 512, 384));
    QStringList lines{QStringLiteral(" Telvane ZAV Orvex is already running, but is busy. "), QString(),
                      QStringLiteral(" These files were not opened: ")};
    for (int n = 1; n <= 50; ++n)
        lines << QStringLiteral("   /d/Schedule %1.zave ").arg(n);
    // The expectations stand inside the action; without this flag the test would pass if no box
    // appeared at all.
    bool seen = false;
    whenShown([&](TUF_StdDlg &box) {
        seen = true;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Telvane ZAV Orvex"));
        // Each line framed once, as the box frames its own; wider lines wrap.
        EXPECT_TRUE(box.memoLines().value(1).startsWith(QStringLiteral(" Telvane ZAV Orvex is already "))) << box.memoLines().value(1).toStdString();
        // The given line has its own blank at the end and three in front. It comes out unchanged,
        // so the box adds no second frame to it.
        EXPECT_TRUE(box.memoLines().contains(QStringLiteral("   /d/Schedule 49.zave ")));
        EXPECT_GE(box.y(), 0);
        EXPECT_LE(box.y() + box.height(), 384);
        EXPECT_LE(box.width(), 512);
        EXPECT_EQ(box.findChild<QPlainTextEdit *>(QStringLiteral("Memo_StdDlg"))->verticalScrollBarPolicy(),
                  Qt::ScrollBarAlwaysOn);
        QPushButton *ok = button(box, "BBtn_R");
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isVisible());
        // The button may sit inside a band, so its corner is first turned into the box's own
        // coordinates. All of it must lie within the box, or it could not be reached when the text
        // is long.
        EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size())));
        EXPECT_TRUE(button(box, "BBtn_L")->isHidden());
        EXPECT_TRUE(button(box, "BBtn_M")->isHidden());
        pressEscape(box);
    });
    // The lines arrive as one string with CR LF between them, and the box splits them again.
    QtUserInterface().showSystemError(QStringLiteral("Telvane ZAV Orvex"), lines.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(seen);
}

TEST_F(TUF_StdDlgTest, ButtonsKeepTheirSlotsFromTheRight)
{
    StdDlgButton hidden = StdDlgPreset::Yes(QString());
    hidden.visible = false;
    m_box->MessageLines = {QStringLiteral("Preview?")};
    m_box->SetupStdDlg_CB(sdkQuestion, QStringLiteral("MF024"), uiText(483), hidden, StdDlgPreset::Yes(QString()),
                          StdDlgPreset::No(QString()));
    // Shown without waiting, because visibility and positions can be read only from a box that is
    // on the screen, and nobody has to answer it.
    m_box->show();
    QPushButton *right = button(*m_box, "BBtn_R");
    QPushButton *middle = button(*m_box, "BBtn_M");
    const QWidget *band = m_box->findChild<QWidget *>(QStringLiteral("Pnl_StdDlg_BBtn"));
    // The slots are laid out from the right edge with 8 pixels between them, so hiding the left
    // button moves neither of the others.
    EXPECT_EQ(right->x(), band->width() - 8 - right->width());
    EXPECT_EQ(middle->x(), right->x() - 8 - middle->width());
    EXPECT_FALSE(button(*m_box, "BBtn_L")->isVisible());
    EXPECT_EQ(right->height(), UITextHeight + UIButtonPad);
    // The check-box band sits directly above the button band.
    const QWidget *checkBand = m_box->findChild<QWidget *>(QStringLiteral("Pnl_StdDlg_CB"));
    EXPECT_EQ(checkBand->y() + checkBand->height(), band->y());
    // The button band ends at the lower edge of the box, and the check-box band above it takes its
    // room from the text.
    EXPECT_EQ(band->y() + band->height(), m_box->height());
    // The message id travels hidden.
    const auto *id = m_box->findChild<QLabel *>(QStringLiteral("Lbl_MsgID"));
    EXPECT_EQ(id->text(), QStringLiteral(" MF024 "));
    EXPECT_FALSE(id->isVisible());
    m_box->hide();
}

TEST_F(TUF_StdDlgTest, HintsCarryTheShortcutLineOfTheirGlyph)
{
    m_box->MessageLines = {QStringLiteral("x")};
    const StdDlgButton close = StdDlgPreset::Close(uiText(2165));
    m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T005"), close.hint, close.caption, close.modalResult, close.glyph);
    // The second line comes from the glyph's number and not from the caption. Glyph 28 adds a line
    // with Alt-O in the same way, while glyph 3 has none and leaves the hint as given.
    EXPECT_EQ(button(*m_box, "BBtn_R")->toolTip(), QStringLiteral("Close Dialogue.\nShortcuts: (Esc), (Alt-C)"));
    EXPECT_EQ(TUF_StdDlg::StdDlgButtonHint(28, QStringLiteral("Accept.")),
              QStringLiteral("Accept.\nShortcut: (Alt-O)"));
    EXPECT_EQ(TUF_StdDlg::StdDlgButtonHint(3, QStringLiteral("Plain.")), QStringLiteral("Plain."));
}

TEST_F(TUF_StdDlgTest, AGlyphOutsideTheImageListIsReportedAndLeftOff)
{
    // With 61 images the valid indexes are 0 to 60, which is why the setups below use 60 and then
    // 61, the last good one and the first bad one.
    ASSERT_EQ(IL_Main_16().Count(), 61);
    ASSERT_EQ(IL_Main_16().Count(), RecordingHost::MainGlyphCount); // the recording host checks as the box does
    // From here on errors go into this recorder, so that they can be counted and read.
    RecordingHost recorder;
    m_box->MessageLines = {QStringLiteral("x")};
    m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T006"), QString(), uiText(488), ModalResult::Close, 60);
    EXPECT_TRUE(recorder.systemErrors.empty());
    EXPECT_FALSE(button(*m_box, "BBtn_R")->icon().isNull());

    m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T006"), QString(), uiText(488), ModalResult::Close, 61);
    ASSERT_EQ(recorder.systemErrors.size(), 1u);
    EXPECT_TRUE(recorder.systemErrors[0].text.startsWith(QStringLiteral("UF_StdDlg.SetupBBtn_R Index is invalid.")));
    // The button still had the icon of glyph 60 from the setup before; a bad index must take it
    // off and not leave the old one.
    EXPECT_TRUE(button(*m_box, "BBtn_R")->icon().isNull());
    // The error does not end the setup: the text is framed as usual.
    EXPECT_EQ(m_box->memoLines(), QStringList({QString(), QStringLiteral(" x "), QString()}));
}

TEST_F(TUF_StdDlgTest, AKindOutsideTheFourKeepsTheTitleAndShowsNoPicture)
{
    m_box->MessageLines = {QStringLiteral("x")};
    // A valid kind comes first, so that there is a title to keep and a picture to take away when
    // kind 9 follows.
    m_box->SetupStdDlg_R(sdkWarning, QStringLiteral("T007"), QString(), uiText(488), ModalResult::Close, 12);
    m_box->SetupStdDlg_R(9, QStringLiteral("T007"), QString(), uiText(488), ModalResult::Close, 12);
    EXPECT_EQ(m_box->windowTitle(), QStringLiteral(" Telvane ZAV Orvex: Warning "));
    // isHidden() is asked because this box is never shown: isVisible() would be false for every
    // picture, even for one that was meant to appear.
    for (const char *picture : pictureNames)
        EXPECT_TRUE(m_box->findChild<QLabel *>(QString::fromLatin1(picture))->isHidden()) << picture;
}

TEST_F(TUF_StdDlgTest, AMessageBeforeTheWindowsExistIsShownAlone)
{
    m_box.reset(); // start-up has not made the windows yet
    ASSERT_EQ(TUF_StdDlg::instance(), nullptr);
    // Takes the place of the splash window and records the last status line written. It starts
    // with a text of its own, so any write by the message box would change it.
    struct StatusLine : SplashSink {
        QString text = QStringLiteral(" Initialising XL... ");
        void setStatusLine(const QString &line) override { text = line; }
    } splash;
    setSplashSink(&splash);
    whenShown([](TUF_StdDlg &box) {
        EXPECT_EQ(box.memoLines().value(1), QStringLiteral(" Message. "));
        pressEscape(box);
    });
    // No box exists at this point, so UF_StdDlg() has to provide one that takes the lines, shows
    // itself and answers like the usual one: Escape gives the No of the right button.
    EXPECT_EQ(show(yesNo), ModalResult::No);
    EXPECT_EQ(splash.text, QStringLiteral(" Initialising XL... "));
    // The recorder is a local variable, so it is taken out before it goes out of scope.
    setSplashSink(nullptr);
}

} // namespace
