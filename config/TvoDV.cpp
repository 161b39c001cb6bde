/*
 * Stores the two error lists, builds the texts that a failed check leaves behind, and shows them
 * as warnings. A check fills the Last fields through one of the report helpers and answers true;
 * its Dlg twin passes that answer to showWarningIf, which reads the texts back for the dialog. The
 * Last fields and the illegal characters are shared state, so they must be read before another
 * check runs. Adding to or clearing a list does not touch its window: the matching Refill method
 * has to be called afterwards.
 */
#include "config/TvoDV.h"

#include "config/TvoDVTexts.h"
#include "config/TvoSDs.h"
#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/TextFormat.h"
#include "config/ConfigTexts.h"
#include "core/CoreTexts.h"

// Empty until an object is assigned to it, so code that goes through DV must run after that.
std::unique_ptr<TvoDV> DV;

TvoDV::TvoDV()
{
    // Both lists start with the blank element 0, which must stay: the lookups below fall back on
    // it, and the counts are the list size less one.
    m_cfgErrs.resize(1);
    m_dfvErrs.resize(1);
}

// --- The configuration-error list ---

const TvoDV::CfgErr &TvoDV::cfgErr(int i, const char *checkName) const
{
    // Index 0 passes the range test and gives the blank entry too, so a bad index yields empty
    // texts and zero ids. The reference holds until the list next changes; the getters below
    // return copies for that reason.
    if (CheckIndexRange(i, 0, CfgErrCount, QString::fromLatin1(checkName)))
        return m_cfgErrs.front();
    return m_cfgErrs[static_cast<size_t>(i)];
}

QString TvoDV::getCfgErrTab(int i) const { return cfgErr(i, "DV.getCfgErrTab").tab; }
QString TvoDV::getCfgErrFld(int i) const { return cfgErr(i, "DV.getCfgErrFld").field; }
QString TvoDV::getCfgErrDetails(int i) const { return cfgErr(i, "DV.getCfgErrDetails").details; }
QString TvoDV::getCfgErrFldVal(int i) const { return cfgErr(i, "DV.getCfgErrFldVal").fldVal; }
int TvoDV::getCfgErrTabID(int i) const { return cfgErr(i, "DV.getCfgErrTabID").tabId; }
int TvoDV::getCfgErrFldID(int i) const { return cfgErr(i, "DV.getCfgErrFldID").fldId; }
int TvoDV::getCfgErrRowID(int i) const { return cfgErr(i, "DV.getCfgErrRowID").rowId; }

void TvoDV::ClearCfgErr()
{
    // The illegal characters go as well, though both lists share them, so clearing one list also
    // drops what the last character check found.
    m_illegalChars.clear();
    CfgErrCount = 0;
    m_cfgErrs.resize(1);
}

void TvoDV::AddCfgErr(const QString &tab, const QString &field, const QString &details, const QString &fldVal,
                      int tabId, int fldId, int rowId)
{
    // The mask depends on fldId alone, so the caller must pass the field's own id. An empty
    // password is stored empty, which still shows that none was given.
    const bool isPassword = fldId == FldDataSourcePassword || fldId == FldTemplatePassword;
    const QString shown = isPassword && !fldVal.isEmpty() ? MaskedValue() : fldVal;
    m_cfgErrs.push_back(CfgErr{tab, field, details, shown, tabId, fldId, rowId});
    CfgErrCount = static_cast<int>(m_cfgErrs.size()) - 1;
}

QString TvoDV::MaskedValue()
{
    // Fixed length, so the list tells nothing of the password either.
    return QStringLiteral("********");
}

// --- The data-file error list ---

const TvoDV::DFVErr &TvoDV::dfvErr(int i, const char *checkName) const
{
    if (CheckIndexRange(i, 0, DFVErrCount, QString::fromLatin1(checkName)))
        return m_dfvErrs.front();
    return m_dfvErrs[static_cast<size_t>(i)];
}

QString TvoDV::getDFVErrSDDesc(int i) const { return dfvErr(i, "DV.getDFVErrSDDesc").sdDesc; }
QString TvoDV::getDFVErrFld(int i) const { return dfvErr(i, "DV.getDFVErrFld").field; }
QString TvoDV::getDFVErrDetails(int i) const { return dfvErr(i, "DV.getDFVErrDetails").details; }

