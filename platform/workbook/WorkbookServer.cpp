/*
 * Answers automation calls on spreadsheet workbooks. registerServer puts a factory for the
 * application object under the class name Excel.Application, and calls then walk from the
 * application to workbooks, worksheets, ranges and their fonts or fills, each class finding the
 * called method in a static member table. The objects hold no cells themselves: they share an
 * OpenWorkbook record and reach its document through documentOf, so that after a close they fail
 * with a message instead of touching a freed document. Refusals travel as a thrown
 * AutomationError. Opening takes a shared file lock, saving goes through writeWorkbookFile, and
 * documents closed unchanged wait in a small cache.
 */
#include "platform/workbook/WorkbookServer.h"

#include "base/FileSave.h"

#include "base/FilePaths.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Clipboard.h"
#include "platform/automation/MemberTable.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/officecrypto/OfficeCrypto.h"
#include "platform/workbook/CellReference.h"
#include "platform/workbook/WorkbookFileWriter.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/ZipPackage.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <mutex>

// The state shared by the automation objects of one workbook. Clients may hold such objects long
// after the workbook is closed, so the record lives on through its shared pointers and a null
// document marks it as closed.
struct WorkbookApplication::OpenWorkbook {
    std::unique_ptr<WorkbookDocument> document;
    QString path;
    bool readOnly = false;
    int lockDescriptor = -1;
    // Weak, because the application owns its workbooks through m_workbooks: a strong pointer back
    // would form a cycle and neither would ever be destroyed.
    std::weak_ptr<WorkbookApplication> application;
    // The open password it is saved with (kept in memory only), and whether
    // it came from or was saved to a protected file: its files stay owner-only.
    WorkbookFileProtection protection;
    // The file's bytes as read (a package without a password only) and the
    // document's change count then: a workbook closed unchanged is kept for
    // a moment, for the next open of the same bytes.
    QByteArray fileBytes;
    // Compared with the document's current count in WorkbookApplication::close; equal counts mean
    // the document still matches fileBytes and may go to the cache.
    quint64 changesAtOpen = 0;

    ~OpenWorkbook() { releaseLock(); }
    // May be called repeatedly: close releases the lock and the destructor calls this again.
    // Resetting the descriptor to -1 matters, since the system may have given the same number to
    // another file in the meantime, which a second ::close would then shut.
    void releaseLock()
    {
        if (lockDescriptor >= 0)
            ::close(lockDescriptor); // closing drops the lock
        lockDescriptor = -1;
    }
};

using OpenWorkbookPtr = std::shared_ptr<WorkbookApplication::OpenWorkbook>;

namespace {

constexpr qint64 kMaxWorkbookBytes = 1024LL * 1024 * 1024;
// The limit for one read or write of a range. Exactly 20,000,000 cells still pass, such as
// 1,000,000 rows by 20 columns; a 21st column is refused before memory is reserved or a cell is
// set.
constexpr qint64 kMaxCellsInOneCall = 20'000'000;

// Workbooks closed as they were read, kept for the next open of the same
// file: a run opens its data source and template to check them, closes them,
// and opens them again to read and to fill them.  Kept by the file's exact
// bytes, so that a file changed in between is read again; at most a few, and
// none once any workbook is saved (a run's last step).
class ClosedWorkbooks {
public:
    static constexpr std::size_t kKept = 2;

    // Takes over the document and its bytes. An older entry for the same path is dropped first, so
    // a path appears at most once, and the new entry goes to the end, which keeps the vector
    // ordered from oldest to newest.
    void keep(const QString &path, QByteArray fileBytes, std::unique_ptr<WorkbookDocument> document)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_kept, [&](const Kept &each) { return each.path == path; });
        m_kept.push_back(Kept{path, std::move(fileBytes), std::move(document)});
        // One entry was added, so removing one restores the limit. With two kept, closing A, B and
        // then C leaves B and C.
        if (m_kept.size() > kKept)
            m_kept.erase(m_kept.begin());
    }

    // Hands the document over and forgets the entry, so that two open workbooks never share one
    // document. Both the path and the full content must match; otherwise the result is null and
    // the caller parses the bytes itself.
    std::unique_ptr<WorkbookDocument> take(const QString &path, const QByteArray &fileBytes)
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
            if (it->path == path && it->fileBytes == fileBytes) {
                // Moved out before the erase, which destroys the entry together with whatever it
                // still owns.
                std::unique_ptr<WorkbookDocument> document = std::move(it->document);
                m_kept.erase(it);
                return document;
            }
        }
        return nullptr;
    }

    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_kept.clear();
    }

private:
    struct Kept {
        QString path;
        QByteArray fileBytes;
        std::unique_ptr<WorkbookDocument> document;
    };
    // The cache is one for the process while there can be several applications, so each operation
    // on the list holds this lock for its whole length.
    std::mutex m_mutex;
    std::vector<Kept> m_kept;
};

ClosedWorkbooks &closedWorkbooks()
{
    static ClosedWorkbooks kept;
    return kept;
}

// Ends a call with the sheet-call error. Being noreturn, it lets callers finish a branch or a
// switch case with it, without a return value or a break.
[[noreturn]] void refuse(const QString &description = QString())
{
    throw AutomationError(AutomationCode::SheetCallFailed, description);
}

// The one gate to a workbook's document. The reference holds only until the workbook is closed, so
// callers fetch it anew in each call and do not store it.
WorkbookDocument &documentOf(const OpenWorkbookPtr &workbook)
{
    if (!workbook->document)
        throw AutomationError(AutomationCode::SheetCallFailed, QStringLiteral("The workbook has been closed"));
    return *workbook->document;
}

// Turns the weak link into a strong pointer, or refuses when the application is gone. Callers that
// use something owned by the application, such as its locale, must hold the returned pointer for
// as long as they use it.
std::shared_ptr<WorkbookApplication> applicationOf(const OpenWorkbookPtr &workbook)
{
    auto application = workbook->application.lock();
    if (!application)
        refuse(QStringLiteral("The workbook server has ended"));
    return application;
}

// Lets a method read an optional argument without checking the length of the list: with two
// arguments passed, index 2 gives the missing value instead of reading past the end.
Variant argumentAt(const VariantList &arguments, int index)
{
    return index < arguments.size() ? arguments[index] : Variant::missing();
}

// The dispatch ids the spreadsheet adapters call members by.
QString workbookMemberOfDispatchId(int dispatchId)
{
    struct Member {
        int id;
        const char *name;
    };
    static const Member kMembers[] = {
        {6, "Value"},       {99, "Color"},   {117, "Delete"},  {118, "Count"},         {129, "Interior"},
        {146, "Font"},      {170, "Item"},   {235, "Select"},  {237, "AutoFit"},       {241, "Columns"},
        {246, "EntireColumn"}, {247, "EntireRow"}, {252, "Insert"}, {258, "Rows"},     {268, "Hidden"},
        {551, "Copy"},      {650, "FreezePanes"}, {657, "Split"}, {1388, "Value2"},
    };
    // An id outside the table gives an empty name. Ids 6 and 1388 differ in effect: the first
    // leads to Value and the second to Value2, which read cells through different document calls.
    for (const Member &member : kMembers) {
        if (member.id == dispatchId)
            return QString::fromLatin1(member.name);
    }
    return {};
}

// Whether an optional argument was really passed. A position left out in the middle of a call
// arrives as missing or empty and counts as not given, like one beyond the end of the list.
bool given(const VariantList &arguments, int index)
{
    return index < arguments.size() && !arguments[index].isMissing() && !arguments[index].isEmpty();
}

// ---------------------------------------------------------------- Font, Interior

class ColourObject : public AutomationObject {
public:
    // Serves both Font and Interior: isFont selects which colour is read or set, and the class
    // name appears in the error text.
    ColourObject(QString className, OpenWorkbookPtr workbook, int sheet, CellReference::Area area, bool isFont)
        : AutomationObject(std::move(className)), m_workbook(std::move(workbook)), m_sheet(sheet), m_area(area), m_isFont(isFont)
    {
    }

protected:
    QString memberOfDispatchId(int dispatchId) const override { return workbookMemberOfDispatchId(dispatchId); }
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<ColourObject> members{{"Color", &ColourObject::colour}};
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    Variant colour(const MemberCall &call)
    {
        WorkbookDocument &document = documentOf(m_workbook);
        if (call.isPut()) {
            // Read as 64 bits and checked before it is narrowed. Cast directly to quint32, -1
            // would become 4294967295 and pass as a huge colour instead of being refused.
            const qint64 colour = call.value->toInt64();
            if (colour < 0 || colour > 0xFFFFFF)
                refuse(QStringLiteral("Unable to set the Color property of the %1 class").arg(className()));
            if (m_isFont)
                document.setFontColour(m_sheet, m_area, static_cast<quint32>(colour));
            else
                document.setFillColour(m_sheet, m_area, static_cast<quint32>(colour));
            return {};
        }
        // A put colours the whole area, while a read looks at the top left cell alone, even if
        // other cells of the area differ.
        const auto colour = m_isFont ? document.fontColour(m_sheet, m_area.firstRow, m_area.firstColumn)
                                     : document.fillColour(m_sheet, m_area.firstRow, m_area.firstColumn);
        // A cell without a colour of its own reports the default: 0 (black) for a font, 0xFFFFFF
        // or 16777215 (white) for a fill.
        return Variant(static_cast<double>(colour.value_or(m_isFont ? 0 : 0xFFFFFF)));
    }

