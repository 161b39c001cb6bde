#pragma once

#include "base/Result.h"
#include "platform/automation/AutomationObject.h"
#include "platform/workbook/NumberFormat.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class WorkbookDocument;
struct MemberCall;
template <class Object>
class MemberTable;

// The workbook server: the spreadsheet application's object model, in
// process, on real .xlsx/.xlsm files.  Its objects are called by name through
// AutomationObject (get/put/call) as the program's spreadsheet adapters call
// them; failures raise AutomationError with the codes and messages the
// adapters test ("OLE error 800A03EC" for a reference or a file it refuses,
// "OLE error 800AC472" while busy).
//
// Application: Visible, DisplayAlerts, Workbooks, ActiveWorkbook, ActiveSheet,
//   ActiveWindow, Range(Cell1[, Cell2]), Quit, Version.
// Workbooks: Count, Item(index|name), Open(Filename, UpdateLinks, ReadOnly,
//   Format, Password, WriteResPassword, ...) - the passwords never reach the journal.
// Workbook: Activate, Worksheets[(index|name)], Sheets (the worksheets too), ActiveSheet, Name,
//   FullName, Path, ReadOnly, Save, SaveAs(Filename, FileFormat, Password, ...), Close(SaveChanges[, Filename]).
// Worksheets: Count, Item(index|name).
// Worksheet: Activate, Select, Name (read only), Index, AutoFilterMode, UsedRange,
//   Range(Cell1[, Cell2]), Cells[(row, column)], Rows, Columns, and one of its own:
//   FitPrintToPaper(SmallestPoints) (WorkbookDocument::fitPrintToPaper).
// Range: EntireColumn, EntireRow, Columns, Rows, Cells, Item(row, column),
//   Count, Row, Column, Address, Select, Activate, AutoFit (of rows, an
//   estimate: WorkbookDocument::autoFitRows), ColumnWidth, RowHeight (read), WrapText, Hidden,
//   Delete([Shift]), Insert([Shift[, CopyOrigin]]) (whole rows), Value2,
//   Value([RangeValueDataType]), Text, Formula, NumberFormat, Copy (to the
//   Clipboard as tab-separated text), Font.Color, Interior.Color.
// Window: FreezePanes, Split.
//
// A workbook opened with a password is saved with it (SaveAs with a Password
// sets another, an empty one removes it), encrypted as current spreadsheet
// programs encrypt; the files of a workbook that came from a protected file
// or was saved with a password are created readable by their owner only.
//
// What it cannot do: write .xls or .xlsb (a clear error names .xlsx); rename a worksheet; freeze or split panes (only remove
// them); insert or delete partial rows or whole columns; evaluate
// formulas (results are recalculated by the spreadsheet program on opening:
// the saved workbook asks for that); run anything in a workbook.
//
// Opening reads the content, not the name: a zip package is a workbook
// whatever its extension, a compound file is an .xls workbook (read through
// freexl, values only) or an encrypted package (decrypted through the hook
// below).  While a workbook is open the server holds a shared lock (flock) on
// its file, so that the program sees the file as in use.
class WorkbookApplication : public AutomationObject {
public:
    // Decrypts an encrypted workbook package with its open password; the
    // failure's text is shown as the reason (normally a wrong password).
    using Decryptor = std::function<Result<QByteArray>(const QByteArray &encrypted, const QString &password)>;

    static std::shared_ptr<WorkbookApplication> create();
    ~WorkbookApplication() override;

    // Registers the server for creation by ProgID "Excel.Application" and its class id,
    // and installs the decryption of encrypted workbooks unless a decryptor is set.
    static void registerServer();
    static void setDecryptor(Decryptor decryptor);
    static const Decryptor &decryptor();

    // The user's regional settings: typed texts are read with them (numbers,
    // day/month order) and a cell's Text and a copy show its value in them.
    void setLocale(const QLocale &locale)
    {
        m_locale = locale;
        m_displaySigns = NumberFormat::DisplaySigns(locale);
    }
    const QLocale &locale() const { return m_locale; }
    const NumberFormat::DisplaySigns &displaySigns() const { return m_displaySigns; }
    // While set, a cell's Text and a copy show the value in the stored
    // English form instead ("1,234.50", "7/28/2026"), the same on every
    // machine: the form of the texts the program compares (a filter's, and
    // the values offered for one).  A text assigned to a cell meanwhile is
    // read in that form too, so that a text the program holds in it
    // ("1,234,567") makes the same cell on every machine.
    void setFixedTexts(bool fixed) { m_fixedTexts = fixed; }
    bool fixedTexts() const { return m_fixedTexts; }
    // The signs a cell's Text and a copy take: none for the fixed form.
    const NumberFormat::DisplaySigns *textSigns() const { return m_fixedTexts ? nullptr : &m_displaySigns; }
    // While set, a text assigned to a cell is stored as that text, as one
    // typed after an apostrophe is: the program's texts (a Task ID "1.1.1",
    // a Project Number "1.2.3") make the same text cell on every machine.
    void setKeptTexts(bool kept) { m_keptTexts = kept; }
    bool keptTexts() const { return m_keptTexts; }
    // The locale a text assigned to a cell is read by; none while texts are kept.
    const QLocale *typingLocale() const;

    struct OpenWorkbook;
    const std::vector<std::shared_ptr<OpenWorkbook>> &workbooks() const { return m_workbooks; }
    bool hasQuit() const { return m_quit; }
    void activate(const std::shared_ptr<OpenWorkbook> &workbook) { m_active = workbook; }

protected:
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override;

private:
    WorkbookApplication();
    friend class WorkbooksObject;
    friend class WorkbookObject;

    std::shared_ptr<OpenWorkbook> open(const QString &path, bool readOnly, const QString &password);
    void close(const std::shared_ptr<OpenWorkbook> &workbook);
    std::shared_ptr<OpenWorkbook> activeWorkbook() const;
    std::shared_ptr<AutomationObject> workbookObject(const std::shared_ptr<OpenWorkbook> &workbook);
    std::shared_ptr<AutomationObject> activeWorksheet() const;

    // The members, by name (see the table in the source).
    static const MemberTable<WorkbookApplication> &members();
    Variant visible(const MemberCall &call);
    Variant displayAlerts(const MemberCall &call);
    Variant version(const MemberCall &call);
    Variant workbooksMember(const MemberCall &call);
    Variant activeWorkbookMember(const MemberCall &call);
    Variant activeWindow(const MemberCall &call);
    Variant activeSheet(const MemberCall &call);
    Variant activeSheetMember(const MemberCall &call); // Range and Cells of the active sheet
    Variant quit(const MemberCall &call);

    bool m_visible = false;
    bool m_displayAlerts = true;
    bool m_quit = false;
    QLocale m_locale;
    NumberFormat::DisplaySigns m_displaySigns{m_locale};
    bool m_fixedTexts = false;
    bool m_keptTexts = false;
    std::vector<std::shared_ptr<OpenWorkbook>> m_workbooks;
    std::weak_ptr<OpenWorkbook> m_active;
};
