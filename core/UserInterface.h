#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The seam through which code below the windows talks to the user: a facet
// of the window host (core/TvoWindowHost.h).  The windows answer with the
// real message box; tests install a recording host that answers for the
// user.  Without a host, messages go to the log and every question is
// answered as if the user pressed Escape.

// The window toolkit's modal results, as the callers test them.
namespace ModalResult {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int Close = 11;
} // namespace ModalResult

enum StdDlgKind { sdkCritical = 1, sdkWarning = 2, sdkInformation = 3, sdkQuestion = 4 };

struct StdDlgButton {
    QString hint;        // first hint line; the shortcut line follows from the glyph
    bool visible = true;
    QString caption;     // shown unchanged, with its accelerator
    int modalResult = ModalResult::None;
    int glyph = -1;      // index into the main window's 16x16 image list
};

// One message of the program's own message box, as its builders leave it.
struct StdDlgMessage {
    int kind = sdkInformation;
    QString messageId;                                  // travels with the message, never shown
    QStringList lines;                                  // an empty entry is a blank line
    std::array<std::optional<StdDlgButton>, 3> buttons; // left, middle, right
    std::optional<QString> checkBoxCaption;             // set for the questions the user may switch off

    // What Escape and the window's close button answer: the right-hand
    // button's result, or Cancel when that button is hidden or would agree
    // (Yes, Continue, OK).
    int escapeResult() const;
};

struct StdDlgAnswer {
    int modalResult = ModalResult::None;
    bool checkBoxChecked = false;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // The system's standard error box: error icon, one OK button, modal.
    virtual void showSystemError(const QString &title, const QString &text) = 0;
    // The program's own message box (modal).
    virtual StdDlgAnswer showStdDlg(const StdDlgMessage &message) = 0;
    // Lets pending window messages run once.
    virtual void processEvents() {}
};

// The user interface in force: the window host's, or the headless default.
UserInterface &userInterface();

// The product name: the application title and the head of every window title.
inline const QString &productName()
{
    static const QString name = QStringLiteral("Telvane ZAV Orvex");
    return name;
}
