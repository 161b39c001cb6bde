// The S Curve Files tab's buttons: Browse (files and worksheets), Default
// and Open.
#include "main_window/SCurveFilesTab.h"

#include "base/FilePaths.h"
#include "base/TextFormat.h"
#include "config/DefinitionRepairs.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/FileDialogs.h"
#include "core/StringUtils.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "core/Utilities.h"
#include "core/widgets/GuiUtils.h"
#include "dialogs/DialogsMainWindow.h"
#include "engine/TvoProcess.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "main_window/BusyBracket.h"
#include "main_window/FormParts.h"
#include "main_window/SCurveFileRules.h"
#include "main_window/TUF_Main.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

struct FileKindTexts {
    int fieldLabel;
    int folderLabel;
    int title;
};

bool hasDefinition() { return SDs && SDs->Count() > 0 && SDs->ActiveSD() >= 1 && SDs->ActiveSD() <= SDs->Count(); }

// The installed folder of the sample data files and the one of the
// templates beside it.
QString samplesFolder()
{
    return AD ? QFileInfo(AD->getSampleDataFile()).absolutePath() : QDir::currentPath();
}

QString templatesFolder() { return QDir::cleanPath(samplesFolder() + QStringLiteral("/../Templates")); }

// Where a browse starts when the path's own folder is not there: the
// current folder, or the samples or templates folder when the program runs
// in its own folder; the output's default folder for an output.
QString fallbackFolder(SCurveFilesTab::FileKind kind)
{
    using Kind = SCurveFilesTab::FileKind;
    if (kind == Kind::Output) {
        const QString folder = UP ? UP->getDefaultOFFolder() : QString();
        return folder.isEmpty() ? QDir::currentPath() : folder;
    }
    const QString current = QDir::currentPath();
    if (AD && isSameFile(current, AD->getAppFolder()))
        return kind == Kind::Source ? samplesFolder() : templatesFolder();
    return current;
}

QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

void SCurveFilesTab::BrowseFile(FileKind kind)
{
    focusPages();
    if (!isTabEnabled() || !hasDefinition())
        return;
    const bool excel = kind != FileKind::Source || excelSelected();
    const Field field = kind == FileKind::Source ? SourcePath : kind == FileKind::Template ? TemplatePath : OutputPath;
    FileKindTexts texts{1619, 1620, 2354};
    switch (kind) {
    case FileKind::Source: texts = {1606, 1607, excel ? 2350 : 2351}; break;
    case FileKind::Template: texts = {1611, 1612, 2352}; break;
    case FileKind::Output: texts = {1619, 1620, 2354}; break;
    }
    const QString label = uiText(texts.fieldLabel);
    const QString oldPath = trimmedText(field);
    const QString folder = trimText(PathWithoutDrive(oldPath));

    FileDialogRequest request;
    // Without a folder of its own the output may be a new file.
    request.kind = kind == FileKind::Output ? FileDialogRequest::SaveFile : FileDialogRequest::OpenFile;
    request.title = QStringLiteral(" %1 ").arg(uiText(texts.title));
    request.filters = {excel ? formatText(uiText(2355), QStringLiteral("xls"), QStringLiteral("xlsx"))
                             : formatText(uiText(2359), QString::fromLatin1(TvoDV::ProjectSourceExtension))};
    request.startFolder = withoutTrailingSlash(CheckDirExists(uiText(texts.folderLabel), folder) ? folder
                                                                                                 : fallbackFolder(kind));
    request.fileName = !oldPath.isEmpty() && CheckFileExists(label, oldPath, true) ? oldPath : QString();
    request.okCaption = uiText(2363);
    const std::optional<QString> answer = fileDialogs().choose(request);
    if (answer) {
        QString chosen = trimText(*answer);
        TvoDV &dv = DefinitionRepairs::validation();
        // A name typed without an extension gets the one the field takes.
        if (FileExtNoDot(chosen).isEmpty()) {
            std::optional<QString> extended;
            if (kind == FileKind::Output)
                extended = SCurveFileRules::outputRule(chosen, trimmedText(TemplatePath));
            else if (kind == FileKind::Template)
                extended = SCurveFileRules::templateRule(chosen);
            else
                extended = SCurveFileRules::sourceRule(excel, chosen);
            if (extended)
                chosen = *extended;
        }
        if (excel ? dv.CheckXLFileDlg(label, chosen) : dv.CheckMPFileDlg(label, chosen))
            return;
        // The same file, however it is spelled, changes nothing.
        if (!isSameFile(chosen, oldPath) && chosen != oldPath) {
            switch (kind) {
            case FileKind::Source:
                box(SourcePath)->setText(chosen);
                resetSourceCaches();
                break;
            case FileKind::Template: {
                resetTemplateWorksheets();
                box(TemplatePath)->setText(chosen);
                const QString output = trimmedText(OutputPath);
                if (dv.CheckExtnMatch(uiText(1619), output, label, chosen))
                    box(OutputPath)->setText(SCurveFileRules::withExtension(output, FileExtNoDot(chosen, true)));
                break;
            }
            case FileKind::Output: box(OutputPath)->setText(chosen); break;
            }
            revalidateAndMarkModified();
        }
    }
    if (box(field)->isEnabled())
        box(field)->setFocus(Qt::OtherFocusReason);
}

