#include "tests/acceptance/AcceptanceScenario.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/widgets/TUF_CfgErr.h"
#include "config/widgets/TvoErrorListForm.h"
#include "config/TvoPD.h"
#include "config/TvoSCF.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/TvoAD.h"
#include "core/UserInterface.h"
#include "dialogs/TUF_Summary.h"
#include "main_window/MainStatusBar.h"
#include "main_window/TUF_Main.h"
#include "platform/registry/Registry.h"
#include "report_layout/TvoReportLists.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <utility>

#include <unistd.h>

namespace {

template <class Widget>
Widget *mainChild(const char *name)
{
    return UF_Main ? UF_Main->findChild<Widget *>(QString::fromLatin1(name)) : nullptr;
}

MainStatusBar *statusBar() { return mainChild<MainStatusBar>("SB_Main"); }

QString statusText()
{
    const MainStatusBar *bar = statusBar();
    return bar ? bar->panelText(2) : QString();
}

bool statusShowsModified()
{
    const MainStatusBar *bar = statusBar();
    return bar && bar->isModified();
}

// Lets the window's queued work (activation, focus changes) run.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

bool clickButton(const char *name)
{
    auto *button = mainChild<QPushButton>(name);
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    return true;
}

bool triggerMenuItem(const char *name)
{
    auto *item = mainChild<QAction>(name);
    if (!item || !item->isEnabled())
        return false;
    item->trigger();
    settle();
    return true;
}

} // namespace

AcceptanceScenario::AcceptanceScenario(MainWindowTestHost &host, QString folder)
    : m_host(host)
    , m_folder(std::move(folder))
{
    // The error lists are windows with loops of their own, which the host
    // does not answer: the scenario reads and closes them, so that a step
    // that meets one fails instead of waiting for a user.
    m_errorListCloser.setInterval(20);
    QObject::connect(&m_errorListCloser, &QTimer::timeout, [this] { closeErrorLists(); });
    m_errorListCloser.start();
}

void AcceptanceScenario::closeErrorLists()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *list = dynamic_cast<TvoErrorListForm *>(widget);
        if (!list || !list->isVisible())
            continue;
        if (dynamic_cast<TUF_CfgErr *>(list) && DV) {
            for (int i = 1; i <= DV->CfgErrCount; ++i)
                m_errorLists << QStringLiteral("%1 / %2: %3 (%4)")
                                    .arg(DV->getCfgErrTab(i), DV->getCfgErrFld(i), DV->getCfgErrDetails(i), DV->getCfgErrFldVal(i));
        } else {
            m_errorLists << list->objectName() + QStringLiteral(" with %1 entries").arg(list->rowCount());
        }
        list->done(ModalResult::Close);
    }
}