void TvoDV::ClearDFVErr()
{
    m_illegalChars.clear();
    DFVErrCount = 0;
    m_dfvErrs.resize(1);
}

int TvoDV::AddDFVErr(int i, const QString &field, const QString &details)
{
    QString description;
    // The hook wins when it is set. Otherwise i must lie within the definitions list, which may
    // not exist; i = 0, for example, finds no description and the entry is listed as undefined.
    if (DefinitionDescription)
        description = DefinitionDescription(i);
    else if (SDs && i >= 1 && i <= SDs->Count())
        description = SDs->getItems(i)->getDescription();
    if (description.isEmpty())
        description = uiText(TextUndefined);
    m_dfvErrs.push_back(DFVErr{description, field, details});
    // The count is also the index of the new entry: the first one after a clear makes the size 2
    // and returns 1.
    DFVErrCount = static_cast<int>(m_dfvErrs.size()) - 1;
    return DFVErrCount;
}

void TvoDV::RefillCfgErrView()
{
    // Without a window there is nothing to refill, and the list itself stays usable.
    if (m_cfgErrView)
        m_cfgErrView->RefillRows(CfgErrCount);
}

void TvoDV::RefillDFVErrView()
{
    if (m_dfvErrView)
        m_dfvErrView->RefillRows(DFVErrCount);
}

// --- Illegal characters ---

QString TvoDV::getIllegalChars() const
{
    // Gives the characters as found, a vertical bar included; statusList is the form for status
    // hints.
    return trimText(m_illegalChars);
}

void TvoDV::AddIllegalChar(const QString &c)
{
    if (c.isEmpty())
        return;
    // Just the first character of c counts, and case is ignored: adding "a", "?" and "A" in turn
    // gives "A, ?".
    const QString upper = c.left(1).toUpper();
    if (m_illegalChars.toUpper().contains(upper))
        return;
    m_illegalChars = m_illegalChars.isEmpty() ? upper : m_illegalChars + QStringLiteral(", ") + upper;
}

void TvoDV::collectIllegalChars(const QString &text, const QString &set)
{
    // Emptied first, so that the list speaks of this text alone.
    m_illegalChars.clear();
    for (const QChar c : text) {
        // Characters from code 256 up are passed over without looking in set. The comparison with
        // set is case-sensitive.
        if (c.unicode() < 256 && set.contains(c))
            AddIllegalChar(QString(c));
    }
}

QString TvoDV::statusList() const
{
    // A vertical bar would split the hint of a status image: show it as
    // the dental click, which looks the same.
    QString list = m_illegalChars;
    // The swap is made on a copy, so messages built from m_illegalChars keep the real bar.
    list.replace(u'|', QChar(0x01C0));
    return list;
}

// --- The check protocol ---

QString TvoDV::getRelocatedPath() const
{
    return trimText(m_relocatedPath);
}

void TvoDV::clearLastTexts()
{
    // The illegal characters and the relocated path are not part of these texts and stay as they
    // are.
    LastDFVErrDetails.clear();
    LastStatus.clear();
    LastMessage.clear();
    LastCfgErrDetails.clear();
    LastCfgErrFldVal.clear();
    LastMessageID.clear();
}

// Hands back its argument, so a twin answers just as its check does. The check must have run
// immediately before, since the dialog takes its text and id from the Last fields.
bool TvoDV::showWarningIf(bool invalid)
{
    if (!invalid)
        return false;
    StdDlg &dialog = UF_StdDlg();
    // Emptied first, so the warning holds the text of this fault alone.
    dialog.MessageLines.clear();
    dialog.MessageLines << LastMessage;
    dialog.SetupStdDlg_R(sdkWarning, LastMessageID, uiText(ConfigText::ValidationCloseHintText),
                         uiText(CoreText::CloseButtonText), ModalResult::Close, 12);
    // Waits until the user closes the warning. The result is not needed, as Close is the one
    // choice.
    dialog.ShowModal();
    return true;
}