    OpenWorkbookPtr m_workbook;
    int m_sheet;
    CellReference::Area m_area;
    bool m_isFont;
};

// ---------------------------------------------------------------- Range

class RangeObject : public AutomationObject {
public:
    // What the range counts and what a single index means. B2:D5 holds 12 in Cells mode, 4 in Rows
    // mode and 3 in Columns mode; the area itself is the same in each.
    enum class Mode { Cells, Rows, Columns };

    // axis: what an EntireRow (Rows) or EntireColumn (Columns) made the range
    // stand for; it decides what a range of the whole sheet hides or deletes.
    RangeObject(OpenWorkbookPtr workbook, int sheet, CellReference::Area area, Mode mode = Mode::Cells, Mode axis = Mode::Cells)
        : AutomationObject(QStringLiteral("Range")), m_workbook(std::move(workbook)), m_sheet(sheet), m_area(area), m_mode(mode),
          m_axis(axis)
    {
    }
    const CellReference::Area &area() const { return m_area; }
    int sheetIndex() const { return m_sheet; }
    const OpenWorkbookPtr &workbook() const { return m_workbook; }

protected:
    QString memberOfDispatchId(int dispatchId) const override { return workbookMemberOfDispatchId(dispatchId); }
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override;

private:
    // Makes a new range on the same sheet. Mode and axis are not inherited: a caller that wants to
    // keep them must pass them, as lines does with the axis.
    std::shared_ptr<AutomationObject> with(const CellReference::Area &area, Mode mode = Mode::Cells, Mode axis = Mode::Cells) const
    {
        return std::make_shared<RangeObject>(m_workbook, m_sheet, area, mode, axis);
    }
    // The whole sheet is made of entire rows and of entire columns at once, so its area alone
    // settles nothing and only the mode or axis can decide. A Rows mode is enough here for a part
    // of a row too, which is why hidden and shiftRows test isEntireRows as well.
    bool standsForRows() const
    {
        return m_axis == Mode::Rows || m_mode == Mode::Rows || (m_area.isEntireRows() && !m_area.isEntireColumns());
    }
    bool standsForColumns() const
    {
        return m_axis == Mode::Columns || m_mode == Mode::Columns || (m_area.isEntireColumns() && !m_area.isEntireRows());
    }
    static const MemberTable<RangeObject> &members();
    Variant entireColumn(const MemberCall &call);
    Variant entireRow(const MemberCall &call);
    Variant lines(const MemberCall &call, Mode mode);
    Variant columns(const MemberCall &call);
    Variant rows(const MemberCall &call);
    Variant cells(const MemberCall &call);
    Variant itemMember(const MemberCall &call);
    Variant defaultMember(const MemberCall &call);
    Variant count(const MemberCall &call);
    Variant row(const MemberCall &call);
    Variant column(const MemberCall &call);
    Variant address(const MemberCall &call);
    Variant selectAs(const char *method);
    Variant select(const MemberCall &call);
    Variant activate(const MemberCall &call);
    Variant autoFit(const MemberCall &call);
    Variant columnWidth(const MemberCall &call);
    Variant rowHeight(const MemberCall &call);
    Variant wrapText(const MemberCall &call);
    Variant hidden(const MemberCall &call);
    Variant shiftRows(const MemberCall &call, bool insert);
    Variant deleteRows(const MemberCall &call);
    Variant insertRows(const MemberCall &call);
    Variant values(const MemberCall &call, bool asValue);
    Variant value(const MemberCall &call);
    Variant value2(const MemberCall &call);
    Variant text(const MemberCall &call);
    Variant formula(const MemberCall &call);
    Variant numberFormat(const MemberCall &call);
    Variant copy(const MemberCall &call);
    Variant font(const MemberCall &call);
    Variant interior(const MemberCall &call);

    Variant item(const VariantList &arguments) const;
    Variant read(bool asValue) const;
    void write(const Variant &value);
    QString copyText() const;
    void requireActiveSheet(const char *method) const;

    OpenWorkbookPtr m_workbook;
    int m_sheet;
    // Rows and columns count from 1 and both ends are included. The area is fixed when the range
    // is made; later calls build new ranges instead of changing it.
    CellReference::Area m_area;
    Mode m_mode;
    Mode m_axis;
};

// A reference argument: "A1", "A1:B2", "A:A", "3:5", or a Range of the same sheet.
CellReference::Area areaArgument(const Variant &argument, int sheet)
{
    if (argument.isObject()) {
        // The cast gives null for an object of another class, which is refused like a range with a
        // different sheet index.
        auto range = std::dynamic_pointer_cast<RangeObject>(argument.toObject());
        if (!range || range->sheetIndex() != sheet)
            refuse();
        return range->area();
    }
    // Numbers are refused here, not turned into text: a number picks a cell through Cells or Item,
    // never through a reference argument.
    if (argument.kind() != Variant::Kind::String)
        refuse();
    const auto area = CellReference::parseArea(argument.toText());
    if (!area)
        refuse(); // "OLE error 800A03EC": the text names no cell
    return *area;
}

// With two references the result is the smallest block that covers both, in whichever order and
// corners they come: "B5" and "D2" give rows 2 to 5 and columns 2 to 4, which is B2:D5.
CellReference::Area rangeArguments(const VariantList &arguments, int sheet)
{
    if (!given(arguments, 0))
        throw AutomationError(AutomationCode::ParamNotFound);
    CellReference::Area area = areaArgument(arguments[0], sheet);
    if (given(arguments, 1)) {
        const CellReference::Area second = areaArgument(arguments[1], sheet);
        area.firstRow = std::min(area.firstRow, second.firstRow);
        area.firstColumn = std::min(area.firstColumn, second.firstColumn);
        area.lastRow = std::max(area.lastRow, second.lastRow);
        area.lastColumn = std::max(area.lastColumn, second.lastColumn);
    }
    return area;
}

// Select and Activate work on the active sheet alone, so a client has to activate the worksheet
// first. The method name is needed only for the error text.
void RangeObject::requireActiveSheet(const char *method) const
{
    if (documentOf(m_workbook).activeSheet() != m_sheet)
        refuse(QStringLiteral("%1 method of Range class failed").arg(QString::fromLatin1(method)));
}

// Finds a cell, row or column by indexes that count from 1 at the range's top left. The indexes
// may point beyond the range itself: item (5, 1) of A1:B2 is A5. Only the limits of the sheet are
// enforced.
Variant RangeObject::item(const VariantList &arguments) const
{
    if (!given(arguments, 0))
        throw AutomationError(AutomationCode::ParamNotFound);
    int rowOffset = 0;
    int columnOffset = 0;
    if (given(arguments, 1)) {
        rowOffset = arguments[0].toInt() - 1;
        columnOffset = arguments[1].toInt() - 1;
    } else if (m_mode == Mode::Columns) {
        columnOffset = arguments[0].toInt() - 1;
    } else if (m_mode == Mode::Rows) {
        rowOffset = arguments[0].toInt() - 1;
    } else { // a single index runs along the rows of the range
        // In B2:D5, which is three columns wide, index 5 becomes 4, giving row offset 4 / 3 = 1
        // and column offset 4 % 3 = 1, so the cell is C3.
        const int index = arguments[0].toInt() - 1;
        rowOffset = index / m_area.columnCount();
        columnOffset = index % m_area.columnCount();
    }
    const int row = m_area.firstRow + rowOffset;
    const int column = m_area.firstColumn + columnOffset;
    if (row < 1 || row > CellReference::kMaxRows || column < 1 || column > CellReference::kMaxColumns)
        refuse();
    CellReference::Area area{row, column, row, column};
    // A single index in Rows or Columns mode picks a whole line of the range, not one cell, so the
    // other direction gets its full extent back: row 2 of B2:D5 is B3:D3.
    if (m_mode == Mode::Columns && !given(arguments, 1)) {
        area.firstRow = m_area.firstRow;
        area.lastRow = m_area.lastRow;
    } else if (m_mode == Mode::Rows && !given(arguments, 1)) {
        area.firstColumn = m_area.firstColumn;
        area.lastColumn = m_area.lastColumn;
    }
    // A line picked by one index keeps its mode, so that its Count, AutoFit or Hidden still treat
    // it as a row or column. A cell picked by two indexes is a plain range.
    return with(area, m_mode == Mode::Cells || given(arguments, 1) ? Mode::Cells : m_mode);
}

