// The three documents that ship beside the program, read by an independent
// PDF reader (poppler's pdfinfo and pdftotext; skipped where they are not
// installed): each is where the program looks for it, carries its title, the
// product and the build's version, and the user manual names every command
// of the menus and every tab.
#include "base/TextFormat.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class DocumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
        loadCatalogueForTests();
        TvoAD::setAppFolderForTests(QStringLiteral(TVO_PROGRAM_DIR));
        AD = std::make_unique<TvoAD>();
    }
    void TearDown() override
    {
        AD.reset();
        TvoAD::setAppFolderForTests(QString());
    }

    // The document's text, with every run of white space as one blank (the
    // reader breaks lines where the page does) and without the page numbers
    // at the foot of each page, so that a sentence running onto the next
    // page reads whole.
    static QString text(const QString &pdf)
    {
        QString out;
        EXPECT_EQ(runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                             QStringLiteral("-")},
                             &out),
                  0)
            << qPrintable(pdf);
        static const QRegularExpression pageNumberAtFoot(QStringLiteral("\\n\\d+\\n*\\f"));
        out.replace(pageNumberAtFoot, QStringLiteral("\n"));
        return out.simplified();
    }
    static QString info(const QString &pdf)
    {
        QString out;
        EXPECT_EQ(runProgram(QStringLiteral("pdfinfo"), {pdf}, &out), 0) << qPrintable(pdf);
        return out;
    }
};

TEST_F(DocumentsTest, EachDocumentCarriesItsTitleTheProductAndTheVersion)
{
    struct Document {
        QString path;
        const char *title;
    };
    const Document documents[] = {
        {AD->getTutorialFile(), "Tutorial"},
        {AD->getUserManualFile(), "User Manual"},
        {AD->getWhitePaperFile(), "White Paper"},
    };
    for (const Document &document : documents) {
        SCOPED_TRACE(document.title);
        ASSERT_TRUE(QFileInfo(document.path).isFile()) << qPrintable(document.path);
        const QString details = info(document.path);
        EXPECT_TRUE(details.contains(QRegularExpression(QStringLiteral("Title:\\s+%1\\n").arg(QLatin1String(document.title)))))
            << qPrintable(details);
        const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(details).captured(1).toInt();
        EXPECT_GE(pages, 3);
        const QString body = text(document.path);
        EXPECT_TRUE(body.startsWith(QString::fromLatin1(document.title))) << qPrintable(body.left(80));
        EXPECT_TRUE(body.contains(QStringLiteral("Telvane ZAV Orvex")));
        EXPECT_TRUE(body.contains(QStringLiteral("Version ") + AD->getVersion())) << qPrintable(AD->getVersion());
    }
}

TEST_F(DocumentsTest, TheUserManualNamesEveryMenuCommandAndEveryTab)
{
    const QString manual = text(AD->getUserManualFile());
    // Menu commands and the recent-files pop-up; then the five tabs.
    const int ids[] = {48, 49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 61, 62, 67, 68, 69, 70, 71, 72, 80, 99, 133, 214, 224};
    for (int id : ids) {
        QString caption = formatText(uiText(id), QStringLiteral("Telvane ZAV Orvex"));
        caption.remove(u'&');
        caption.remove(QStringLiteral("..."));
        caption = caption.trimmed();
        EXPECT_TRUE(manual.contains(caption)) << id << " " << qPrintable(caption);
    }
}

// What the manual says of the program's limits, its workbook formats and
// its Edit commands holds for the program as it is (the README's limits;
// the commands act on a focused grid too).
TEST_F(DocumentsTest, TheUserManualStatesTheLimitsFormatsAndEditCommandsOfTheProgram)
{
    const QString manual = text(AD->getUserManualFile());
    for (const char *said : {"at most 160 MB", "at most 4 MB", "4,000,000 nodes", "`.xlsx` and `.xlsm` workbooks are read and written",
                             "`.xls` workbooks are read for their values", "or on the Data Source Map or Data Source Filter grid"}) {
        QString phrase = QString::fromUtf8(said);
        phrase.remove(u'`'); // code spans lose their marks in the PDF
        EXPECT_TRUE(manual.contains(phrase)) << said;
    }
    EXPECT_FALSE(manual.contains(QStringLiteral("Workbooks are .xlsx files")));
}

// The white paper's tables of counts and durations are narrow enough that
// every word of their headings and kinds stays whole on the page (a table of
// ten columns broke them: "Invali d", "Baseli ne").
TEST_F(DocumentsTest, TheWhitePapersCountTablesBreakNoWord)
{
    const QString paper = text(AD->getWhitePaperFile());
    const qsizetype start = paper.indexOf(QStringLiteral("Counts and durations at the")); // the PDF joins "ff";
    const qsizetype end = paper.indexOf(QStringLiteral("The invalid counts include"));
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    const QStringList words = paper.mid(start, end - start).split(u' ', Qt::SkipEmptyParts);
    for (const char *word : {"Kind", "Valid", "Invalid", "Warnings", "Started", "Progress", "Finished", "Duration",
                             "total", "date", "run", "Baseline", "Early", "Late", "Actual", "Target"}) {
        EXPECT_TRUE(words.contains(QLatin1String(word))) << word << " in: " << qPrintable(paper.mid(start, end - start));
    }
}

} // namespace
