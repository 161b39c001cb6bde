// The Summary window's four grids as a run leaves them, cell for cell: the
// text, the font and fill colours, the alignment, the grid lines, bold, the
// merged blocks and the hidden columns, after a Preview and a Process of both
// definitions of the sample data file through the main window.  The committed
// digests (data/summary-grids.txt) hold what the window showed when they
// were made; how the grids are filled may change, what they show may not.
//
// To see the cells, or to make the digests again after a deliberate change
// of what the window shows, set TVO_SUMMARY_GRIDS_OUT to a folder: the test
// writes each grid's cells there as text and the digests file beside them.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "config/TvoSCF.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/TvoUP.h"
#include "dialogs/TUF_Summary.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/registry/Registry.h"
#include "report_layout/TvoReportLists.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

#include <map>

namespace {

QString hex(TColor colour) { return QString::number(static_cast<quint32>(colour), 16); }

// One line per data cell, row by row, then the hidden columns; the paths of
// the test's folder and of the sources (shown in the data file and file
// fields) by their names, so that the digests hold wherever the test runs.
QString gridCells(const TvoGrid &grid, const QString &folder)
{
    auto shown = [&folder](QString text) {
        return text.replace(folder, QStringLiteral("<folder>")).replace(sourceDir(), QStringLiteral("<sources>"));
    };
    QString out;
    out += QStringLiteral("size %1 x %2\n").arg(grid.ColCount()).arg(grid.RowCount());
    for (int row = 1; row <= grid.RowCount(); ++row) {
        for (int col = 1; col <= grid.ColCount(); ++col) {
            const TGridCell *cell = grid.cellAt(col, row);
            const TGridCellStyle &s = grid.styleOf(*cell);
            out += QStringLiteral("%1,%2 font %3 fill %4 align %5 lines %6 %7 %8 %9 bold %10 merged %11 %12 %13 |%14|\n")
                       .arg(col)
                       .arg(row)
                       .arg(hex(s.fontColor), hex(s.color))
                       .arg(static_cast<int>(s.horAlign))
                       .arg(hex(s.gridLineLeftColor), hex(s.gridLineTopColor), hex(s.gridLineRightColor),
                            hex(s.gridLineBottomColor))
                       .arg(s.fontBold ? 1 : 0)
                       .arg(static_cast<int>(cell->mergedState))
                       .arg(cell->mergedCols)
                       .arg(cell->mergedRows)
                       .arg(shown(cell->text));
        }
    }
    out += QStringLiteral("hidden");
    for (int col = 1; col <= grid.ColCount(); ++col) {
        if (grid.getColHide(col))
            out += QStringLiteral(" %1").arg(col);
    }
    out += QLatin1Char('\n');
    return out;
}

// "<run> <page> <sha256 of the page's cells>", one line per page.
using Digests = std::map<QString, QString>;

Digests readDigests(const QString &path)
{
    Digests digests;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return digests;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && !line.startsWith('#'))
            digests[QString::fromLatin1(words[0] + ' ' + words[1])] = QString::fromLatin1(words[2]);
    }
    return digests;
}

