#pragma once

#include <QString>

#include <vector>

class QWidget;

// Every text the main window shows on its controls, from one table of
// controls and catalogue text numbers: the caption (with its framing) and
// the hint lines of each control, found by the control's name.
namespace MainWindowTexts {

enum class Framing {
    None,    // menu items, drop-down items, glyph-only buttons
    Spaced,  // " %s ": buttons, labels, check boxes, tabs, grid headings, status panels
    Heading, // "  %s ": the sky-blue heading panels of the tabs
};

// How the hint lines that hold numbers are filled.
enum class HintArgs {
    None,
    MaxLength,       // "%d" is the edit box's maximum length
    ExcelRowRanges,  // the task header row's two ranges
};

struct ControlText {
    const char *control;
    int captionId; // 0: no caption from the catalogue
    Framing framing;
    std::vector<int> hintIds;
    HintArgs hintArgs = HintArgs::None;
    int maxLength = 0;
};

const std::vector<ControlText> &controlTexts();

// The caption a control of the table gets.
QString caption(const ControlText &row);
// The hint a control of the table gets (lines joined by CR LF).
QString hint(const ControlText &row);
// The row of a control; nullptr when it has none.
const ControlText *find(const QString &control);

// Sets the captions (SetCaptions) and hints (SetHints) of every control
// under root (the main window), the drop-down items and the grid headings.
void setCaptions(QWidget *root);
void setHints(QWidget *root);

// A catalogue text framed " %s ".
QString spaced(int textId);

} // namespace MainWindowTexts