// One cell gives its bare value, a larger area a block with the same number of rows and columns.
// asValue selects between the document's value and value2 forms, and both paths below must honour
// it.
Variant RangeObject::read(bool asValue) const
{
    const WorkbookDocument &document = documentOf(m_workbook);
    auto cellValue = [&](int row, int column) {
        return asValue ? document.value(m_sheet, row, column) : document.value2(m_sheet, row, column);
    };
    if (m_area.rowCount() == 1 && m_area.columnCount() == 1)
        return cellValue(m_area.firstRow, m_area.firstColumn);
    // The cast comes before the multiplication: the cell count of a large area does not fit an
    // int, and an overflowed product could slip under the limit.
    if (static_cast<qint64>(m_area.rowCount()) * m_area.columnCount() > kMaxCellsInOneCall)
        throw AutomationError(0x8007000E, QStringLiteral("Not enough memory"));
    // Only the cells the sheet holds have values: its rows in the area are
    // walked once, in order, and the rest of the block stays empty.
    VariantArray block(m_area.rowCount(), m_area.columnCount());
    const auto &rows = document.sheet(m_sheet).rows;
    // The binary search relies on the sheet's rows being sorted by index. Rows without cells may
    // be absent, so it finds the first one at or after the area's start: with rows 1, 4 and 9 held
    // and an area from row 3, the walk begins at 4.
    auto row = std::lower_bound(rows.begin(), rows.end(), m_area.firstRow, [](const SheetRow &r, int index) { return r.index < index; });
    for (; row != rows.end() && row->index <= m_area.lastRow; ++row) {
        auto cell = firstCellFrom(row->cells, m_area.firstColumn);
        // Stops at the first cell past the area, which is right only while the cells of a row stay
        // in ascending column order.
        for (; cell != row->cells.end() && cell->column <= m_area.lastColumn; ++cell) {
            // Block positions count from 1: for an area starting at B4, cell C5 goes to row 5 - 4
            // + 1 = 2 and column 3 - 2 + 1 = 2.
            block.set(row->index - m_area.firstRow + 1, cell->column - m_area.firstColumn + 1,
                      asValue ? document.valueOf(*cell) : document.value2Of(*cell));
        }
    }
    return Variant(std::move(block));
}

// Fills the area with one value or with an array. The size limit and the check on array formulas
// come before the first setValue, so that the sheet is not half written when they refuse.
void RangeObject::write(const Variant &value)
{
    WorkbookDocument &document = documentOf(m_workbook);
    // Held for the whole loop: typingLocale can return a pointer to a member of the application,
    // which must not be destroyed while cells are being set.
    const auto application = applicationOf(m_workbook);
    const qint64 cells = static_cast<qint64>(m_area.rowCount()) * m_area.columnCount();
    if (cells > kMaxCellsInOneCall)
        throw AutomationError(0x8007000E, QStringLiteral("Not enough memory"));
    document.checkArraysWholeIn(m_sheet, m_area);
    if (!value.isArray()) {
        for (int row = m_area.firstRow; row <= m_area.lastRow; ++row) {
            for (int column = m_area.firstColumn; column <= m_area.lastColumn; ++column)
                document.setValue(m_sheet, row, column, value, application->typingLocale());
        }
        return;
    }
    // An array fills the range from its top left; cells beyond the array get #N/A.
    const VariantArray &block = value.array();
    const Variant notAvailable = Variant::error(0x800A07FA);
    for (int row = m_area.firstRow; row <= m_area.lastRow; ++row) {
        const int i = row - m_area.firstRow + 1;
        for (int column = m_area.firstColumn; column <= m_area.lastColumn; ++column) {
            const int j = column - m_area.firstColumn + 1;
            // A single column (or row) of values repeats across a wider range.
            const int sourceColumn = block.columnCount() == 1 ? 1 : j;
            // A 1 by 1 array therefore fills the whole range. A 1 by 2 array written to three rows
            // and three columns repeats its two values in each row, and the third column gets the
            // error value.
            const int sourceRow = block.rowCount() == 1 ? 1 : i;
            // Checked after the repetition rule, so a dimension of size 1 always counts as inside;
            // only a larger array that is still too small leaves cells outside.
            const bool inside = sourceRow <= block.rowCount() && sourceColumn <= block.columnCount();
            document.setValue(m_sheet, row, column, inside ? block.at(sourceRow, sourceColumn) : notAvailable, application->typingLocale());
        }
    }
}

// The block as text: cells separated by tabs, each row ended by a carriage
// return and line feed; a cell of several lines is quoted.  Each cell shows
// as the user sees it, under the regional settings.
QString RangeObject::copyText() const
{
    const WorkbookDocument &document = documentOf(m_workbook);
    // May follow the user's regional settings or the fixed form, as the application decides; the
    // same signs are used for the whole text so that its cells agree.
    const NumberFormat::DisplaySigns *signs = applicationOf(m_workbook)->textSigns();
    QString text;
    const CellReference::Area used = document.usedRange(m_sheet);
    for (int row = m_area.firstRow; row <= m_area.lastRow; ++row) {
        for (int column = m_area.firstColumn; column <= m_area.lastColumn; ++column) {
            if (column > m_area.firstColumn)
                text += u'\t';
            // Skips the cell's text but not the tab already added, so each line keeps its number
            // of columns. Copying B1:D1 with text x in B1 alone gives x, two tabs and the line
            // end.
            if (row > used.lastRow || column > used.lastColumn)
                continue;
            QString cell = document.displayedTextIn(m_sheet, row, column, signs);
            // Quotes inside the cell are doubled before the whole is wrapped, so a"b becomes
            // "a""b" and a program that pastes the text can tell inner quotes from the closing
            // one. Tabs and line feeds need the wrapping because they would otherwise start a new
            // cell or row.
            if (cell.contains(u'\n') || cell.contains(u'\t') || cell.contains(u'"'))
                cell = u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
            text += cell;
        }
        // Added after the last row too, so the text of a single cell also ends with a line end.
        text += QStringLiteral("\r\n");
    }
    return text;
}

// Built once on the first call and shared by all ranges. A new member needs both a method and an
// entry here; numeric callers also need its id in workbookMemberOfDispatchId.
const MemberTable<RangeObject> &RangeObject::members()
{
    static const MemberTable<RangeObject> table{
        {"EntireColumn", &RangeObject::entireColumn},
        {"EntireRow", &RangeObject::entireRow},
        {"Columns", &RangeObject::columns},
        {"Rows", &RangeObject::rows},
        {"Cells", &RangeObject::cells},
        {"Item", &RangeObject::itemMember},
        {"_default", &RangeObject::defaultMember},
        {"Count", &RangeObject::count},
        {"Row", &RangeObject::row},
        {"Column", &RangeObject::column},
        {"Address", &RangeObject::address},
        {"Select", &RangeObject::select},
        {"Activate", &RangeObject::activate},
        {"AutoFit", &RangeObject::autoFit},
        {"ColumnWidth", &RangeObject::columnWidth},
        {"RowHeight", &RangeObject::rowHeight},
        {"WrapText", &RangeObject::wrapText},
        {"Hidden", &RangeObject::hidden},
        {"Delete", &RangeObject::deleteRows},
        {"Insert", &RangeObject::insertRows},
        {"Value", &RangeObject::value},
        {"Value2", &RangeObject::value2},
        {"Text", &RangeObject::text},
        {"Formula", &RangeObject::formula},
        {"NumberFormat", &RangeObject::numberFormat},
        {"Copy", &RangeObject::copy},
        {"Font", &RangeObject::font},
        {"Interior", &RangeObject::interior},
    };
    return table;
}

Variant RangeObject::invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value)
{
    documentOf(m_workbook); // a closed workbook's ranges answer nothing
    return members().invoke(*this, kind, member, arguments, value);
}

// B2:D5 becomes columns B to D over all rows. The mode stays Cells, so Count gives the number of
// cells, and the axis records that columns are meant even when the area covers the whole sheet.
Variant RangeObject::entireColumn(const MemberCall &)
{
    return with({1, m_area.firstColumn, CellReference::kMaxRows, m_area.lastColumn}, Mode::Cells, Mode::Columns);
}

// The counterpart of entireColumn: the rows are kept and widened to all columns, with the axis set
// to Rows so that Hidden, Insert and Delete know what is meant.
Variant RangeObject::entireRow(const MemberCall &)
{
    return with({m_area.firstRow, 1, m_area.lastRow, CellReference::kMaxColumns}, Mode::Cells, Mode::Rows);
}

// Shared by Rows and Columns: the same area under another mode. The axis is passed on, so a range
// from EntireRow still stands for rows. With an argument the new range resolves the index itself,
// since the mode decides how item reads it.
Variant RangeObject::lines(const MemberCall &call, Mode mode)
{
    const auto range = with(m_area, mode, m_axis);
    return given(call.arguments, 0) ? std::static_pointer_cast<RangeObject>(range)->item(call.arguments) : Variant(range);
}

Variant RangeObject::columns(const MemberCall &call)
{
    return lines(call, Mode::Columns);
}

Variant RangeObject::rows(const MemberCall &call)
{
    return lines(call, Mode::Rows);
}

// Drops the mode on purpose of the lookup: Cells with one index counts single cells along the
// rows, even when it is called on a range made by Rows or Columns.
Variant RangeObject::cells(const MemberCall &call)
{
    return given(call.arguments, 0) ? std::static_pointer_cast<RangeObject>(with(m_area))->item(call.arguments) : Variant(with(m_area));
}

Variant RangeObject::itemMember(const MemberCall &call)
{
    return item(call.arguments);
}

// With an argument this works as Item. Without one it reads and writes like Value, not Value2.
Variant RangeObject::defaultMember(const MemberCall &call)
{
    if (given(call.arguments, 0))
        return item(call.arguments);
    // without arguments a range's default member is its value
    if (call.isPut()) {
        write(*call.value);
        return {};
    }
    return read(true);
}

