// The main window's file commands beside New, Open, Save, Save As and Close:
// Open Sample Data File, the recent files with Purge and Reset, and the way
// a file that arrives from outside (the command line, a later start of the
// program, a drop) is picked, checked and opened.
#include "main_window/TUF_Main.h"

#include "base/TextFormat.h"
#include "config/ConfigTexts.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/widgets/TvoErrorListForm.h"
#include "core/StdDlg.h"
#include "core/TvoMRUs.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "core/widgets/TvoBalloonHint.h"
#include "dialogs/TUF_BrowseFile.h"
#include "main_window/BusyBracket.h"

#include <QAction>
#include <QTabWidget>

#include <memory>

namespace {

constexpr int recentFileItems = 9;

// The texts of the recent-files questions and reports.
enum MruText {
    PurgeQuestionText = 2364,
    PurgeExplanationText = 2365,
    PurgedNoneText = 2366,
    PurgedOneText = 2367,
    PurgedManyText = 2368,
    ResetQuestionText = 2369,
    ResetExplanationText = 2370,
    ResetNoneText = 2371,
    ResetOneText = 2372,
    ResetManyText = 2373,
    PurgeYesHintText = 2163,
    PurgeNoHintText = 2164,
    PurgeCloseHintText = 2165,
    ResetYesHintText = 2166,
    ResetNoHintText = 2167,
    ResetCloseHintText = 2168,
};

// Asks a Yes/No question of the recent files: true for Yes.  Escape and the
// title bar answer No, which ends the command as No does.
bool askYesNo(const QString &id, int questionText, int explanationText, int yesHint, int noHint)
{
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = {uiText(questionText), QString(), uiText(explanationText)};
    const StdDlgButton yes = StdDlgPreset::Yes(uiText(yesHint));
    const StdDlgButton no = StdDlgPreset::No(uiText(noHint));
    dialog.SetupStdDlg_MR(sdkQuestion, id, yes.hint, yes.caption, yes.modalResult, yes.glyph, no.hint, no.caption,
                          no.modalResult, no.glyph);
    return dialog.ShowModal() == ModalResult::Yes;
}

// The report of a purge or reset: none, one, or the count.
struct CountReport {
    const char *noneId, *oneId, *manyId;
    int noneText, oneText, manyText;
};

QStringList reportLines(const CountReport &report, int count, QString *id)
{
    if (count == 0) {
        *id = QLatin1String(report.noneId);
        return {uiText(report.noneText)};
    }
    if (count == 1) {
        *id = QLatin1String(report.oneId);
        return {uiText(report.oneText)};
    }
    *id = QLatin1String(report.manyId);
    return {formatText(uiText(report.manyText), count)};
}

} // namespace

void TUF_Main::connectFileCommands()
{
    connect(action("MI_File_OpenSDF"), &QAction::triggered, this, [this] {
        m_balloon->hideHint();
        SaveTab(m_activeTab);
        runCommand(QString(), 0, Bracket::Busy, [this] { DoOpenSample(); });
    });
    for (int n = 1; n <= recentFileItems; ++n) {
        for (const QString &name : {QStringLiteral("MI_File_MRU_%1").arg(n), QStringLiteral("MI_MRU_%1").arg(n)}) {
            QAction *item = findChild<QAction *>(name);
            item->setData(n); // the item's recent-file entry
            connect(item, &QAction::triggered, this, [this, item] { MI_MRUClick(item->data().toInt()); });
        }
    }
    for (const char *name : {"MI_MRU_Purge", "MI_File_MRU_Purge"})
        connect(action(name), &QAction::triggered, this, [this] { MI_MRU_PurgeClick(); });
    for (const char *name : {"MI_MRU_Reset", "MI_File_MRU_Reset"})
        connect(action(name), &QAction::triggered, this, [this] { MI_MRU_ResetClick(); });
}

void TUF_Main::DoOpenSample()
{
    SaveTab(m_activeTab);
    if (DF && DF->OpenSample())
        RefreshAfterOpen();
}

void TUF_Main::RefreshAfterOpen()
{
    FillDefinitionList();
    UpdateActionButtons();
    // The tab shows the new file before its repairs are listed over it: the
    // list and the status bar already name the new file.
    ClearAllTabs();
    RefreshTabs();
    UpdateFileState();
    // The values the load repaired, listed before the user goes on.
    if (DV && DV->DFVErrCount > 0) {
        if (auto *list = dynamic_cast<TvoErrorListForm *>(DV->dfvErrView())) {
            list->UpdateCountAndColumns();
            list->ShowModal();
        }
    }
    if (m_pages->isEnabled() && isVisible())
        m_pages->setFocus(Qt::OtherFocusReason);
}

