#include "core/widgets/GuiUtils.h"

#include <QFontMetrics>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(GuiUtils, EllipsisKeepsWhatFitsAndTheFileName)
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString path = QStringLiteral("/home/planner/projects/2026/very long folder name/Schedule.xlsx");
    EXPECT_EQ(EllipsisPath(path, metrics, 10000), path);
    const int width = metrics.horizontalAdvance(QStringLiteral("/home/plan.../Schedule.xlsx"));
    const QString shortPath = EllipsisPath(path, metrics, width);
    EXPECT_LE(metrics.horizontalAdvance(shortPath), width);
    EXPECT_TRUE(shortPath.endsWith(QStringLiteral(".../Schedule.xlsx"))) << shortPath.toStdString();
    EXPECT_TRUE(shortPath.startsWith(QStringLiteral("/home")));

    const QString words = QStringLiteral("Baseline Early Start Date");
    const int wordWidth = metrics.horizontalAdvance(QStringLiteral("Baseline Ea..."));
    const QString shortWords = EllipsisWord(words, metrics, wordWidth);
    EXPECT_LE(metrics.horizontalAdvance(shortWords), wordWidth);
    EXPECT_TRUE(shortWords.endsWith(QStringLiteral("..."))) << shortWords.toStdString();
}

TEST(GuiUtils, ShellOpenRefusesWhatIsNotThere)
{
    EXPECT_FALSE(ShellOpen(QString()));
    EXPECT_FALSE(ShellOpen(QStringLiteral("relative/file.pdf")));
    EXPECT_FALSE(ShellOpen(QStringLiteral("/no/such/file.pdf")));
    EXPECT_FALSE(ShellOpen(QStringLiteral("file.pdf; rm -rf /")));
}

TEST(GuiUtils, CaptionWidthGrowsWithButtonsAndIcon)
{
    const int bare = CaptionTextWidth(QStringLiteral("Telvane ZAV Orvex: Options"), false, false);
    EXPECT_GT(bare, 4);
    EXPECT_GT(CaptionTextWidth(QStringLiteral("Telvane ZAV Orvex: Options"), true, false), bare);
    EXPECT_GT(CaptionTextWidth(QStringLiteral("Telvane ZAV Orvex: Options"), false, true), bare);
}

} // namespace
