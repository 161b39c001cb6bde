#include "dialogs/GuardedHandler.h"

#include "base/Errors.h"
#include "core/StdDlg.h"
#include "core/TvoUILs.h"

#include <QDebug>

namespace {

constexpr int CloseDialogueHintText = 2188;
constexpr int WarningKind = 2;

void showFailure(const QString &text)
{
    // The warning itself may fail (a message box that is gone): then only the log has it.
    try {
        ShowCloseMessage(WarningKind, QString(), text.split(QStringLiteral("\r\n")), uiText(CloseDialogueHintText));
    } catch (...) {
        qWarning().noquote() << "A window's command failed:" << text;
    }
}

} // namespace

bool runGuardedHandler(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const TvoAbort &) {
        // Cancelled: the user asked for it, nothing to say.
    } catch (const TvoError &error) {
        showFailure(error.message());
    } catch (const std::exception &error) {
        showFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        showFailure(QStringLiteral("Unknown failure."));
    }
    return false;
}