Variant RangeObject::count(const MemberCall &)
{
    // Calculated as a double because the product can exceed an int: a sheet of 1,048,576 rows by
    // 16,384 columns has 17,179,869,184 cells. Counts up to 2147483647 are returned as an int,
    // larger ones as a double.
    const double cellCount = m_mode == Mode::Rows ? m_area.rowCount()
                             : m_mode == Mode::Columns ? m_area.columnCount()
                                                       : static_cast<double>(m_area.rowCount()) * m_area.columnCount();
    return cellCount <= 2147483647.0 ? Variant(static_cast<int>(cellCount)) : Variant(cellCount);
}

Variant RangeObject::row(const MemberCall &)
{
    return Variant(m_area.firstRow);
}

Variant RangeObject::column(const MemberCall &)
{
    return Variant(m_area.firstColumn);
}

// Turns the relative name into the absolute form by putting a dollar sign before each part: B2:D5
// becomes $B$2:$D$5.
Variant RangeObject::address(const MemberCall &)
{
    QString address = CellReference::areaName(m_area);
    QString absolute;
    for (int i = 0; i < address.size(); ++i) {
        // A part starts at the beginning, after a colon, or where letters change to digits. In
        // AB12 the signs go before A and before 1, not before B or 2. The test for position 0 must
        // come first, as the others look at the preceding character.
        const bool startsPart = i == 0 || address[i - 1] == u':' || (address[i].isDigit() && !address[i - 1].isDigit());
        if (startsPart)
            absolute += u'$';
        absolute += address[i];
    }
    return absolute;
}

// Both Select and Activate select the full area; the name differs only in the error given when the
// sheet is not the active one.
Variant RangeObject::selectAs(const char *method)
{
    requireActiveSheet(method);
    documentOf(m_workbook).select(m_sheet, m_area);
    return true;
}

Variant RangeObject::select(const MemberCall &)
{
    return selectAs("Select");
}

Variant RangeObject::activate(const MemberCall &)
{
    return selectAs("Activate");
}

// Needs to know whether rows or columns are meant. B2:D5 alone is refused, its Rows fit rows 2 to
// 5 and its Columns fit columns B to D. A range that stands for both, such as the Columns of an
// EntireRow, is fitted by columns.
Variant RangeObject::autoFit(const MemberCall &)
{
    if (standsForRows() && !standsForColumns()) {
        documentOf(m_workbook).autoFitRows(m_sheet, m_area.firstRow, m_area.lastRow);
        return true;
    }
    if (!standsForColumns())
        refuse(QStringLiteral("AutoFit method of Range class failed"));
    documentOf(m_workbook).autoFitColumns(m_sheet, m_area.firstColumn, m_area.lastColumn);
    return true;
}

// The width of the range's columns in characters of the default font: Null
// when they differ.
Variant RangeObject::columnWidth(const MemberCall &call)
{
    WorkbookDocument &document = documentOf(m_workbook);
    if (call.isPut()) {
        document.setColumnWidth(m_sheet, m_area.firstColumn, m_area.lastColumn, call.value->toDouble());
        return {};
    }
    // The first column sets the measure and the loop stops at the first one that differs. The
    // comparison is exact, so even a tiny difference in width gives Null.
    const double first = document.columnWidth(m_sheet, m_area.firstColumn);
    for (int c = m_area.firstColumn + 1; c <= m_area.lastColumn; ++c) {
        if (document.columnWidth(m_sheet, c) != first)
            return Variant::null();
    }
    return first;
}

// The height of the range's rows in points: Null when they differ.  Read
// only: the rows take the heights their texts need (AutoFit).
Variant RangeObject::rowHeight(const MemberCall &call)
{
    if (call.isPut())
        refuse(QStringLiteral("Unable to set the RowHeight property of the Range class"));
    const WorkbookDocument &document = documentOf(m_workbook);
    // A range of entire columns asks for the height of each row of the sheet in turn until one
    // differs.
    const double first = document.rowHeight(m_sheet, m_area.firstRow);
    for (int r = m_area.firstRow + 1; r <= m_area.lastRow; ++r) {
        if (document.rowHeight(m_sheet, r) != first)
            return Variant::null();
    }
    return first;
}

// Read from the range's first cell.
Variant RangeObject::wrapText(const MemberCall &call)
{
    WorkbookDocument &document = documentOf(m_workbook);
    if (call.isPut()) {
        document.setWrapText(m_sheet, m_area, call.value->toBool());
        return {};
    }
    return document.wrapsText(m_sheet, m_area.firstRow, m_area.firstColumn);
}

Variant RangeObject::hidden(const MemberCall &call)
{
    WorkbookDocument &document = documentOf(m_workbook);
    // Both conditions are needed: the area must span complete rows, and the range must be meant as
    // rows. The whole sheet without a mode or axis meets neither test and is refused, while its
    // EntireRow is accepted.
    const bool wholeRows = m_area.isEntireRows() && standsForRows();
    // Rows win when both readings are possible, so at most one of the two flags is set and the
    // else branches below can rely on it.
    const bool wholeColumns = m_area.isEntireColumns() && standsForColumns() && !wholeRows;
    if (!wholeRows && !wholeColumns)
        refuse(QStringLiteral("Unable to set the Hidden property of the Range class"));
    if (call.isPut()) {
        if (wholeColumns)
            document.setColumnsHidden(m_sheet, m_area.firstColumn, m_area.lastColumn, call.value->toBool());
        else
            document.setRowsHidden(m_sheet, m_area.firstRow, m_area.lastRow, call.value->toBool());
        return {};
    }
    // Reports the first row or column alone; the others in the range may differ.
    return wholeColumns ? document.isColumnHidden(m_sheet, m_area.firstColumn) : document.isRowHidden(m_sheet, m_area.firstRow);
}

// Inserts or deletes as many rows as the range spans, starting at its first: for 3:5 that is three
// rows from row 3. Cell blocks are refused because shifting part of a row is not supported.
Variant RangeObject::shiftRows(const MemberCall &call, bool insert)
{
    WorkbookDocument &document = documentOf(m_workbook);
    if (!m_area.isEntireRows() || !standsForRows())
        refuse(QStringLiteral("The workbook server inserts and deletes whole rows only"));
    const Variant shift = argumentAt(call.arguments, 0);
    const int expected = insert ? -4121 : -4162; // shift down / shift up
    // The direction may be left out. If given, it must be the one that whole rows imply, so a
    // request to shift cells sideways is refused instead of being carried out differently.
    if (given(call.arguments, 0) && shift.toInt() != expected)
        refuse(QStringLiteral("The workbook server inserts and deletes whole rows only"));
    if (insert)
        document.insertRows(m_sheet, m_area.firstRow, m_area.rowCount());
    else
        document.deleteRows(m_sheet, m_area.firstRow, m_area.rowCount());
    return true;
}

Variant RangeObject::deleteRows(const MemberCall &call)
{
    return shiftRows(call, false);
}

Variant RangeObject::insertRows(const MemberCall &call)
{
    return shiftRows(call, true);
}

// The common body of Value and Value2. asValue affects reading alone; both write in the same way,
// through write.
Variant RangeObject::values(const MemberCall &call, bool asValue)
{
    if (given(call.arguments, 0) && call.arguments[0].toInt() != 10)
        refuse(QStringLiteral("The workbook server gives values only in their default form"));
    if (call.isPut()) {
        write(*call.value);
        return {};
    }
    return read(asValue);
}

Variant RangeObject::value(const MemberCall &call)
{
    return values(call, true);
}

Variant RangeObject::value2(const MemberCall &call)
{
    return values(call, false);
}

// The cell's text as the user sees it, under the regional settings (or in
// the fixed form while the application asks for it).
Variant RangeObject::text(const MemberCall &)
{
    const WorkbookDocument &document = documentOf(m_workbook);
    const NumberFormat::DisplaySigns *signs = applicationOf(m_workbook)->textSigns();
    const QString first = document.displayedTextIn(m_sheet, m_area.firstRow, m_area.firstColumn, signs);
    if (static_cast<qint64>(m_area.rowCount()) * m_area.columnCount() > 1) {
        const CellReference::Area used = document.usedRange(m_sheet);
        // Cells beyond the used area are not compared, which keeps a range of entire columns
        // quick. The inner max keeps the bound from falling before the range: A5:A10 with data
        // down to row 3 gives min(10, max(3, 5)) = 5, so one row is looked at.
        for (int r = m_area.firstRow; r <= std::min(m_area.lastRow, std::max(used.lastRow, m_area.firstRow)); ++r) {
            for (int c = m_area.firstColumn; c <= std::min(m_area.lastColumn, std::max(used.lastColumn, m_area.firstColumn)); ++c) {
                if (document.displayedTextIn(m_sheet, r, c, signs) != first)
                    return Variant::null();
            }
        }
    }
    return first;
}

// Describes the first cell. The document stores a formula without its leading equals sign, so it
// is put back here. A cell without a formula gives its value2 as text, and an empty or absent one
// gives an empty string, not an empty variant.
Variant RangeObject::formula(const MemberCall &)
{
    const WorkbookDocument &document = documentOf(m_workbook);
    const Cell *cell = document.cell(m_sheet, m_area.firstRow, m_area.firstColumn);
    // The cell pointer is null where the sheet holds nothing, and the formula is reached through
    // extra only once hasFormula has confirmed it.
    if (cell && cell->hasFormula())
        return QStringLiteral("=") + cell->extra->formula;
    return document.value2(m_sheet, m_area.firstRow, m_area.firstColumn).isEmpty()
               ? Variant(QString())
               : Variant(document.value2(m_sheet, m_area.firstRow, m_area.firstColumn).toText());
}

