/*
 * Keeps window placements in numbered records, moves them between the registry and memory, and
 * turns them into window geometry and back. A record works on a plain TvoWindowState: WMRestore
 * applies the stored numbers to it, WMCapture takes them from it and WMReset returns both to the
 * defaults. TvoWMs owns the records and loads or saves them through one table of values, so
 * reading and writing cover the same set. Records must be added before LoadAll, which fills only
 * those that exist, and Validate belongs after it. Values that fail to load are remembered until
 * the next SaveAll, which skips them.
 */
#include "core/TvoWMs.h"

#include "core/RegUtils.h"
#include "core/Utilities.h"

#include <algorithm>

std::unique_ptr<TvoWMs> WMs;

namespace {

// The stored values of a record, in the order they are read and written.
struct WMValue {
    const char *name;
    // Picks the Boolean or the integer registry calls; get and set carry a Boolean as 0 or 1.
    bool isBoolean;
    int defaultValue;
    int (*get)(const TvoWM &);
    void (*set)(TvoWM &, int);
};

// The names serve both as registry value names and in the unread tags, so renaming one orphans
// what users have stored. InitialSplitterLeft, RestoreMaximized and the default sizes have no row
// and so are not persisted.
const WMValue wmValues[] = {
    {"Left", false, -1, [](const TvoWM &w) { return w.Left; }, [](TvoWM &w, int v) { w.setLeft(v); }},
    {"Top", false, -1, [](const TvoWM &w) { return w.Top; }, [](TvoWM &w, int v) { w.setTop(v); }},
    {"Height", false, -1, [](const TvoWM &w) { return w.Height; }, [](TvoWM &w, int v) { w.setHeight(v); }},
    {"Width", false, -1, [](const TvoWM &w) { return w.Width; }, [](TvoWM &w, int v) { w.setWidth(v); }},
    {"WindowSize", false, 0, [](const TvoWM &w) { return w.WindowSize; }, [](TvoWM &w, int v) { w.setWindowSize(v); }},
    {"SplitterLeft", false, -1, [](const TvoWM &w) { return w.SplitterLeft; }, [](TvoWM &w, int v) { w.setSplitterLeft(v); }},
    {"FormPositionReset", true, 0, [](const TvoWM &w) { return int(w.FormPositionReset); },
     [](TvoWM &w, int v) { w.setFormPositionReset(v != 0); }},
};

// LoadAll and saveRecord must build the same tag for a value to be skipped: record 3 with Left
// gives "3/Left".
QString unreadTag(int index, const char *name)
{
    return QString::number(index) + u'/' + QLatin1String(name);
}

// The centred origin of a length inside a work-area span.
int centred(int spanStart, int spanLength, int length)
{
    // For example, a length of 800 in a span of 1920 starting at 0 gives 560.
    return spanStart + (spanLength - length) / 2;
}

// Keeps [origin, origin + length) inside [spanStart, spanEnd).
int keptInside(int origin, int length, int spanStart, int spanEnd)
{
    // Origin 1800 with length 400 in a span of 0 to 1920 would end at 2200, so it moves back to
    // 1520.
    if (origin < spanStart)
        origin = spanStart;
    if (origin + length > spanEnd)
        origin = spanEnd - length;
    return origin;
}

} // namespace

void TvoWM::Clear()
{
    // The default height, width and splitter position are left alone; they describe the window,
    // not its stored placement.
    m_left = m_top = m_height = m_width = m_splitterLeft = m_initialSplitterLeft = -1;
    m_windowSize = 0;
    m_restoreMaximized = m_formPositionReset = false;
}

void TvoWM::setWindowSize(int value)
{
    if (m_windowSize != 0 && m_windowSize != 1)
        m_windowSize = 0;
    m_windowSize = value;
}

void TvoWM::WMRestore(TvoWindowState &window, const QRect &workArea, bool restoreSize)
{
    QRect geometry = window.normalGeometry;
    if (restoreSize) {
        // A negative size means none stored, so the default stands in.
        int width = m_width < 0 ? m_defaultWidth : m_width;
        int height = m_height < 0 ? m_defaultHeight : m_height;
        // The work area is applied last and so wins over the window's minimum: a stored 300 with a
        // minimum of 400 becomes 400, but never more than the work area's width.
        width = std::min(std::max(width, window.minimumSize.width()), workArea.width());
        height = std::min(std::max(height, window.minimumSize.height()), workArea.height());
        geometry.setSize(QSize(width, height));
        window.state = m_windowSize == 1 ? TvoWindowState::Maximized : TvoWindowState::Normal;
    }
    // A pending reset is used up here: it drops the stored position once, so the window is centred
    // below.
    if (m_formPositionReset) {
        m_left = m_top = -1;
        m_formPositionReset = false;
    }
    // Position comes after size because centring and the edge check need the final width and
    // height.
    int left = m_left < 0 ? centred(workArea.x(), workArea.width(), geometry.width()) : m_left;
    int top = m_top < 0 ? centred(workArea.y(), workArea.height(), geometry.height()) : m_top;
    // The end is x plus width, not QRect::right(), which is one pixel less.
    left = keptInside(left, geometry.width(), workArea.x(), workArea.x() + workArea.width());
    top = keptInside(top, geometry.height(), workArea.y(), workArea.y() + workArea.height());
    geometry.moveTo(left, top);
    window.normalGeometry = geometry;
}