void SCurveFilesTab::BrowseWorksheet(Field field)
{
    focusPages();
    if (!isTabEnabled() || !hasDefinition())
        return;
    const bool task = field == TaskWorksheet;
    const int slot = task ? 1 : 2;
    const QString fileLabel = uiText(task ? 1606 : 1611);
    const QString path = trimmedText(task ? SourcePath : TemplatePath);
    // The password goes to the workbook only, as typed.
    const QString password = box(task ? SourcePassword : TemplatePassword)->text();
    TvoDV &dv = DefinitionRepairs::validation();
    if ((XL && XL->CheckInstalled()) || dv.CheckDPFEDlg(fileLabel, path) || dv.CheckFileFoundDlg(fileLabel, path)
        || (OCP && OCP->ConfirmOpen(fileLabel, path)))
        return;

    BrowseWorksheetRequest request;
    request.fileLabel = fileLabel;
    request.fieldLabel = uiText(task ? 1609 : 1614 + (field - ProjectSummary));
    request.slot = slot;
    request.anchor = task ? 1 : 2 + (field - ProjectSummary);
    bool retry = false;
    do {
        retry = false;
        TvoSD &definition = *SDs->getItems(SDs->ActiveSD());
        if (!definition.getWSL_Loaded(slot)) {
            auto *mainWindow = qobject_cast<TUF_Main *>(window());
            std::optional<BusyBracket> bracket;
            if (mainWindow)
                bracket.emplace(*mainWindow, BusyBracket::DisableWindow);
            if (!Process || !Process->ExtractWorksheetNames(fileLabel, path, password, slot))
                break;
        }
        request.current = box(field)->text();
        QString chosen;
        const int result = browseWorksheet(request, chosen);
        if (result == ModalResult::Ok) {
            if (!chosen.isEmpty()) {
                box(field)->setText(chosen);
                if (task)
                    resetFieldCaches();
                revalidateAndMarkModified();
            }
        } else if (result == ModalResult::Retry) {
            retry = true;
        }
    } while (retry);
    focusEdit(box(field));
}

void SCurveFilesTab::DefaultTemplate()
{
    focusPages();
    if (!isTabEnabled() || !hasDefinition())
        return;
    box(TemplatePath)->setText(UP ? UP->getDefaultTF() : QString());
    revalidateAndMarkModified();
}

void SCurveFilesTab::DefaultOutput()
{
    focusPages();
    if (!isTabEnabled() || !hasDefinition())
        return;
    const QString folder = UP ? UP->getDefaultOFFolder() : QString();
    const QString output = trimmedText(OutputPath);
    box(OutputPath)->setText(output.isEmpty() ? folder : folder + trimText(QFileInfo(output).fileName()));
    revalidateAndMarkModified();
}

void SCurveFilesTab::OpenFile(FileKind kind)
{
    FormParts::hideBalloon(this);
    const Field field = kind == FileKind::Source ? SourcePath : kind == FileKind::Template ? TemplatePath : OutputPath;
    if (box(field)->isEnabled())
        box(field)->setFocus(Qt::OtherFocusReason);
    if (!isTabEnabled() || !hasDefinition())
        return;
    const bool excel = kind != FileKind::Source || excelSelected();
    const QString label = uiText(kind == FileKind::Source ? 1606 : kind == FileKind::Template ? 1611 : 1619);
    const QString path = trimmedText(field);
    TvoDV &dv = DefinitionRepairs::validation();
    if (dv.CheckDPFEDlg(label, path) || dv.CheckFileFoundDlg(label, path))
        return;
    // Only a workbook may need the Office Compatibility Pack.
    if (excel && OCP && OCP->ConfirmOpen(label, path))
        return;
    if (kind == FileKind::Source) {
        if (excel)
            resetSourceCaches();
        else
            resetFieldCaches();
    } else if (kind == FileKind::Template) {
        resetTemplateWorksheets();
    }
    ShellOpenDocumentOrWarn(path, label);
}