Variant RangeObject::numberFormat(const MemberCall &)
{
    return documentOf(m_workbook).numberFormatOf(m_sheet, m_area.firstRow, m_area.firstColumn);
}

Variant RangeObject::copy(const MemberCall &call)
{
    // A destination range is refused before the clipboard is touched, so the user's clipboard is
    // not overwritten by a copy that was meant for cells.
    if (given(call.arguments, 0))
        refuse(QStringLiteral("The workbook server copies to the clipboard only"));
    Clipboard::setText(copyText());
    return true;
}

Variant RangeObject::font(const MemberCall &)
{
    return std::shared_ptr<AutomationObject>(std::make_shared<ColourObject>(QStringLiteral("Font"), m_workbook, m_sheet, m_area, true));
}

Variant RangeObject::interior(const MemberCall &)
{
    return std::shared_ptr<AutomationObject>(std::make_shared<ColourObject>(QStringLiteral("Interior"), m_workbook, m_sheet, m_area, false));
}

// ---------------------------------------------------------------- Worksheet

class WorksheetObject : public AutomationObject {
public:
    // The sheet number counts from 0 over the document's sheets of every kind, and it is fixed
    // here: activating another sheet later does not change which one this object answers for.
    WorksheetObject(OpenWorkbookPtr workbook, int sheet)
        : AutomationObject(QStringLiteral("Worksheet")), m_workbook(std::move(workbook)), m_sheet(sheet)
    {
    }

protected:
    QString memberOfDispatchId(int dispatchId) const override { return workbookMemberOfDispatchId(dispatchId); }
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<WorksheetObject> members{
            {"Activate", &WorksheetObject::activate},
            {"Select", &WorksheetObject::activate},
            {"Name", &WorksheetObject::name},
            {"Index", &WorksheetObject::index},
            {"AutoFilterMode", &WorksheetObject::autoFilterMode},
            {"UsedRange", &WorksheetObject::usedRange},
            {"Range", &WorksheetObject::range},
            {"Cells", &WorksheetObject::cells},
            {"Rows", &WorksheetObject::rows},
            {"Columns", &WorksheetObject::columns},
            {"FitPrintToPaper", &WorksheetObject::fitPrintToPaper},
        };
        documentOf(m_workbook); // a closed workbook's sheets answer nothing
        return members.invoke(*this, kind, member, arguments, value);
    }
    friend class WorksheetsObject;

private:
    std::shared_ptr<AutomationObject> rangeOf(const CellReference::Area &area, RangeObject::Mode mode = RangeObject::Mode::Cells) const
    {
        return std::make_shared<RangeObject>(m_workbook, m_sheet, area, mode);
    }
    static CellReference::Area wholeSheet() { return {1, 1, CellReference::kMaxRows, CellReference::kMaxColumns}; }

    Variant activate(const MemberCall &)
    {
        // After this, Select on the sheet's ranges is accepted, as requireActiveSheet compares
        // with the number set here. The workbook is made active too, so that the application's own
        // Range and Cells lead to this sheet.
        documentOf(m_workbook).setActiveSheet(m_sheet);
        if (auto application = m_workbook->application.lock())
            application->activate(m_workbook);
        return {};
    }

    Variant name(const MemberCall &call)
    {
        // Renaming would have to rewrite every reference to the sheet; the program never renames.
        if (call.isPut())
            refuse(QStringLiteral("The workbook server does not rename worksheets"));
        return documentOf(m_workbook).sheet(m_sheet).name;
    }

    // Counts from 1 over sheets of every kind, so it can differ from the position in Worksheets:
    // after a worksheet and a sheet of another kind, the second worksheet has index 3.
    Variant index(const MemberCall &) { return m_sheet + 1; }

    Variant autoFilterMode(const MemberCall &call)
    {
        WorkbookDocument &document = documentOf(m_workbook);
        if (call.isPut()) {
            // Filters can be switched off but not on: False removes the filter and True is
            // refused.
            if (call.value->toBool())
                refuse(QStringLiteral("Unable to set the AutoFilterMode property of the Worksheet class"));
            document.removeAutoFilter(m_sheet);
            return {};
        }
        return document.hasAutoFilter(m_sheet);
    }

    Variant usedRange(const MemberCall &)
    {
        const CellReference::Area used = documentOf(m_workbook).usedRange(m_sheet);
        // A last row of 0 marks a sheet without content, since real rows start at 1; a default
        // area then stands in for the used one.
        return rangeOf(used.lastRow ? used : CellReference::Area{});
    }

    Variant range(const MemberCall &call) { return rangeOf(rangeArguments(call.arguments, m_sheet)); }

    // Leaves the index to the range's own Item, so that its mode applies: Rows with 3 gives all of
    // row 3, while Cells with 2 and 3 gives the cell C2.
    Variant itemOf(const std::shared_ptr<AutomationObject> &all, const MemberCall &call)
    {
        return given(call.arguments, 0) ? all->get(QStringLiteral("Item"), call.arguments) : Variant(all);
    }

    // FitPrintToPaper(SmallestPoints): the server's own (see
    // WorkbookDocument::fitPrintToPaper); True where it changed how the sheet prints.
    Variant fitPrintToPaper(const MemberCall &call)
    {
        // The kind is tested before the conversion, and a size of zero or less is refused because
        // it cannot serve as the smallest print size.
        if (!given(call.arguments, 0) || !call.arguments[0].isNumeric() || call.arguments[0].toDouble() <= 0)
            refuse(QStringLiteral("Unable to fit the worksheet's printing to its paper"));
        return documentOf(m_workbook).fitPrintToPaper(m_sheet, call.arguments[0].toDouble()).changed;
    }

    Variant cells(const MemberCall &call) { return itemOf(rangeOf(wholeSheet()), call); }
    Variant rows(const MemberCall &call) { return itemOf(rangeOf(wholeSheet(), RangeObject::Mode::Rows), call); }
    Variant columns(const MemberCall &call) { return itemOf(rangeOf(wholeSheet(), RangeObject::Mode::Columns), call); }

    OpenWorkbookPtr m_workbook;
    int m_sheet;
};

class WorksheetsObject : public AutomationObject {
public:
    explicit WorksheetsObject(OpenWorkbookPtr workbook)
        : AutomationObject(QStringLiteral("Worksheets")), m_workbook(std::move(workbook))
    {
    }

    // Finds a worksheet by name or by position from 1. Positions run over worksheetIndexes, which
    // maps them to sheet numbers: with worksheets at 0 and 2, position 2 gives sheet 2. A key of
    // another kind ends as a bad index.
    Variant itemOf(const Variant &key)
    {
        const WorkbookDocument &document = documentOf(m_workbook);
        const std::vector<int> worksheets = document.worksheetIndexes();
        int sheet = -1;
        if (key.kind() == Variant::Kind::String) {
            sheet = document.sheetIndexByName(key.toText());
            // A sheet of another kind must not be reachable by name either, as a position cannot
            // reach it and the objects made here assume a worksheet.
            if (sheet >= 0 && !document.sheet(sheet).isWorksheet)
                sheet = -1;
        } else if (key.isNumeric()) {
            const int index = key.toInt();
            if (index >= 1 && index <= static_cast<int>(worksheets.size()))
                sheet = worksheets[static_cast<std::size_t>(index - 1)];
        }
        if (sheet < 0)
            throw AutomationError(AutomationCode::BadIndex);
        return std::shared_ptr<AutomationObject>(std::make_shared<WorksheetObject>(m_workbook, sheet));
    }

protected:
    QString memberOfDispatchId(int dispatchId) const override { return workbookMemberOfDispatchId(dispatchId); }
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<WorksheetsObject> members{
            {"Count", &WorksheetsObject::count},
            {"Item", &WorksheetsObject::item},
            {"_default", &WorksheetsObject::item},
        };
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    // Counts worksheets alone, so that each position from 1 up to this number is valid in itemOf.
    Variant count(const MemberCall &) { return static_cast<int>(documentOf(m_workbook).worksheetIndexes().size()); }

    Variant item(const MemberCall &call)
    {
        if (!given(call.arguments, 0))
            throw AutomationError(AutomationCode::ParamNotFound);
        return itemOf(call.arguments[0]);
    }

    OpenWorkbookPtr m_workbook;
};

// ---------------------------------------------------------------- Window

class WindowObject : public AutomationObject {
public:
    // Remembers the workbook but no sheet: both members act on the sheet that is active at the
    // time of the call, not when the window object was obtained.
    explicit WindowObject(OpenWorkbookPtr workbook) : AutomationObject(QStringLiteral("Window")), m_workbook(std::move(workbook)) {}

protected:
    QString memberOfDispatchId(int dispatchId) const override { return workbookMemberOfDispatchId(dispatchId); }
    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<WindowObject> members{
            {"FreezePanes", &WindowObject::freezePanes},
            {"Split", &WindowObject::split},
        };
        documentOf(m_workbook); // a closed workbook's window answers nothing
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    Variant freezePanes(const MemberCall &call)
    {
        WorkbookDocument &document = documentOf(m_workbook);
        const int sheet = document.activeSheet();
        if (call.isPut()) {
            if (call.value->toBool())
                refuse(QStringLiteral("The workbook server does not freeze panes"));
            // Unfreezing must not remove a split that is not frozen, so the state is checked
            // first. Setting Split to False below makes no such difference and removes either
            // kind.
            if (document.hasFrozenPanes(sheet))
                document.removeSplit(sheet);
            return {};
        }
        return document.hasFrozenPanes(sheet);
    }

