/*
 * Checks when opening a workbook leads to a question about the Office Compatibility Pack, and what
 * the answer gives back to the caller. A fake registry supplies the Excel version and the pack
 * name, TvoXL reads the version from it when created, and TvoOCP then decides whether ConfirmOpen
 * has to ask. Questions go to a recording host that answers from a queue, so an answer has to be
 * queued before the call that uses it.
 */
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class CompatibilityPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
    }
    void TearDown() override
    {
        // XL is declared outside the fixture and would outlive it, so the facade is freed here,
        // while office and ui still exist.
        XL.reset();
    }

    void installExcel(int version, std::optional<QString> pack)
    {
        // The registry is written before the facade is made because TvoXL detects the version on
        // creation. In the other order a test would run against the Excel of the previous call.
        OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(version);
        excel.packName = std::move(pack);
        office.install(excel);
        XL = std::make_unique<TvoXL>();
    }

    OfficeRegistry office;
    RecordingHost ui;
};

TEST_F(CompatibilityPack, AnOldExcelWithoutThePackAsksBeforeOpeningAnXlsxFile)
{
    installExcel(2, std::nullopt);
    TvoOCP ocp;
    EXPECT_FALSE(ocp.Installed);
    EXPECT_EQ(ocp.getProductName(), QStringLiteral("Not Installed"));

    ui.queueAnswer(ModalResult::Yes);
    // False lets the opening go ahead and true stops it, so Yes gives false here and Cancel gives
    // true below. The upper-case extension still counts as xlsx.
    EXPECT_FALSE(ocp.ConfirmOpen(QStringLiteral("Template File"), QStringLiteral("/data/Template.XLSX")));
    ASSERT_EQ(ui.messages.size(), 1u);
    const StdDlgMessage &box = ui.messages[0];
    EXPECT_EQ(box.messageId, QStringLiteral("UOCP002"));
    EXPECT_EQ(box.kind, sdkQuestion);
    ASSERT_EQ(box.lines.size(), 15);
    EXPECT_EQ(box.lines[0], QStringLiteral("MS Excel 2002 (XP) requires the Office Compatibility Pack to open the following Template File."));
    EXPECT_EQ(box.lines[2], QStringLiteral("/data/Template.XLSX"));
    EXPECT_EQ(box.lines[8], QStringLiteral("a) Convert the Template File to an *.xls file, or"));
    EXPECT_EQ(box.lines[14], QStringLiteral("Click Continue to attempt to open the Template File."));
    ASSERT_TRUE(box.buttons[1] && box.buttons[2]);
    EXPECT_EQ(box.buttons[1]->modalResult, ModalResult::Yes);
    EXPECT_EQ(box.buttons[2]->modalResult, ModalResult::Cancel);

    ui.queueAnswer(ModalResult::Cancel);
    EXPECT_TRUE(ocp.ConfirmOpen(QStringLiteral("Data Source File"), QStringLiteral("/data/Tasks.xlsx")));
    // Escape (an empty answer queue) is Cancel too.
    EXPECT_TRUE(ocp.ConfirmOpen(QStringLiteral("Data Source File"), QStringLiteral("/data/Tasks.xlsx")));
    EXPECT_EQ(ui.messages.size(), 3u);
}

TEST_F(CompatibilityPack, NoQuestionWhenNoneIsNeeded)
{
    struct Case {
        const char *name;
        int version;
        std::optional<QString> pack;
        QString path;
    };
    // The last three rows use an .xlsx path, and each removes a different reason to ask: the pack
    // is there, Excel is new enough, or there is no Excel at all.
    const Case cases[] = {
        {"xls file", 3, std::nullopt, QStringLiteral("/data/Tasks.xls")},
        {"xlsm file", 3, std::nullopt, QStringLiteral("/data/Tasks.xlsm")},
        {"no extension", 3, std::nullopt, QStringLiteral("/data/Tasks")},
        {"pack installed", 3, QStringLiteral("Compatibility Pack for the 2007 Office system"), QStringLiteral("/data/Tasks.xlsx")},
        {"Excel 2007", 4, std::nullopt, QStringLiteral("/data/Tasks.xlsx")},
        {"no Excel", 0, std::nullopt, QStringLiteral("/data/Tasks.xlsx")},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        installExcel(row.version, row.pack);
        TvoOCP ocp;
        EXPECT_FALSE(ocp.ConfirmOpen(QStringLiteral("Data Source File"), row.path));
        // The list is not cleared between rows, so a message from one row also fails the rows
        // after it.
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(CompatibilityPack, TheProductNameIsReadAfreshAndAnEmptyNameIsNoPack)
{
    // An empty string still writes a ProductName value, whereas std::nullopt writes no product
    // key.
    installExcel(3, QStringLiteral(""));
    TvoOCP ocp;
    EXPECT_FALSE(ocp.Installed);
    EXPECT_EQ(ocp.getProductName(), QStringLiteral("Not Installed"));
    OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(3);
    excel.packName = QStringLiteral("Compatibility Pack for the 2007 Office system");
    office.install(excel);
    // ocp was created before this pack was installed, so the new name shows that the answer was
    // not kept from creation.
    EXPECT_EQ(ocp.getProductName(), QStringLiteral("Compatibility Pack for the 2007 Office system"));
    EXPECT_TRUE(ocp.Installed);
    EXPECT_FALSE(ocp.NeedsPack(QStringLiteral("/data/Tasks.xlsx")));
}

} // namespace