bool TUF_Main::passesFileChecks(const QString &path)
{
    if (!DV)
        return false;
    const QString label = uiText(ConfigText::DataFileLabel);
    return !DV->CheckDataFileExtnDlg(label, path) && !DV->CheckDataFileFoundDlg(label, path, true);
}

std::optional<QString> TUF_Main::pickOneOf(const QStringList &paths)
{
    const QString label = uiText(ConfigText::DataFileLabel);
    DF->ResetFL();
    DF->setFL_Count(static_cast<int>(paths.size()));
    for (int i = 1; i <= paths.size(); ++i) {
        const QString &path = paths[i - 1];
        DF->setDFL_DPFE(i, path);
        // The silent twin of the extension check: the dialog shows the file
        // as one that cannot be chosen.
        DF->setDFL_Valid(i, !DV || !DV->CheckDataFileExtn(label, path));
    }
    // The program makes the dialog at start-up; a window made alone (a
    // tool, a test) makes its own for this showing.
    std::unique_ptr<TUF_BrowseFile> own;
    TUF_BrowseFile *dialog = UF_BrowseFile;
    if (!dialog) {
        own = std::make_unique<TUF_BrowseFile>();
        dialog = own.get();
    }
    // The path chosen last time stays preselected (a Cancel leaves none).
    dialog->SetupBrowseFile();
    if (dialog->ShowModal() != ModalResult::Ok)
        return std::nullopt;
    const QString chosen = dialog->DPFE().trimmed();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

bool TUF_Main::openArrivedFile(const QStringList &paths, const std::function<bool(const QString &path)> &open)
{
    if (!DF || paths.isEmpty())
        return false;
    std::optional<QString> path = paths.size() == 1 ? std::optional<QString>(paths.front()) : pickOneOf(paths);
    if (!path || !passesFileChecks(*path))
        return false;
    SaveTab(m_activeTab);
    bool opened = false;
    {
        const BusyBracket bracket(*this);
        opened = open(*path);
    }
    if (opened)
        RefreshAfterOpen();
    return opened;
}

void TUF_Main::MI_MRUClick(int n)
{
    m_balloon->hideHint();
    if (!MRUs || n < 1 || n > MRUs->Count())
        return;
    const QString path = MRUs->getItems(n).getDF_DrivePathFilenameExtn();
    runCommand(QString(), 0, Bracket::None, [this, path] {
        openArrivedFile({path}, [](const QString &file) { return DF->OpenMRUFile(file); });
    });
}

void TUF_Main::MI_MRU_PurgeClick()
{
    m_balloon->hideHint();
    if (!MRUs || !askYesNo(QStringLiteral("MF001"), PurgeQuestionText, PurgeExplanationText, PurgeYesHintText, PurgeNoHintText))
        return;
    const int purged = MRUs->PurgeInvalid();
    const QStringList purgeLines = MRUs->PurgeMessages;
    MRUs->SaveAll();
    MRUs->UpdateMenuItems();
    static const CountReport report{"MF002", "MF003", "MF004", PurgedNoneText, PurgedOneText, PurgedManyText};
    QString id;
    QStringList lines = reportLines(report, purged, &id);
    if (!purgeLines.isEmpty())
        lines << QString() << purgeLines;
    ShowCloseMessage(sdkInformation, id, lines, uiText(PurgeCloseHintText));
}

void TUF_Main::MI_MRU_ResetClick()
{
    m_balloon->hideHint();
    if (!MRUs || !askYesNo(QStringLiteral("MF005"), ResetQuestionText, ResetExplanationText, ResetYesHintText, ResetNoHintText))
        return;
    int set = 0;
    for (int n = 1; n <= MRUs->Count(); ++n)
        if (!MRUs->getItems(n).getDF_DrivePathFilenameExtn().trimmed().isEmpty())
            ++set;
    MRUs->Clear();
    MRUs->SaveAll();
    MRUs->UpdateMenuItems();
    static const CountReport report{"MF006", "MF007", "MF008", ResetNoneText, ResetOneText, ResetManyText};
    QString id;
    const QStringList lines = reportLines(report, set, &id);
    ShowCloseMessage(sdkInformation, id, lines, uiText(ResetCloseHintText));
}

void TUF_Main::openHandedOverFiles(const QStringList &paths)
{
    openArrivedFile(paths, [](const QString &path) {
        DF->setCopyDataPending(true);
        return DF->OpenCopyDataFile(path);
    });
}

void TUF_Main::openDroppedFiles(const QStringList &paths)
{
    openArrivedFile(paths, [](const QString &path) { return DF->OpenDroppedFile(path); });
}
