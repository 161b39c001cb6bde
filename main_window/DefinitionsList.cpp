// The definitions list of the main window: the panel on the left that lists
// the open data file's ZAV Definitions, with Add, Rename, Delete, Copy, Move
// Up and Move Down.  Every change marks the data file modified; nothing is
// written until the data file is saved.
#include "main_window/TUF_Main.h"

#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/StdDlg.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/widgets/TvoBalloonHint.h"
#include "dialogs/TUF_AddRenameCopy.h"
#include "main_window/ActionCommands.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// The six buttons as m_definitionButtons keeps them.
enum DefinitionButton { Add, Rename, Copy, Delete, MoveUp, MoveDown };

// How a definition's line reads: its description framed by one blank.
QString lineText(const QString &description) { return u' ' + description + u' '; }

QListWidgetItem *newLine(const QString &description)
{
    auto *item = new QListWidgetItem(lineText(description));
    item->setSizeHint(QSize(0, 20));
    return item;
}

// F2 on the list renames the current definition; the key never reaches the
// list, also when there is nothing to rename.
class RenameKey : public QObject {
public:
    RenameKey(TUF_Main *window, QObject *parent)
        : QObject(parent)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
            if (SDs && SDs->ActiveSD() > 0)
                m_window->BBtn_SDs_RenameClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TUF_Main *m_window;
};

void setDialogMode(bool add, bool rename, bool copy)
{
    if (!AD)
        return;
    AD->setAddMode(add);
    AD->setRenameMode(rename);
    AD->setCopyMode(copy);
}

} // namespace

void TUF_Main::connectDefinitionCommands()
{
    // The list reacts to a line chosen with the keyboard as to a click: both
    // move the current row.
    connect(m_definitionsList, &QListWidget::currentRowChanged, this, &TUF_Main::LB_SDsClick);
    connect(m_definitionsList, &QListWidget::itemDoubleClicked, this, [this] { LB_SDsDblClick(); });
    m_definitionsList->installEventFilter(new RenameKey(this, m_definitionsList));
    connect(m_definitionButtons[Add], &QPushButton::clicked, this, [this] { BBtn_SDs_AddClick(); });
    connect(m_definitionButtons[Rename], &QPushButton::clicked, this, [this] { BBtn_SDs_RenameClick(); });
    connect(m_definitionButtons[Copy], &QPushButton::clicked, this, [this] { BBtn_SDs_CopyClick(); });
    connect(m_definitionButtons[Delete], &QPushButton::clicked, this, [this] { BBtn_SDs_DeleteClick(); });
    connect(m_definitionButtons[MoveUp], &QPushButton::clicked, this, [this] { BBtn_SDs_MoveUpClick(); });
    connect(m_definitionButtons[MoveDown], &QPushButton::clicked, this, [this] { BBtn_SDs_MoveDownClick(); });
    UpdateDefinitionButtons();
}

// ---------------------------------------------------------------- filling

void TUF_Main::FillDefinitionList()
{
    if (SDs)
        SDs->setActiveSD(SDs->Count() > 0 ? 1 : 0);
    refreshDefinitionsList();
}

void TUF_Main::refreshDefinitionsList()
{
    {
        const QSignalBlocker quiet(m_definitionsList);
        m_definitionsList->clear();
        if (SDs) {
            for (int i = 1; i <= SDs->Count(); ++i)
                m_definitionsList->addItem(newLine(SDs->getItems(i)->getDescription()));
        }
    }
    selectDefinitionLine(SDs && SDs->ActiveSD() >= 1 && SDs->ActiveSD() <= SDs->Count() ? SDs->ActiveSD() - 1 : -1);
    UpdateDefinitionButtons();
}

void TUF_Main::selectDefinitionLine(int row)
{
    const QSignalBlocker quiet(m_definitionsList);
    if (row < 0) {
        m_definitionsList->setCurrentRow(-1);
        m_definitionsList->clearSelection();
    } else {
        m_definitionsList->setCurrentRow(row);
    }
    m_definitionsList->viewport()->update();
}

