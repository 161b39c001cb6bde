#pragma once

#include "core/BrowseCaches.h"
#include "core/FileDialogs.h"
#include "core/ProgressWindow.h"
#include "core/TvoMRUs.h"
#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// Records what an operation shows in the progress window, with the bare
// texts the operation handed over; presses Cancel when asked to at a given
// look at the flag or a given line rewrite.  It keeps every line of every
// operation (resetting and closing are only counted).
class RecordingProgress final : public ProgressWindow {
public:
    void ResetProgress() override { ++resets; }
    void SetTotalSteps(int steps) override { totalSteps = steps; }
    bool Cancelled() const override;
    void setCancelled(bool value) override { m_cancelled = value; }
    void ShowStepBar(bool visible) override { stepBarShown = visible; }
    void StartStepBar(int maximum) override;
    void StepStepBar(int delta) override { stepBarPosition += delta; }
    void AddProgressStep(const QString &text) override { AddProgressStepIndex(text); }
    int AddProgressStepIndex(const QString &text) override;
    void AddProgressNote(const QString &text) override { lines.push_back({false, text}); }
    void UpdateLastStep(const QString &text) override;
    void AppendLastStep(const QString &text) override;
    void AppendStepLine(const QString &text, int index) override;
    void setProgressCaption(const QString &text) override { caption = text; }
    void showProgress() override { shown = true; }
    void closeProgress() override;
    QStringList progressLines() const override;

    // Presses Cancel just before the given look at the flag (1 = the first)
    // is answered, or while the given line rewrite (1 = the first) is shown.
    void cancelAtPoll(int poll) { m_cancelAtPoll = poll; }
    void cancelAtUpdate(int update) { m_cancelAtUpdate = update; }

    struct Line {
        bool numbered;
        QString text;
    };
    std::vector<Line> lines;
    QStringList addedSteps; // every numbered line as it was added, before any rewrite
    std::vector<int> pollsAtSteps; // the looks at the flag before each of them
    std::vector<QString> steps() const;
    std::vector<QString> notes() const;
    QString caption;
    int totalSteps = 0;
    int stepBarMaximum = 0;
    int stepBarPosition = 0;
    bool stepBarShown = false;
    bool shown = false;
    int resets = 0;
    int closes = 0;
    int updates = 0;
    mutable int polls = 0;

private:
    mutable bool m_cancelled = false;
    int m_cancelAtPoll = 0;
    int m_cancelAtUpdate = 0;
};

// The browse caches as the facades fill them, numbered from 1 as the caches
// are (entry 0 of every list stays empty).
class RecordingCaches final : public BrowseCaches {
public:
    void setWSL_Count(int slot, int count) override { worksheets[slot].resize(static_cast<size_t>(count) + 1); }
    void setWSL_WS(int slot, int index, const QString &name) override;
    void setFL_Count(int count) override { fieldList.assign(static_cast<size_t>(count) + 1, {}); }
    void setFL_TaskFld(int index, const QString &field) override;
    void setFL_TaskFldDesc(int index, const QString &description) override;
    void setFL_TaskFldValue(int index, int sample, const QString &value) override;
    void setVL_TaskFldValCount(int list, int count) override { valueLists[list].resize(static_cast<size_t>(count) + 1); }
    void setVL_TaskFldValue(int list, int index, const QString &value) override;

    struct Field {
        QString name;
        QString description;
        std::map<int, QString> samples;
    };
    std::map<int, std::vector<QString>> worksheets; // slot: names 1..count
    std::vector<Field> fieldList;                   // fields 1..count
    std::map<int, std::vector<QString>> valueLists; // list: values 1..count

    // Entries 1..count as lists: worksheet names, trimmed field names,
    // descriptions, a value list.
    QStringList worksheetNames(int slot) const;
    QStringList fieldNames() const;
    QStringList descriptions() const;
    QStringList values(int list) const;
};

// The open, save and folder dialogs: each answers from its queue (Cancel
// when it is empty); every request is kept.
class RecordingFileDialogs final : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest &request) override;

    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::vector<FileDialogRequest> requests;
};

// The recent-files items of the File menu and of the Open button's menu.
class RecordingRecentFilesMenu final : public TvoMRUMenu {
public:
    void setFileItem(int n, const QString &text, bool visible) override { file[n] = visible ? text : QString(); }
    void setFileSeparatorVisible(bool visible) override { separator = visible; }
    void setOpenItem(int n, const QString &text, bool visible) override { open[n] = visible ? text : QString(); }
    void setPurgeResetEnabled(bool enabled) override { purgeReset = enabled; }
    QString file[10], open[10];
    bool separator = true, purgeReset = true;
};

// The program's windows as every test sees them: one host, installed while
// it lives, that stands in for the user (message boxes answered from a queue,
// Escape's answer when it is empty), the progress window, the dialogs, the
// recent-files menu, the hand-over receiver and, when a test asks for them,
// the browse caches.  The layers above extend it with their own facets.
class RecordingHost : public TvoWindowHost, public UserInterface {
public:
    struct SystemError {
        QString title;
        QString text;
    };

    RecordingHost();
    ~RecordingHost() override;

    // The glyphs of the main window's 16x16 image list: the real message box
    // checks every button's glyph, hidden or shown, against it and shows the
    // index error box for one outside; this host reports it the same way.
    static constexpr int MainGlyphCount = 61;

    // TvoWindowHost
    UserInterface *userInterface() override { return this; }
    ProgressWindow *progressWindow() override { return shownProgress ? shownProgress : &progress; }
    FileDialogs *fileDialogs() override { return &dialogs; }
    BrowseCaches *browseCaches() override { return recordCaches ? &caches : nullptr; }
    TvoMRUMenu *recentFilesMenu() override { return &recentFiles; }
    bool takesHandOvers() const override { return acceptHandOver; }
    void receiveHandOver(const QStringList &paths) override;

    // UserInterface
    void showSystemError(const QString &title, const QString &text) override;
    StdDlgAnswer showStdDlg(const StdDlgMessage &message) override;
    // Counts the calls of the message loop; a test may act at each call or
    // press Cancel at a given one.
    void processEvents() override;

    void queueAnswer(int modalResult, bool checkBoxChecked = false);

    std::vector<SystemError> systemErrors;
    std::vector<StdDlgMessage> messages;

    RecordingProgress progress;
    ProgressWindow *shownProgress = nullptr; // a real progress window to use instead of the recorder
    RecordingFileDialogs dialogs;
    RecordingCaches caches;
    bool recordCaches = false; // false: the stores go to the active definition
    RecordingRecentFilesMenu recentFiles;
    std::vector<QStringList> handOvers;
    bool acceptHandOver = true;

    int messageCalls = 0;
    int cancelAfterMessages = -1;            // presses Cancel at this call of the message loop
    std::function<void(int call)> onMessage; // runs at every call of the message loop

private:
    std::deque<StdDlgAnswer> m_answers;
    WindowHostInstaller m_installer;
};
