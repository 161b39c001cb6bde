#pragma once

#include "config/TvoDVFacts.h"
#include "excel/ExcelVersionTraits.h"
#include "platform/automation/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TvoXLAdapter;
class TvoXL_2000;
class TvoXL_2002;
class TvoXL_2003;
class TvoXL_2007;
class TvoXL_2010;
class TvoXL_2013;
class TvoXL_2016;
class TvoXL_2019;
class TvoXL_2021;

// The Excel facade, the program's one door to Excel.
//
// It detects the installed Excel once, when it is made, keeps that answer
// for its whole life and makes the one adapter of that version: no later
// question reads the registry again, so every call reaches the adapter that
// exists and a registry that changes (or fails) during a run changes nothing.
// It holds the state the adapter shares with its callers (labels and names
// of the current workbook and worksheet, the used range's size, the value
// arrays, the error lines of the last failed operation) and forwards each
// operation to the adapter after checking its column and row arguments.
// It tells validation its version for as long as it lives.
class TvoXL : public TvoDVExcelFacts {
public:
    // Detects the installed Excel (registry and program file) and makes its adapter.
    TvoXL();
    // A facade for a given version (0..9) without detection: for tests and
    // for callers that already know; the program's own is 64-bit.
    explicit TvoXL(int version, bool is64Bit = true);
    ~TvoXL() override;
    TvoXL(const TvoXL &) = delete;
    TvoXL &operator=(const TvoXL &) = delete;

    // The state shared with the adapter and its callers.
    int ColCount = 0;
    int RowCount = 0;
    QStringList ErrorList; // each line followed by an empty line
    QString FileLabel;
    QString FilePath;
    QString SheetLabel;
    QString SheetName;
    Variant Values;      // rows 1..n, one column: the values read last
    Variant InsertArray; // rows 1..n, one column: what InsertValues writes

    void ResetUsedRange();

    // Detection, as made at creation: reads the registry and the program
    // file now.  Shows "XL002" when the registry cannot be read.
    static int DetectVersion();
    static quint16 GetFileMajorVersion(const QString &path);
    static quint16 GetFileBuild(const QString &path);
    // Whether the excel.exe that the registry names is a 64-bit program.
    static bool DetectIs64BitExcel();

    // Facts of the Excel detected at creation.
    bool IsInstalled() const { return m_version != 0; }
    int GetVersion() const override { return m_version; }
    bool IsOldExcel() const { return traits().isOldExcel; }
    bool Is64BitExcel() const { return m_is64Bit; }
    QString GetVersionName() const;
    QString GetDefaultExtn() const;
    // The limits of a worksheet of FilePath's workbook: an ".xls" FilePath
    // has the old limits under every Excel from 2007 on.
    int GetMaxCols() const;
    int GetMaxRows() const;
    // False when Excel is installed; otherwise tells the user ("XL001") and
    // answers true.
    bool CheckInstalled() const;
    const ExcelVersionTraits &traits() const { return ExcelVersions::traits(m_version); }

    // Column letters.
    QString ColToLetters(int col) const;
    static int LettersToCol(const QString &letters, int maxCol);

    // State setters: each stores only a changed value.
    void setColCount(int value);
    void setRowCount(int value);
    void setFileLabel(const QString &value);
    void setFilePath(const QString &value);
    void setSheetLabel(const QString &value);
    void setSheetName(const QString &value);

    // Reads the texts that the adapter copied to the clipboard into Values.
    void ReadClipboardValues(const QString &letters, int count);

    // The operations; with no Excel installed each returns at once.
    void OpenExcel(bool visible);
    void OpenWorkbook(const QString &path, const QString &password, const QString &writeResPassword, bool readOnly);
    bool WorksheetExists(const QString &name);
    void InitWorksheet();
    void AutoFitCols(const QString &strFirstCol, const QString &strLastCol);
    // A column of long texts for WrapCols: its letters and its greatest
    // width, in characters of the workbook's default font.
    struct WrappedCol {
        QString letters;
        double maxWidth = 0;
    };
    // Each column at most its width, its cells of rows intFirstRow to
    // intLastRow wrapping their text; then those rows as high as their texts
    // need.  Returns the rows that took a row's greatest height (409.5
    // points), whose texts may be longer than they can print.
    std::vector<int> WrapCols(const std::vector<WrappedCol> &cols, int intFirstRow, int intLastRow);
    void HideCol(const QString &letters);
    // The worksheet's printing made readable on its paper: its text drawn
    // at smallestPoints or more and each chart whole on a page (the
    // workbook server's FitPrintToPaper).
    void FitPrintToPaper(double smallestPoints);
    void UnhideCols();
    void DeleteRows(int intFirstRow, int intLastRow);
    void InsertRows(int intFirstRow, int intLastRow);
    void SelectCell(const QString &cell);
    void ExtractRawValues(const QString &letters, int intFirstRow, int intLastRow);
    void ExtractFmtValues(const QString &letters, int intFirstRow, int intLastRow);
    void ExtractWSNames(int slot);
    void ExtractFldList(int intHeaderRow);
    // How InsertValues writes the texts of InsertArray, the same cells on
    // every machine (never by the user's regional settings, under which
    // "1.1.1" is a date in Germany): each as the text it is, or read in the
    // fixed form the program writes its own numbers and dates in
    // ("1,234,567", "3/3/2031", "10-Mar-2031"), as the spreadsheet program
    // reads a typed text, so that charts plot them as numbers.
    enum class TextForm { Text, Fixed };
    void InsertValues(const QString &letters, int intFirstRow, int intLastRow, TextForm form = TextForm::Text);
    // A text cell holding the text (an empty text empties the cell).
    void InsertText(const QString &cell, const QString &text);
    void InsertNumber(const QString &cell, double number);
    void SetCellFontColour(const QString &cell, qint32 colour);
    void SetCellBackColour(const QString &cell, qint32 colour);
    void SetRangeFontColour(const QString &firstCell, const QString &lastCell, qint32 colour);
    void SetRangeBackColour(const QString &firstCell, const QString &lastCell, qint32 colour);
    void SaveWorkbookAs(const QString &label, const QString &path);
    void CloseWorkbook(bool saveChanges);
    void CloseExcel();

    // Reads a column's displayed values into a value list of the active definition.
    void ExtractValList(const QString &letters, int slot, int intFirstRow, int intLastRow);

    // The adapter made at creation; null when no Excel is installed.
    TvoXLAdapter *adapter() const { return m_adapter.get(); }

private:
    void makeAdapter();
    void checkColumn(const char *name, const QString &letters) const;
    void checkRows(const char *operation, int intFirstRow, int intLastRow) const;

    int m_version = 0;
    bool m_is64Bit = false;
    QString m_notFoundReason; // what the reading of a program file that is no file said
    std::unique_ptr<TvoXLAdapter> m_adapter;
};

// The facade's adapter by version: at most one is set, the one of the
// version detected when the facade was made (the facade owns it).
extern TvoXL_2000 *XL_2000;
extern TvoXL_2002 *XL_2002;
extern TvoXL_2003 *XL_2003;
extern TvoXL_2007 *XL_2007;
extern TvoXL_2010 *XL_2010;
extern TvoXL_2013 *XL_2013;
extern TvoXL_2016 *XL_2016;
extern TvoXL_2019 *XL_2019;
extern TvoXL_2021 *XL_2021;

extern std::unique_ptr<TvoXL> XL;