    Variant split(const MemberCall &call)
    {
        WorkbookDocument &document = documentOf(m_workbook);
        const int sheet = document.activeSheet();
        if (call.isPut()) {
            if (call.value->toBool())
                refuse(QStringLiteral("The workbook server does not split windows"));
            document.removeSplit(sheet);
            return {};
        }
        return document.hasSplit(sheet);
    }

    OpenWorkbookPtr m_workbook;
};

// ---------------------------------------------------------------- files

// The save format a SaveAs asks for: by FileFormat, else by the extension.
WorkbookDocument::SaveFormat saveFormat(const QString &path, const Variant &fileFormat)
{
    const QString notWritten = QStringLiteral("The workbook server cannot write the %1 format; save the workbook as an .xlsx workbook");
    // Lower case, so that a name ending in .XLS is recognised as well.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Without a format the extension decides: .xlsm gives a macro workbook, .xls and .xlsb are
    // refused, and anything else, even no extension, gives a plain workbook.
    if (fileFormat.isMissing() || fileFormat.isEmpty()) {
        if (suffix == u"xls")
            refuse(notWritten.arg(QStringLiteral("Excel 97-2003 (.xls)")));
        if (suffix == u"xlsb")
            refuse(notWritten.arg(QStringLiteral("binary (.xlsb)")));
        return suffix == u"xlsm" ? WorkbookDocument::SaveFormat::MacroWorkbook : WorkbookDocument::SaveFormat::Workbook;
    }
    // A given format takes precedence and the extension is not looked at: 51 with a name ending in
    // .xlsm still writes a plain workbook. The refusing cases need no break because refuse does
    // not return.
    switch (fileFormat.toInt()) {
    case 51:
        return WorkbookDocument::SaveFormat::Workbook;
    case 52:
        return WorkbookDocument::SaveFormat::MacroWorkbook;
    case 56:
        refuse(notWritten.arg(QStringLiteral("Excel 97-2003 (.xls)")));
    case 50:
        refuse(notWritten.arg(QStringLiteral("binary (.xlsb)")));
    default:
        refuse(notWritten.arg(QStringLiteral("requested (%1)").arg(fileFormat.toInt())));
    }
}

// Returns a descriptor that carries a shared lock, or -1 when the file cannot be opened or is
// locked exclusively elsewhere. Neither is an error to the callers, which go on without a lock.
// Several readers can hold the shared lock at once, and it lasts as long as the descriptor stays
// open, so the caller must keep it and close it.
int lockFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Without waiting: what the path names may have become a named pipe
    // since it was checked.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor >= 0 && ::flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1; // someone holds it exclusively: opened without our lock
    }
    return descriptor;
}

bool isEncryptedPackage(const QByteArray &bytes)
{
    // The stream name as it stands in the file, in UTF-16 with the low byte first: 16 letters make
    // 32 bytes. The length is passed explicitly because the text contains zero bytes, and without
    // it the array would end after the first letter.
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return bytes.contains(name);
}

} // namespace

// ---------------------------------------------------------------- Workbook

class WorkbookObject : public AutomationObject {
public:
    explicit WorkbookObject(OpenWorkbookPtr workbook) : AutomationObject(QStringLiteral("Workbook")), m_workbook(std::move(workbook)) {}

protected:
    // Positions count from 0: index 2 is where saveAs reads the password. The comparison expects
    // the member name in lower case.
    QList<int> secretArguments(const QString &member) const override
    {
        return member == u"saveas" ? QList<int>{2, 3} : QList<int>{};
    }

    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<WorkbookObject> members{
            {"Close", &WorkbookObject::closeMember},
            {"Activate", &WorkbookObject::activate},
            {"Worksheets", &WorkbookObject::worksheets},
            {"Sheets", &WorkbookObject::worksheets},
            {"ActiveSheet", &WorkbookObject::activeSheet},
            {"Name", &WorkbookObject::name},
            {"FullName", &WorkbookObject::fullName},
            {"Path", &WorkbookObject::path},
            {"ReadOnly", &WorkbookObject::readOnly},
            {"Save", &WorkbookObject::save},
            {"SaveAs", &WorkbookObject::saveAs},
        };
        // A closed workbook can still be asked to close (and says why it cannot); nothing else.
        if (members.find(member) != &WorkbookObject::closeMember) {
            // Called for their refusals alone: a missing document or an ended server stops the
            // call before a method runs, so methods such as name and path can use the record
            // directly.
            documentOf(m_workbook);
            applicationOf(m_workbook);
        }
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    Variant closeMember(const MemberCall &call)
    {
        close(call.arguments);
        return {};
    }

    Variant activate(const MemberCall &)
    {
        applicationOf(m_workbook)->activate(m_workbook);
        return {};
    }

    // Also registered as Sheets, so that name lists worksheets alone too and leaves out sheets of
    // other kinds.
    Variant worksheets(const MemberCall &call)
    {
        auto sheets = std::make_shared<WorksheetsObject>(m_workbook);
        return given(call.arguments, 0) ? sheets->itemOf(call.arguments[0]) : Variant(std::shared_ptr<AutomationObject>(sheets));
    }

    Variant activeSheet(const MemberCall &)
    {
        return std::shared_ptr<AutomationObject>(std::make_shared<WorksheetObject>(m_workbook, documentOf(m_workbook).activeSheet()));
    }

    // Taken from the stored path at each call, so the name, full name and folder follow a SaveAs
    // to another file.
    Variant name(const MemberCall &) { return QFileInfo(m_workbook->path).fileName(); }
    Variant fullName(const MemberCall &) { return m_workbook->path; }
    Variant path(const MemberCall &) { return QFileInfo(m_workbook->path).absolutePath(); }
    Variant readOnly(const MemberCall &) { return m_workbook->readOnly; }

    Variant save(const MemberCall &)
    {
        if (m_workbook->readOnly)
            refuse(QStringLiteral("The workbook '%1' is open read-only; save it under another name").arg(m_workbook->path));
        // With no format given, the extension of the current path decides. A workbook opened from
        // a path ending in .xls is therefore refused here and has to be saved with SaveAs under
        // another name.
        saveTo(m_workbook->path, Variant::missing());
        return {};
    }

    Variant saveAs(const MemberCall &call)
    {
        const VariantList &arguments = call.arguments;
        if (!given(arguments, 0))
            throw AutomationError(AutomationCode::ParamNotFound);
        // Made absolute at once, so that the comparisons below and the path kept in the record do
        // not depend on a later change of the working directory.
        const QString path = QFileInfo(arguments[0].toText()).absoluteFilePath();
        // Writing over the file of another open workbook would leave that workbook out of step
        // with its file. The workbook itself is left out of the check, as saving over its own file
        // is allowed.
        for (const auto &other : applicationOf(m_workbook)->workbooks()) {
            if (other != m_workbook && isSameFile(other->path, path))
                refuse(QStringLiteral("Cannot save as '%1': a workbook of that name is open").arg(path));
        }
        // A password given here protects this file and later saves; without
        // one, the workbook keeps the password it was opened with.
        WorkbookFileProtection protection = m_workbook->protection;
        // The owner-only flag can be raised here but not lowered: a workbook that came from a
        // protected file stays private even if the new password is empty.
        if (given(arguments, 2)) {
            protection.password = arguments[2].toText();
            protection.ownerOnly = protection.ownerOnly || !protection.password.isEmpty();
        }
        // Works on a copy of the protection, which the record takes over only after the file has
        // been written; a failed save does not change the password used by the next one.
        saveTo(path, argumentAt(arguments, 1), protection);
        return {};
    }

private:
    void saveTo(const QString &path, const Variant &fileFormat)
    {
        saveTo(path, fileFormat, m_workbook->protection);
    }

    // Writes the file first and changes the record last. Each refusal throws before the record is
    // touched, so after a failed save the workbook keeps its path, lock, password and read-only
    // state.
    void saveTo(const QString &path, const Variant &fileFormat, const WorkbookFileProtection &protection)
    {
        WorkbookDocument &document = documentOf(m_workbook);
        closedWorkbooks().clear();
        const WorkbookDocument::SaveFormat format = saveFormat(path, fileFormat);
        // Encryption works on the finished package, so a password needs all its bytes in memory. A
        // document of a read-only format also takes the second way, through save.
        if (protection.password.isEmpty() && !document.isReadOnlyFormat()) {
            // The package goes straight into the file: no copy of it in memory.
            Status packageStatus;
            const Status written = writeWorkbookFile(
                path,
                [&](QIODevice &file) {
                    packageStatus = document.saveTo(format, file);
                    return packageStatus;
                },
                protection);
            // Checked before the outer status so that a failure to build the package is reported
            // in its own words, without the text about the file. If the file could not even be
            // created, the writer has not run, this status is still good and the reason is in
            // written.
            if (!packageStatus)
                refuse(packageStatus.error());
            if (!written)
                refuse(written.error());
        } else {
            Result<QByteArray> bytes = document.save(format);
            if (!bytes)
                refuse(bytes.error());
            if (Status written = writeWorkbookFile(path, bytes.value(), protection); !written)
                refuse(written.error());
        }
        m_workbook->protection = protection;
        // After a save under a new name the workbook belongs to the new file: the old lock is let
        // go, and Save becomes possible even if the original was opened read-only. The old
        // descriptor must be released before the field is overwritten, or it would stay open along
        // with its lock.
        if (!isSameFile(path, m_workbook->path)) {
            m_workbook->releaseLock();
            m_workbook->path = path;
            m_workbook->readOnly = false;
            m_workbook->lockDescriptor = lockFile(path);
        }
    }

