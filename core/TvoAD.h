#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Interface metrics: every window sizes its controls from them.  Set once
// while the application data is made.
extern int UITextHeight;        // height of "gH" in the system font; 13 without one
extern int UIAvgCharWidth;      // average character width; 6 without a system font
extern int UIStatusImageWidth;  // 22: room for a field's status image
extern int UIStatusImageHeight; // 21
extern int UISmallButtonPad;    // extra height of a small button (at least 21 high)
extern int UIButtonPad;         // extra height of a push button (at least 24 high)
extern int UISpeedButtonPad;    // extra height of a speed button (as a push button)

// What the system font measures, as the window layer reports it: the height
// of "gH" and the width of the 52 letters A..Z a..z, in pixels.
struct SystemFontMeasure {
    int textHeight = 0;
    int alphabetWidth = 0;
};
// The window layer installs the measurer before the application data is
// made; without one (a tool, a core test) the metrics keep 13 and 6.
using SystemFontMeasurer = std::function<std::optional<SystemFontMeasure>()>;
void setSystemFontMeasurer(SystemFontMeasurer measurer);

// Application data: what the program knows of itself once at start-up (its
// folder, version, the documents shipped beside it), the operation log and
// the mode flags of the Add/Rename/Copy dialog.
class TvoAD {
public:
    TvoAD();
    ~TvoAD();

    QString getAppFolder() const;   // with a trailing '/'
    QString getAppFileName() const; // name of the program file
    QString getVersion() const;     // "8.0.0.0"

    QString getSampleDataFile() const;
    QString getTutorialFile() const;
    QString getUserManualFile() const;
    QString getWhitePaperFile() const;
    QString getSampleDataFolder() const; // with a trailing '/'
    QString getTutorialFolder() const;
    QString getUserManualFolder() const;
    QString getWhitePaperFolder() const;
    // The folder of the built-in templates, found as the documents are
    // (beside the program, in its share folder, in the source tree).
    QString getTemplatesFolder() const; // with a trailing '/'

    bool AddMode = false;
    bool RenameMode = false;
    bool CopyMode = false;
    void setAddMode(bool value);
    void setRenameMode(bool value);
    void setCopyMode(bool value);

    // The newer file dialogs and the taskbar progress are what this desktop
    // offers, so both are always true here.
    bool IsWin7OrLater = true;
    bool IsVistaOrLater = true;

    // The operation log: cleared at the start of a run, preview, browse,
    // template creation or data-file operation; its lines open every failure
    // message of those operations.  An empty string is an empty line.
    QStringList ErrorList;

    // The program's version as "%d.%d.%d.%d" (major, minor, release, build).
    static QString ReadFileVersion();
    // Sets UITextHeight and UIAvgCharWidth from the installed measurer.
    static void MeasureSystemFont();

    // Where the program looks for its documents: the program folder first
    // (an install), its share folder, then the folders above it (a build
    // inside the source tree).  Tests point it elsewhere; empty restores.
    static void setAppFolderForTests(const QString &folder);

private:
    void Initialise();
    QString documentPath(const QString &folderName, const QString &fileName) const;

    QString m_appFolder;
    QString m_appFileName;
    QString m_version;
    QString m_sampleDataFile;
    QString m_tutorialFile;
    QString m_userManualFile;
    QString m_whitePaperFile;
    QString m_templatesFolder;
};

extern std::unique_ptr<TvoAD> AD;

// Appends lines to the operation log (when the application data exists).
void appendToOperationLog(const QStringList &lines);
