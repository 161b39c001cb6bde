#include "core/ProgressWindow.h"

#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "base/Clock.h"
#include "base/Errors.h"
#include "base/TextFormat.h"

#include <algorithm>

namespace {

ProgressLineFormats &lineFormats()
{
    static ProgressLineFormats formats;
    return formats;
}

// Without windows: the lines and the flag, nothing shown.
class HeadlessProgress final : public ProgressWindow {
public:
    void ResetProgress() override
    {
        m_stepCount = 0;
        m_lines.clear();
    }
    void SetTotalSteps(int steps) override { m_totalSteps = steps; }
    bool Cancelled() const override { return m_cancelled; }
    void setCancelled(bool value) override { m_cancelled = value; }
    void ShowStepBar(bool) override {}
    void StartStepBar(int) override {}
    void StepStepBar(int) override {}
    void AddProgressStep(const QString &text) override { AddProgressStepIndex(text); }
    int AddProgressStepIndex(const QString &text) override
    {
        ++m_stepCount;
        m_lines << formatText(numbered(), m_stepCount, text);
        return static_cast<int>(m_lines.size()) - 1;
    }
    void AddProgressNote(const QString &text) override { m_lines << formatText(unnumbered(), text); }
    void UpdateLastStep(const QString &text) override
    {
        if (!m_lines.isEmpty())
            m_lines.last() = formatText(numbered(), m_stepCount, text);
    }
    void AppendLastStep(const QString &text) override
    {
        if (!m_lines.isEmpty())
            AppendStepLine(text, static_cast<int>(m_lines.size()) - 1);
    }
    void AppendStepLine(const QString &text, int index) override
    {
        if (index >= 0 && index < m_lines.size())
            m_lines[index] = formatText(QStringLiteral(" %s %s "), trimText(m_lines[index]), text);
    }
    void setProgressCaption(const QString &) override {}
    void showProgress() override {}
    void closeProgress() override
    {
        m_cancelled = false;
        ResetProgress();
    }
    QStringList progressLines() const override { return m_lines; }

private:
    QString numbered() const { return currentNumberedLineFormat(m_totalSteps); }
    QString unnumbered() const { return currentUnnumberedLineFormat(m_totalSteps); }

    QStringList m_lines;
    int m_stepCount = 0;
    int m_totalSteps = 0;
    bool m_cancelled = false;
};

// The width of the step number follows the operation's size; 1000 steps and
// more fall back to two digits, as the engine counts them.
int digitsFor(int totalSteps)
{
    if (totalSteps < 10)
        return 1;
    if (totalSteps < 100)
        return 2;
    if (totalSteps < 1000)
        return 3;
    return 2;
}

} // namespace

ProgressWindow &UF_Progress()
{
    static HeadlessProgress headless;
    TvoWindowHost *host = windowHost();
    ProgressWindow *window = host ? host->progressWindow() : nullptr;
    return window ? *window : headless;
}

ProgressCounter::ProgressCounter(QString format, int count)
    : m_format(std::move(format))
    , m_count(count)
    , m_stride(std::max(1, count / Steps))
    , m_nextLook(m_stride)
    , m_shownAtMs(Clock::monotonicMs())
{
}

void ProgressCounter::show(int item)
{
    if (item < m_count) {
        if (item < m_nextLook)
            return;
        // The clock is looked at once a stride.
        m_nextLook = item + m_stride;
        const qint64 now = Clock::monotonicMs();
        if (now - m_shownAtMs < MinIntervalMs)
            return;
        m_shownAtMs = now;
    }
    ProgressWindow &window = UF_Progress();
    // UpdateLastStep moves the bar by one: the items passed over are added first.
    if (item - m_shown > 1)
        window.StepStepBar(item - m_shown - 1);
    window.UpdateLastStep(formatText(m_format, item, m_count));
    m_shown = item;
}

namespace {

int &cancelHolds()
{
    static int holds = 0;
    return holds;
}

} // namespace

CancelHeld::CancelHeld() { ++cancelHolds(); }

CancelHeld::~CancelHeld() { --cancelHolds(); }

bool CancelHeld::active() { return cancelHolds() > 0; }

void pollProgress()
{
    userInterface().processEvents();
    ProgressWindow &progress = UF_Progress();
    if (progress.Cancelled()) {
        progress.setCancelled(false);
        if (!CancelHeld::active())
            throw TvoAbort();
    }
}

ProgressPoll::ProgressPoll() : m_polledAtMs(Clock::monotonicMs()) {}

void ProgressPoll::operator()()
{
    const qint64 now = Clock::monotonicMs();
    if (now - m_polledAtMs < IntervalMs)
        return;
    m_polledAtMs = now;
    pollProgress();
}

void setProgressLineFormats(ProgressLineFormats formats)
{
    lineFormats() = std::move(formats);
}

QString numberedProgressLineFormat(int totalSteps)
{
    return QStringLiteral(" [%.") + QString::number(digitsFor(totalSteps)) + QStringLiteral("d] %s ");
}

QString unnumberedProgressLineFormat(int totalSteps)
{
    return QStringLiteral(" [") + QString(digitsFor(totalSteps), u'-') + QStringLiteral("] %s ");
}

QString currentNumberedLineFormat(int totalSteps)
{
    return lineFormats().numbered ? lineFormats().numbered() : numberedProgressLineFormat(totalSteps);
}

QString currentUnnumberedLineFormat(int totalSteps)
{
    return lineFormats().unnumbered ? lineFormats().unnumbered() : unnumberedProgressLineFormat(totalSteps);
}