void TvoWM::WMCapture(const TvoWindowState &window, const QRect &workArea, bool captureSize)
{
    const QRect &geometry = window.normalGeometry;
    // Negative coordinates are raised to 0, since a negative value in the record means none stored
    // and would centre the window next time.
    m_left = std::max(geometry.x(), 0);
    m_top = std::max(geometry.y(), 0);
    if (!captureSize)
        return;
    // The size is that of the normal geometry even when the window is maximized, so leaving the
    // maximized state later has a size to return to.
    m_height = std::min(std::max(geometry.height(), window.minimumSize.height()), workArea.height());
    m_width = std::min(std::max(geometry.width(), window.minimumSize.width()), workArea.width());
    // A minimized window does not show what it will return to, so the record's RestoreMaximized
    // flag decides.
    const bool maximized = window.state == TvoWindowState::Maximized
        || (window.state == TvoWindowState::Minimized && m_restoreMaximized);
    m_windowSize = maximized ? 1 : 0;
}

void TvoWM::WMReset(TvoWindowState &window, const QRect &workArea, bool resetSize)
{
    QRect geometry = window.normalGeometry;
    if (resetSize) {
        window.state = TvoWindowState::Normal;
        setWindowSize(0);
        geometry.setSize(QSize(m_defaultWidth, m_defaultHeight));
        m_height = m_defaultHeight;
        m_width = m_defaultWidth;
    }
    // Centres on the size just set, or on the window's present size when resetSize is false.
    m_left = centred(workArea.x(), workArea.width(), geometry.width());
    m_top = centred(workArea.y(), workArea.height(), geometry.height());
    geometry.moveTo(m_left, m_top);
    window.normalGeometry = geometry;
    m_splitterLeft = m_defaultSplitterLeft;
    // Stored with the record, so the next WMRestore centres the window again, even in a later
    // session.
    m_formPositionReset = true;
}

TvoWMs::TvoWMs() : m_registryKey(QStringLiteral("Software\\Quillfen\\Telvane ZAV Orvex\\WMs"))
{
    // Record 0 is the spare that getItems falls back on; it is neither loaded nor saved, and Count
    // leaves it out.
    m_records.push_back(std::make_unique<TvoWM>());
}

int TvoWMs::Add()
{
    m_records.push_back(std::make_unique<TvoWM>());
    // Count excludes the spare, so after the append it equals the new record's index: the first
    // Add returns 1.
    return Count();
}

TvoWM &TvoWMs::getItems(int index)
{
    // A true result means the index was out of range.
    if (CheckIndexRange(index, 0, Count(), QStringLiteral("WM.getItems")))
        return *m_records[0];
    return *m_records[static_cast<size_t>(index)];
}

QString TvoWMs::recordKey(int index) const
{
    return m_registryKey + QStringLiteral("\\WM_") + QString::number(index);
}

void TvoWMs::LoadAll()
{
    m_unread.clear();
    SettingsLoad load;
    for (int index = 1; index <= Count(); ++index) {
        TvoWM &record = *m_records[static_cast<size_t>(index)];
        for (const WMValue &value : wmValues) {
            const QString name = QString::fromLatin1(value.name);
            // Each value is read on its own, so one failure leaves that field as it was and the
            // loop goes on.
            const bool read = load.read([&] {
                value.set(record, value.isBoolean
                                      ? int(RegReadBool(HKEY_CURRENT_USER, recordKey(index), name, value.defaultValue != 0))
                                      : RegReadInteger(HKEY_CURRENT_USER, recordKey(index), name, value.defaultValue));
            });
            if (!read)
                m_unread.insert(unreadTag(index, value.name));
        }
    }
    load.finish();
}

void TvoWMs::Validate()
{
    for (int index = 1; index <= Count(); ++index) {
        TvoWM &record = *m_records[static_cast<size_t>(index)];
        // Anything below -1 becomes -1, so -7 turns into none stored while 250 stays. There is no
        // upper limit here; WMRestore fits sizes and positions to the work area.
        const auto atLeastNone = [](int value) { return std::max(value, -1); };
        record.setLeft(atLeastNone(record.Left));
        record.setTop(atLeastNone(record.Top));
        record.setHeight(atLeastNone(record.Height));
        record.setWidth(atLeastNone(record.Width));
        record.setSplitterLeft(atLeastNone(record.SplitterLeft));
        record.setInitialSplitterLeft(atLeastNone(record.InitialSplitterLeft));
        if (record.WindowSize != 0 && record.WindowSize != 1)
            record.setWindowSize(0);
    }
}

void TvoWMs::saveRecord(int index, const QSet<QString> &keepStored)
{
    const TvoWM &record = *m_records[static_cast<size_t>(index)];
    for (const WMValue &value : wmValues) {
        if (keepStored.contains(unreadTag(index, value.name)))
            continue;
        const QString name = QString::fromLatin1(value.name);
        if (value.isBoolean)
            RegWriteBool(HKEY_CURRENT_USER, recordKey(index), name, value.get(record) != 0);
        else
            RegWriteInteger(HKEY_CURRENT_USER, recordKey(index), name, value.get(record));
    }
}

void TvoWMs::SaveAll()
{
    // Emptied before writing starts, so only the first save after a load skips the unread values,
    // whether or not that save succeeds.
    const QSet<QString> keepStored = std::exchange(m_unread, {});
    RunSettingsSave([&] {
        for (int index = 1; index <= Count(); ++index)
            saveRecord(index, keepStored);
    });
}

void TvoWMs::SaveOne(int index)
{
    // Index 0 and indexes past Count are ignored silently. The empty set means every value of the
    // record is written, and m_unread stays as it is for the next SaveAll.
    if (index >= 1 && index <= Count())
        RunSettingsSave([&] { saveRecord(index, {}); });
}
