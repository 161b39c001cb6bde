#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What a window shown on a work area must hold to, as a user sees it:
// - the window and its minimum size fit the work area, and the window (its
//   frame included) lies on it, in logical pixels and in the device pixels
//   of the screen (deviceArea; empty: not checked), where a fractional
//   scale rounds each edge;
// - every visible named child lies inside its parent's visible area (the
//   content of a scroll area may run past its viewport) and overlaps no
//   visible named sibling;
// - no label, button or check box shows less than its text;
// - no two controls shown underline the same letter (Alt+letter names one);
// - the title, where the scene gives one, is that title.
// Each problem is one line naming the widget.
QStringList checkShownWindow(QWidget *window, const QRect &workArea, const QString &expectedTitle,
                             const QRect &deviceArea = QRect());

// The titles the windows' definitions give, by scene; empty for a scene
// whose title depends on its content.
QString expectedSceneTitle(const QString &scene);
