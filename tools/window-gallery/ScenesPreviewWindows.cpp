// Scenes of the Summary window and the two preview windows, each filled by
// the engine's own run over the sample data file's definitions.

#include "Gallery.h"

#include "config/INI_Utils.h"
#include "config/TvoDSF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TUF_BrowseFld.h"
#include "dialogs/TUF_BrowseVal.h"
#include "dialogs/TUF_PreviewDSF.h"
#include "dialogs/TUF_PreviewDate.h"
#include "dialogs/TUF_Summary.h"
#include "engine/ProcessWindows.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "report_layout/TvoReportLists.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The lower layers as start-up makes them, the sample definitions (their
// files taken from the source tree, the outputs in a scratch folder) and a
// host that hands the windows to the engine.
class EngineStage : public RecordingHost, public ProcessWindows {
public:
    EngineStage()
    {
        makeReportLists();
        AD = std::make_unique<TvoAD>();
        DV = std::make_unique<TvoDV>();
        XL = std::make_unique<TvoXL>(9);
        Process = std::make_unique<TvoProcess>();
        SDs = std::make_unique<TvoSDs>();
        if (IniOpenForRead(sourceDir() + QStringLiteral("/Samples/Sample.zave"))) {
            SDs->LoadDF(2, DataFileEdition::Current);
            IniClose(false);
        }
        const QString samples = sourceDir() + QStringLiteral("/Samples/");
        for (int i = 1; i <= SDs->Count(); ++i) {
            TvoSCF &files = *SDs->getItems(i)->SCF;
            files.setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
            files.setDSF_DrivePathFilenameExtnMP(samples + QStringLiteral("Sample_Schedule.xml"));
            files.setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
            files.setOF_DrivePathFilenameExtnXL(m_scratch.filePath(QStringLiteral("Out%1.xlsx").arg(i)));
        }
        SDs->setActiveSD(1);
    }
    ~EngineStage() override
    {
        Process.reset();
        SDs.reset();
        XL.reset();
        DV.reset();
        AD.reset();
        freeReportLists();
    }

    ProcessSummaryForm *summaryForm() override { return summary; }
    ProcessDatePreviewForm *datePreviewForm() override { return datePreview; }
    ProcessDSFPreviewForm *filterPreviewForm() override { return filterPreview; }

    // Reports a run that failed; the picture then shows an empty window.
    void check(bool succeeded, const char *what)
    {
        if (!succeeded)
            std::fprintf(stderr, "%s failed: %s\n", what,
                         messages.empty() ? "" : qPrintable(messages.back().lines.join(QLatin1Char(' '))));
    }

    QString scratchPath(const QString &name) const { return m_scratch.filePath(name); }

    TUF_Summary *summary = nullptr;
    TUF_PreviewDate *datePreview = nullptr;
    TUF_PreviewDSF *filterPreview = nullptr;

private:
    QTemporaryDir m_scratch;
};

QWidget *summaryScene(GalleryStage &stage, bool fullRun, int page)
{
    auto &engine = stage.make<EngineStage>();
    auto &window = stage.make<TUF_Summary>();
    engine.summary = &window;
    engine.check(fullRun ? Process->ProcessDefinition(1) : Process->PreviewDefinition(1), "the run");
    // The page is chosen once the window is up: each showing starts on the first.
    stage.beforePicture = [&window, page] { window.PC_Summary->setCurrentIndex(page); };
    return &window;
}

const GalleryScene summaryProject(QStringLiteral("summary-preview-project"),
                                  [](GalleryStage &stage) { return summaryScene(stage, false, 0); });
const GalleryScene summaryTask(QStringLiteral("summary-preview-task"),
                               [](GalleryStage &stage) { return summaryScene(stage, false, 1); });
const GalleryScene summaryBaseline(QStringLiteral("summary-preview-baseline"),
                                   [](GalleryStage &stage) { return summaryScene(stage, false, 2); });
const GalleryScene summaryTarget(QStringLiteral("summary-preview-target"),
                                 [](GalleryStage &stage) { return summaryScene(stage, false, 3); });
const GalleryScene summaryProcess(QStringLiteral("summary-process-project"),
                                  [](GalleryStage &stage) { return summaryScene(stage, true, 0); });

const GalleryScene previewDate(QStringLiteral("preview-date"), [](GalleryStage &stage) -> QWidget * {
    auto &engine = stage.make<EngineStage>();
    auto &window = stage.make<TUF_PreviewDate>();
    engine.datePreview = &window;
    engine.check(Process->GenerateDatePreview(1), "the date preview");
    return &window;
});

