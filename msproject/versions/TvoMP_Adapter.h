#pragma once

#include "msproject/MpFieldRead.h"
#include "msproject/versions/MpVersionTraits.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class AutomationObject;
class TvoMP;
class Variant;

// The adapter that drives one version of Microsoft Project (here: the
// schedule server) for the facade.  Every version has this same contract;
// what differs between versions is their traits and their task-field table
// in the shared task-field data.
//
// Every operation runs in one frame: a cancel point first; then its steps,
// with cancel points between them; a Cancel clears the facade's error list
// and leaves with the silent abort (TvoAbort); any other failure fills the
// error list with the operation's lines and leaves with the same error; after
// success the message loop runs once more.
//
// The version's display name ("2016 (64 Bit)") is given when the adapter is
// made and kept: no message line detects the installation again, so a close
// always names the version that was opened.
class TvoMP_Adapter {
public:
    TvoMP_Adapter(TvoMP &facade, const MpVersionTraits &traits, QString versionName);
    virtual ~TvoMP_Adapter();
    TvoMP_Adapter(const TvoMP_Adapter &) = delete;
    TvoMP_Adapter &operator=(const TvoMP_Adapter &) = delete;

    // The named adapter of a facade Version (1 to 9).
    static std::unique_ptr<TvoMP_Adapter> create(TvoMP &facade, int version, const QString &versionName);

    const MpVersionTraits &traits() const { return m_traits; }
    const QString &versionName() const { return m_versionName; }
    // The size of this version's task-field table.
    int fieldCount() const;

    // The task-field table of this version (start-up).
    void FillTaskFldIDs();
    void FillTaskFldNames();
    void FillTaskFldDataTypes();

    // Starting and opening.
    void OpenMP(bool visible);
    // The flag is the facade's contract, unused by every version.
    void OpenProject(const QString &path, const QString &password, bool flag = true);
    // The task tables, field descriptions and sample values, for the field browser.
    void ExtractTaskFldList();
    // One field of every task, as display text or by the field's property,
    // into value list valueListSlot of the active definition.
    void ExtractTaskFldText(const QString &fieldName, int valueListSlot, int fieldId, bool showProgress);
    void ExtractTaskFldValues(const QString &fieldName, int valueListSlot, int fieldId);
    // Several fields of every task in one pass: each task is fetched once and
    // its typed values read in one call (display texts field by field); each
    // value goes to take(task position, index of the read, value); a blank
    // row is no task and hands on nothing.  A failure names the field it met.
    using FieldValueSink = std::function<void(int task, int read, MpFieldValue &&value)>;
    void ExtractTaskFlds(const std::vector<MpFieldRead> &reads, const FieldValueSink &take);
    // The positions of the schedule that hold a task, in order (the others are blank rows).
    std::vector<int> TaskPositions();
    // Closing, and quitting with the busy retry and give-up dialogs.
    void CloseProject();
    void CloseMP();

    // The automation references: null while nothing is open.
    std::shared_ptr<AutomationObject> Application;
    std::shared_ptr<AutomationObject> Project;
    std::shared_ptr<AutomationObject> Tasks;

private:
    void cancelPoint();
    void runFrame(const std::function<void()> &steps, const std::function<QStringList()> &errorLines);
    bool waitForRunningInstance();
    void extractTables();
    void extractDescriptions();
    void extractSamples();
    std::vector<int> taskPositions(AutomationObject &tasks, int count);
    void readEveryTask(const QString &fieldName, int valueListSlot, bool showProgress,
                       const std::function<QString(AutomationObject &task)> &read);
    QString typedRead(AutomationObject &task, int fieldId, int group);
    static MpFieldValue typedValue(const Variant &property, int group, QHash<double, QString> &dateTexts);
    int typedGroupOf(int fieldId) const;
    QStringList fileLines(int textId) const;
    QList<Variant> fileOpenArguments(const QString &path, const QString &password) const;
    bool showBusyDialog();
    void showGiveUpDialog();

    TvoMP &m_facade;
    const MpVersionTraits &m_traits;
    const QString m_versionName;
};

// The adapters of Microsoft Project 2000 to 2021, one per version, each
// bound to its version's traits.
#define TVO_MP_ADAPTER(Name, VersionNumber)                                                                  \
    class Name final : public TvoMP_Adapter {                                                                \
    public:                                                                                                  \
        Name(TvoMP &facade, const QString &versionName)                                                      \
            : TvoMP_Adapter(facade, MpVersionTraits::of(VersionNumber), versionName)                         \
        {                                                                                                    \
        }                                                                                                    \
    };

TVO_MP_ADAPTER(TvoMP_2000, 1)
TVO_MP_ADAPTER(TvoMP_2002, 2)
TVO_MP_ADAPTER(TvoMP_2003, 3)
TVO_MP_ADAPTER(TvoMP_2007, 4)
TVO_MP_ADAPTER(TvoMP_2010, 5)
TVO_MP_ADAPTER(TvoMP_2013, 6)
TVO_MP_ADAPTER(TvoMP_2016, 7)
TVO_MP_ADAPTER(TvoMP_2019, 8)
TVO_MP_ADAPTER(TvoMP_2021, 9)

#undef TVO_MP_ADAPTER
