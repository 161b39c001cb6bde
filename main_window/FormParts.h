#pragma once

#include <QColor>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QWidget;
class TvoDatePicker;
class TvoGrid;
class TvoVLabel;

// The kinds of control the main window is made of, each made with its name
// (the name the window's texts, tests and the dialogs' anchors find it by)
// and the look its kind has on every tab.  Positions and sizes come later,
// from the layout.
namespace FormParts {

// The sky-blue heading panels of the tabs, captions left-justified.
QLabel *heading(QWidget *parent, const char *name);
// A label that sizes itself to its caption (plain text: no markup, and an
// access key only where the caption gives one).
QLabel *label(QWidget *parent, const char *name);
QLineEdit *edit(QWidget *parent, const char *name);
// A read-only edit box of the Home tab: the button face, not a tab stop.
QLineEdit *displayEdit(QWidget *parent, const char *name);
// A push button with a caption (and a glyph of the main image list when
// glyphIndex >= 0).
QPushButton *button(QWidget *parent, const char *name, int glyphIndex = -1);
// A small glyph-only button beside an edit box, its glyph from the
// action glyphs (IL_Main_3216).
QPushButton *glyphButton(QWidget *parent, const char *name, int glyph3216);
// A toggle button (Auto Size, Enable Filter).
QPushButton *toggleButton(QWidget *parent, const char *name);
QCheckBox *checkBox(QWidget *parent, const char *name);
// A list-only drop-down.
QComboBox *dropDown(QWidget *parent, const char *name);
TvoDatePicker *datePicker(QWidget *parent, const char *name);
// A field's status image (a TvoStatusImage): empty until validated.
QLabel *statusImage(QWidget *parent, const char *name);
// A bevel: a 2-pixel line along its top (or left) edge.
QFrame *bevel(QWidget *parent, const char *name, bool vertical = false);
// A picture of the S Curve Options tab's previews.
QLabel *picture(QWidget *parent, const char *name, int width, int height);
TvoGrid *grid(QWidget *parent, const char *name);
TvoVLabel *verticalLabel(QWidget *parent, const char *name);

// Colours the window is painted in.
QColor skyBlue();
QColor maroon();

// Sizes a label to its caption in its font.
void fitLabel(QLabel *label);
// Hides the balloon of the window the control is on (a command of a tab
// starts).
void hideBalloon(QWidget *control);
// A heading's caption in the window text colour, or grey while its tab is off.
void setHeadingEnabled(QLabel *heading, bool enabled);

} // namespace FormParts
