/*
 * Decides whether a workbook needs a converter that an old Excel lacks, and asks the user before
 * such a file is opened. ConfirmOpen relies on NeedsPack, which has GetPackName read the registry
 * again and then weighs the fresh Installed flag against the facade in XL and the file's
 * extension. While XL is null no question is asked, so XL has to be made first.
 */
#include "excel/TvoOCP.h"

#include "core/RegUtils.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "base/TextFormat.h"
#include "excel/ExcelTexts.h"
#include "excel/TvoXL.h"

std::unique_ptr<TvoOCP> OCP;

namespace {

// The Pack's Windows Installer product registration.
const QString kPackKey = QStringLiteral("Installer\\Products\\00002109020090400000000000F01FEC");
const QString kProductName = QStringLiteral("ProductName");

void showPackCheckFailure(const QString &details)
{
    QStringList lines{uiText(ExcelText::CannotVerifyPackText), QString()};
    if (!details.isEmpty())
        lines << formatText(uiText(ExcelText::PackDetailsText), details);
    ShowCloseMessage(sdkWarning, QStringLiteral("UOCP001"), lines, uiText(ExcelText::PackCloseHintText));
}

} // namespace

// Making the object already reads the registry, so Installed is set before the first question and
// a failed read shows its message here.
TvoOCP::TvoOCP() { GetPackName(); }

QString TvoOCP::GetPackName()
{
    QString name = uiText(ExcelText::PackNotInstalledText);
    // Cleared before the read, so a missing value and an empty product name both leave the Pack
    // counted as not installed.
    Installed = false;
    try {
        if (RegValueExists(HKEY_CLASSES_ROOT, kPackKey, kProductName)) {
            const QString read = RegReadString(HKEY_CLASSES_ROOT, kPackKey, kProductName, QString());
            if (!read.isEmpty()) {
                Installed = true;
                name = read;
            }
        }
    } catch (const std::exception &error) {
        Installed = false;
        showPackCheckFailure(QString::fromUtf8(error.what()));
        return uiText(ExcelText::PackNotInstalledText);
    }
    return name;
}

bool TvoOCP::NeedsPack(const QString &filePath)
{
    // Called for its effect on Installed, not for the name; without it the test below would use
    // the result of an earlier read.
    getProductName();
    return XL && XL->IsOldExcel() && !Installed && FileExtNoDot(filePath).toUpper() == u"XLSX";
}

bool TvoOCP::ConfirmOpen(const QString &fileLabel, const QString &filePath)
{
    // Past this line XL is known to be set, since NeedsPack answers true only with a facade; the
    // texts below use it unchecked.
    if (!NeedsPack(filePath))
        return false;
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = {formatText(uiText(ExcelText::PackRequiredText), XL->GetVersionName(), fileLabel),
                           QString(),
                           filePath,
                           QString(),
                           uiText(ExcelText::PackNotInstalledLineText),
                           QString(),
                           uiText(ExcelText::ResolveIssueText),
                           QString(),
                           formatText(uiText(ExcelText::ConvertToXlsText), fileLabel),
                           QString(),
                           uiText(ExcelText::InstallPackText),
                           QString(),
                           uiText(ExcelText::InstallNewerExcelText),
                           QString(),
                           formatText(uiText(ExcelText::ClickContinueToOpenText), fileLabel)};
    const StdDlgButton go = StdDlgPreset::Continue(formatText(uiText(ExcelText::AttemptOpenHintText), fileLabel));
    const StdDlgButton stop = StdDlgPreset::Cancel(formatText(uiText(ExcelText::DoNotOpenHintText), fileLabel));
    dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("UOCP002"), go.hint, go.caption, go.modalResult, go.glyph, stop.hint,
                          stop.caption, stop.modalResult, stop.glyph);
    return dialog.ShowModal() == ModalResult::Cancel;
}