void TUF_Main::UpdateDefinitionButtons()
{
    const int count = SDs ? SDs->Count() : 0;
    const bool fileOpen = DF && !DF->NoFile;
    const int row = m_definitionsList->currentRow();
    const bool listed = count > 0;
    m_definitionsList->setEnabled(listed);
    // Without definitions the list shows the button face, as a disabled box does.
    m_definitionsList->viewport()->setBackgroundRole(listed ? QPalette::Base : QPalette::Button);

    const bool belowMaximum = count < TvoSDs::MaxDefinitions;
    m_definitionButtons[Add]->setEnabled(fileOpen && belowMaximum);
    m_definitionButtons[Rename]->setEnabled(listed);
    m_definitionButtons[Delete]->setEnabled(listed);
    m_definitionButtons[Copy]->setEnabled(listed && belowMaximum);
    m_definitionButtons[MoveUp]->setEnabled(count >= 2 && row > 0);
    m_definitionButtons[MoveDown]->setEnabled(count >= 2 && row >= 0 && row < count - 1);
    m_definitionsList->viewport()->update();
}

// ---------------------------------------------------------------- selecting

void TUF_Main::LB_SDsClick(int row)
{
    if (!SDs || row < 0 || row + 1 == SDs->ActiveSD())
        return;
    SDs->ResetPreviewDate();
    SDs->ResetPreviewDSF();
    SaveTab(m_activeTab);
    SDs->setActiveSD(row + 1);
    UpdateDefinitionButtons();
    LoadTab(m_activeTab);
    ValidateTab(m_activeTab);
}

void TUF_Main::LB_SDsDblClick()
{
    // The first click has already made the line current.
    m_process->click();
}

// ---------------------------------------------------------------- the dialog

bool TUF_Main::askDefinitionDescription(const QString &current, QString &description)
{
    auto &dialog = programWindow<TUF_AddRenameCopy>(this);
    dialog.SetupForMode(current);
    if (dialog.ShowModal() == ModalResult::Cancel)
        return false;
    description = dialog.description();
    return !description.isEmpty();
}

// ---------------------------------------------------------------- commands

// A definition just added as the last one (n) takes its description, is
// listed, selected and made active, and its tab is loaded and validated.
void TUF_Main::showNewDefinition(int n, const QString &description)
{
    SDs->getItems(n)->setDescription(description);
    m_definitionsList->addItem(newLine(SDs->getItems(n)->getDescription()));
    selectDefinitionLine(n - 1);
    if (n == 1)
        EnableTabs(true);
    SDs->setActiveSD(n);
    LoadTab(m_activeTab);
    ValidateTab(m_activeTab);
    UpdateDefinitionButtons();
    markModified();
}


void TUF_Main::BBtn_SDs_AddClick()
{
    // The list is disabled while there are no definitions.
    m_definitionsList->setEnabled(true);
    m_definitionsList->setFocus(Qt::OtherFocusReason);
    setDialogMode(true, false, false);
    QString description;
    if (!SDs || !askDefinitionDescription(QString(), description)) {
        UpdateDefinitionButtons();
        return;
    }
    runCommand(QStringLiteral("MF009"), 2544, Bracket::None, [&] {
        SaveTab(m_activeTab);
        showNewDefinition(SDs->AddDefinition(), description);
    });
}

int TUF_Main::askForSelectedDefinition(bool renameMode, QString &description)
{
    if (!SDs || !m_definitionsList->isEnabled())
        return -1;
    m_definitionsList->setFocus(Qt::OtherFocusReason);
    const int i = m_definitionsList->currentRow();
    if (i < 0 || i >= SDs->Count())
        return -1;
    setDialogMode(false, renameMode, !renameMode);
    if (!askDefinitionDescription(SDs->getItems(i + 1)->getDescription(), description))
        return -1;
    return i;
}

