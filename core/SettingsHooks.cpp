/*
 * Joins the window placement hook and the prompt preference hook to the globals WMs and UP. For
 * restore, capture and reset, a window's state is copied into a TvoWindowState and handed to the
 * TvoWM record at the given index; restore and reset then copy the state back to the window. Each
 * call checks its global first and does nothing while that is null.
 */
#include "core/SettingsHooks.h"

#include "core/PromptPreferences.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/WindowPlacement.h"

namespace {

TvoWindowState stateOf(const PlacedWindow &window)
{
    TvoWindowState state;
    state.normalGeometry = window.normalRect();
    state.minimumSize = window.minimumWindowSize();
    // Minimized is tested first, so a window that reports both flags counts as Minimized.
    state.state = window.isWindowMinimized()   ? TvoWindowState::Minimized
        : window.isWindowMaximized()           ? TvoWindowState::Maximized
                                               : TvoWindowState::Normal;
    return state;
}

// A Minimized state is applied as not maximized; nothing here minimizes a window.
void apply(const TvoWindowState &state, PlacedWindow &window)
{
    window.setNormalRect(state.normalGeometry);
    window.setWindowMaximized(state.state == TvoWindowState::Maximized);
}

// The placement records behind the windows' placement hook.
class RecordPlacementStore final : public WindowPlacementStore {
public:
    void restorePlacement(int index, PlacedWindow &window, QSize defaultSize) override
    {
        if (!WMs)
            return;
        TvoWM &record = WMs->getItems(index);
        record.setDefaultWidth(defaultSize.width());
        record.setDefaultHeight(defaultSize.height());
        TvoWindowState state = stateOf(window);
        record.WMRestore(state, window.windowWorkArea(), true);
        apply(state, window);
        WMs->SaveOne(index);
    }

    void windowActivated(int index, PlacedWindow &window) override
    {
        if (!WMs)
            return;
        TvoWM &record = WMs->getItems(index);
        if (!record.FormPositionReset)
            return;
        const QRect area = window.windowWorkArea();
        QRect rect = window.normalRect();
        // Centres the window in the work area without resizing it: in an area from 0, 1920 wide,
        // an 800 wide window gets left 560. One wider than the area starts left of it, 2000 giving
        // -40.
        rect.moveTopLeft(QPoint(area.left() + (area.width() - rect.width()) / 2,
                                area.top() + (area.height() - rect.height()) / 2));
        window.setNormalRect(rect);
        // Cleared and saved so that later activations return early and leave the window where it
        // is.
        record.setFormPositionReset(false);
        WMs->SaveOne(index);
    }

    void capturePlacement(int index, PlacedWindow &window) override
    {
        if (!WMs)
            return;
        WMs->getItems(index).WMCapture(stateOf(window), window.windowWorkArea(), true);
        WMs->SaveOne(index);
    }

    void resetPlacement(int index, PlacedWindow &window) override
    {
        if (!WMs)
            return;
        // Unlike the other three methods, this one does not call SaveOne.
        TvoWindowState state = stateOf(window);
        WMs->getItems(index).WMReset(state, window.windowWorkArea(), true);
        apply(state, window);
    }
};

RecordPlacementStore recordStore;

void writePrompt(const QString &preference, bool prompt)
{
    if (!UP)
        return;
    if (preference == u"PromptOnPreview")
        UP->setPromptOnPreview(prompt);
    else if (preference == u"PromptOnProcess")
        UP->setPromptOnProcess(prompt);
    else if (preference == u"PromptOnCreateOFFolder")
        UP->setPromptOnCreateOFFolder(prompt);
    else if (preference == u"PromptOnOverwriteOF")
        UP->setPromptOnOverwriteOF(prompt);
    else
        return;
    UP->WritePreferences();
}

} // namespace

void connectSettingsHooks()
{
    setPromptPreferenceWriter(writePrompt);
    setWindowPlacementStore(&recordStore);
}

void disconnectSettingsHooks()
{
    setPromptPreferenceWriter(nullptr);
    // A store that someone else has installed since then stays in place; the prompt writer is
    // cleared regardless.
    if (windowPlacementStore() == &recordStore)
        setWindowPlacementStore(nullptr);
}
