/*
 * Tests the list of definitions and the browse caches that each definition holds. The helper mark
 * writes values derived from one name and a row count into the parts of a definition, and
 * expectMarked reads the same values back, so a delete, swap or copy that leaves a part behind
 * shows as a mismatch. Definitions are numbered from 1, while index 0 still yields an item. The
 * tests count ui.systemErrors to tell indexes that are tolerated from those that raise a message.
 */
#include "config/TvoSDs.h"

#include "core/TvoUP.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using TvoSDsTest = ConfigTest;

// A definition that tells itself apart in every part.
void mark(TvoSD &sd, const QString &name, int filterRows)
{
    sd.setDescription(name);
    sd.PD->setProjectTitle(name + QStringLiteral(" title"));
    // The blank at the end is deliberate: expectMarked compares the password with it, so trimming
    // anywhere on the way fails the test.
    sd.SCF->setDSF_OpenPasswordXL(name + QStringLiteral(" pw "));
    // The number is the length of the name: 3 for "one" but 6 for both "second" and "third!", so
    // those two differ only in their texts and filter rows.
    sd.SCF->setDSF_THR(name.size());
    sd.SCO->setGenerateTGT(true);
    sd.SCO->setMHPPPD(name.size());
    // The first two letters go in as written and come back in upper case: "second" stores "se" and
    // reads "SE".
    sd.DSM->getItems(5)->setTaskFldXL(name.left(2));
    sd.DSF->setEnabled(true);
    // Rows are appended to those already there, so mark expects a definition without filter rows.
    // Rows count from 1 but their suffix from 0: row 1 of "one" holds "one0".
    for (int k = 0; k < filterRows; ++k)
        sd.DSF->getItems(sd.DSF->Add())->setTaskFldValueXL(name + QString::number(k));
}

void expectMarked(const TvoSD &sd, const QString &name, int filterRows)
{
    EXPECT_EQ(sd.getDescription(), name);
    EXPECT_EQ(sd.PD->getProjectTitle(), name + QStringLiteral(" title"));
    EXPECT_EQ(sd.SCF->getDSF_OpenPasswordXL(), name + QStringLiteral(" pw "));
    EXPECT_EQ(sd.SCF->DSF_THR, name.size());
    EXPECT_TRUE(sd.SCO->GenerateTGT);
    EXPECT_EQ(sd.SCO->MHPPPD, name.size());
    EXPECT_EQ(sd.DSM->getItems(5)->getTaskFldXL(), name.left(2).toUpper());
    // Stops before the loop reads rows that are not there. It leaves only this helper; the calling
    // test goes on.
    ASSERT_EQ(sd.DSF->Count(), filterRows);
    for (int k = 1; k <= filterRows; ++k)
        EXPECT_EQ(sd.DSF->getItems(k)->TaskFldValueXL, name + QString::number(k - 1));
}

class ListWithThree : public TvoSDsTest {
protected:
    void SetUp() override
    {
        TvoSDsTest::SetUp();
        list = std::make_unique<TvoSDs>();
        const char *names[] = {"one", "second", "third!"};
        // AddDefinition returns the new position, so definition n gets n filter rows: "third!" is
        // number 3 and holds "third!0" to "third!2".
        for (int i = 0; i < 3; ++i)
            mark(*list->getItems(list->AddDefinition()), QLatin1String(names[i]), i + 1);
    }
    std::unique_ptr<TvoSDs> list;
};

TEST_F(TvoSDsTest, NewListAndBadIndexes)
{
    TvoSDs list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ActiveSD(), 0);
    // With no definitions both indexes give the same item, and the two reads together raise a
    // single message.
    EXPECT_EQ(list.getItems(0), list.getItems(1));
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_TRUE(ui.systemErrors[0].text.startsWith(QStringLiteral("SDs.getItems")));
    list.AddDefinition();
    list.setActiveSD(1);
    EXPECT_EQ(list.ActiveSD(), 1);
    // Only one definition exists, so position 2 is refused and the active position falls back to
    // 0, not to the earlier 1.
    list.setActiveSD(2);
    EXPECT_EQ(list.ActiveSD(), 0);
    EXPECT_EQ(list.activeItem(), list.getItems(0));
}

TEST_F(ListWithThree, DeleteMovesLaterDefinitionsUp)
{
    list->setActiveSD(3);
    TvoSD *second = list->getItems(2);
    list->Delete(2);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->getItems(2), second); // the same object, new contents
    expectMarked(*list->getItems(1), QStringLiteral("one"), 1);
    expectMarked(*list->getItems(2), QStringLiteral("third!"), 3);
    EXPECT_EQ(list->ActiveSD(), 3); // the caller sets it again
    // A position that does not exist leaves the list as it is and raises the first message of this
    // test.
    list->Delete(7);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(ui.systemErrors.size(), 1u);
}

TEST_F(ListWithThree, SwapExchangesContents)
{
    list->getItems(2)->setWSL_Count(1, 2);
    // Swapping a definition with itself succeeds but skips the cache reset of a real swap, so the
    // count of 2 set above is still there.
    EXPECT_TRUE(list->Swap(2, 2));
    EXPECT_EQ(list->getItems(2)->getWSL_Count(1), 2); // nothing reset
    list->setPreviewDSFLoaded(true);
    EXPECT_TRUE(list->Swap(1, 3));
    EXPECT_EQ(list->Count(), 3);
    expectMarked(*list->getItems(1), QStringLiteral("third!"), 3);
    expectMarked(*list->getItems(2), QStringLiteral("second"), 2);
    expectMarked(*list->getItems(3), QStringLiteral("one"), 1);
    // Definition 2 took no part in the swap, yet its cache is emptied: a swap resets more than the
    // two definitions it exchanges.
    EXPECT_EQ(list->getItems(2)->getWSL_Count(1), 0);
    EXPECT_FALSE(list->PreviewDSFLoaded);
    // Positions 0 and 4 both lie outside 1 to 3; each refused swap adds one message.
    EXPECT_FALSE(list->Swap(0, 1));
    EXPECT_FALSE(list->Swap(1, 4));
    EXPECT_EQ(ui.systemErrors.size(), 2u);
}