bool AcceptanceScenario::prepareInstallation(QString *error)
{
    // The program finds its sample data file and templates in its folder;
    // the build copies them beside the program, so that the sample opened
    // here is that copy and never the committed one.
    const QString programFolder = QString::fromUtf8(TVO_PROGRAM_DIR);
    if (!QFileInfo::exists(programFolder + QStringLiteral("/Samples/Sample.zave"))) {
        if (error)
            *error = QStringLiteral("no sample data file in %1/Samples (build tvo-product-files)").arg(programFolder);
        return false;
    }
    TvoAD::setAppFolderForTests(programFolder);
    // The install names the program's own file for excel.exe and
    // winproj.exe; here the running program stands for it.
    QString machine = QString::fromUtf8(registry::defaultLocalMachineData());
    machine.replace(QStringLiteral("${APPDIR}/telvane-zav-orvex"), QCoreApplication::applicationFilePath());
    const QString path = registry::filePath(registry::Root::LocalMachine);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(machine.toUtf8()) < 0) {
        if (error)
            *error = QStringLiteral("cannot write the registry file %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool AcceptanceScenario::fail(const QString &what)
{
    m_failure = what;
    return false;
}

QString AcceptanceScenario::messageIds() const
{
    QStringList ids;
    for (const StdDlgMessage &message : m_host.messages)
        ids << message.messageId + QStringLiteral(" (") + message.lines.join(u' ').simplified() + u')';
    QString text = QStringLiteral("messages so far: ") + ids.join(QStringLiteral("; "));
    if (!m_errorLists.isEmpty())
        text += QStringLiteral("; error lists: ") + m_errorLists.join(QStringLiteral("; "));
    return text;
}

bool AcceptanceScenario::onlyExpectedBoxes(const QStringList &expectedIds)
{
    // An internal error box (an index error, a failed check of the
    // program's own) is never expected.
    for (size_t i = m_systemErrorsSeen; i < m_host.systemErrors.size(); ++i) {
        const RecordingHost::SystemError &box = m_host.systemErrors[i];
        m_systemErrorsSeen = m_host.systemErrors.size();
        return fail(QStringLiteral("an internal error box came: %1: %2").arg(box.title, box.text.simplified()));
    }
    for (const StdDlgMessage &message : m_host.messages) {
        if (!expectedIds.contains(message.messageId))
            return fail(QStringLiteral("an unexpected message box %1 came: %2")
                            .arg(message.messageId, message.lines.join(u' ').simplified()));
    }
    return true;
}

QMap<QString, QString> AcceptanceScenario::readSettings()
{
    QMap<QString, QString> settings;
    QFile file(registry::filePath(registry::Root::CurrentUser));
    if (!file.open(QIODevice::ReadOnly))
        return settings;
    const QJsonArray keys = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("keys")).toArray();
    for (const QJsonValue &key : keys) {
        const QString path = key.toObject().value(QStringLiteral("key")).toString();
        for (const QJsonValue &value : key.toObject().value(QStringLiteral("values")).toArray()) {
            const QJsonObject object = value.toObject();
            const QJsonValue data = object.value(QStringLiteral("data"));
            settings.insert(path + QStringLiteral("\\") + object.value(QStringLiteral("name")).toString(),
                            data.isArray() ? QString::fromUtf8(QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact))
                                           : data.toVariant().toString());
        }
    }
    return settings;
}

QStringList AcceptanceScenario::settingsChanges(const QMap<QString, QString> &before, const QMap<QString, QString> &after,
                                                const QStringList &changedKeys)
{
    const auto mayChange = [&](const QString &name) {
        const QString key = name.section(u'\\', 0, -2);
        for (const QString &allowed : changedKeys)
            if (key.endsWith(allowed, Qt::CaseInsensitive) || key.contains(allowed + u'\\', Qt::CaseInsensitive))
                return true;
        return false;
    };
    QStringList changes;
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    for (const QString &name : std::as_const(names)) {
        const QString was = before.value(name, QStringLiteral("(none)"));
        const QString is = after.value(name, QStringLiteral("(none)"));
        if (was != is && !mayChange(name))
            changes << QStringLiteral("%1: %2 -> %3").arg(name, was, is);
    }
    return changes;
}

QString AcceptanceScenario::dataFilePath() const { return DF ? DF->getDPFE() : QString(); }

// ---------------------------------------------------------------- step 1