const GalleryScene previewFilter(QStringLiteral("preview-dsf-long-path"), [](GalleryStage &stage) -> QWidget * {
    auto &engine = stage.make<EngineStage>();
    // The sample schedule deep in a project's folders.
    const QString folder = engine.scratchPath(
        QStringLiteral("projects/water-treatment-plant/stage-two/contractor-returns/2026/approved-schedules"));
    QDir().mkpath(folder);
    const QString copy = folder + QStringLiteral("/Sample_Schedule.xlsx");
    QFile::copy(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"), copy);
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(copy);
    auto &window = stage.make<TUF_PreviewDSF>();
    engine.filterPreview = &window;
    engine.check(Process->GenerateDSFPreviewXL(1), "the filter preview");
    // Narrower than the grid, as a user sizes it (never past the work area):
    // the path gives way in its middle.
    stage.beforePicture = [&window] {
        window.SBtn_AutoSize->setChecked(false);
        const QRect area = workArea();
        const QSize size = outerSize(QSize(760, 420), true).boundedTo(area.size());
        window.setProgramGeometry(keptOn(area, QRect(window.outerGeometry().topLeft(), size)));
    };
    return &window;
});

// The sample task sheet's own numbers and dates: the filter's fields beside
// the map's columns and Browse Value's values in the fixed form the filter
// compares (the texts the cells show, the same on every machine), Browse
// Field's samples (the cells' values) as the user's regional settings show
// them.
const QString kSampleSheet = QStringLiteral("Task_Table1");

const GalleryScene previewFilterSample(QStringLiteral("preview-dsf-sample-numbers"), [](GalleryStage &stage) -> QWidget * {
    auto &engine = stage.make<EngineStage>();
    TvoDSF &filter = *SDs->getItems(1)->DSF;
    const struct {
        const char *letters, *description;
    } rows[] = {{"F", "Baseline Start"}, {"L", "Baseline Man Hours"}, {"M", "Baseline Cost"}};
    for (const auto &row : rows) {
        TvoDSFx &added = *filter.getItems(filter.Add());
        added.setTaskFldXL(QString::fromLatin1(row.letters));
        added.setTaskFldDescXL(QString::fromLatin1(row.description));
        added.setFilterOperator(7); // is not blank
    }
    filter.setEnabled(true);
    auto &window = stage.make<TUF_PreviewDSF>();
    engine.filterPreview = &window;
    engine.check(Process->GenerateDSFPreviewXL(1), "the filter preview");
    return &window;
});

const GalleryScene browseFieldSample(QStringLiteral("browse-fld-sample-numbers"), [](GalleryStage &stage) -> QWidget * {
    auto &engine = stage.make<EngineStage>();
    const QString path = SDs->getItems(1)->SCF->getDSF_DrivePathFilenameExtnXL();
    engine.check(Process->ExtractTaskFieldsXL(QStringLiteral("Data Source File"), path, QString(),
                                              QStringLiteral("Task Worksheet"), kSampleSheet, 1),
                 "the task fields");
    auto &dialog = stage.make<TUF_BrowseFld>();
    dialog.setTaskFld(QStringLiteral("l"));
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Map Task Field: Baseline Man Hours"), 1,
                          QStringLiteral("Baseline Man Hours Task Field"), TUF_BrowseFld::DataSourceXL, false);
    return &dialog;
});

QWidget *browseValueSample(GalleryStage &stage, const QString &letters)
{
    auto &engine = stage.make<EngineStage>();
    TvoSD &definition = *SDs->getItems(1);
    definition.setVL_Count(1);
    definition.setVL_TaskFld(1, letters);
    engine.check(Process->ExtractTaskFieldValuesXL(QStringLiteral("Data Source File"), definition.SCF->getDSF_DrivePathFilenameExtnXL(),
                                                   QString(), QStringLiteral("Task Worksheet"), kSampleSheet, letters, 1, 1),
                 "the task field's values");
    auto &dialog = stage.make<TUF_BrowseVal>();
    dialog.LoadBrowseVal(1);
    return &dialog;
}

const GalleryScene browseValueCost(QStringLiteral("browse-val-sample-cost"),
                                   [](GalleryStage &stage) { return browseValueSample(stage, QStringLiteral("M")); });
const GalleryScene browseValueDate(QStringLiteral("browse-val-sample-date"),
                                   [](GalleryStage &stage) { return browseValueSample(stage, QStringLiteral("F")); });

} // namespace
