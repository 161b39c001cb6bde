/*
 * Checks the program's text catalogue and its MP vocabulary against the tab-separated tables kept
 * in the source tree. The fixture fills the global UILs and UILs_MP with the English texts before
 * each test, and a recording host collects the system errors that bad indexes raise. The tests
 * read a table from disk, work out the text wanted for each number and compare it with what the
 * catalogue gives. Many also count the recorded errors, so a lookup that gives the right text but
 * reports an error still fails. The last test uses no catalogue: it runs the extraction tool over
 * the same tables.
 */
#include "core/TvoUILs.h"

#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The committed tables, row by row.
std::vector<std::pair<int, QString>> readTable(const QString &path)
{
    // A file that can't be opened fails the test but doesn't stop it: reading then gives no bytes,
    // so no rows come back.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<std::pair<int, QString>> rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Starts at 1 because the first line of a table is not a row.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        // Only the first tab splits the line; later tabs stay in the text. The reworded table
        // relies on this: "12, old, new, why" with tabs between gives 12 and a text that still
        // holds three columns.
        const qsizetype tab = lines[i].indexOf(u'\t');
        rows.emplace_back(lines[i].left(tab).toInt(), lines[i].mid(tab + 1));
    }
    return rows;
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UILs = std::make_unique<TvoUILs>();
        LoadEnglish(*UILs, 0);
        UILs_MP = std::make_unique<TvoUILs_MP>();
        LoadEnglishMP(*UILs_MP, 0);
    }
    void TearDown() override
    {
        UILs.reset();
        UILs_MP.reset();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so errors raised while
    // the catalogues load are recorded too. Each test gets its own, with an empty error list.
    RecordingHost ui;
};

TEST_F(CatalogueTest, EveryTextOfTheTableIsStoredUnderItsNumber)
{
    const auto table = readTable(sourceDir() + QStringLiteral("/core/texts/texts.tsv"));
    const auto worded = readTable(sourceDir() + QStringLiteral("/core/texts/texts-worded.tsv"));
    const auto toWord = readTable(sourceDir() + QStringLiteral("/core/texts/texts-to-word.tsv"));
    const auto reworded = readTable(sourceDir() + QStringLiteral("/core/texts/texts-reworded.tsv"));
    ASSERT_EQ(table.size(), 2589u);
    ASSERT_EQ(worded.size(), toWord.size());
    std::map<int, QString> expected;
    for (const auto &[id, text] : table)
        expected[id] = text;
    for (const auto &[id, text] : worded) {
        // count() comes first because expected[id] would insert an empty entry for an unknown
        // number and let it pass. A number worded twice fails the second time, its text being
        // filled by then.
        EXPECT_TRUE(expected.count(id) && expected[id].isEmpty()) << "worded text " << id << " is not one left to us";
        expected[id] = text;
    }
    // A reworded text names the catalogue's text it replaces (a catalogue
    // that changes the text is seen here), words it otherwise and says why.
    for (const auto &[id, row] : reworded) {
        const QStringList columns = row.split(u'\t');
        ASSERT_EQ(columns.size(), 3) << "reworded text " << id << " needs the catalogue's text, its own and its reason";
        // Runs after the worded texts are merged, and before the entry is overwritten below, so
        // the first column is compared with the text being replaced.
        EXPECT_EQ(columns[0], expected[id]) << "reworded text " << id;
        EXPECT_NE(columns[1], expected[id]) << "reworded text " << id << " words the catalogue's text the same";
        EXPECT_FALSE(columns[2].trimmed().isEmpty()) << "reworded text " << id << " gives no reason";
        expected[id] = columns[1];
    }
    int withText = 0;
    // Walks the whole range rather than the rows, so a number without a row must give the empty
    // text.
    for (int id = 0; id <= TvoUIL::HighestId; ++id) {
        const QString want = expected.count(id) ? expected[id] : QString();
        EXPECT_EQ(uiText(id), want) << "text " << id;
        withText += !want.isEmpty();
    }
    // 2533 rows bring a text of their own, and each worded row fills one that was empty. A
    // rewording swaps one text for another and leaves the count alone.
    EXPECT_EQ(withText, 2533 + static_cast<int>(worded.size()));
    EXPECT_TRUE(ui.systemErrors.empty());
}

// The settings are a file of the user's on this system: no message speaks of
// a Windows registry or of administrator rights.
TEST_F(CatalogueTest, NoTextSpeaksOfAWindowsRegistryOrAdministratorRights)
{
    for (int id = 0; id <= TvoUIL::HighestId; ++id) {
        const QString text = uiText(id);
        EXPECT_FALSE(text.contains(QStringLiteral("Registry"), Qt::CaseInsensitive)) << id << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Administrator"), Qt::CaseInsensitive)) << id << ": " << text.toStdString();
    }
    // An empty text would pass the loop above, so one message is pinned to its full wording.
    EXPECT_EQ(uiText(2537), QStringLiteral("Unable to read your settings."));
}