bool AcceptanceScenario::waitForActivation()
{
    if (!UF_Main || !UF_Main->isVisible())
        return fail(QStringLiteral("start-up did not bring up the main window"));
    // The window is busy until its first activation, which a window system
    // delivers a moment after the window is shown.
    UF_Main->activateWindow();
    QApplication::setActiveWindow(UF_Main);
    QDeadlineTimer activation(10000);
    while (UF_Main->isBusy() && !activation.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    settle();
    if (UF_Main->isBusy())
        return fail(QStringLiteral("the main window was never activated"));
    return true;
}

bool AcceptanceScenario::openedFromCommandLine(const QString &dataFile)
{
    if (!waitForActivation())
        return false;
    // The program's installed sample is opened read-only after a question.
    if (!onlyExpectedBoxes({QStringLiteral("UDF002")}))
        return false;
    if (!m_errorLists.isEmpty())
        return fail(QStringLiteral("opening %1 listed errors: %2").arg(dataFile, m_errorLists.join(QStringLiteral("; "))));
    if (!SDs || SDs->Count() != 2 || dataFilePath() != dataFile)
        return fail(QStringLiteral("the program opened \"%1\" with %2 definitions; %3")
                        .arg(dataFilePath())
                        .arg(SDs ? SDs->Count() : -1)
                        .arg(messageIds()));
    if (!statusText().contains(dataFile) || statusShowsModified() || DF->Modified)
        return fail(QStringLiteral("the status bar shows \"%1\"%2")
                        .arg(statusText(), statusShowsModified() ? QStringLiteral(", Modified") : QString()));
    return true;
}

bool AcceptanceScenario::openSample()
{
    if (!waitForActivation())
        return false;
    m_host.messages.clear();
    // The installed sample is read-only for every user, root too: the
    // program asks before it opens it, and the tutorial answers Yes.
    m_host.queueAnswer(ModalResult::Yes);
    if (!triggerMenuItem("MI_File_OpenSDF"))
        return fail(QStringLiteral("File > Open Sample Data File is missing or disabled"));
    if (!onlyExpectedBoxes({QStringLiteral("UDF002")}))
        return false;
    if (m_host.messages.size() != 1)
        return fail(QStringLiteral("the program opened its sample without asking to open it read-only"));
    // The shipped sample loads as it is: no value of it needs a repair.
    if (!m_errorLists.isEmpty())
        return fail(QStringLiteral("opening the sample listed errors: ") + m_errorLists.join(QStringLiteral("; ")));
    if (!SDs || SDs->Count() != 2)
        return fail(QStringLiteral("the sample data file holds %1 definitions, not 2; %2")
                        .arg(SDs ? SDs->Count() : -1)
                        .arg(messageIds()));
    const auto *list = mainChild<QListWidget>("LB_SDs");
    if (!list || list->count() != 2)
        return fail(QStringLiteral("the definitions list does not show the sample's two definitions"));
    if (QFileInfo(dataFilePath()).fileName() != QLatin1String("Sample.zave") || !statusText().contains(dataFilePath()))
        return fail(QStringLiteral("the status bar shows \"%1\", not the sample data file").arg(statusText()));
    return true;
}

// ---------------------------------------------------------------- step 2

bool AcceptanceScenario::selectDefinition(int definition)
{
    auto *list = mainChild<QListWidget>("LB_SDs");
    QListWidgetItem *item = list ? list->item(definition - 1) : nullptr;
    if (!item)
        return fail(QStringLiteral("the definitions list has no line %1").arg(definition));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    settle();
    if (SDs->ActiveSD() != definition)
        return fail(QStringLiteral("a click on line %1 of the definitions list made definition %2 active")
                        .arg(definition)
                        .arg(SDs->ActiveSD()));
    return true;
}

bool AcceptanceScenario::clickMainButton(const char *button)
{
    return clickButton(button) || fail(QStringLiteral("the button %1 is missing or disabled").arg(QLatin1String(button)));
}

bool AcceptanceScenario::chooseMenuItem(const char *item)
{
    return triggerMenuItem(item) || fail(QStringLiteral("the menu item %1 is missing or disabled").arg(QLatin1String(item)));
}

bool AcceptanceScenario::showTab(int index)
{
    auto *pages = mainChild<QTabWidget>("PC_Main");
    if (!pages || !pages->isEnabled())
        return fail(QStringLiteral("the tabs are disabled"));
    QTabBar *bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    settle();
    if (UF_Main->activeTab() != index)
        return fail(QStringLiteral("a click on tab %1 shows tab %2").arg(index).arg(UF_Main->activeTab()));
    return true;
}

bool AcceptanceScenario::typeInto(const char *field, const QString &text)
{
    auto *box = mainChild<QLineEdit>(field);
    if (!box || !box->isVisible() || !box->isEnabled())
        return fail(QStringLiteral("the field %1 is not there to type into").arg(QLatin1String(field)));
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete); // clearing the field
    QTest::keyClicks(box, text);
    if (box->text() != text)
        return fail(QStringLiteral("typing into %1 left \"%2\"").arg(QLatin1String(field), box->text()));
    // Leaving the field as a user does.
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
    if (box->hasFocus())
        return fail(QStringLiteral("Tab did not leave %1").arg(QLatin1String(field)));
    if (box->text() != text)
        return fail(QStringLiteral("leaving %1 changed its text to \"%2\"").arg(QLatin1String(field), box->text()));
    return true;
}