class SummaryGrids : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeReportLists();
        // Microsoft Project as installed, in this test program's own registry.
        QDir().mkpath(QFileInfo(registry::filePath(registry::Root::LocalMachine)).absolutePath());
        installProject2021Facade();
        XL = std::make_unique<TvoXL>(9);
        Process = std::make_unique<TvoProcess>();
    }
    void TearDown() override
    {
        if (DF)
            DF->setModified(false);
        window.reset();
        Process.reset();
        MP.reset();
        XL.reset();
        freeReportLists();
        MainWindowTest::TearDown();
    }

    // Runs the definition shown with the button and keeps each page's cells under "<run> <page>".
    void runAndRead(const QString &run, const char *button)
    {
        bool shown = false;
        host.queueDialog(QStringLiteral("UF_Summary"), [&](TvoDialog &dialog) {
            auto &summary = dynamic_cast<TUF_Summary &>(dialog);
            shown = true;
            for (int page = 0; page < 4; ++page)
                pages[run + QStringLiteral(" page%1").arg(page + 1)] = gridCells(*summary.grid(page), path(QString()));
            return ModalResult::Close;
        });
        child<QPushButton>(button)->click();
        // Closed, the Summary keeps its laid-out rows only (to the row below
        // the first task's), none of the run's 300 or more tasks; the next
        // run's pages, compared below, are written afresh.
        ASSERT_NE(UF_Summary, nullptr);
        EXPECT_LE(UF_Summary->grid(ProcessSummaryForm::TaskSummary)->RowCount(), TvoSCF::getTF_TaskSummaryFirstRow() + 1)
            << run.toStdString();
        QStringList ids;
        for (const StdDlgMessage &message : host.messages)
            ids << message.messageId + u':' + message.lines.join(u' ');
        ASSERT_TRUE(shown) << run.toStdString() << ": " << ids.join(u'\n').toStdString();
    }

    std::map<QString, QString> pages;
};

TEST_F(SummaryGrids, BothSampleDefinitionsShowTheCommittedCellsAfterAPreviewAndAProcess)
{
    makeWindow({sampleDataFile()});
    window->FormActivate();
    ASSERT_GE(SDs->Count(), 2);
    const QString samples = sourceDir() + QStringLiteral("/Samples/");
    const QString templatePath = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(samples + QStringLiteral("Sample_Schedule.xml"));
    for (int i = 1; i <= 2; ++i) {
        SDs->getItems(i)->SCF->setTF_DrivePathFilenameExtnXL(templatePath);
        SDs->getItems(i)->SCF->setOF_DrivePathFilenameExtnXL(path(QStringLiteral("Out%1.xlsx").arg(i)));
    }
    UP->setPromptOnPreview(false);
    UP->setPromptOnProcess(false);
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();

    const char *const names[] = {"excel", "project"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        window->LB_SDsClick(i);
        window->RefreshTabs();
        const QString name = QLatin1String(names[i]);
        runAndRead(name + QStringLiteral("-preview"), "BBtn_Preview");
        runAndRead(name + QStringLiteral("-process"), "BBtn_Process");
    }
    ASSERT_EQ(pages.size(), 16u);

    Digests actual;
    for (const auto &[key, cells] : pages)
        actual[key] = QString::fromLatin1(QCryptographicHash::hash(cells.toUtf8(), QCryptographicHash::Sha256).toHex());

    const QString outFolder = qEnvironmentVariable("TVO_SUMMARY_GRIDS_OUT");
    if (!outFolder.isEmpty()) {
        QDir().mkpath(outFolder);
        QString digestsText = QStringLiteral("# run page sha256 of the page's cells (tests/main_window/SummaryGridsTest.cpp)\n");
        for (const auto &[key, cells] : pages) {
            QFile file(QDir(outFolder).filePath(QString(key).replace(u' ', u'-') + QStringLiteral(".txt")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(cells.toUtf8());
            digestsText += key + u' ' + actual[key] + u'\n';
        }
        QFile digests(QDir(outFolder).filePath(QStringLiteral("summary-grids.txt")));
        ASSERT_TRUE(digests.open(QIODevice::WriteOnly | QIODevice::Truncate));
        digests.write(digestsText.toUtf8());
    }

    const Digests expected = readDigests(sourceDir() + QStringLiteral("/tests/main_window/data/summary-grids.txt"));
    ASSERT_EQ(expected.size(), 16u) << "tests/main_window/data/summary-grids.txt is missing or incomplete";
    for (const auto &[key, digest] : expected)
        EXPECT_EQ(actual[key].toStdString(), digest.toStdString()) << key.toStdString()
                                       << ": the page's cells differ (set TVO_SUMMARY_GRIDS_OUT to a folder to see them)";
}

} // namespace
