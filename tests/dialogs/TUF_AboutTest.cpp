/*
 * Shows the About dialog modally under a test host and checks its grid texts, its width against
 * the work area, its closing key and the two spots that open the web address. The fixture makes AD
 * and OCP, while a test that depends on an Excel version makes XL itself. What a test does inside
 * the dialog is queued with the host before ShowModal, because ShowModal returns only when the
 * dialog has ended. Grid texts and widths are read after it returns.
 */
#include "controls/TvoGrid.h"
#include "core/RegUtils.h"
#include "core/TvoAD.h"
#include "core/widgets/ScreenMetrics.h"
#include "dialogs/TUF_About.h"
#include "excel/ExcelVersionTraits.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "tests/dialogs/FixedDialogsHost.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString packKey = QStringLiteral("Installer\\Products\\00002109020090400000000000F01FEC");

class About : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        // The area starts at (100, 50) and not at the origin, so a dialog put at 0, 0 would fail
        // the left edge check.
        setWorkAreaForTests(QRect(100, 50, 1280, 960));
        AD = std::make_unique<TvoAD>();
        OCP = std::make_unique<TvoOCP>();
    }
    void TearDown() override
    {
        // No pack for the next test.
        RegWriteString(HKEY_CLASSES_ROOT, packKey, QStringLiteral("ProductName"), QString());
        XL.reset();
        OCP.reset();
        AD.reset();
        setWorkAreaForTests(QRect());
    }
    // Shows the dialog; action runs in it; answers the result.
    int show(TUF_About &dialog, std::function<void(TUF_About &)> action = {})
    {
        host.queueDialog(dialog.objectName(), [action](TvoDialog &d) {
            if (action)
                action(static_cast<TUF_About &>(d));
            return ModalResult::Close;
        });
        // Must stand before ShowModal, which blocks; if it fired, the run fails whatever result
        // came back.
        ModalWatchdog watchdog(dialog);
        const int result = dialog.ShowModal();
        EXPECT_FALSE(watchdog.fired);
        return result;
    }

    FixedDialogsHost host;
};

TEST_F(About, TheExcelRowFramesTheDetectedVersion)
{
    struct Case {
        int version;
        QString shown;
    };
    const Case cases[] = {
        {ExcelVersions::NotInstalled, QStringLiteral(" Not Installed ")},
        {ExcelVersions::Excel2016, QStringLiteral(" 2016 (64 Bit) ")},
    };
    TUF_About dialog;
    for (const Case &c : cases) {
        // The same dialog is shown for both versions, so row 3 has to be filled at each showing.
        // The flag is true in both rows, yet only the installed version shows "(64 Bit)".
        XL = std::make_unique<TvoXL>(c.version, true);
        show(dialog);
        EXPECT_EQ(dialog.SG_About->getCells(1, 3), c.shown);
    }
    EXPECT_EQ(dialog.SG_About->getCells(1, 1), QStringLiteral(" Telvane ZAV Orvex: Plotwright "));
    EXPECT_EQ(dialog.SG_About->getGutterCellText(6), QStringLiteral(" Website "));
}

TEST_F(About, ALongPackNameWidensTheDialogButNeverPastTheWorkArea)
{
    XL = std::make_unique<TvoXL>(ExcelVersions::Excel2016, true);
    TUF_About dialog;
    show(dialog);
    // The baseline for the later comparison, taken while the pack's ProductName is still empty.
    const int plainWidth = dialog.outerGeometry().width();
    EXPECT_EQ(dialog.SG_About->getCells(1, 4), QStringLiteral(" Not Installed "));

    if (!RegWriteString(HKEY_CLASSES_ROOT, packKey, QStringLiteral("ProductName"),
                        QStringLiteral("Microsoft Office Compatibility Pack for Word, Excel and PowerPoint File Formats")))
        GTEST_SKIP() << "the test registry takes no classes";
    show(dialog);
    const int wideWidth = dialog.outerGeometry().width();
    EXPECT_GT(wideWidth, plainWidth);
    EXPECT_TRUE(dialog.SG_About->getCells(1, 4).contains(QStringLiteral("Compatibility Pack")));

    // 400 letters fit into 1280 pixels only at 3.2 pixels or less a letter, so this name forces
    // the width limit to act.
    RegWriteString(HKEY_CLASSES_ROOT, packKey, QStringLiteral("ProductName"), QString(400, u'W'));
    show(dialog);
    EXPECT_LE(dialog.outerGeometry().width(), workArea().width());
    EXPECT_GE(dialog.outerGeometry().left(), workArea().left());
    EXPECT_LE(dialog.outerGeometry().right(), workArea().right());
}

TEST_F(About, EscapeAnswersClose)
{
    TUF_About dialog;
    // Returning -1 gives no answer of its own, so Close has to come from the Escape key.
    host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return -1;
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Close);
}

TEST_F(About, OnlyTheWebsiteValueAndTheLogoOpenTheAddress)
{
    TUF_About dialog;
    show(dialog, [this](TUF_About &d) {
        TvoGrid *grid = d.SG_About;
        auto middleOf = [grid](int col, int row) {
            // CellRect answers in the grid's data coordinates; a click on the viewport needs
            // client ones.
            const TRect rect = grid->DataToClientRect(grid->CellRect(col, row));
            return QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
        };
        // The Website caption in the gutter, another row's value: nothing.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(4, middleOf(1, TUF_About::WebsiteRow).y()));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, middleOf(1, 2));
        EXPECT_TRUE(host.shellOpens.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, middleOf(1, TUF_About::WebsiteRow));
        ASSERT_EQ(host.shellOpens.size(), 1);
        QTest::mouseClick(d.Img_QF, Qt::LeftButton);
        EXPECT_EQ(host.shellOpens.size(), 2);
    });
    for (const QUrl &opened : host.shellOpens)
        EXPECT_EQ(opened, QUrl(TUF_About::WebAddress));
    EXPECT_EQ(QUrl(TUF_About::WebAddress).scheme(), QStringLiteral("https"));
}

} // namespace
