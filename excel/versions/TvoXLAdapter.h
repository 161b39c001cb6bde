#pragma once

#include "excel/ExcelVersionTraits.h"
#include "excel/TvoXL.h"
#include "platform/automation/Variant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AutomationObject;

// The adapter that drives one Excel version through its automation objects.
// One class serves the nine versions; what differs between them is a row of
// ExcelVersionTraits (the named classes in TvoXL_Versions.h bind the rows).
//
// Every operation runs in one frame: the message loop runs and the Cancel
// flag is tested first (a Cancel raises TvoAbort before anything else); then
// the operation's steps; on Cancel inside them the facade's ErrorList is
// emptied and TvoAbort goes on; on any other failure ErrorList receives the
// operation's lines (each followed by an empty line) and a TvoError goes on,
// carrying the failure's message as its details (or none, where the lines
// already say it); after success the message loop runs once more.
class TvoXLAdapter {
public:
    TvoXLAdapter(const ExcelVersionTraits &traits, TvoXL &facade);
    // Quits an Excel still held; a failure to quit is logged, never raised.
    virtual ~TvoXLAdapter();
    TvoXLAdapter(const TvoXLAdapter &) = delete;
    TvoXLAdapter &operator=(const TvoXLAdapter &) = delete;

    const ExcelVersionTraits &traits() const { return m_traits; }

    // The locale of the calls that take one: the user's default.
    static constexpr int UserDefaultLocale = 1024;
    // The class the adapter starts Excel by.
    static const QString &applicationClassId();

    int LCID = 0;
    std::shared_ptr<AutomationObject> Application;
    std::shared_ptr<AutomationObject> Workbook;
    std::shared_ptr<AutomationObject> Worksheet;
    std::shared_ptr<AutomationObject> Worksheet2;

    void OpenExcel(bool visible);
    void OpenWorkbook(const QString &path, const QString &password, const QString &writeResPassword, bool readOnly);
    bool WorksheetExists(const QString &name);
    void InitWorksheet();
    void AutoFitCols(const QString &strFirstCol, const QString &strLastCol);
    std::vector<int> WrapCols(const std::vector<TvoXL::WrappedCol> &cols, int intFirstRow, int intLastRow);
    void HideCol(const QString &letters);
    void FitPrintToPaper(double smallestPoints);
    void UnhideCols();
    void UnhideRows();
    void DeleteRows(int intFirstRow, int intLastRow);
    void InsertRows(int intFirstRow, int intLastRow);
    void SelectCell(const QString &cell);
    void ExtractRawValues(const QString &letters, int intFirstRow, int intLastRow);
    void ExtractFmtValues(const QString &letters, int intFirstRow, int intLastRow);
    void ExtractWSNames(int slot);
    void ExtractFldList(int intHeaderRow);
    void InsertValues(const QString &letters, int intFirstRow, int intLastRow, TvoXL::TextForm form);
    void InsertText(const QString &cell, const QString &text);
    void InsertNumber(const QString &cell, double number);
    void SetCellFontColour(const QString &cell, qint32 colour);
    void SetCellBackColour(const QString &cell, qint32 colour);
    void SetRangeFontColour(const QString &firstCell, const QString &lastCell, qint32 colour);
    void SetRangeBackColour(const QString &firstCell, const QString &lastCell, qint32 colour);
    void SaveWorkbookAs(const QString &label, const QString &path);
    void CloseWorkbook(bool saveChanges);
    void CloseExcel();

private:
    std::vector<int> rowsAtGreatestHeight(int intFirstRow, int intLastRow);
    // What a failure leaves as the details of the TvoError that goes on.
    enum class Details { Keep, Drop };
    using ErrorLines = std::function<QStringList(const QString &message)>;

    void runFramed(const std::function<void()> &steps, const ErrorLines &lines, Details details = Details::Keep);
    void runGuarded(const std::function<void()> &steps, const ErrorLines &lines, Details details);

    AutomationObject &application() const;
    AutomationObject &workbook() const;
    AutomationObject &worksheet() const;
    void activate();
    std::shared_ptr<AutomationObject> range(const QString &cell1, const QString &cell2) const;
    std::shared_ptr<AutomationObject> worksheetItem(int index) const;
    int worksheetCount() const;
    QString cellText(int row, int column) const;
    void setRangeColour(const QString &firstCell, const QString &lastCell, const char *part, qint32 colour);
    void setRangeValue(const QString &firstCell, const QString &lastCell, const Variant &value);
    void releaseAll();
    int showBusyQuestion() const;
    void showGiveUpNotice() const;

    // Error-line pieces.
    QString sheetLine() const;
    QString bookLine() const;
    QStringList sheetAndBook(int textId) const;
    QStringList extractDetails(const QString &message, const QString &letters, int hintTextId) const;

    const ExcelVersionTraits &m_traits;
    TvoXL &m_xl;
};