// Returns true so that a check can end with this call. The listed value is the word for undefined,
// since there is no value to show. LastDFVErrDetails is not set here, nor by the two helpers
// below.
bool TvoDV::reportUndefined(int textId, const QString &label, const QString &id)
{
    const QString text = formatText(uiText(textId), label);
    LastStatus = text;
    LastMessage = messageLines({text, formatText(uiText(TextPleaseEnter), label)});
    LastCfgErrDetails = text;
    LastCfgErrFldVal = uiText(TextUndefined);
    LastMessageID = id;
    return true;
}

// Takes the finished text rather than a text id, so the caller can format it with as many parts as
// it needs.
bool TvoDV::reportInvalid(const QString &text, const QString &label, const QString &value, const QString &id)
{
    LastStatus = text;
    LastMessage = messageLines({text, formatText(uiText(TextPleaseEnter), label)});
    LastCfgErrDetails = text;
    LastCfgErrFldVal = value;
    LastMessageID = id;
    return true;
}

// The characters must have been collected before this call, as they are read from m_illegalChars.
bool TvoDV::reportIllegal(int textId, const QString &label, const QString &value, const QString &id)
{
    reportInvalid(formatText(uiText(textId), label, m_illegalChars), label, value, id);
    // Must follow reportInvalid, which sets LastStatus as well. With a bar among the characters,
    // the message shows the bar and the status shows its look-alike.
    LastStatus = formatText(uiText(textId), label, statusList());
    return true;
}

// --- The Dlg twins ---

bool TvoDV::CheckDataFileFoundDlg(const QString &label, const QString &path, bool flag)
{
    // The check runs while the argument is worked out, so its texts are in place before
    // showWarningIf starts. The twins below work the same way.
    return showWarningIf(CheckDataFileFound(label, path, flag));
}
bool TvoDV::CheckDataFileExtnDlg(const QString &label, const QString &path)
{
    return showWarningIf(CheckDataFileExtn(label, path));
}
bool TvoDV::CheckFileFoundDlg(const QString &label, const QString &path)
{
    return showWarningIf(CheckFileFound(label, path));
}
bool TvoDV::CheckDPFEDlg(const QString &label, const QString &path)
{
    return showWarningIf(CheckDPFE(label, path));
}
bool TvoDV::CheckExtnXLDlg(const QString &label, const QString &path)
{
    return showWarningIf(CheckExtnXL(label, path));
}
bool TvoDV::CheckXLFileDlg(const QString &label, const QString &path)
{
    return showWarningIf(CheckXLFile(label, path));
}
bool TvoDV::CheckExtnMPDlg(const QString &label, const QString &path)
{
    return showWarningIf(CheckExtnMP(label, path));
}
bool TvoDV::CheckMPFileDlg(const QString &label, const QString &path)
{
    return showWarningIf(CheckMPFile(label, path));
}
bool TvoDV::CheckWSDlg(const QString &label, const QString &name)
{
    return showWarningIf(CheckWS(label, name));
}
bool TvoDV::CheckTHRDlg(const QString &fileLabel, const QString &path, const QString &label, int row)
{
    return showWarningIf(CheckTHR(fileLabel, path, label, row));
}
bool TvoDV::CheckNotSameFileDlg(const QString &label1, const QString &value1, const QString &label2, const QString &value2)
{
    return showWarningIf(CheckNotSameFile(label1, value1, label2, value2));
}
bool TvoDV::CheckNotSamePathDlg(const QString &label1, const QString &path1, const QString &label2, const QString &path2)
{
    return showWarningIf(CheckNotSamePath(label1, path1, label2, path2));
}
bool TvoDV::CheckWriteTargetDlg(const QString &label, const QString &folderLabel, const QString &path)
{
    return showWarningIf(CheckWriteTarget(label, folderLabel, path));
}
// TvoDSMx::IsTaskFldValid calls the plain check instead, and so leaves the texts of a fault
// without opening a warning.
bool TvoDV::CheckTaskFldXLDlg(const QString &fileLabel, const QString &path, const QString &label, const QString &letters)
{
    return showWarningIf(CheckTaskFldXL(fileLabel, path, label, letters));
}
bool TvoDV::CheckTaskFldMPDlg(const QString &fileLabel, const QString &path, const QString &label, const QString &name)
{
    return showWarningIf(CheckTaskFldMP(fileLabel, path, label, name));
}