bool AcceptanceScenario::editDefinition(const DefinitionEdit &edit)
{
    m_host.messages.clear();
    if (!selectDefinition(edit.definition) || !showTab(0) || !typeInto("TB_PD_ProjectTitle", edit.title))
        return false;
    if (!showTab(1) || !typeInto("TB_SCF_OF_DrivePathFileNameExtn", edit.outputFile))
        return false;
    if (!statusShowsModified())
        return fail(QStringLiteral("the typed changes do not show as Modified on the status bar"));
    return onlyExpectedBoxes({});
}

// ---------------------------------------------------------------- step 3

bool AcceptanceScenario::validate()
{
    m_host.messages.clear();
    m_host.shownDialogs.clear();
    if (!clickButton("BBtn_Validate"))
        return fail(QStringLiteral("the Validate button is missing or disabled"));
    if (!m_errorLists.isEmpty())
        return fail(QStringLiteral("Validate listed configuration errors: ") + m_errorLists.join(QStringLiteral("; ")));
    if (m_host.messages.size() != 1 || m_host.messages.front().messageId != QLatin1String("MF023"))
        return fail(QStringLiteral("Validate did not answer MF023 alone; ") + messageIds());
    // Validate stores the visible tab: the typed values are in the definition now.
    const TvoSD &definition = *SDs->activeItem();
    const auto *title = mainChild<QLineEdit>("TB_PD_ProjectTitle");
    if (!title || definition.PD->getProjectTitle() != title->text())
        return fail(QStringLiteral("the definition's title is \"%1\"").arg(definition.PD->getProjectTitle()));
    return onlyExpectedBoxes({QStringLiteral("MF023")});
}

// ---------------------------------------------------------------- steps 1a and 2a

bool AcceptanceScenario::resetFormSizes()
{
    m_host.messages.clear();
    m_host.shownDialogs.clear();
    m_host.queueAnswer(ModalResult::Yes); // OF001
    bool reset = false;
    m_host.queueDialog(QStringLiteral("UF_Options"), [&](TvoDialog &dialog) {
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("BBtn_UP_ResetSizePosition"));
        if (button && button->isEnabled()) {
            button->click();
            reset = true;
        }
        // Cancel keeps the reset and writes nothing else of the dialog.
        if (auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("BBtn_Cancel")))
            cancel->click();
        return int(ModalResult::Cancel);
    });
    if (!triggerMenuItem("MI_Tools_Options"))
        return fail(QStringLiteral("Tools > Options is missing or disabled"));
    if (!reset)
        return fail(QStringLiteral("Reset Form Sizes And Positions was not there to press; dialogs: %1")
                        .arg(m_host.shownDialogs.join(QStringLiteral(", "))));
    return onlyExpectedBoxes({QStringLiteral("OF001"), QStringLiteral("OF002")});
}

bool AcceptanceScenario::browseTaskField()
{
    if (!showTab(3))
        return false;
    m_host.messages.clear();
    m_host.shownDialogs.clear();
    bool shown = false;
    m_host.queueDialog(QStringLiteral("UF_BrowseFld"), [&](TvoDialog &dialog) {
        shown = true;
        if (onListWindow)
            onListWindow(dialog);
        return int(ModalResult::Cancel);
    });
    if (!clickButton("BBtn_DSM_TaskFld_Browse"))
        return fail(QStringLiteral("the task field's Browse button is missing or disabled"));
    if (!shown)
        return fail(QStringLiteral("Browse Field was not shown; dialogs: %1; %2")
                        .arg(m_host.shownDialogs.join(QStringLiteral(", ")), messageIds()));
    if (UF_Main->isBusy() || !UF_Main->isEnabled())
        return fail(QStringLiteral("the main window stays busy or disabled after Browse Field"));
    return onlyExpectedBoxes({}) && showTab(0);
}

// ---------------------------------------------------------------- steps 4 and 5

void readSummary(TUF_Summary &summary, SummaryReading &reading)
{
    reading = SummaryReading{};
    if (TvoGrid *project = summary.grid(0); project && RFs_PS) {
        for (int i = 1; i <= RFs_PS->Count(); ++i) {
            const TvoRF &field = *RFs_PS->getItems(i);
            reading.projectSummary.insert(field.Cell, project->getCells(field.Col, field.Row).trimmed());
        }
    }
    if (TvoGrid *tasks = summary.grid(1))
        reading.taskRows = std::max(0, tasks->RowCount() - TvoSCF::getTF_TaskSummaryFirstRow() + 1);
    for (int page = 0; page < summary.PC_Summary->count(); ++page)
        reading.pageCaptions << summary.PC_Summary->tabText(page).trimmed();
    reading.openOutputFileShown = summary.BBtn_OpenOF->isVisible();
}

