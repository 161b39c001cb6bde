/*
 * Exercises the dialog that takes a definition's description when one is added, renamed or copied.
 * The fixture holds two definitions, "alpha" (active) and "Beta"; setMode puts the mode into AD
 * and has the dialog set itself up from it, and show runs an action inside the modal dialog.
 * Validation is met twice: while the text changes it sets a status image and its hint, and at the
 * commit a bad text brings a host message and leaves the dialog open.
 */
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoStatusImage.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TUF_AddRenameCopy.h"
#include "tests/dialogs/FixedDialogsHost.h"
#include "tests/support/TestEnvironment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AddRenameCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        AD = std::make_unique<TvoAD>();
        SDs = std::make_unique<TvoSDs>();
        // AddDefinition answers the index that getItems takes. Index 1 becomes "alpha" and is made
        // active below, so "Beta" serves as the other definition in the duplicate checks.
        for (const char *description : {"alpha", "Beta"})
            SDs->getItems(SDs->AddDefinition())->setDescription(QString::fromLatin1(description));
        SDs->setActiveSD(1);
        host.selectedLine = QStringLiteral("alpha");
        dialog = std::make_unique<TUF_AddRenameCopy>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the dialog does not outlive the definitions
        // and the mode it works from.
        dialog.reset();
        SDs.reset();
        AD.reset();
    }
    // Callers set one of the three flags. They must be in AD before SetupForMode runs, as that
    // call is given the description but not the mode.
    void setMode(bool add, bool rename, bool copy)
    {
        AD->setAddMode(add);
        AD->setRenameMode(rename);
        AD->setCopyMode(copy);
        dialog->SetupForMode(SDs->activeItem()->getDescription());
    }
    // Shows the dialog, runs action in it and answers what the dialog ended with.
    int show(std::function<void(TUF_AddRenameCopy &)> action)
    {
        // Cancel is the answer for a dialog the action left open. If the action commits, ShowModal
        // answers Ok instead, so the result tells whether the commit went through.
        host.queueDialog(dialog->objectName(), [action](TvoDialog &d) {
            action(static_cast<TUF_AddRenameCopy &>(d));
            return ModalResult::Cancel;
        });
        ModalWatchdog watchdog(*dialog);
        const int result = dialog->ShowModal();
        EXPECT_FALSE(watchdog.fired);
        return result;
    }

    FixedDialogsHost host;
    std::unique_ptr<TUF_AddRenameCopy> dialog;
};

TEST_F(AddRenameCopy, TheLiveCheckShowsTheStatusAndItsMessage)
{
    struct Case {
        bool rename;
        QString text;
        bool valid;
        QString hint;
    };
    const QString exists = QStringLiteral("An ZAV Definition with this description already exists.");
    // Blanks at the ends and letter case do not make a description different: " Alpha " and
    // "ALPHA" both clash with "alpha". The prompt text itself counts as valid.
    const Case cases[] = {
        {false, QStringLiteral(" Alpha "), false, exists},
        {false, QStringLiteral("ALPHA"), false, exists},
        {false, QStringLiteral("   "), false, QStringLiteral("The ZAV Definition Description is undefined.")},
        {false, QStringLiteral("Enter Description Here..."), true, QString()},
        {false, QStringLiteral("Gamma"), true, QString()},
        // Renaming passes over the definition being renamed.
        {true, QStringLiteral("ALPHA"), true, QString()},
        {true, QStringLiteral("beta"), false, exists},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        setMode(!c.rename, c.rename, false);
        // In add mode the box already holds the prompt text, and QLineEdit signals no change when
        // the same text is set again. That row therefore reads the state SetupForMode left behind.
        dialog->TB_Description->setText(c.text);
        EXPECT_EQ(dialog->Img_Description->Tag(), c.valid ? TvoStatusImage::TagOk : TvoStatusImage::TagError);
        EXPECT_EQ(hintText(dialog->Img_Description), c.hint);
        // The button follows blankness and not validity: "ALPHA" is marked as an error in add
        // mode, yet the button stays enabled and the refusal comes at the commit.
        EXPECT_EQ(dialog->BBtn_AddRenameCopy->isEnabled(), !c.text.trimmed().isEmpty());
    }
}

TEST_F(AddRenameCopy, EachModeSetsItsCaptionTextAndAction)
{
    setMode(true, false, false);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" Telvane ZAV Orvex: Add ZAV Definition "));
    EXPECT_EQ(dialog->TB_Description->text(), QStringLiteral("Enter Description Here..."));
    EXPECT_EQ(dialog->BBtn_AddRenameCopy->text(), QStringLiteral(" &Add "));
    setMode(false, true, false);
    EXPECT_EQ(dialog->TB_Description->text(), QStringLiteral("alpha"));
    EXPECT_EQ(dialog->BBtn_AddRenameCopy->text(), QStringLiteral(" &Rename "));
    SDs->activeItem()->setDescription(QString(255, u'd'));
    setMode(false, false, true);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" Telvane ZAV Orvex: Copy ZAV Definition "));
    // "Copy of " has 8 characters, so with 255 more the text would be 263 long; it is cut to 255,
    // which keeps 247 of the d's.
    EXPECT_EQ(dialog->TB_Description->text(), (QStringLiteral("Copy of ") + QString(255, u'd')).left(255));
}