    // Changes are dropped without a question unless the first argument is true. When a save is
    // asked for and fails, the exception leaves before the workbook is closed, so it stays open
    // with its changes.
    void close(const VariantList &arguments)
    {
        if (!m_workbook->document)
            refuse(QStringLiteral("The workbook has been closed"));
        if (given(arguments, 0) && arguments[0].toBool()) {
            const QString path = given(arguments, 1) ? QFileInfo(arguments[1].toText()).absoluteFilePath() : m_workbook->path;
            // A read-only workbook may be saved on closing, but only to another file; the path is
            // compared by file, so a second name for the same file is refused too.
            if (m_workbook->readOnly && isSameFile(path, m_workbook->path))
                refuse(QStringLiteral("The workbook '%1' is open read-only; save it under another name").arg(path));
            saveTo(path, Variant::missing());
        }
        if (auto application = m_workbook->application.lock())
            application->close(m_workbook);
    }

    OpenWorkbookPtr m_workbook;
};

// ---------------------------------------------------------------- Workbooks

class WorkbooksObject : public AutomationObject {
public:
    // Holds the application strongly, unlike a workbook record: a client that keeps just this
    // collection still keeps the server and its open workbooks alive.
    explicit WorkbooksObject(std::shared_ptr<WorkbookApplication> application)
        : AutomationObject(QStringLiteral("Workbooks")), m_application(std::move(application))
    {
    }

protected:
    // Index 4, counted from 0, is where open reads the password; the member name is expected in
    // lower case.
    QList<int> secretArguments(const QString &member) const override
    {
        return member == u"open" ? QList<int>{4, 5} : QList<int>{};
    }

    Variant invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value) override
    {
        static const MemberTable<WorkbooksObject> members{
            {"Count", &WorkbooksObject::count},
            {"Item", &WorkbooksObject::item},
            {"_default", &WorkbooksObject::item},
            {"Open", &WorkbooksObject::open},
        };
        return members.invoke(*this, kind, member, arguments, value);
    }

private:
    Variant count(const MemberCall &) { return static_cast<int>(m_application->workbooks().size()); }

    Variant item(const MemberCall &call)
    {
        const auto &workbooks = m_application->workbooks();
        const VariantList &arguments = call.arguments;
        if (!given(arguments, 0))
            throw AutomationError(AutomationCode::ParamNotFound);
        if (arguments[0].kind() == Variant::Kind::String) {
            for (const auto &workbook : workbooks) {
                // Compares the file name without its folder and ignores case. If two open
                // workbooks have the same name in different folders, the one opened first is
                // found.
                if (QFileInfo(workbook->path).fileName().compare(arguments[0].toText(), Qt::CaseInsensitive) == 0)
                    return m_application->workbookObject(workbook);
            }
            throw AutomationError(AutomationCode::BadIndex);
        }
        // Positions count from 1 in the order of opening and move up when an earlier workbook is
        // closed.
        const int index = arguments[0].toInt();
        if (index < 1 || index > static_cast<int>(workbooks.size()))
            throw AutomationError(AutomationCode::BadIndex);
        return m_application->workbookObject(workbooks[static_cast<std::size_t>(index - 1)]);
    }

    Variant open(const MemberCall &call)
    {
        const VariantList &arguments = call.arguments;
        if (!given(arguments, 0))
            throw AutomationError(AutomationCode::ParamNotFound);
        // Arguments are positional: read-only at index 2 and the password at index 4. The other
        // positions are not read.
        const bool readOnly = given(arguments, 2) && arguments[2].toBool();
        const QString password = given(arguments, 4) ? arguments[4].toText() : QString();
        return m_application->workbookObject(m_application->open(arguments[0].toText(), readOnly, password));
    }

private:
    std::shared_ptr<WorkbookApplication> m_application;
};

// ---------------------------------------------------------------- Application

WorkbookApplication::WorkbookApplication() : AutomationObject(QStringLiteral("Application")) {}

// Clients may still hold objects that share these records. Dropping the documents here makes such
// objects report a closed workbook, and the file locks end now instead of when the last object is
// released.
WorkbookApplication::~WorkbookApplication()
{
    for (const auto &workbook : m_workbooks) {
        workbook->document.reset();
        workbook->releaseLock();
    }
}

const QLocale *WorkbookApplication::typingLocale() const
{
    // The fixed form's numbers and dates: US English.
    static const QLocale fixed(QLocale::English, QLocale::UnitedStates);
    // Kept texts take precedence over the fixed form, and null tells the caller that there is no
    // locale to use. Otherwise the result points to the static US locale or to this application's
    // own, the latter valid only while the application lives.
    if (m_keptTexts)
        return nullptr;
    return m_fixedTexts ? &fixed : &m_locale;
}

// The object has to be owned by a shared pointer from the start, since open and workbooksMember
// call shared_from_this.
std::shared_ptr<WorkbookApplication> WorkbookApplication::create()
{
    return std::shared_ptr<WorkbookApplication>(new WorkbookApplication);
}

void WorkbookApplication::registerServer()
{
    // Encrypted workbooks are decrypted in memory with their open password.
    if (!decryptor()) {
        // Installed only when none is set, so a decryptor supplied earlier stays in force and a
        // repeated registration changes nothing. The lambda converts between two result types and
        // passes the error text on as it is.
        setDecryptor([](const QByteArray &encrypted, const QString &password) -> Result<QByteArray> {
            OfficeCryptoResult<QByteArray> package = decryptOfficeFile(encrypted, password);
            if (!package)
                return Result<QByteArray>::failure(package.error());
            return std::move(package).value();
        });
    }
    // The factory builds a new application for each request, so clients do not share workbooks,
    // settings or the ended state.
    ServerRegistry::registerClass(QStringLiteral("Excel.Application"), QStringLiteral("{00024500-0000-0000-C000-000000000046}"),
                                  [] { return std::static_pointer_cast<AutomationObject>(create()); });
}

namespace {
WorkbookApplication::Decryptor &decryptorSlot()
{
    // A static inside the function exists from its first use, so a decryptor can be set during the
    // start of the program whatever the order in which other static objects are built.
    static WorkbookApplication::Decryptor slot;
    return slot;
}
} // namespace

void WorkbookApplication::setDecryptor(Decryptor decryptor)
{
    decryptorSlot() = std::move(decryptor);
}

const WorkbookApplication::Decryptor &WorkbookApplication::decryptor()
{
    return decryptorSlot();
}

std::shared_ptr<WorkbookApplication::OpenWorkbook> WorkbookApplication::activeWorkbook() const
{
    // A closed workbook can still be reached through the weak pointer while a client holds one of
    // its objects, so the document is tested as well. The fallback is the workbook opened last, or
    // null when none is open.
    auto active = m_active.lock();
    if (active && active->document)
        return active;
    return m_workbooks.empty() ? nullptr : m_workbooks.back();
}

// Makes a new object for each request. Two objects for one workbook are distinct but share the
// record, so a change through one is seen through the other.
std::shared_ptr<AutomationObject> WorkbookApplication::workbookObject(const std::shared_ptr<OpenWorkbook> &workbook)
{
    return std::make_shared<WorkbookObject>(workbook);
}

void WorkbookApplication::close(const std::shared_ptr<OpenWorkbook> &workbook)
{
    // Only a document that still equals its file goes to the cache: its bytes were kept when it
    // was opened, it has no password or owner-only mark, and its change count has not moved. The
    // path and bytes stored with it are what the next open must match.
    if (workbook->document && !workbook->fileBytes.isEmpty() && workbook->protection.password.isEmpty() &&
        !workbook->protection.ownerOnly && workbook->document->changeCount() == workbook->changesAtOpen)
        closedWorkbooks().keep(workbook->path, std::move(workbook->fileBytes), std::move(workbook->document));
    // Runs in both cases. After a move to the cache the document pointer is already null and the
    // reset does nothing; otherwise it frees the document here, even if clients still hold the
    // record.
    workbook->fileBytes.clear();
    workbook->document.reset();
    workbook->releaseLock();
    std::erase(m_workbooks, workbook);
}

