/*
 * Stands in for the program's windows during a test: what an operation shows or stores goes into
 * plain containers, and what a user would reply comes from queues filled beforehand. Progress
 * lines share one list, so an index stays valid across operations. Cache stores need their count
 * set first, since a store never grows a list. Cancel can come from a chosen poll, a chosen line
 * rewrite or a chosen message loop call, and holds until the flag is reset or the progress window
 * closes.
 */
#include "tests/support/RecordingHost.h"

#include "core/Utilities.h"

namespace {

// Drops an index outside the list without a word; a list whose count was never set is empty, so it
// takes nothing.
void storeAt(std::vector<QString> &list, int index, const QString &value)
{
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        list[static_cast<size_t>(index)] = value;
}

QStringList entriesFrom1(const std::vector<QString> &list)
{
    QStringList result;
    for (size_t i = 1; i < list.size(); ++i)
        result << list[i];
    return result;
}

// Trims the old line first, so "Reading  " and "done" give "Reading done"; the added text keeps
// its own spaces.
QString joined(const QString &line, const QString &text) { return line.trimmed() + QLatin1Char(' ') + text; }

} // namespace

// ---- RecordingProgress ---------------------------------------------------------

bool RecordingProgress::Cancelled() const
{
    // Counted before the comparison, so cancelAtPoll(3) answers false, false, true. The count
    // matches only once and closing does not reset it, so a later operation is not cancelled
    // again.
    ++polls;
    if (m_cancelAtPoll > 0 && polls == m_cancelAtPoll)
        m_cancelled = true;
    return m_cancelled;
}

void RecordingProgress::StartStepBar(int maximum)
{
    stepBarMaximum = maximum;
    stepBarPosition = 0;
    stepBarShown = true;
}

int RecordingProgress::AddProgressStepIndex(const QString &text)
{
    addedSteps.append(text);
    // Lets a test tell how many polls came before this step.
    pollsAtSteps.push_back(polls);
    lines.push_back({true, text});
    // The index counts notes and lines of earlier operations too: after one note, the first step
    // gets 1. AppendStepLine takes this same index.
    return static_cast<int>(lines.size()) - 1;
}

void RecordingProgress::UpdateLastStep(const QString &text)
{
    ++updates;
    ++stepBarPosition;
    if (m_cancelAtUpdate > 0 && updates == m_cancelAtUpdate)
        m_cancelled = true;
    // The last line may be a note; with no line at all, the rewrite still counts and moves the
    // bar.
    if (!lines.empty())
        lines.back().text = text;
}

void RecordingProgress::AppendLastStep(const QString &text)
{
    if (!lines.empty())
        lines.back().text = joined(lines.back().text, text);
}

void RecordingProgress::AppendStepLine(const QString &text, int index)
{
    if (index >= 0 && static_cast<size_t>(index) < lines.size())
        lines[static_cast<size_t>(index)].text = joined(lines[static_cast<size_t>(index)].text, text);
}

void RecordingProgress::closeProgress()
{
    ++closes;
    shown = false;
    // Without this, a cancelled operation would also stop the next one at its first poll.
    m_cancelled = false;
}

QStringList RecordingProgress::progressLines() const
{
    QStringList result;
    for (const Line &line : lines)
        result << line.text;
    return result;
}

std::vector<QString> RecordingProgress::steps() const
{
    std::vector<QString> result;
    for (const Line &line : lines) {
        if (line.numbered)
            result.push_back(line.text);
    }
    return result;
}

std::vector<QString> RecordingProgress::notes() const
{
    std::vector<QString> result;
    for (const Line &line : lines) {
        if (!line.numbered)
            result.push_back(line.text);
    }
    return result;
}

// ---- RecordingCaches -----------------------------------------------------------

void RecordingCaches::setWSL_WS(int slot, int index, const QString &name) { storeAt(worksheets[slot], index, name); }

void RecordingCaches::setFL_TaskFld(int index, const QString &field)
{
    if (index >= 0 && static_cast<size_t>(index) < fieldList.size())
        fieldList[static_cast<size_t>(index)].name = field;
}

