#pragma once

#include <QString>

// What the engine needs of the progress window while a run lasts: the step
// lines, the step bar, the total bar and the Cancel flag.  The window formats
// each line itself with the engine's current line formats; the engine hands
// over the bare texts.  The window layer implements this; tests record it.
class ProcessProgress {
public:
    virtual ~ProcessProgress() = default;

    // The total bar: the number of numbered steps the operation will add.
    virtual void setTotalSteps(int stepCount) = 0;
    // A numbered step line; its index in the list (from 0).
    virtual int addStep(const QString &text) = 0;
    // An unnumbered line; no step is counted.
    virtual void addNote(const QString &text) = 0;
    // Rewrites the last line with the current step number and moves the step bar on by one.
    virtual void updateLastStep(const QString &text) = 0;
    // Appends text to the last line, or to the line at index.
    virtual void appendLastStep(const QString &text) = 0;
    virtual void appendStepLine(const QString &text, int index) = 0;
    // The step bar: from 0 with a new maximum, shown; or shown and hidden.
    virtual void startStepBar(int maximum) = 0;
    virtual void showStepBar(bool visible) = 0;

    // True once the user has pressed Cancel; cleared by the reader before it
    // ends the operation.
    virtual bool isCancelled() const = 0;
    virtual void setCancelled(bool cancelled) = 0;
};

// Stands in while no progress window is attached: shows nothing, never cancels.
class SilentProgress final : public ProcessProgress {
public:
    void setTotalSteps(int) override {}
    int addStep(const QString &) override { return m_lines++; }
    void addNote(const QString &) override { ++m_lines; }
    void updateLastStep(const QString &) override {}
    void appendLastStep(const QString &) override {}
    void appendStepLine(const QString &, int) override {}
    void startStepBar(int) override {}
    void showStepBar(bool) override {}
    bool isCancelled() const override { return false; }
    void setCancelled(bool) override {}

private:
    int m_lines = 0;
};