std::shared_ptr<WorkbookApplication::OpenWorkbook> WorkbookApplication::open(const QString &rawPath, bool readOnly, const QString &password)
{
    if (m_quit)
        refuse(QStringLiteral("The workbook server has ended"));
    const QString path = QFileInfo(rawPath).absoluteFilePath();
    // The same file is not loaded twice, as two documents could overwrite each other's changes.
    // The files are compared, not the spelling of the paths, and the existing record is returned
    // unchanged, keeping the read-only state it was opened with.
    for (const auto &workbook : m_workbooks) {
        if (isSameFile(workbook->path, path)) { // already open: it becomes the active one
            m_active = workbook;
            return workbook;
        }
    }
    // A named pipe or a device would never end a read (or would block it):
    // it is said what the path names instead.
    if (const QString kind = nonRegularFileKind(path); !kind.isEmpty())
        refuse(QStringLiteral("'%1' cannot be opened as a workbook: it is %2, not a file").arg(path, kind));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        refuse(QStringLiteral("'%1' could not be found. Check the spelling of the file name, and verify that the file location is correct").arg(path));
    // A save cut short while it wrote the file in place (a file with a
    // second name) may have left part of the old bytes and part of the new.
    // Whichever of the file's names is opened.
    if (const std::optional<CutShortSave> cutShort = cutShortSave(path)) {
        QString text = QStringLiteral("'%1' cannot be opened: its last save was cut short, and it may hold part of the old content and part of "
                                      "the new. The complete workbook that save wrote is kept as '%2'")
                           .arg(path, cutShort->copy);
        if (!cutShort->savedByReader)
            text += QStringLiteral(" (saved by another user, %1)").arg(cutShort->saver);
        if (!cutShort->problem.isEmpty())
            text += QStringLiteral(", but %1").arg(cutShort->problem);
        // The way on: the complete workbook, where it is whole, else a new one.
        text += cutShort->problem.isEmpty()
            ? QStringLiteral(". To go on, copy the complete workbook over '%1', or remove '%1' and write it anew").arg(path)
            : QStringLiteral(". To go on, remove or rename '%1' and write it anew").arg(path);
        refuse(text);
    }

    // Stays local until the document is loaded. Each refusal below throws and drops this last
    // pointer, and the destructor then releases the lock, so a failed open leaves nothing behind
    // in the application.
    auto workbook = std::make_shared<OpenWorkbook>();
    workbook->path = path;
    workbook->readOnly = readOnly;
    workbook->application = std::static_pointer_cast<WorkbookApplication>(shared_from_this());
    // Taken before the content is read, so the lock already stands while the bytes are loaded. A
    // result of -1 does not stop the opening.
    workbook->lockDescriptor = lockFile(path);

    QFile file(path);
    if (const Status opened = openFileForReading(file, path); !opened)
        refuse(QStringLiteral("'%1' cannot be read: %2").arg(path, opened.error()));
    if (file.size() > kMaxWorkbookBytes)
        refuse(QStringLiteral("'%1' is too large to be opened: it holds %2, more than the %3 a workbook may hold")
                   .arg(path, byteCountText(file.size()), byteLimitText(kMaxWorkbookBytes)));
    // Read what the file holds: a read of the largest size allowed would
    // reserve that much for every workbook, however small.
    QByteArray bytes = file.read(std::min(file.size(), kMaxWorkbookBytes) + 1);
    file.close();

    // The signature of a compound file, the container of both old .xls workbooks and encrypted
    // packages. It cannot tell them apart, so the name of the encrypted stream is looked for as
    // well.
    static const QByteArray compoundFile = QByteArray::fromHex("D0CF11E0A1B11AE1");
    // A placeholder, as a result has to hold a value or an error. Each branch below either
    // replaces it or refuses, so its empty text is not reported.
    Result<std::unique_ptr<WorkbookDocument>> document = Result<std::unique_ptr<WorkbookDocument>>::failure(QString());
    if (bytes.startsWith(compoundFile) && isEncryptedPackage(bytes)) {
        if (password.isEmpty())
            refuse(QStringLiteral("'%1' is protected by a password, and no password was given").arg(path));
        if (!decryptor())
            refuse(QStringLiteral("'%1' is encrypted, and this workbook server cannot decrypt workbooks").arg(path));
        Result<QByteArray> decrypted = decryptor()(bytes, password);
        // A decryptor that fails without a text is taken to mean a wrong password; a reason it
        // does give is passed on.
        if (!decrypted)
            refuse(decrypted.error().isEmpty() ? QStringLiteral("The password you supplied is not correct") : decrypted.error());
        bytes = std::move(decrypted).value();
        // Decryption can end without an error and still give useless bytes. A package is always a
        // zip file, so anything else is reported as a wrong password too.
        if (!ZipPackage::looksLikeZip(bytes))
            refuse(QStringLiteral("The password you supplied is not correct"));
        // The password is kept so that Save encrypts again without asking. The owner-only mark
        // also steers the workbook past the cache, both just below and when it is closed.
        workbook->protection = {password, true};
    }
    if (!workbook->protection.ownerOnly && ZipPackage::looksLikeZip(bytes)) {
        // A cached document is unchanged since these same bytes were parsed, so it can replace a
        // new parse. It is taken out of the cache and belongs to this workbook from now on.
        if (std::unique_ptr<WorkbookDocument> kept = closedWorkbooks().take(path, bytes))
            document = std::move(kept);
        else
            document = WorkbookDocument::fromPackage(bytes);
        // Set for a cached document as well as for a new one, so the workbook can go back to the
        // cache after each unchanged use. Decrypted packages skip this, and close does not keep a
        // workbook without these bytes.
        workbook->fileBytes = bytes;
    } else if (ZipPackage::looksLikeZip(bytes))
        document = WorkbookDocument::fromPackage(bytes);
    else if (bytes.startsWith(compoundFile))
        document = WorkbookDocument::fromBiffFile(path);
    else
        refuse(QStringLiteral("'%1' is not a workbook: its content is neither an .xlsx nor an .xls workbook").arg(path));
    if (!document)
        refuse(QStringLiteral("'%1' cannot be opened. %2").arg(path, document.error()));
    workbook->document = std::move(document).value();
    // Taken after loading and not assumed to be zero, because a document from the cache or its
    // loading may already have counted changes.
    workbook->changesAtOpen = workbook->document->changeCount();
    // The workbook becomes visible to clients only here, when nothing can be refused any more.
    m_workbooks.push_back(workbook);
    m_active = workbook;
    return workbook;
}

// Range and Cells share one method, which reads the name it was called by and passes it on to the
// active sheet.
const MemberTable<WorkbookApplication> &WorkbookApplication::members()
{
    static const MemberTable<WorkbookApplication> table{
        {"Visible", &WorkbookApplication::visible},
        {"DisplayAlerts", &WorkbookApplication::displayAlerts},
        {"Version", &WorkbookApplication::version},
        {"Workbooks", &WorkbookApplication::workbooksMember},
        {"ActiveWorkbook", &WorkbookApplication::activeWorkbookMember},
        {"ActiveWindow", &WorkbookApplication::activeWindow},
        {"ActiveSheet", &WorkbookApplication::activeSheet},
        {"Range", &WorkbookApplication::activeSheetMember},
        {"Cells", &WorkbookApplication::activeSheetMember},
        {"Quit", &WorkbookApplication::quit},
    };
    return table;
}

Variant WorkbookApplication::invoke(CallKind kind, const QString &member, const VariantList &arguments, const Variant *value)
{
    // After Quit only Quit itself is answered, so a client may call it twice. The check comes
    // before the table is invoked, so an unknown name also reports the ended server.
    if (m_quit && members().find(member) != &WorkbookApplication::quit)
        refuse(QStringLiteral("The workbook server has ended"));
    return members().invoke(*this, kind, member, arguments, value);
}

Variant WorkbookApplication::visible(const MemberCall &call)
{
    if (call.isPut())
        m_visible = call.value->toBool();
    return m_visible;
}

Variant WorkbookApplication::displayAlerts(const MemberCall &call)
{
    if (call.isPut())
        m_displayAlerts = call.value->toBool();
    return m_displayAlerts;
}

Variant WorkbookApplication::version(const MemberCall &)
{
    return QStringLiteral("16.0");
}

Variant WorkbookApplication::workbooksMember(const MemberCall &call)
{
    auto workbooks = std::make_shared<WorkbooksObject>(std::static_pointer_cast<WorkbookApplication>(shared_from_this()));
    return given(call.arguments, 0) ? workbooks->get(QStringLiteral("Item"), call.arguments)
                                    : Variant(std::shared_ptr<AutomationObject>(workbooks));
}

Variant WorkbookApplication::activeWorkbookMember(const MemberCall &)
{
    const auto active = activeWorkbook();
    // No open workbook gives an empty value, not an error, so a client can test for it. The active
    // window behaves the same, while ActiveSheet, Range and Cells refuse.
    return active ? Variant(workbookObject(active)) : Variant();
}

Variant WorkbookApplication::activeWindow(const MemberCall &)
{
    const auto active = activeWorkbook();
    return active ? Variant(std::shared_ptr<AutomationObject>(std::make_shared<WindowObject>(active))) : Variant();
}

// The sheet is looked up now and stays fixed in the returned object, which does not follow a later
// change of the active sheet.
std::shared_ptr<AutomationObject> WorkbookApplication::activeWorksheet() const
{
    const auto active = activeWorkbook();
    if (!active)
        refuse();
    return std::make_shared<WorksheetObject>(active, documentOf(active).activeSheet());
}

Variant WorkbookApplication::activeSheet(const MemberCall &)
{
    return activeWorksheet();
}

Variant WorkbookApplication::activeSheetMember(const MemberCall &call)
{
    // Range with "A1" on the application thus gives the same cell as Range on the active sheet,
    // with the argument rules and errors of the worksheet.
    return activeWorksheet()->get(call.member, call.arguments);
}

Variant WorkbookApplication::quit(const MemberCall &)
{
    // Loops over a copy because close erases the workbook from m_workbooks, which would invalidate
    // the loop. Nothing is saved, so changes not yet written are lost.
    for (const auto &workbook : std::vector(m_workbooks))
        close(workbook);
    m_quit = true;
    return {};
}