void RecordingCaches::setFL_TaskFldDesc(int index, const QString &description)
{
    if (index >= 0 && static_cast<size_t>(index) < fieldList.size())
        fieldList[static_cast<size_t>(index)].description = description;
}

void RecordingCaches::setFL_TaskFldValue(int index, int sample, const QString &value)
{
    if (index >= 0 && static_cast<size_t>(index) < fieldList.size())
        fieldList[static_cast<size_t>(index)].samples[sample] = value;
}

void RecordingCaches::setVL_TaskFldValue(int list, int index, const QString &value) { storeAt(valueLists[list], index, value); }

QStringList RecordingCaches::worksheetNames(int slot) const
{
    const auto found = worksheets.find(slot);
    // A slot never filled reads as an empty list, the same as one with count 0.
    return found == worksheets.end() ? QStringList() : entriesFrom1(found->second);
}

QStringList RecordingCaches::fieldNames() const
{
    QStringList result;
    for (size_t i = 1; i < fieldList.size(); ++i)
        result << fieldList[i].name.trimmed();
    return result;
}

QStringList RecordingCaches::descriptions() const
{
    QStringList result;
    for (size_t i = 1; i < fieldList.size(); ++i)
        result << fieldList[i].description;
    return result;
}

QStringList RecordingCaches::values(int list) const
{
    const auto found = valueLists.find(list);
    return found == valueLists.end() ? QStringList() : entriesFrom1(found->second);
}

// ---- RecordingFileDialogs ------------------------------------------------------

std::optional<QString> RecordingFileDialogs::choose(const FileDialogRequest &request)
{
    requests.push_back(request);
    // A reference, so that the pop below shortens the real queue; any kind other than open or save
    // uses the folder answers.
    std::deque<std::optional<QString>> &queue = request.kind == FileDialogRequest::OpenFile ? openAnswers
        : request.kind == FileDialogRequest::SaveFile                                       ? saveAnswers
                                                                                            : folderAnswers;
    if (queue.empty())
        return std::nullopt;
    // Copied before the pop destroys the front element. A queued nullopt is a Cancel at that place
    // in the sequence.
    std::optional<QString> next = queue.front();
    queue.pop_front();
    return next;
}

// ---- RecordingHost -------------------------------------------------------------

RecordingHost::RecordingHost() : m_installer(*this) {}

RecordingHost::~RecordingHost() = default;

void RecordingHost::receiveHandOver(const QStringList &paths)
{
    handOvers.push_back(paths);
}

void RecordingHost::showSystemError(const QString &title, const QString &text) { systemErrors.push_back({title, text}); }

StdDlgAnswer RecordingHost::showStdDlg(const StdDlgMessage &message)
{
    // Indexed by slot, so it needs a name for every element of message.buttons.
    static const char *const setupNames[] = {"UF_StdDlg.SetupBBtn_L", "UF_StdDlg.SetupBBtn_M", "UF_StdDlg.SetupBBtn_R"};
    // As the box does: every slot the message fills is set up, shown or not.
    for (size_t slot = 0; slot < message.buttons.size(); ++slot) {
        if (message.buttons[slot])
            CheckIndexRange(message.buttons[slot]->glyph, 0, MainGlyphCount - 1, QString::fromLatin1(setupNames[slot]));
    }
    messages.push_back(message);
    if (m_answers.empty())
        return {message.escapeResult(), false};
    const StdDlgAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void RecordingHost::processEvents()
{
    ++messageCalls;
    if (onMessage)
        onMessage(messageCalls);
    // Checked after onMessage, so the callback can still ask for a cancel at the current call.
    if (cancelAfterMessages >= 0 && messageCalls == cancelAfterMessages)
        progressWindow()->setCancelled(true);
}

void RecordingHost::queueAnswer(int modalResult, bool checkBoxChecked) { m_answers.push_back({modalResult, checkBoxChecked}); }