TEST_F(CatalogueTest, KnownTextsAndTrimming)
{
    EXPECT_EQ(UILs->getItems(0)->LanguageName(), QStringLiteral("English"));
    EXPECT_EQ(uiText(1), QStringLiteral("Version %s"));
    EXPECT_EQ(uiText(2694), QStringLiteral("Index Value: %d."));
    EXPECT_EQ(uiText(2444), QStringLiteral("Unable to initialise Data File."));
    EXPECT_EQ(uiText(758), QStringLiteral("Baseline %"));
    EXPECT_EQ(uiText(1835), QStringLiteral("Shortcut:"));
    // The numbers 87, 0 and 2766 are valid but have no text: they give the empty string and report
    // nothing.
    EXPECT_EQ(uiText(87), QString());
    EXPECT_EQ(uiText(0), QString());
    EXPECT_EQ(uiText(2766), QString());
    EXPECT_TRUE(ui.systemErrors.empty());
}

TEST_F(CatalogueTest, BadIdsReportAndGiveTheEmptyText)
{
    struct Case {
        int id;
        const char *name;
    };
    // The two numbers just outside the valid range of 0 to 2766.
    for (const Case c : {Case{2767, "UIL.getUIT"}, Case{-1, "UIL.getUIT"}}) {
        ui.systemErrors.clear();
        EXPECT_EQ(UILs->getItems(0)->getUIT(c.id), QString());
        ASSERT_EQ(ui.systemErrors.size(), 1u);
        EXPECT_EQ(ui.systemErrors[0].text,
                  QStringLiteral("%1 Index is invalid.\r\n\r\nValid Range: 0 to 2766.\r\n\r\nIndex Value: %2.")
                      .arg(QString::fromLatin1(c.name)).arg(c.id));
    }
    ui.systemErrors.clear();
    // A bad item index is reported once and falls back to item 0 instead of giving null.
    EXPECT_EQ(UILs->getItems(1), UILs->getItems(0));
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_TRUE(ui.systemErrors[0].text.startsWith(QStringLiteral("UIL.getItems Index is invalid.")));
}

TEST_F(CatalogueTest, SetUitTrimsAndStoresOnlyChanges)
{
    TvoUIL *table = UILs->getItems(0);
    table->setUIT(2695, QStringLiteral("  Foo  "));
    EXPECT_EQ(table->getUIT(2695), QStringLiteral("Foo"));
    table->setUIT(2695, QStringLiteral("Foo"));
    EXPECT_EQ(table->getUIT(2695), QStringLiteral("Foo"));
    // The list was not cleared in this test, so the single error expected next also shows that the
    // two calls above reported none.
    table->setUIT(2767, QStringLiteral("x"));
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_TRUE(ui.systemErrors[0].text.startsWith(QStringLiteral("UIL.setUIT Index is invalid.")));
}

TEST_F(CatalogueTest, VocabularyMatchesTheTable)
{
    const auto table = readTable(sourceDir() + QStringLiteral("/core/texts/mp-vocabulary.tsv"));
    ASSERT_EQ(table.size(), 871u);
    for (const auto &[id, name] : table)
        EXPECT_EQ(mpText(id), name) << "name " << id;
    EXPECT_EQ(mpText(1), QStringLiteral("Gantt Chart"));
    EXPECT_EQ(mpText(2), QStringLiteral("Entry"));
    EXPECT_EQ(mpText(3), QStringLiteral("All Tasks"));
    EXPECT_EQ(mpText(4), QStringLiteral("% Complete"));
    EXPECT_EQ(mpText(661), QStringLiteral("ID"));
    EXPECT_EQ(mpText(680), QStringLiteral("Name"));
    EXPECT_EQ(mpText(871), QStringLiteral("Work Variance"));
    EXPECT_EQ(mpText(740), QStringLiteral("Resource Enterprise Multi Value Code20"));
    EXPECT_EQ(mpText(0), QString());
    EXPECT_TRUE(ui.systemErrors.empty());
    // One past the last name, 872 is the first bad number. It must follow the check for an empty
    // error list, since it adds the one error counted next.
    EXPECT_EQ(UILs_MP->getItems(0)->getUIT(872), QString());
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_TRUE(ui.systemErrors[0].text.startsWith(QStringLiteral("UIL_MP.getUIT Index is invalid.")));
}

TEST(TextTablesTool, CommittedTablesMatchTheTool)
{
    TVO_SKIP_WITHOUT_SHARED();
    QString output;
    const int code = runProgram(QStringLiteral("python3"),
                                {sharedDir() + QStringLiteral("/tools/extract-texts"), QStringLiteral("--spec"),
                                 sharedDir() + QStringLiteral("/spec"), QStringLiteral("--check"),
                                 sourceDir() + QStringLiteral("/core/texts")},
                                &output);
    // The tool's output is the failure message, so a mismatch shows what it printed.
    EXPECT_EQ(code, 0) << output.toStdString();
}

} // namespace
