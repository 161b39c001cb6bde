/*
 * Builds the main window's controls one kind at a time, so that a kind's look is set in one place.
 * The makers create the control on the given parent, which owns it, and name it through named; the
 * glyph and toggle buttons start from button and change only what differs. A few helpers act on
 * finished controls: they fit a label, grey a heading or hide the window's balloon.
 */
#include "main_window/FormParts.h"

#include "controls/TvoGrid.h"
#include "config/TvoDVTexts.h"
#include "controls/TvoVLabel.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoDatePicker.h"
#include "core/widgets/TvoImageList.h"
#include "core/widgets/TvoStatusImage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace FormParts {

namespace {

// Returns the widget with its own type, so a maker can create, name and keep it in one expression.
template <class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QIcon glyphIcon(int glyphIndex)
{
    return QIcon(IL_Main_16().image(glyphIndex));
}

} // namespace

QColor skyBlue() { return QColor(0xA6, 0xCA, 0xF0); }
QColor maroon() { return QColor(128, 0, 0); }

QLabel *heading(QWidget *parent, const char *name)
{
    auto *panel = named(new QLabel(parent), name);
    // Left to itself, QLabel guesses the format, and a caption that looks like markup would be
    // rendered as such.
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this the label does not paint its Window colour and the parent shows through instead
    // of the sky blue.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, skyBlue());
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    return panel;
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *edit = named(new QLineEdit(parent), name);
    // Qt's maximum length is 32767 by default; the fields set their own.
    return edit;
}

QLineEdit *displayEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    // Tab passes over the box, but a click still gives it the focus, so its text can be selected
    // and copied.
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    // A line edit paints its background in the Base colour, so that is the one replaced by the
    // button face.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    return edit;
}

QPushButton *button(QWidget *parent, const char *name, int glyphIndex)
{
    auto *button = named(new QPushButton(parent), name);
    // 0 is a valid glyph index; only a negative one, such as the default -1, means no glyph.
    if (glyphIndex >= 0)
        button->setIcon(glyphIcon(glyphIndex));
    // An auto-default button in a dialog can be pressed by Enter while another control has the
    // focus.
    button->setAutoDefault(false);
    return button;
}

QPushButton *glyphButton(QWidget *parent, const char *name, int glyph3216)
{
    // The qualifier is needed: the local variable button already hides the function of that name
    // in its own initialiser.
    auto *button = FormParts::button(parent, name);
    button->setIcon(QIcon(buttonGlyph(glyph3216)));
    // Tab reaches the button, but clicking it does not take the focus.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QPushButton *toggleButton(QWidget *parent, const char *name)
{
    auto *button = FormParts::button(parent, name);
    button->setCheckable(true);
    return button;
}

QCheckBox *checkBox(QWidget *parent, const char *name) { return named(new QCheckBox(parent), name); }

QComboBox *dropDown(QWidget *parent, const char *name)
{
    auto *box = named(new QComboBox(parent), name);
    box->setEditable(false);
    return box;
}

TvoDatePicker *datePicker(QWidget *parent, const char *name)
{
    auto *picker = named(new TvoDatePicker(parent), name);
    picker->setFieldName(uiText(FldCutOffDate));
    return picker;
}

QLabel *statusImage(QWidget *parent, const char *name) { return named(new TvoStatusImage(parent), name); }

QFrame *bevel(QWidget *parent, const char *name, bool vertical)
{
    auto *line = named(new QFrame(parent), name);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Only the thickness is fixed; the length is left for the layout to set.
    if (vertical)
        line->setFixedWidth(2);
    else
        line->setFixedHeight(2);
    return line;
}

QLabel *picture(QWidget *parent, const char *name, int width, int height)
{
    auto *image = named(new QLabel(parent), name);
    image->setAlignment(Qt::AlignCenter);
    image->resize(width, height);
    return image;
}

TvoGrid *grid(QWidget *parent, const char *name) { return named(new TvoGrid(parent), name); }

TvoVLabel *verticalLabel(QWidget *parent, const char *name) { return named(new TvoVLabel(parent), name); }

void fitLabel(QLabel *label)
{
    // The hint follows the current text and font, so call this after both are set and again when
    // either changes.
    label->resize(label->sizeHint());
}

void setHeadingEnabled(QLabel *heading, bool enabled)
{
    // Starting from the heading's own palette keeps its sky-blue background; only the caption
    // colour changes.
    QPalette palette = heading->palette();
    // The grey of disabled text, dark enough to read on the sky blue.
    palette.setColor(QPalette::WindowText, enabled ? QColor(Qt::black) : QColor(0x6D, 0x6D, 0x6D));
    heading->setPalette(palette);
}

void hideBalloon(QWidget *control)
{
    // Only a balloon that is a direct child of the window is found, not one nested deeper; with
    // none there, nothing happens.
    if (auto *balloon = control->window()->findChild<TvoBalloonHint *>(QString(), Qt::FindDirectChildrenOnly))
        balloon->hideHint();
}

} // namespace FormParts
