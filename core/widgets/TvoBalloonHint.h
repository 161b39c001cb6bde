#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <QLabel>
class QWidget;

// The balloon hint of a window's edit fields: a short note that says why a
// key was refused.  It shows at once beside the field, hides after
// HideAfterMs, and hides as soon as its window moves or changes size or the
// application is deactivated, so it never stays behind on the screen.  The
// last text shown is kept for tests.
class TvoBalloonHint : public QObject {
    Q_OBJECT
public:
    static constexpr int HideAfterMs = 2500;

    // window: the window whose fields it serves (its moves hide the balloon).
    explicit TvoBalloonHint(QWidget *window);
    ~TvoBalloonHint() override;

    // Shows text pointing at the anchor rectangle (screen coordinates).
    void showAt(const QRect &anchorOnScreen, const QString &text);
    // Shows text under the widget.
    void showUnder(QWidget *widget, const QString &text);
    void hideHint();

    bool isShown() const;
    QString lastText() const { return m_lastText; }
    // Where a balloon of the given size shows for the anchor: under it, or
    // over it where the work area has no room below, always on the work area.
    static QRect placedOnWorkArea(const QRect &anchorOnScreen, const QSize &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QLabel> m_label;
    QTimer m_hideTimer;
    QString m_lastText;
};