TEST_F(ListWithThree, CopyAndAddResetEveryBrowseCache)
{
    // The reference is used again after AddDefinition, so this test relies on existing items
    // staying in place when the list grows.
    TvoSD &first = *list->getItems(1);
    // The count comes before the entries, so that entry 1 exists when it is written.
    first.setWSL_Count(1, 2);
    first.setWSL_WS(1, 1, QStringLiteral(" Tasks "));
    first.setWSL_Loaded(1, true);
    first.setFL_Count(2);
    first.setFL_Loaded(true);
    first.setVL_Count(1);
    first.setVL_Loaded(1, true);
    list->setPreviewDateLoaded(true);
    const int copy = list->AddDefinition();
    EXPECT_EQ(first.getWSL_Count(1), 0);
    EXPECT_FALSE(first.getWSL_Loaded(1));
    EXPECT_EQ(first.FL_Count(), 0);
    EXPECT_FALSE(first.FL_Loaded);
    EXPECT_EQ(first.VL_Count(), 0);
    EXPECT_FALSE(list->PreviewDateLoaded);
    // The source comes first, then the target: definition 2 is copied over the new definition 4,
    // and the source must stay unchanged.
    list->CopyDefinition(2, copy);
    expectMarked(*list->getItems(copy), QStringLiteral("second"), 2);
    expectMarked(*list->getItems(2), QStringLiteral("second"), 2);
}

TEST_F(TvoSDsTest, TwoHundredFiftyFiveDefinitionsIsTheLimit)
{
    TvoSDs list;
    // The loop starts at 1 and so adds 254 definitions, which leaves room for exactly one more.
    for (int i = 1; i < TvoSDs::MaxDefinitions; ++i)
        list.AddDefinition();
    EXPECT_TRUE(list.CanAddDefinition());
    mark(*list.getItems(list.AddDefinition()), QStringLiteral("last"), 1);
    EXPECT_EQ(list.Count(), 255);
    EXPECT_FALSE(list.CanAddDefinition());
    // A full list still swaps: the temporary item comes and goes.
    mark(*list.getItems(1), QStringLiteral("first"), 2);
    EXPECT_TRUE(list.Swap(1, 255));
    EXPECT_EQ(list.Count(), 255);
    expectMarked(*list.getItems(1), QStringLiteral("last"), 1);
    expectMarked(*list.getItems(255), QStringLiteral("first"), 2);
}

TEST_F(TvoSDsTest, BrowseCaches)
{
    TvoSD sd;
    // Entry 0 of a slot reads empty without a message, but slot 4 is refused.
    EXPECT_EQ(sd.getWSL_WS(1, 0), QString());
    EXPECT_TRUE(ui.systemErrors.empty());
    EXPECT_EQ(sd.getWSL_WS(4, 1), QString());
    EXPECT_EQ(ui.systemErrors.size(), 1u); // one message, for the slot
    sd.setWSL_Count(1, 5);
    for (int i = 1; i <= 5; ++i)
        sd.setWSL_WS(1, i, QStringLiteral("S") + QString::number(i));
    // Shrinking to 3 discards "S4" and "S5": after growing to 4 again, entry 4 is empty instead of
    // showing its old text.
    sd.setWSL_Count(1, 3);
    EXPECT_EQ(sd.getWSL_Count(1), 3);
    sd.setWSL_Count(1, 4);
    EXPECT_EQ(sd.getWSL_WS(1, 3), QStringLiteral("S3"));
    EXPECT_EQ(sd.getWSL_WS(1, 4), QString());

    sd.setFL_Count(2);
    sd.setFL_TaskFld(2, QStringLiteral(" c "));
    // The field name is trimmed but keeps its lower case; the value below keeps its blanks.
    EXPECT_EQ(sd.getFL_TaskFld(2), QStringLiteral("C").toLower());
    sd.setFL_TaskFldValue(2, 3, QStringLiteral(" v "));
    EXPECT_EQ(sd.getFL_TaskFldValue(2, 3), QStringLiteral(" v "));
    // Rows keep the length of their last resize: a value beyond it reads empty.
    UP->setImportTaskFldValueCount(5);
    EXPECT_EQ(sd.getFL_TaskFldValue(2, 5), QString());
    EXPECT_EQ(ui.systemErrors.size(), 1u);

    sd.setVL_Count(2);
    sd.setVL_TaskFld(2, QStringLiteral(" TEXT1 "));
    EXPECT_EQ(sd.getVL_TaskFld(2), QStringLiteral("TEXT1"));
    sd.setVL_TaskFldValCount(2, 2);
    sd.setVL_TaskFldValue(2, 2, QStringLiteral("North"));
    sd.setVL_TaskFldValTaskCount(2, 2, 7);
    EXPECT_EQ(sd.getVL_TaskFldValTaskCount(2, 2), 7);
    // This read and the next, of value 3 out of 2, add one message between them, which makes two
    // with the one for slot 4.
    EXPECT_EQ(sd.getVL_TaskFldValTaskCount(2, 0), 0);
    EXPECT_EQ(sd.getVL_TaskFldValue(2, 3), QString());
    EXPECT_EQ(ui.systemErrors.size(), 2u);
    sd.ResetVL();
    EXPECT_EQ(sd.VL_Count(), 0);
    EXPECT_EQ(sd.getVL_TaskFldValCount(0), 0);
}

} // namespace