bool AcceptanceScenario::runAndReadSummary(const char *button, const char *question, SummaryReading &reading)
{
    m_host.messages.clear();
    m_host.shownDialogs.clear();
    m_host.queueAnswer(ModalResult::Yes);
    bool read = false;
    const bool isProcess = qstrcmp(button, "BBtn_Process") == 0;
    m_host.queueDialog(QStringLiteral("UF_Summary"), [&](TvoDialog &dialog) {
        auto &summary = dynamic_cast<TUF_Summary &>(dialog);
        if (onListWindow)
            onListWindow(summary);
        if (isProcess && onProcessSummary)
            onProcessSummary(summary);
        summary.PC_Summary->setCurrentIndex(0);
        readSummary(summary, reading);
        read = true;
        QTest::mouseClick(summary.BBtn_Close, Qt::LeftButton);
        return ModalResult::Close;
    });
    if (!clickButton(button))
        return fail(QStringLiteral("the %1 button is missing or disabled").arg(QLatin1String(button)));
    if (!onlyExpectedBoxes({QLatin1String(question)}))
        return false;
    if (m_host.messages.empty() || m_host.messages.front().messageId != QLatin1String(question))
        return fail(QStringLiteral("%1 was not asked first; ").arg(QLatin1String(question)) + messageIds());
    if (!read)
        return fail(QStringLiteral("the Summary window was not shown; dialogs: %1; %2")
                        .arg(m_host.shownDialogs.join(QStringLiteral(", ")), messageIds()));
    if (m_host.messages.size() != 1)
        return fail(QStringLiteral("the run showed more than its question; ") + messageIds());
    if (UF_Main->isBusy() || !UF_Main->isEnabled())
        return fail(QStringLiteral("the main window stays busy or disabled after the run"));
    const QString title = reading.projectSummary.value(QStringLiteral("B3"));
    if (title != SDs->activeItem()->PD->getProjectTitle())
        return fail(QStringLiteral("the Summary window's project title is \"%1\"").arg(title));
    return true;
}

bool AcceptanceScenario::preview(SummaryReading &reading)
{
    if (!runAndReadSummary("BBtn_Preview", "MF024", reading))
        return false;
    if (reading.openOutputFileShown)
        return fail(QStringLiteral("a preview's Summary window offers Open Output File"));
    return true;
}

bool AcceptanceScenario::process(const DefinitionEdit &edit, SummaryReading &reading)
{
    const QString modifiedStatus = statusText();
    const bool wasModified = DF->Modified;
    if (!runAndReadSummary("BBtn_Process", "MF025", reading))
        return false;
    if (!QFileInfo(edit.outputFile).isFile() || QFileInfo(edit.outputFile).size() == 0)
        return fail(QStringLiteral("no output workbook at %1").arg(edit.outputFile));
    if (!reading.openOutputFileShown)
        return fail(QStringLiteral("the Summary window of a Process does not offer Open Output File"));
    // A run changes nothing of the data file: the status bar still shows its
    // path and the unsaved changes typed before the run (or none), and the
    // caption stays the product's name.
    if (statusText() != modifiedStatus)
        return fail(QStringLiteral("the status bar's path changed from \"%1\" to \"%2\"").arg(modifiedStatus, statusText()));
    if (statusShowsModified() != wasModified || DF->Modified != wasModified)
        return fail(wasModified ? QStringLiteral("the Modified mark went out after the run")
                                : QStringLiteral("the run marked the data file Modified"));
    if (UF_Main->windowTitle() != productName())
        return fail(QStringLiteral("the caption is \"%1\"").arg(UF_Main->windowTitle()));
    return true;
}

