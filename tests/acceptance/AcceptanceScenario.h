#pragma once

#include "tests/main_window/MainWindowTestSupport.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;
class TUF_Summary;
class TvoDialog;

// What the Summary window showed after a Preview or a Process, read from its
// widgets while it was on the screen.
struct SummaryReading {
    // The Project Summary page: every field cell by its worksheet address
    // ("B3", "G8"), trimmed as it is shown.
    QMap<QString, QString> projectSummary;
    // The Task Summary page's task rows (below its heading rows).
    int taskRows = 0;
    QStringList pageCaptions;
    bool openOutputFileShown = false;
};

// One of the sample data file's definitions as the scenario edits it.
struct DefinitionEdit {
    int definition = 0;   // 1 the Excel task sheet, 2 Microsoft Project
    QString title;        // typed on the Home tab
    QString outputFile;   // typed on the S Curve Files tab
};

// The scenario a user meets, run in the real program between its start-up
// and its message loop's end (StartupHooks::onMessageLoop): the real main
// window with the data file, validation, engine, workbook and schedule
// servers behind it; only the message boxes and the dialogs are answered by
// the host, which must be the program's window host.  Each step answers
// false on its first failure and failure() says what failed.
class AcceptanceScenario {
public:
    AcceptanceScenario(MainWindowTestHost &host, QString folder);

    // The installation the program starts in, made before start-up: the
    // program's folder as the build lays it out (the Samples and Templates
    // folders beside the program), and the machine registry, in the registry
    // folder (TVO_REGISTRY_DIR), of an installation in which this program
    // (the test or the tool) carries the workbook and schedule servers.
    static bool prepareInstallation(QString *error);

    // 1. File > Open Sample Data File.
    bool openSample();
    // 1'. The data file named on the program's command line, as
    // scripts/run.sh starts the program: opened at the first activation,
    // as it is (no error list, not modified).
    bool openedFromCommandLine(const QString &dataFile);
    // Selects a definition with a click on its line of the list.
    bool selectDefinition(int definition);
    // 2. The definition selected in the list; the title and the output file
    // typed key by key, each field left with Tab.
    bool editDefinition(const DefinitionEdit &edit);
    // 3. Validate answers MF023.
    bool validate();
    // 4. Preview, MF024 answered Yes: the Summary window read and closed.
    bool preview(SummaryReading &reading);
    // 5. Process, MF025 answered Yes: the output written; the Summary window
    // read and closed; the status bar and the caption after the run.
    bool process(const DefinitionEdit &edit, SummaryReading &reading);
    // 5a. Process again: the output file exists, UP028 asks to overwrite it
    // and Yes writes it anew.
    bool processAgain(const DefinitionEdit &edit);
    // 1a. Tools > Options > Reset Form Sizes And Positions, OF001 answered
    // Yes, and the Options dialog cancelled (the reset stays).
    bool resetFormSizes();
    // 2a. The Data Source Map tab's Browse on the current row's task field:
    // Browse Field shows the source's fields and is cancelled.
    bool browseTaskField();
    // 8. File > Save As into the folder, File > Close, the saved file
    // opened again from the File menu's recent files: the edits are there.
    bool saveCloseAndReopen(const QList<DefinitionEdit> &edits);

    // Shows a tab of the main window as a user does, with a click on its tab.
    bool showTab(int index);
    // Types text into a field of the main window (all of it replaced) and
    // leaves the field with Tab; clicks a button; chooses a menu item.
    bool typeIntoField(const char *field, const QString &text) { return typeInto(field, text); }
    bool clickMainButton(const char *button);
    bool chooseMenuItem(const char *item);
    // Forgets the error lists read so far.
    void clearErrorLists() { m_errorLists.clear(); }

    // Ends the program: the data file's changes dropped, the window closed.
    static void closeProgram();

    // Checked at the end of each step: the message boxes shown since the
    // step began are only those it expects, and no internal error box came;
    // otherwise the step fails naming the box.
    bool onlyExpectedBoxes(const QStringList &expectedIds);

    // The user's settings (HKEY_CURRENT_USER) as "key\\value" = its data.
    static QMap<QString, QString> readSettings();
    // The changes from before to after outside the keys the scenario's
    // steps may change (their paths ending in one of the names given).
    static QStringList settingsChanges(const QMap<QString, QString> &before, const QMap<QString, QString> &after,
                                       const QStringList &changedKeys);

    QString failure() const { return m_failure; }
    // The error lists the program showed (a list window of its own, which
    // the scenario closes as soon as it shows), one line per entry.
    QStringList errorLists() const { return m_errorLists; }
    QString dataFilePath() const;

    // Called with the Summary window of a Process while it is shown, before
    // it is read; the picture tool takes its pictures here.
    std::function<void(TUF_Summary &summary)> onProcessSummary;
    // Called with each resizable list window the scenario meets (Browse
    // Field, the Summary) while it is shown, before it is closed.
    std::function<void(TvoDialog &window)> onListWindow;

private:
    bool fail(const QString &what);
    bool runAndReadSummary(const char *button, const char *question, SummaryReading &reading);
    bool waitForActivation();
    bool typeInto(const char *field, const QString &text);
    QString messageIds() const;

    void closeErrorLists();

    MainWindowTestHost &m_host;
    QString m_folder;
    QString m_failure;
    QStringList m_errorLists;
    QTimer m_errorListCloser;
    size_t m_systemErrorsSeen = 0;
};

// The whole Summary window as it is shown: each page's grid, read into a reading.
void readSummary(TUF_Summary &summary, SummaryReading &reading);