void TUF_Main::BBtn_SDs_RenameClick()
{
    QString description;
    const int i = askForSelectedDefinition(true, description);
    if (i < 0)
        return;
    SDs->getItems(i + 1)->setDescription(description);
    m_definitionsList->item(i)->setText(lineText(SDs->getItems(i + 1)->getDescription()));
    // Also when the text did not change: the user confirmed a rename.
    markModified();
}

void TUF_Main::BBtn_SDs_DeleteClick()
{
    if (!SDs || !m_definitionsList->isEnabled())
        return;
    m_definitionsList->setFocus(Qt::OtherFocusReason);
    int k = m_definitionsList->currentRow() + 1;
    if (k < 1 || k > SDs->Count())
        return;
    StdDlg &box = UF_StdDlg();
    box.MessageLines = {uiText(2374), QString(), SDs->getItems(k)->getDescription()};
    const StdDlgButton yes = StdDlgPreset::Yes(uiText(2170));
    const StdDlgButton no = StdDlgPreset::No(uiText(2171));
    box.SetupStdDlg_MR(sdkQuestion, QStringLiteral("MF010"), yes.hint, yes.caption, yes.modalResult, yes.glyph, no.hint,
                       no.caption, no.modalResult, no.glyph);
    if (box.ShowModal() == ModalResult::No)
        return;
    runCommand(QStringLiteral("MF011"), 2545, Bracket::None, [&] {
        // The visible tab is not stored first: its definition is the one going.
        SDs->Delete(k);
        {
            const QSignalBlocker quiet(m_definitionsList);
            delete m_definitionsList->takeItem(k - 1);
        }
        const int count = m_definitionsList->count();
        if (k > count)
            k = count;
        SDs->setActiveSD(k);
        selectDefinitionLine(k - 1);
        if (count == 0) {
            // Nothing of the deleted definition stays on the tabs.
            ClearAllTabs();
            EnableTabs(false);
            focusPageControl();
        }
        LoadTab(m_activeTab);
        ValidateTab(m_activeTab);
        UpdateDefinitionButtons();
        markModified();
    });
}

void TUF_Main::BBtn_SDs_CopyClick()
{
    QString description;
    const int i = askForSelectedDefinition(false, description);
    if (i < 0)
        return;
    runCommand(QStringLiteral("MF012"), 2548, Bracket::None, [&] {
        // The copy holds what the tabs show.
        SaveTab(m_activeTab);
        const int n = SDs->AddDefinition();
        SDs->CopyDefinition(i + 1, n);
        showNewDefinition(n, description);
    });
}

void TUF_Main::BBtn_SDs_MoveUpClick() { moveSelectedDefinition(-1); }

void TUF_Main::BBtn_SDs_MoveDownClick() { moveSelectedDefinition(+1); }

void TUF_Main::moveSelectedDefinition(int step)
{
    if (!SDs || !m_definitionsList->isEnabled())
        return;
    SaveTab(m_activeTab);
    m_definitionsList->setFocus(Qt::OtherFocusReason);
    const int from = m_definitionsList->currentRow();
    const int to = from + step;
    if (from < 0 || from >= SDs->Count() || to < 0 || to >= SDs->Count())
        return;
    const bool up = step < 0;
    runCommand(QString::fromLatin1(up ? "MF013" : "MF014"), up ? 2546 : 2547, Bracket::None, [&] {
        // The definition's settings move with it, so the tabs already show them.
        SDs->Swap(from + 1, to + 1);
        {
            const QSignalBlocker quiet(m_definitionsList);
            m_definitionsList->insertItem(to, m_definitionsList->takeItem(from));
        }
        selectDefinitionLine(to);
        SDs->setActiveSD(to + 1);
        UpdateDefinitionButtons();
        markModified();
    });
}