bool AcceptanceScenario::processAgain(const DefinitionEdit &edit)
{
    const QDateTime written = QFileInfo(edit.outputFile).lastModified();
    m_host.messages.clear();
    m_host.shownDialogs.clear();
    m_host.queueAnswer(ModalResult::Yes); // MF025
    m_host.queueAnswer(ModalResult::Yes); // UP028: overwrite
    m_host.queueDialog(QStringLiteral("UF_Summary"), [](TvoDialog &dialog) {
        QTest::mouseClick(dynamic_cast<TUF_Summary &>(dialog).BBtn_Close, Qt::LeftButton);
        return ModalResult::Close;
    });
    if (!clickButton("BBtn_Process"))
        return fail(QStringLiteral("the BBtn_Process button is missing or disabled"));
    if (!onlyExpectedBoxes({QStringLiteral("MF025"), QStringLiteral("UP028")}))
        return false;
    QStringList ids;
    for (const StdDlgMessage &message : m_host.messages)
        ids << message.messageId;
    if (ids != QStringList({QStringLiteral("MF025"), QStringLiteral("UP028")}))
        return fail(QStringLiteral("a second Process asked %1, not MF025 and UP028").arg(ids.join(QStringLiteral(", "))));
    if (!m_host.shownDialogs.contains(QStringLiteral("UF_Summary")))
        return fail(QStringLiteral("the second Process showed no Summary window; ") + messageIds());
    if (!(QFileInfo(edit.outputFile).lastModified() >= written) || QFileInfo(edit.outputFile).size() == 0)
        return fail(QStringLiteral("the second Process did not write %1 anew").arg(edit.outputFile));
    return true;
}

// ---------------------------------------------------------------- step 8

bool AcceptanceScenario::saveCloseAndReopen(const QList<DefinitionEdit> &edits)
{
    const QString saved = QDir(m_folder).filePath(QStringLiteral("Edited Sample.zave"));
    m_host.messages.clear();
    m_host.dialogs.saveAnswers.push_back(saved);
    if (!triggerMenuItem("MI_File_SaveAs"))
        return fail(QStringLiteral("File > Save As is missing or disabled"));
    if (!QFileInfo(saved).isFile())
        return fail(QStringLiteral("Save As wrote no %1; %2").arg(saved, messageIds()));
    if (statusText().trimmed() != saved || statusShowsModified())
        return fail(QStringLiteral("after Save As the status bar shows \"%1\"%2")
                        .arg(statusText(), statusShowsModified() ? QStringLiteral(", Modified") : QString()));
    if (!triggerMenuItem("MI_File_Close"))
        return fail(QStringLiteral("File > Close is missing or disabled"));
    if (!statusText().trimmed().isEmpty() || (SDs && SDs->Count() != 0))
        return fail(QStringLiteral("after File > Close the status bar shows \"%1\"").arg(statusText()));
    const auto *recent = mainChild<QAction>("MI_File_MRU_1");
    if (!recent || !recent->isVisible() || !recent->text().contains(QFileInfo(saved).fileName()))
        return fail(QStringLiteral("the first recent file of the File menu is \"%1\"").arg(recent ? recent->text() : QString()));
    if (!triggerMenuItem("MI_File_MRU_1"))
        return fail(QStringLiteral("the recent file item is disabled"));
    if (dataFilePath() != saved)
        return fail(QStringLiteral("the recent file opened \"%1\"; %2").arg(dataFilePath(), messageIds()));
    if (!onlyExpectedBoxes({}))
        return false;
    for (const DefinitionEdit &edit : edits) {
        if (!selectDefinition(edit.definition) || !showTab(0))
            return false;
        const auto *title = mainChild<QLineEdit>("TB_PD_ProjectTitle");
        if (!title || title->text() != edit.title)
            return fail(QStringLiteral("definition %1 reopened with the title \"%2\"").arg(edit.definition).arg(title ? title->text() : QString()));
        if (!showTab(1))
            return false;
        const auto *output = mainChild<QLineEdit>("TB_SCF_OF_DrivePathFileNameExtn");
        if (!output || output->text() != edit.outputFile)
            return fail(QStringLiteral("definition %1 reopened with the output file \"%2\"")
                            .arg(edit.definition)
                            .arg(output ? output->text() : QString()));
    }
    return true;
}

void AcceptanceScenario::closeProgram()
{
    if (!UF_Main)
        return;
    // A failed step may leave changes: closing must not wait for an answer.
    if (DF)
        DF->setModified(false);
    UF_Main->close();
}