TEST_F(AddRenameCopy, ADuplicateIsRefusedAtTheCommitAndTheDialogStays)
{
    setMode(true, false, false);
    bool stayed = false;
    const int result = show([&](TUF_AddRenameCopy &d) {
        d.TB_Description->setText(QStringLiteral(" Alpha "));
        QTest::mouseClick(d.BBtn_AddRenameCopy, Qt::LeftButton);
        // Read inside the action, because after ShowModal has returned the dialog is closed in
        // either case.
        stayed = d.isVisible();
        // The refused text is left trimmed and fully selected, so that typing replaces it.
        EXPECT_EQ(d.TB_Description->text(), QStringLiteral("Alpha"));
        EXPECT_EQ(d.TB_Description->selectedText(), QStringLiteral("Alpha"));
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, ModalResult::Cancel);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("ARF001"));
    EXPECT_EQ(host.messages[0].lines,
              QStringList({QStringLiteral("Unable to add the ZAV Definition."), QString(),
                           QStringLiteral("An ZAV Definition with this description already exists."), QString(),
                           QStringLiteral("alpha")}));
}

// Shows one dialog twice without calling setMode in between, so the rename mode has to last from
// the first showing to the second. The first commits with Return, the second with the button.
TEST_F(AddRenameCopy, RenamingToItsOwnDescriptionInAnotherCaseSucceeds)
{
    setMode(false, true, false);
    EXPECT_EQ(show([](TUF_AddRenameCopy &d) {
                  d.TB_Description->setText(QStringLiteral("ALPHA"));
                  QTest::keyClick(d.TB_Description, Qt::Key_Return);
              }),
              ModalResult::Ok);
    EXPECT_EQ(dialog->description(), QStringLiteral("ALPHA"));
    EXPECT_TRUE(host.messages.empty());

    // To another definition's description: ARF002, the dialog stays.
    EXPECT_EQ(show([](TUF_AddRenameCopy &d) {
                  d.TB_Description->setText(QStringLiteral("BETA "));
                  QTest::mouseClick(d.BBtn_AddRenameCopy, Qt::LeftButton);
              }),
              ModalResult::Cancel);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("ARF002"));
}

TEST_F(AddRenameCopy, BlanksOnlyCannotBeCommittedByReturn)
{
    setMode(true, false, false);
    EXPECT_EQ(show([](TUF_AddRenameCopy &d) {
                  d.TB_Description->setText(QStringLiteral("   "));
                  // Return is a second way to commit besides the button, so the disabled button
                  // alone would not prove that blanks are kept out.
                  QTest::keyClick(d.TB_Description, Qt::Key_Return);
                  EXPECT_TRUE(d.isVisible());
              }),
              ModalResult::Cancel);
    EXPECT_FALSE(dialog->BBtn_AddRenameCopy->isEnabled());
}

TEST_F(AddRenameCopy, The256thCharacterIsRefusedWhileBackspaceWorks)
{
    setMode(true, false, false);
    show([](TUF_AddRenameCopy &d) {
        d.TB_Description->setText(QString(255, u'x'));
        // Puts the cursor at the end with nothing selected. A key typed over a selection would
        // replace it, and the limit would not be reached.
        d.TB_Description->end(false);
        QTest::keyClicks(d.TB_Description, QStringLiteral("y"));
        EXPECT_EQ(d.TB_Description->text(), QString(255, u'x'));
        EXPECT_EQ(d.balloon()->lastText(), QStringLiteral("The maximum length for this Field is 255 characters."));
        QTest::keyClick(d.TB_Description, Qt::Key_Backspace);
        EXPECT_EQ(d.TB_Description->text().size(), 254);
    });
}

// On a screen narrower than the box's design width the box gives way: it
// ends left of the status mark, and what is typed last stays in sight.
TEST_F(AddRenameCopy, OnANarrowScreenTheBoxEndsBesideItsStatusMark)
{
    const QRect area(0, 0, 512, 384);
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 19, .menu = 19, .scrollBar = 17});
    setWorkAreaForTests(area);
    // Made again because the fixture's dialog was built before the narrow area and these metrics
    // were set.
    dialog = std::make_unique<TUF_AddRenameCopy>();
    setMode(true, false, false);
    show([&area](TUF_AddRenameCopy &d) {
        EXPECT_TRUE(area.contains(d.outerGeometry())) << d.outerGeometry().width();
        const QRect box = d.TB_Description->geometry();
        EXPECT_LE(box.right(), d.Img_Description->x());
        EXPECT_GT(box.width(), d.width() / 2);
        EXPECT_LE(d.Img_Description->geometry().right(), d.width());
    });
    // TearDown does not touch the work area or the metrics, so the test puts both back itself.
    setWorkAreaForTests(QRect());
    setWindowMetricsForTests({});
}

TEST_F(AddRenameCopy, EscapeAnswersCancel)
{
    setMode(true, false, false);
    // Queued directly and not through show, whose own Cancel would hide whether Escape had any
    // effect.
    host.queueDialog(dialog->objectName(), [](TvoDialog &d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return -1;
    });
    EXPECT_EQ(dialog->ShowModal(), ModalResult::Cancel);
}

} // namespace
