// The progress window in the middle of a run: a list of step lines longer
// than it shows, the newest current, the total and step bars part way.

#include "Gallery.h"

#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TUF_Progress.h"

namespace {

constexpr int FirstStepText = 521;
constexpr int CompleteText = 681;

const GalleryScene progressRun(QStringLiteral("progress-run"), [](GalleryStage &stage) -> QWidget * {
    if (!AD) {
        installSystemFontMeasurer();
        AD = std::make_unique<TvoAD>();
    }
    auto &window = stage.make<TUF_Progress>();
    ProgressWindow &progress = window;
    progress.ResetProgress();
    progress.setProgressCaption(QStringLiteral(" Telvane ZAV Orvex: Processing "));
    progress.SetTotalSteps(30);
    for (int step = 0; step < 20; ++step) {
        progress.AddProgressStep(uiText(FirstStepText + 2 * step));
        progress.AppendLastStep(uiText(CompleteText));
    }
    progress.AddProgressStep(QStringLiteral("Inserting Data in the Task Summary Worksheet: 4,096 of 10,000..."));
    progress.StartStepBar(10000);
    progress.StepStepBar(4096);
    stage.beforePicture = [&window] { window.showProgress(); };
    return &window;
});

} // namespace
