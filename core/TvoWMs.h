#pragma once

#include <QRect>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

// What a window tells its placement record, and what the record gives back:
// plain data, so that the records need no window.
struct TvoWindowState {
    enum State { Normal, Maximized, Minimized };
    QRect normalGeometry; // the normal (not maximized) position and size, in screen pixels
    QSize minimumSize;
    State state = Normal;
};

// The placement of one resizable window.  -1 means "none stored".
class TvoWM {
private:
    int m_left = -1, m_top = -1, m_height = -1, m_width = -1, m_windowSize = 0;
    int m_splitterLeft = -1, m_initialSplitterLeft = -1;
    bool m_restoreMaximized = false, m_formPositionReset = false;
    int m_defaultHeight = 0, m_defaultWidth = 0, m_defaultSplitterLeft = 0;

public:
    TvoWM() = default;
    TvoWM(const TvoWM &) = delete;
    TvoWM &operator=(const TvoWM &) = delete;

    const int &Left = m_left;
    const int &Top = m_top;
    const int &Height = m_height;
    const int &Width = m_width;
    const int &WindowSize = m_windowSize; // 0 normal, 1 maximized
    const int &SplitterLeft = m_splitterLeft;
    const int &InitialSplitterLeft = m_initialSplitterLeft;
    const bool &RestoreMaximized = m_restoreMaximized;
    const bool &FormPositionReset = m_formPositionReset;
    const int &DefaultHeight = m_defaultHeight;
    const int &DefaultWidth = m_defaultWidth;
    const int &DefaultSplitterLeft = m_defaultSplitterLeft;

    void Clear();
    void setLeft(int value) { m_left = value; }
    void setTop(int value) { m_top = value; }
    void setHeight(int value) { m_height = value; }
    void setWidth(int value) { m_width = value; }
    // A stored value other than 0 or 1 is first set to 0; the argument is stored as given.
    void setWindowSize(int value);
    void setSplitterLeft(int value) { m_splitterLeft = value; }
    void setInitialSplitterLeft(int value) { m_initialSplitterLeft = value; }
    void setRestoreMaximized(bool value) { m_restoreMaximized = value; }
    void setFormPositionReset(bool value) { m_formPositionReset = value; }
    void setDefaultHeight(int value) { m_defaultHeight = value; }
    void setDefaultWidth(int value) { m_defaultWidth = value; }
    void setDefaultSplitterLeft(int value) { m_defaultSplitterLeft = value; }

    // Applies the record to a window inside workArea (the primary screen's
    // work area): its size (when restoreSize), state and position.
    void WMRestore(TvoWindowState &window, const QRect &workArea, bool restoreSize);
    // Takes the window's placement into the record.
    void WMCapture(const TvoWindowState &window, const QRect &workArea, bool captureSize);
    // Puts the window back to its default size (when resetSize), centred.
    void WMReset(TvoWindowState &window, const QRect &workArea, bool resetSize);
};

// The placements of the nine resizable windows, kept in the registry under
// HKEY_CURRENT_USER\Software\Quillfen\Telvane ZAV Orvex\WMs\WM_1 .. WM_9:
// 1 main window, 2 Browse File, 3 Browse Field, 4 Browse Value, 5 Browse
// Worksheet, 6 configuration errors, 7 data-file errors, 8 Preview Data Source
// Filter, 9 Summary.
class TvoWMs {
public:
    TvoWMs();
    TvoWMs(const TvoWMs &) = delete;
    TvoWMs &operator=(const TvoWMs &) = delete;

    // Appends a cleared record; its index.
    int Add();
    int Count() const { return static_cast<int>(m_records.size()) - 1; }
    // Record index (0..Count); a bad index is reported and gives record 0.
    TvoWM &getItems(int index);
    const QString &RegistryKey() const { return m_registryKey; }

    // Reads every record.  A value that cannot be read keeps what it had; the
    // first failure is shown once and the others are still read.
    void LoadAll();
    void Validate();
    // Writes every record; stops at the first failure, with the registry
    // write error box.  The first save after a load leaves alone the stored
    // values the load could not use.
    void SaveAll();
    void SaveOne(int index);

private:
    QString recordKey(int index) const;
    void saveRecord(int index, const QSet<QString> &keepStored);

    std::vector<std::unique_ptr<TvoWM>> m_records; // 0 is the spare record
    QString m_registryKey;
    QSet<QString> m_unread; // "index/name" of values the last load could not use
};

extern std::unique_ptr<TvoWMs> WMs;
