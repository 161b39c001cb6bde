// The Microsoft Project browse services through the schedule server: the
// task fields of a schedule and the distinct values of one task field, and
// the failure message when the schedule cannot be read.
#include "tests/engine/EngineTestSupport.h"

#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "msproject/TvoMP.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class BrowseProject : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path()));
        installProject2021Facade();
        UF_Progress().ResetProgress();
        AD = std::make_unique<TvoAD>();
        SDs->activeItem()->SCF->setDataSourceType(TvoSCF::DataSourceMP);
        schedulePath = sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml");
    }
    void TearDown() override
    {
        MP.reset();
        AD.reset();
        UF_Progress().setCancelled(false);
        qunsetenv("TVO_REGISTRY_DIR");
        EngineTest::TearDown();
    }
    TvoSD &definition() { return *SDs->activeItem(); }
    // A file that is no schedule.
    QString damagedSchedule()
    {
        const QString path = folder.filePath(QStringLiteral("Damaged.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Project><Tasks><Task>");
        return path;
    }

    QTemporaryDir folder;
    QString schedulePath;
};

TEST_F(BrowseProject, TaskFieldsFillTheFieldListAndMarkItLoaded)
{
    ASSERT_TRUE(engine->ExtractTaskFieldsMP(QStringLiteral("Data Source File"), schedulePath, QString()))
        << (ui.messages.empty() ? std::string() : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
    EXPECT_GT(definition().FL_Count(), 100); // every task field of the field tables
    EXPECT_TRUE(definition().FL_Loaded);
    QStringList fields;
    for (int i = 1; i <= definition().FL_Count(); ++i)
        fields << definition().getFL_TaskFld(i);
    EXPECT_TRUE(fields.contains(QStringLiteral("Text1")));
    EXPECT_TRUE(fields.contains(QStringLiteral("Baseline Start")));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BrowseProject, UnreadableScheduleFailsTheFieldBrowseAndResetsTheList)
{
    definition().setFL_Count(2);
    EXPECT_FALSE(engine->ExtractTaskFieldsMP(QStringLiteral("Data Source File"), damagedSchedule(), QString()));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP037"));
    EXPECT_TRUE(ui.messages.back().lines.join(QLatin1Char('\n')).contains(QStringLiteral("Damaged.xml")));
    EXPECT_EQ(definition().FL_Count(), 0);
    EXPECT_FALSE(definition().FL_Loaded);
}

TEST_F(BrowseProject, TaskFieldValuesAreCountedWithoutDuplicates)
{
    definition().setVL_Count(1);
    definition().setVL_TaskFld(1, QStringLiteral("Text1"));
    ASSERT_TRUE(engine->ExtractTaskFieldValuesMP(QStringLiteral("Data Source File"), schedulePath, QString(),
                                                 QStringLiteral("Text1"), 1))
        << (ui.messages.empty() ? std::string() : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
    TvoSD &d = definition();
    ASSERT_GT(d.getVL_TaskFldValCount(1), 1);
    int tasks = 0;
    QStringList values;
    for (int k = 1; k <= d.getVL_TaskFldValCount(1); ++k) {
        values << d.getVL_TaskFldValue(1, k).toUpper();
        tasks += d.getVL_TaskFldValTaskCount(1, k);
    }
    EXPECT_TRUE(values.contains(QStringLiteral("ENGINEERING")));
    EXPECT_EQ(values.removeDuplicates(), 0);
    EXPECT_EQ(tasks, d.VL_TaskCount); // every task counted once
    EXPECT_GT(d.VL_TaskCount, 10);
    EXPECT_TRUE(d.getVL_Loaded(1));

    // Six steps, one line each: the value read has a line of its own, ended once.
    const QStringList lines = ui.progress.progressLines();
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.progress.totalSteps, 6);
    const QString count = QString::number(d.VL_TaskCount);
    EXPECT_EQ(lines[2], QStringLiteral("Extracting Task Field Values: %1 of %1\u2026 Complete.").arg(count));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Opening"))) << lines[1].toStdString();
    for (const QString &line : lines)
        EXPECT_EQ(line.count(QStringLiteral("Complete.")), 1) << line.toStdString();
}

TEST_F(BrowseProject, UnreadableScheduleFailsTheValueBrowse)
{
    definition().setVL_Count(1);
    definition().setVL_TaskFld(1, QStringLiteral("Text1"));
    EXPECT_FALSE(engine->ExtractTaskFieldValuesMP(QStringLiteral("Data Source File"), damagedSchedule(), QString(),
                                                  QStringLiteral("Text1"), 1));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP042"));
    EXPECT_TRUE(ui.messages.back().lines.join(QLatin1Char('\n')).contains(QStringLiteral("Damaged.xml")));
    EXPECT_FALSE(definition().getVL_Loaded(1));
}

} // namespace
