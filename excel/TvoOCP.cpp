#include "excel/TvoOCP.h"

#include "core/RegUtils.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "base/TextFormat.h"
#include "excel/TvoXL.h"

std::unique_ptr<TvoOCP> OCP;

namespace {

// The Pack's Windows Installer product registration.
const QString kPackKey = QStringLiteral("Installer\\Products\\00002109020090400000000000F01FEC");
const QString kProductName = QStringLiteral("ProductName");

void showPackCheckFailure(const QString &details)
{
    QStringList lines{uiText(2574), QString()};
    if (!details.isEmpty())
        lines << formatText(uiText(2563), details);
    ShowCloseMessage(sdkWarning, QStringLiteral("UOCP001"), lines, uiText(2571));
}

} // namespace

TvoOCP::TvoOCP() { GetPackName(); }

QString TvoOCP::GetPackName()
{
    QString name = uiText(2562);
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
        return uiText(2562);
    }
    return name;
}

bool TvoOCP::NeedsPack(const QString &filePath)
{
    getProductName();
    return XL && XL->IsOldExcel() && !Installed && FileExtNoDot(filePath).toUpper() == u"XLSX";
}

bool TvoOCP::ConfirmOpen(const QString &fileLabel, const QString &filePath)
{
    if (!NeedsPack(filePath))
        return false;
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = {formatText(uiText(2564), XL->GetVersionName(), fileLabel),
                           QString(),
                           filePath,
                           QString(),
                           uiText(2565),
                           QString(),
                           uiText(2566),
                           QString(),
                           formatText(uiText(2567), fileLabel),
                           QString(),
                           uiText(2568),
                           QString(),
                           uiText(2569),
                           QString(),
                           formatText(uiText(2570), fileLabel)};
    const StdDlgButton go = StdDlgPreset::Continue(formatText(uiText(2572), fileLabel));
    const StdDlgButton stop = StdDlgPreset::Cancel(formatText(uiText(2573), fileLabel));
    dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("UOCP002"), go.hint, go.caption, go.modalResult, go.glyph, stop.hint,
                          stop.caption, stop.modalResult, stop.glyph);
    return dialog.ShowModal() == ModalResult::Cancel;
}
