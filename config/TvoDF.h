#pragma once

#include "config/DataFileSections.h"
#include "config/DataFileSnapshot.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class DataFileBackups;
class TvoSDs;

// The data file: the one INI file that holds the ZAV Definitions between
// runs.  It reads the current edition and, read-only, the three earlier
// ones; it writes the current edition only, through a temporary file that
// replaces the old one when complete, after the backups.  The commands (New,
// the Open commands, Save, Save As, Close) ask their own questions, show
// their own messages and answer whether they completed; nothing is thrown to
// the caller.  A refused or failed open leaves the open file, its
// definitions and every flag as they were.
class TvoDF {
public:
    static constexpr int MaxDefinitions = 255;

    TvoDF();
    ~TvoDF();
    TvoDF(const TvoDF &) = delete;
    TvoDF &operator=(const TvoDF &) = delete;

    // The file flags.
    bool IsBackup = false;
    bool IsUntitled = false;
    bool IsReadOnly = false;
    bool IsCurrentEdition = false;
    bool IsKeloEdition = false;
    bool IsVastelEdition = false;
    bool IsFirstEdition = false;
    QString FileVersion;
    int ProgressMax = 0;
    int DefinitionCount = 0;
    QString DPFE;
    bool CmdLineOpenPending = false;
    bool CopyDataPending = false;
    // The open data file holds changes not yet saved.
    bool Modified = false;
    bool NoFile = true;

    void SetDefaults();
    void setModified(bool value) { Modified = value; }
    void setCopyDataPending(bool value) { CopyDataPending = value; }
    void setCmdLineOpenPending(bool value) { CmdLineOpenPending = value; }

    QString getDPFE() const;
    QString getFilenameExtn() const;

    void SaveState();
    void RestoreState();
    void DetectBackupFile(const QString &path);
    void RefreshReadOnly();
    bool DataFileExists();
    // True when the open file may be saved only under a new name: no file,
    // untitled, a backup, read-only, another version or an earlier edition.
    bool MustSaveAs(bool refresh);
    // The program's own sample data file, known by the file's identity (not
    // its name), whatever the user's rights: root may write the installed
    // file, which still stays as it shipped.
    static bool IsProgramSample(const QString &path);

    // Reading and writing.
    bool OpenDataFileCore(const QString &path, bool relocate);
    bool ReadDataFileHeader(const QString &path);
    // Writes the open definitions to DPFE.  A save of the open file
    // (allowBackup) over one that another program saved since this one
    // read or last wrote it asks first: replace it, save under another name
    // (Save As) or cancel, which writes nothing.
    bool WriteDataFile(bool allowBackup);
    // Checks and makes the backups of the save about to be written; they
    // are put back as they were unless the caller keeps them once the data
    // file is saved.
    std::unique_ptr<DataFileBackups> BackupDataFile();

    // The commands of the main window.
    bool New();
    bool Open();
    bool OpenCmdLineFile(const QString &path);
    bool OpenCopyDataFile(const QString &path);
    bool OpenDroppedFile(const QString &path);
    bool OpenMRUFile(const QString &path);
    bool OpenSample();
    bool Save();
    bool SaveAs();
    bool Close(bool allowCancel);

    // The questions that guard them.
    // Asks to save a data file whose path names nothing; the answer, or 0
    // when nothing was asked.  With allowCancel the question offers Cancel,
    // which writes nothing.
    int PromptSaveMissingFile(bool allowCancel = false);
    int PromptSaveChanges(bool allowCancel);
    int PromptReopen(const QString &path);

    // The list of files that arrived together (command line, hand-over, drop).
    int FL_Count() const { return static_cast<int>(m_fileList.size()) - 1; }
    void ResetFL();
    void setFL_Count(int count);
    QString getFL_DPFE(int i) const;
    void setDFL_DPFE(int i, const QString &path);
    bool getFL_Valid(int i) const;
    void setDFL_Valid(int i, bool value);

    // The name Save As proposes in folder: name, or where something other
    // than a file took its place, "name (2).zave" or the next that is free.
    static QString freeNameBeside(const QString &folder, const QString &name);
    // Backup names: ".~zave" for n = 0, ".~zave1" .. ".~zave9" for n = 1..9.
    static QString backupPath(const QString &path, int n);
    // The current edition's header and definitions written as one document.
    static QByteArray dataFileBytes(const TvoSDs &definitions, const QString &version, const QString &legalYears);

private:
    struct State {
        bool isBackup = false, isUntitled = false, isReadOnly = false;
        bool isCurrent = false, isKelo = false, isVastel = false, isFirst = false;
        QString dpfe;
        bool cmdLineOpenPending = false, copyDataPending = false, modified = false, noFile = true;
    };
    struct FileEntry {
        QString path;
        bool valid = true;
    };

    enum class WriteOutcome { Written, Failed, ChangedMeanwhile };
    enum class ChangeAnswer { Replace, SaveAs, Cancel };
    WriteOutcome writeDataFileOnce(bool allowBackup, const std::optional<DataFileSnapshot> &expected);
    ChangeAnswer askIfChangedSinceRead(std::optional<DataFileSnapshot> &expected);
    bool openCommand(const QString &path, bool relocate, bool updateRecentFiles, bool askFileName);
    bool commonStart(bool allowCancel);
    QString pathKindProblem() const;
    void commonEnd(const QString &path, bool updateRecentFiles);
    bool loadDefinitions(const QString &path, bool relocate);
    bool readCurrentStyleHeader(const QString &path, DataFileEdition edition);
    bool readFirstEditionHeader(const QString &path);
    bool askTooMany(const QString &path, const QString &id, int found);
    QString saveAsStartFolder() const;
    bool refuseSaveAsTarget(const QString &path);
    void clearEditionFlags();
    void setEdition(DataFileEdition edition);
    DataFileEdition edition() const;
    void addToRecentFiles(const QString &path);
    void showProgress(bool visible);

    State m_saved;
    // What the open data file held when it was read or last written here.
    std::optional<DataFileSnapshot> m_read;
    std::vector<FileEntry> m_fileList;
};

extern std::unique_ptr<TvoDF> DF;
