// Help > Tutorial, User Manual and White Paper: the PDF documents installed
// beside the program, handed to the desktop's opener.
#include "main_window/TUF_Main.h"

#include "base/TextFormat.h"
#include "core/StdDlg.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/GuiUtils.h"
#include "core/widgets/TvoBalloonHint.h"

#include <QAction>
#include <QFileInfo>
#include <QTabWidget>

namespace {

// One help document: its path in the application data and the warning that
// names it when it is missing.
struct HelpDocument {
    QString (TvoAD::*path)() const;
    const char *messageId;
    int cannotFindText;      // "Unable to find the following ... File."
    bool namesProduct;       // whether that text names the product
    int mayHaveGoneText;     // "It may have been deleted, moved, ..."
    int reinstallText;       // "Please re-install %s ..."
    int closeHintText;
    int fileLabelText;       // "Tutorial", "User Manual", "White Paper"
};

const HelpDocument tutorial{&TvoAD::getTutorialFile, "MF013", 2553, true, 2554, 2555, 2194, 1590};
const HelpDocument userManual{&TvoAD::getUserManualFile, "MF026", 2556, true, 2557, 2558, 2195, 1591};
const HelpDocument whitePaper{&TvoAD::getWhitePaperFile, "MF027", 2559, false, 2560, 2561, 2196, 1592};

// Only an existing PDF file goes to the opener, as one argument.
bool isDocument(const QString &path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

} // namespace

void TUF_Main::connectHelpCommands()
{
    const std::pair<const char *, void (TUF_Main::*)()> commands[] = {
        {"MI_Help_Tutorial", &TUF_Main::ShowTutorial},
        {"MI_Help_UserManual", &TUF_Main::ShowUserManual},
        {"MI_Help_WhitePaper", &TUF_Main::ShowWhitePaper},
    };
    for (const auto &[name, show] : commands)
        connect(action(name), &QAction::triggered, this, [this, show = show] {
            m_balloon->hideHint();
            (this->*show)();
        });
}

namespace {

// The document goes to the opener; when it is missing the user is told
// where it should have been.
void openHelpDocument(const HelpDocument &document)
{
    const QString path = AD ? (AD.get()->*document.path)() : QString();
    if (isDocument(path)) {
        // A document that exists but does not open (no viewer, the opener
        // failed) is named as a missing one is, with the reason.
        const QString label = document.namesProduct ? productName() + u' ' + uiText(document.fileLabelText) + QStringLiteral(" File")
                                                    : uiText(document.fileLabelText) + QStringLiteral(" PDF File");
        ShellOpenDocumentOrWarn(path, label, {QLatin1String(document.messageId),
                                              QStringLiteral("Install a program that opens PDF files, or open the file from its folder."),
                                              uiText(document.closeHintText)});
        return;
    }
    const QString cannotFind =
        document.namesProduct ? formatText(uiText(document.cannotFindText), productName()) : uiText(document.cannotFindText);
    ShowCloseMessage(sdkWarning, QLatin1String(document.messageId),
                     {cannotFind, QString(), path, QString(), uiText(document.mayHaveGoneText), QString(),
                      formatText(uiText(document.reinstallText), productName())},
                     uiText(document.closeHintText));
}

} // namespace

void TUF_Main::ShowTutorial()
{
    openHelpDocument(tutorial);
}

void TUF_Main::ShowUserManual()
{
    openHelpDocument(userManual);
}

void TUF_Main::ShowWhitePaper()
{
    openHelpDocument(whitePaper);
}
