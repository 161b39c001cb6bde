/*
 * Keeps one progress record for the whole process and broadcasts it on the session bus when
 * progress is set or cleared. The setters update the record first and then hand it to announce,
 * which turns it into a signal; the getters read the same record. Changing the entry id or
 * resetting sends nothing, so a new id first appears in the next progress signal.
 */
#include "platform/taskbar/TaskbarProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

namespace {

struct Display {
    TaskbarProgress::State state = TaskbarProgress::State::NoProgress;
    long long completed = 0;
    long long total = 0;
    int updates = 0;
    QString desktopEntryId = QStringLiteral("telvane-zav-orvex");
};

Display &display()
{
    static Display current;
    return current;
}

// The launcher-entry signal that docks and panels of several desktops listen
// for: progress as a fraction from 0 to 1 and whether it is visible.
void announce(const Display &shown)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus only the signal is dropped; the caller has already updated the record.
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/telvane/zav/orvex/progress"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    QVariantMap properties;
    const bool visible = shown.state == TaskbarProgress::State::Normal;
    properties.insert(QStringLiteral("progress-visible"), visible);
    // Normal is only stored with a total above 0, so this never divides by zero; 3 of 4 gives
    // 0.75.
    properties.insert(QStringLiteral("progress"),
                      visible ? static_cast<double>(shown.completed) / static_cast<double>(shown.total) : 0.0);
    signal << QStringLiteral("application://") + shown.desktopEntryId + QStringLiteral(".desktop") << properties;
    bus.send(signal);
}

} // namespace

void TaskbarProgress::setDesktopEntryId(const QString &id)
{
    display().desktopEntryId = id;
}

void TaskbarProgress::setNoProgress()
{
    Display &shown = display();
    shown.state = State::NoProgress;
    shown.completed = 0;
    shown.total = 0;
    ++shown.updates;
    announce(shown);
}

void TaskbarProgress::setProgressValue(long long completed, long long total)
{
    if (total <= 0) {
        setNoProgress();
        return;
    }
    Display &shown = display();
    shown.state = State::Normal;
    // clamp needs an upper bound not below 0, which the early return ensures; 12 of 10 is stored
    // as 10.
    shown.completed = std::clamp(completed, 0LL, total);
    shown.total = total;
    ++shown.updates;
    announce(shown);
}

TaskbarProgress::State TaskbarProgress::state() { return display().state; }
long long TaskbarProgress::completed() { return display().completed; }
long long TaskbarProgress::total() { return display().total; }
int TaskbarProgress::updateCount() { return display().updates; }

void TaskbarProgress::resetForTests()
{
    // The id survives the reset, while the update count returns to 0.
    const QString id = display().desktopEntryId;
    display() = Display{};
    display().desktopEntryId = id;
}
