#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QFontMetrics;

// Text fitting: Text shortened with "..." to fit width pixels in the font of
// metrics; text that fits comes back unchanged.  Nothing is drawn.
// Word ellipsis cuts the word that does not fit and appends "...".
QString EllipsisWord(const QString &text, const QFontMetrics &metrics, int width);
// Path ellipsis keeps the end of the path (the file name, after the last
// slash or backslash) and replaces characters in the middle by "...".
QString EllipsisPath(const QString &text, const QFontMetrics &metrics, int width);

// The desktop's icon-title font (the application's general font here).
void ApplySystemFont(QFont &font);

// The folder the user picked (through the file-dialog seam), or empty when cancelled.
QString BrowseForFolder(const QString &title);

// Opens a document, a folder or a web address with the desktop's program.
// The path is handed over as one argument, never through a shell; only an
// existing file or folder, or an http(s) address, is opened.  Returns false
// when nothing was opened.
bool ShellOpen(const QString &fileName);
// Opens an existing document as ShellOpen does and calls failed, with the
// reason, when it cannot be opened: no opener on the system, or the opener
// could not open it (no program for its type, the program failed to start).
// The desktop's opener answers when it ends, so failed may be called later,
// from the message loop.
void ShellOpenDocument(const QString &fileName, std::function<void(const QString &reason)> failed);
// Opens an existing document as ShellOpenDocument does and, when nothing
// opens it, tells the user in a warning: "Unable to open the <label>." (the
// file as its field names it), the path, the reason and the way out.
struct DocumentOpenWarning {
    QString messageId; // the warning's message number; none for a field's file
    QString advice;    // by default: install a program for the kind, or open it from its folder
    QString closeHint; // the Close button's hint; "Close Dialogue." when empty
};
void ShellOpenDocumentOrWarn(const QString &fileName, const QString &label, const DocumentOpenWarning &warning = {});

class QWidget;
// Sets a widget's hint to text shown as plain text (a path or a description
// is never read as rich text); hintText() gives back the text as set.
void setPlainHint(QWidget *widget, const QString &text);
QString hintText(const QWidget *widget);

class QTabBar;
// Takes the scroll arrows a tab bar shows when its tabs do not fit out of
// the Tab order: the arrow keys and Ctrl+Tab already move between the tabs,
// and Tab goes from the tab bar straight on to the page.
void keepTabBarArrowsOutOfTabOrder(QTabBar &bar);

class QTabWidget;
// Ctrl+Tab and Ctrl+Shift+Tab show the next and the previous enabled tab of
// pages (round from the last to the first) wherever the focus is in its
// window, not only inside pages, as the toolkit has it: in a list or on a
// button beside the pages too.
void changeTabsFromAnywhereInWindow(QTabWidget &pages);
