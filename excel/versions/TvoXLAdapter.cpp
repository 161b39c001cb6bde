/*
 * Drives MS Excel through automation objects for the TvoXL facade, from starting the application
 * to saving and quitting. The handles build on each other: OpenExcel fills Application,
 * OpenWorkbook fills Workbook, and WorksheetExists or InitWorksheet fills Worksheet; a step that
 * needs a handle not yet held fails through notHeld. Operations run their steps inside runFramed
 * or runGuarded, which turn a failure into lines in the facade's ErrorList and a TvoError. Names,
 * counts and extracted values travel through the facade, and differences between Excel versions
 * come from m_traits.
 */
#include "excel/versions/TvoXLAdapter.h"

#include "core/ProgressWindow.h"
#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "base/LocaleDate.h"
#include "base/TextFormat.h"
#include "core/StringUtils.h"
#include "excel/TvoXL.h"
#include "config/TvoSDs.h"
#include "excel/ExcelTexts.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/FixedTextsScope.h"
#include "platform/automation/CallProgress.h"
#include "platform/automation/ServerRegistry.h"
#include "platform/workbook/WorkbookServer.h"

#include <QLocale>
#include <QLoggingCategory>

#include <cmath>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcExcel, "tvo.excel")

// Excel's own constants.
constexpr int xlShiftUp = -4162;
constexpr int xlShiftDown = -4121;
constexpr int xlRangeValueDefault = 10;
constexpr int xlNoChange = 1; // SaveAs AccessMode: leave it as it is

// The messages a failed call carries when Excel refuses a reference, and
// while it is busy.
const QString kRefusedMessage = QStringLiteral("OLE ERROR 800A03EC");
// Both messages are written in capitals because a failure's message is passed through toUpper
// before it is compared with them; a small letter here would never match.
const QString kBusyMessage = QStringLiteral("OLE ERROR 800AC472");

// The program's own error types carry their message as a QString, which is taken as it is; for
// other exceptions what() is read as UTF-8.
QString failureMessage(const std::exception &error)
{
    if (const auto *automation = dynamic_cast<const AutomationError *>(&error))
        return automation->message();
    if (const auto *failure = dynamic_cast<const TvoError *>(&error))
        return failure->message();
    return QString::fromUtf8(error.what());
}

void pumpMessages() { userInterface().processEvents(); }

// A call on an object the adapter does not hold fails like any other call.
[[noreturn]] void notHeld(const char *what)
{
    // notHeld("workbook") gives the message "No workbook is open", which then reaches the error
    // lines the same way as a message from Excel.
    throw AutomationError(AutomationCode::Fail, QStringLiteral("No %1 is open").arg(QLatin1String(what)));
}

// A value as text, as the run time converts it for the user to read: numbers
// and dates in the user's regional settings (a date's year in four digits,
// numbers with the locale's decimal mark and digits, no thousands
// separators); an error value does not convert.  Only shown (Browse Field's
// samples and headers), never read back.
QString variantText(const Variant &value)
{
    if (value.isError())
        throw AutomationError(AutomationCode::TypeMismatch);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (value.kind()) {
    case Variant::Kind::Date: {
        const QDateTime when = DaySerial::toDateTime(value.toDouble());
        // A serial number that gives no valid date and time is refused like an error value,
        // instead of being shown as an empty text.
        if (!when.isValid())
            throw AutomationError(AutomationCode::TypeMismatch);
        return LocaleDate::shortDateTimeText(when, locale);
    }
    case Variant::Kind::Integer:
    case Variant::Kind::Integer64:
        return locale.toString(value.toInt64());
    case Variant::Kind::Double:
    case Variant::Kind::Currency: {
        const double number = value.toDouble();
        // Fifteen significant digits hide the rounding noise of a double: 0.1 + 0.2, stored as
        // 0.30000000000000004, is shown as 0.3. Infinities and NaN bypass the locale and take the
        // value's own text.
        return std::isfinite(number) ? locale.toString(number, 'g', 15) : value.toText();
    }
    default:
        return value.toText();
    }
}

// Joins column letters and a row number into an A1 reference, "C" and 7 into "C7". Neither part is
// checked here; a bad reference only fails once Excel is asked for the range.
QString cellName(const QString &letters, int row) { return letters + QString::number(row); }

// The formatted texts the program compares (a filter's, and the values
// Browse Value offers for one) are the cells' texts in the one fixed form the
// workbook server shows on request: the workbook's formats with a full stop
// for decimals and a comma between thousands, dates with four-digit years.
// A filter picked on one machine so selects the same tasks on every other,
// whatever their regional settings.
using FixedCellTexts = FixedTextsScope<WorkbookApplication>;

// While one lives, a text the program assigns to a cell stays that text (a
// Task ID "1.1.1" or a Project Number "1.2.3" is no date, whatever the
// regional settings), as a text typed after an apostrophe does.
using KeptCellTexts = ServerSwitchScope<WorkbookApplication, &WorkbookApplication::keptTexts, &WorkbookApplication::setKeptTexts>;

// Upper-cases the letters a to z only.
QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        // The offset between the two alphabets is applied to the code: c is 99, and 99 - 97 + 65
        // gives 67, which is C. An accented letter stays as it is, so é and É remain different.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

// Opening or saving a workbook of many rows takes seconds in one call: for
// as long as one lives, the server's reports of how far the call has come
// move the progress window's step bar and let the message loop run, so that
// the window repaints and a Cancel abandons the call (TvoAbort out of the
// server, which keeps nothing half made).  The same for every version: the
// server reports, whatever the version that calls it.
class WorkbookCallProgress {
public:
    // The clock starts at construction, not at the first report, so a call that ends within the
    // minimum interval never gets as far as showing a bar.
    WorkbookCallProgress() : m_lookedAtMs(Clock::monotonicMs()), m_listening([this](double done) { follow(done); }) {}
    ~WorkbookCallProgress()
    {
        if (m_barShown)
            UF_Progress().ShowStepBar(false);
    }
    WorkbookCallProgress(const WorkbookCallProgress &) = delete;
    WorkbookCallProgress &operator=(const WorkbookCallProgress &) = delete;

private:
    static constexpr int kBarSteps = 1000;

    // Runs inside the server's call for each report. Reports closer together than MinIntervalMs
    // are dropped, which keeps repainting from slowing the call down; a dropped report loses
    // nothing, since done is the total so far and not an increment.
    void follow(double done)
    {
        const qint64 now = Clock::monotonicMs();
        if (now - m_lookedAtMs < ProgressCounter::MinIntervalMs)
            return;
        m_lookedAtMs = now;
        ProgressWindow &progress = UF_Progress();
        if (!m_barShown) { // a call too short to look at shows no bar
            progress.StartStepBar(kBarSteps);
            m_barShown = true;
        }
        // The bar takes increments, so the difference to the last shown value is passed on: with
        // the bar at 100, a done of 0.25 gives 250 and a step of 150. A report that is not ahead
        // of the bar moves nothing.
        if (const int value = static_cast<int>(done * kBarSteps); value > m_barValue) {
            progress.StepStepBar(value - m_barValue);
            m_barValue = value;
        }
        pollProgress();
    }

    qint64 m_lookedAtMs;
    bool m_barShown = false;
    int m_barValue = 0;
    // Being last, it is also destroyed first, so no report can reach follow once the other members
    // are gone.
    CallProgress::Listening m_listening; // last: it calls follow, which uses the members above
};

} // namespace

TvoXLAdapter::TvoXLAdapter(const ExcelVersionTraits &traits, TvoXL &facade) : m_traits(traits), m_xl(facade) {}

// Quits an Excel that is still held, for instance when CloseExcel was not called or gave up. A
// failure is only logged, because an exception must not leave a destructor, and the handles are
// released whether or not the quit succeeded.
TvoXLAdapter::~TvoXLAdapter()
{
    if (Application) {
        try {
            Application->call(QStringLiteral("Quit"));
        } catch (const std::exception &error) {
            qCWarning(lcExcel) << "Excel did not quit:" << failureMessage(error);
        }
    }
    releaseAll();
}

// OpenExcel creates the application from this id and also quotes it in the message when the
// creation fails.
const QString &TvoXLAdapter::applicationClassId()
{
    static const QString id = QStringLiteral("{00024500-0000-0000-C000-000000000046}");
    return id;
}

// ---------------------------------------------------------------- the frame

void TvoXLAdapter::runFramed(const std::function<void()> &steps, const ErrorLines &lines, Details details)
{
    // The poll stands outside the guard, so whatever it throws leaves without touching ErrorList.
    // The pump after the steps is reached only when they succeed, as runGuarded throws on failure.
    pollProgress();
    runGuarded(steps, lines, details);
    pumpMessages();
}

// Runs the steps and translates what goes wrong. The lines function is called only after a
// failure, so it sees the facade's labels, names and paths as they are at that moment. Frames may
// be nested, as when UnhideCols calls SelectCell: the inner TvoError is caught again by the outer
// frame, which clears the inner lines and puts its own in their place.
void TvoXLAdapter::runGuarded(const std::function<void()> &steps, const ErrorLines &lines, Details details)
{
    try {
        steps();
    } catch (const TvoAbort &) {
        // The cancel flag is cleared so that this cancellation does not carry over into the next
        // operation. The list is emptied because a cancel is no error to report, and the abort
        // itself travels on unchanged.
        UF_Progress().setCancelled(false);
        m_xl.ErrorList.clear();
        throw;
    } catch (const std::exception &error) {
        const QString message = failureMessage(error);
        UF_Progress().setCancelled(false);
        m_xl.ErrorList.clear();
        // Each line is followed by an empty one as a spacer: two lines A and B become A, empty, B,
        // empty.
        for (const QString &line : lines(message))
            m_xl.ErrorList << line << QString();
        // With any choice but Keep the thrown error has an empty message, and the caller has only
        // ErrorList to show. Within nested frames the outer lines function then receives that
        // empty message.
        throw TvoError(details == Details::Keep ? message : QString());
    }
}

// ---------------------------------------------------------------- helpers

AutomationObject &TvoXLAdapter::application() const
{
    // A missing handle is turned into an AutomationError here and in the two accessors below, so
    // an operation called out of order ends in the usual error lines and not in a null
    // dereference.
    if (!Application)
        notHeld("MS Excel");
    return *Application;
}

AutomationObject &TvoXLAdapter::workbook() const
{
    if (!Workbook)
        notHeld("workbook");
    return *Workbook;
}

AutomationObject &TvoXLAdapter::worksheet() const
{
    if (!Worksheet)
        notHeld("worksheet");
    return *Worksheet;
}

// The workbook comes before its sheet, so that afterwards the active sheet of the application is
// the held one. Selections, ActiveWindow and Application.Range all depend on what is active.
void TvoXLAdapter::activate()
{
    workbook().call(QStringLiteral("Activate"));
    worksheet().call(QStringLiteral("Activate"));
}

// Takes two opposite corners on the held worksheet; a single cell is given as both corners.
std::shared_ptr<AutomationObject> TvoXLAdapter::range(const QString &cell1, const QString &cell2) const
{
    return worksheet().object(QStringLiteral("Range"), {cell1, cell2});
}

int TvoXLAdapter::worksheetCount() const
{
    return workbook().object(QStringLiteral("Worksheets"))->get(QStringLiteral("Count")).toInt();
}

// The index counts from 1, as Excel's collections do, so loops over the sheets run from 1 to
// worksheetCount inclusive.
std::shared_ptr<AutomationObject> TvoXLAdapter::worksheetItem(int index) const
{
    return workbook().object(QStringLiteral("Worksheets"))->object(QStringLiteral("Item"), {index});
}

// Gives one cell's value as trimmed text in the user's regional settings. It costs several
// automation calls per cell, so it suits headers and samples; the two Extract...Values methods
// read whole columns at once.
QString TvoXLAdapter::cellText(int row, int column) const
{
    auto cell = worksheet().object(QStringLiteral("Cells"))->object(QStringLiteral("Item"), {row, column});
    // In some versions Value is a property with a data type parameter, and the traits say whether
    // that argument has to be given. setRangeValue makes the same choice when writing.
    const Variant value = m_traits.valueTakesDataType ? cell->get(QStringLiteral("Value"), {xlRangeValueDefault})
                                                      : cell->get(QStringLiteral("Value"));
    // variantText throws for an error value, so the text the cell displays, such as #N/A, is taken
    // instead and one bad cell does not end the whole listing.
    if (value.isError())
        return trimText(cell->get(QStringLiteral("Text")).toText());
    return trimText(variantText(value));
}

// The handles are let go from the inside out, sheets before the workbook and the workbook before
// the application.
void TvoXLAdapter::releaseAll()
{
    Worksheet2.reset();
    Worksheet.reset();
    Workbook.reset();
    Application.reset();
}

QString TvoXLAdapter::sheetLine() const { return formatText(QStringLiteral("%s: %s"), m_xl.SheetLabel, m_xl.SheetName); }

QString TvoXLAdapter::bookLine() const { return formatText(QStringLiteral("%s: %s"), m_xl.FileLabel, m_xl.FilePath); }

// Builds the usual three error lines: the text with the sheet and file labels filled in, then the
// sheet's name, then the file's path. The text behind textId therefore has to accept exactly these
// two labels in this order.
QStringList TvoXLAdapter::sheetAndBook(int textId) const
{
    return {formatText(uiText(textId), m_xl.SheetLabel, m_xl.FileLabel), sheetLine(), bookLine()};
}

// Adds what can be said about the cause of a failed extraction. An empty message, as a nested
// frame may pass on, adds nothing. A refused reference is explained by naming the column letters
// and giving the caller's hint, since the letters are then the likely culprit; other messages are
// quoted as they are.
QStringList TvoXLAdapter::extractDetails(const QString &message, const QString &letters, int hintTextId) const
{
    if (message.isEmpty())
        return {};
    if (message.toUpper() == kRefusedMessage)
        return {formatText(uiText(ExcelText::TaskFieldText), letters), uiText(hintTextId)};
    return {formatText(uiText(ExcelText::DetailsText), message)};
}

// ---------------------------------------------------------------- lifecycle and opening

void TvoXLAdapter::OpenExcel(bool visible)
{
    pollProgress();
    // Handles from an earlier session are dropped before the new application is created, so a
    // failed start leaves no old workbook or sheet in use.
    Application.reset();
    Workbook.reset();
    Worksheet.reset();
    runGuarded(
        [&] {
            LCID = UserDefaultLocale;
            try {
                Application = ServerRegistry::create(applicationClassId());
            } catch (const AutomationError &error) {
                // The system's own description of the code is preferred and the error's message is
                // the fallback when there is none. The class id is added in both cases, and
                // Details::Keep below carries the combined text to the caller.
                const QString systemText = AutomationError::systemText(error.code());
                throw AutomationError(error.code(), formatText(QStringLiteral("%s, ClassID: %s"),
                                                               systemText.isEmpty() ? error.message() : systemText,
                                                               applicationClassId()));
            }
            Application->put(QStringLiteral("Visible"), visible);
            // With alerts off Excel takes its default answer instead of opening a dialogue, which
            // would otherwise hold up the automation call until somebody answered it.
            Application->put(QStringLiteral("DisplayAlerts"), false);
        },
        [&](const QString &) {
            return QStringList{formatText(uiText(ExcelText::CannotOpenExcelText), m_xl.GetVersionName())};
        },
        Details::Keep);
    pumpMessages();
}

// Opens the file and makes it the held workbook. The held Worksheet is not changed here, so
// WorksheetExists or InitWorksheet has to follow before any sheet is used.
void TvoXLAdapter::OpenWorkbook(const QString &path, const QString &password, const QString &writeResPassword, bool readOnly)
{
    pumpMessages();
    // The path is stored before the attempt, so that bookLine names the file being opened when it
    // fails.
    m_xl.setFilePath(path);
    pollProgress();
    try {
        runGuarded(
            [&] {
                // The arguments go by position: path, update links, read-only, format, password,
                // write password, ignore the read-only recommendation, origin, delimiter,
                // editable, notify, converter, add to the recent files. Leaving one out would
                // shift all that follow, hence the explicit missing values.
                VariantList arguments{path,     false, readOnly, Variant::missing(), password, writeResPassword, true,
                                      Variant::missing(), Variant::missing(), Variant::missing(), false, Variant::missing(), false};
                // Thirteen values are given above, so a version with 15 parameters gets two more
                // missing ones and a version with 13 gets none.
                while (arguments.size() < m_traits.openParameterCount)
                    arguments << Variant::missing(); // Local, CorruptLoad
                const WorkbookCallProgress progress;
                application().object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), arguments);
                // The result of Open is not used; the opened file is picked up as the active
                // workbook. The old handle is dropped first, so a failure at this point cannot
                // leave the previous workbook looking like the new one.
                Workbook.reset();
                Workbook = application().object(QStringLiteral("ActiveWorkbook"));
                if (!Workbook)
                    notHeld("workbook");
            },
            [&](const QString &) {
                return QStringList{formatText(uiText(ExcelText::CannotOpenFileText), m_xl.FileLabel), bookLine()};
            },
            Details::Keep);
    } catch (const TvoError &error) {
        // The details are shown to the user: they never carry a password.
        QString details = error.message();
        // An empty password is skipped, because an empty search text would match between all
        // characters and fill the message with asterisks. Only the thrown message is rewritten;
        // the lines in ErrorList are built from the label and path alone.
        for (const QString &secret : {password, writeResPassword}) {
            if (!secret.isEmpty())
                details.replace(secret, QStringLiteral("***"));
        }
        throw TvoError(details);
    }
    pumpMessages();
}

// Closes the held workbook, saving it first if asked. The handles are released only after Close
// has succeeded, so after a failure the workbook is still held and can be closed again, perhaps
// without saving.
void TvoXLAdapter::CloseWorkbook(bool saveChanges)
{
    runFramed(
        [&] {
            const WorkbookCallProgress progress;
            workbook().call(QStringLiteral("Close"), {saveChanges, Variant::missing(), Variant::missing()});
            Worksheet2.reset();
            Worksheet.reset();
            Workbook.reset();
        },
        [&](const QString &) {
            return QStringList{
                formatText(uiText(saveChanges ? ExcelText::CannotSaveAndCloseText : ExcelText::CannotCloseFileText),
                           m_xl.FileLabel),
                bookLine()};
        });
}

// ---------------------------------------------------------------- worksheets, columns and rows

bool TvoXLAdapter::WorksheetExists(const QString &name)
{
    // Looks for the sheet by name and leaves it in Worksheet when found. Without a match Worksheet
    // holds the last sheet looked at, so the result must be tested before the handle is used. The
    // name is stored in the facade either way, and InitWorksheet later looks up that stored name.
    pumpMessages();
    m_xl.setSheetName(name);
    bool found = false;
    pollProgress();
    runGuarded(
        [&] {
            Worksheet.reset();
            // Names are compared without regard to the case of a to z, so "tasks" finds "Tasks".
            const QString wanted = asciiUpper(name);
            const int count = worksheetCount();
            for (int i = 1; i <= count; ++i) {
                pollProgress();
                Worksheet = worksheetItem(i);
                if (asciiUpper(Worksheet->get(QStringLiteral("Name")).toText()) == wanted) {
                    found = true;
                    break;
                }
            }
        },
        [&](const QString &) {
            return QStringList{formatText(uiText(ExcelText::CannotVerifySheetText), m_xl.SheetLabel)};
        },
        Details::Keep);
    pumpMessages();
    return found;
}

// Prepares the sheet named in the facade for reading and writing: it becomes the held and active
// sheet, its filter and split are removed, and its used size is stored in the facade.
// ExtractFldList relies on the column count set here.
void TvoXLAdapter::InitWorksheet()
{
    runFramed(
        [&] {
            auto found = workbook().object(QStringLiteral("Worksheets"))->object(QStringLiteral("Item"), {m_xl.SheetName});
            if (!found)
                notHeld("worksheet");
            // The handle is replaced only once the lookup has succeeded; until then the earlier
            // sheet stays held.
            Worksheet = found;
            activate();
            // Switching the filter mode off also brings back the rows the filter had hidden.
            worksheet().put(QStringLiteral("AutoFilterMode"), false);
            auto window = application().object(QStringLiteral("ActiveWindow"));
            // Frozen panes also report a split, and removing that split would unfreeze them. The
            // split is therefore cleared only when nothing is frozen. The sheet must already be
            // active, as the window shows the active sheet.
            if (window && !window->get(QStringLiteral("FreezePanes")).toBool() && window->get(QStringLiteral("Split")).toBool())
                window->put(QStringLiteral("Split"), false);
            m_xl.setColCount(worksheet().object(QStringLiteral("UsedRange"))->object(QStringLiteral("Columns"))->get(QStringLiteral("Count")).toInt());
            auto used = worksheet().object(QStringLiteral("UsedRange"));
            m_xl.setRowCount(used->object(QStringLiteral("Rows"))->get(QStringLiteral("Count")).toInt());
            // A used range down to the sheet's last row (often one stray value or
            // format there) would make every row a row to read: refused at once.
            const int lastRow = used->get(QStringLiteral("Row")).toInt() + m_xl.RowCount - 1;
            // The used range need not begin in row 1: starting in row 3 with 10 rows it ends in
            // row 3 + 10 - 1 = 12. A range of a single row is let through even at the bottom of
            // the sheet, since it adds no rows above it.
            if (m_xl.RowCount > 1 && lastRow >= m_xl.GetMaxRows())
                throw TvoError(QStringLiteral("The worksheet %1 is used down to its last row (%2): a value or format in that "
                                              "row makes every row above it part of the sheet. Delete the rows below the sheet's "
                                              "own rows and save the workbook.")
                                   .arg(m_xl.SheetName, QLocale(QLocale::English).toString(lastRow)));
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotInitialiseSheetText); });
}

void TvoXLAdapter::AutoFitCols(const QString &strFirstCol, const QString &strLastCol)
{
    runFramed(
        [&] {
            // Row 1 serves only to name the columns; EntireColumn then widens the range to their
            // full height.
            const QString c1 = cellName(strFirstCol, 1);
            const QString c2 = cellName(strLastCol, 1);
            activate();
            range(c1, c2)->object(QStringLiteral("EntireColumn"))->object(QStringLiteral("Columns"))->call(QStringLiteral("Select"));
            // Fitting has to measure the cells of whole columns and can take long on a big sheet,
            // so its progress is shown and it can be cancelled.
            const WorkbookCallProgress progress;
            range(c1, c2)->object(QStringLiteral("EntireColumn"))->call(QStringLiteral("AutoFit"));
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotAdjustColumnWidthsText); });
}

// The greatest height a row may have, in points: a text that needs more is cut.
constexpr double kGreatestRowHeightPoints = 409.5;

// The rows are fitted once, after every column is as wide as it stays.
std::vector<int> TvoXLAdapter::WrapCols(const std::vector<TvoXL::WrappedCol> &cols, int intFirstRow, int intLastRow)
{
    // Limits the column widths, wraps the texts in the given rows and fits the row heights, then
    // returns the rows that reached the greatest height, whose texts may be cut. The result is
    // filled only at the very end; a failure leaves by exception and returns no partial list.
    std::vector<int> highest;
    runFramed(
        [&] {
            activate();
            for (const TvoXL::WrappedCol &col : cols) {
                const QString c = cellName(col.letters, 1);
                const auto column = range(c, c)->object(QStringLiteral("EntireColumn"));
                // The maximum only narrows: with a maximum of 60 a column of 80 becomes 60, while
                // one of 40 stays at 40.
                if (column->get(QStringLiteral("ColumnWidth")).toDouble() > col.maxWidth)
                    column->put(QStringLiteral("ColumnWidth"), col.maxWidth);
                range(cellName(col.letters, intFirstRow), cellName(col.letters, intLastRow))->put(QStringLiteral("WrapText"), true);
            }
            // Any one column can name the rows. Fitting them before the last column has its width
            // would give heights that no longer suit the wrapped texts.
            const QString c1 = cellName(QStringLiteral("A"), intFirstRow);
            const QString c2 = cellName(QStringLiteral("A"), intLastRow);
            range(c1, c2)->object(QStringLiteral("EntireRow"))->call(QStringLiteral("AutoFit"));
            highest = rowsAtGreatestHeight(intFirstRow, intLastRow);
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotAdjustColumnWidthsText); });
    return highest;
}

// The rows of intFirstRow to intLastRow at a row's greatest height: a
// block of rows of one height is read at once, others halved until they are.
std::vector<int> TvoXLAdapter::rowsAtGreatestHeight(int intFirstRow, int intLastRow)
{
    // Excel gives a null RowHeight for rows of differing heights, which is what drives the
    // halving. For rows 2 to 5 with only row 4 at 409.5, the block 2-5 is null and splits into 2-3
    // and 4-5; 2-3 has one lower height and is dropped, 4-5 splits again, and row 4 is kept.
    // Sheets with long runs of equal rows thus need few calls.
    std::vector<int> rows;
    std::vector<std::pair<int, int>> blocks{{intFirstRow, intLastRow}};
    while (!blocks.empty()) {
        const auto [first, last] = blocks.back();
        blocks.pop_back();
        const Variant height = range(cellName(QStringLiteral("A"), first), cellName(QStringLiteral("A"), last))
                                   ->object(QStringLiteral("EntireRow"))
                                   ->get(QStringLiteral("RowHeight"));
        if (!height.isNull()) {
            if (height.toDouble() >= kGreatestRowHeightPoints)
                for (int row = first; row <= last; ++row)
                    rows.push_back(row);
            continue;
        }
        // Halving by the distance from first keeps both parts non-empty for two rows or more: 4
        // and 5 give a middle of 4, hence the blocks 4-4 and 5-5.
        const int middle = first + (last - first) / 2;
        // The lower-numbered half is pushed last and so taken first, which makes the returned row
        // numbers ascend.
        blocks.emplace_back(middle + 1, last);
        blocks.emplace_back(first, middle);
    }
    return rows;
}

// Hides the whole column through its cell in row 1. ExtractFmtValues shows all columns again, so a
// column that should stay hidden has to be hidden after it.
void TvoXLAdapter::HideCol(const QString &letters)
{
    runFramed(
        [&] {
            const QString c = cellName(letters, 1);
            activate();
            range(c, c)->object(QStringLiteral("EntireColumn"))->object(QStringLiteral("Columns"))->call(QStringLiteral("Select"));
            range(c, c)->object(QStringLiteral("EntireColumn"))->put(QStringLiteral("Hidden"), true);
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotHideColumnText); });
}

// The fitting itself is left to the server, which gets only the smallest size in points. The held
// sheet is addressed directly and is not activated first.
void TvoXLAdapter::FitPrintToPaper(double smallestPoints)
{
    runFramed([&] { worksheet().call(QStringLiteral("FitPrintToPaper"), {smallestPoints}); },
              [&](const QString &) {
                  return QStringList{formatText(QStringLiteral("Unable to fit the printing of the %s in the %s to its paper."),
                                                m_xl.SheetLabel, m_xl.FileLabel),
                                     sheetLine(), bookLine()};
              });
}

void TvoXLAdapter::UnhideCols()
{
    runFramed(
        [&] {
            activate();
            // The last column's letters come from the version's limit: with 16384 columns the
            // range runs from A1 to XFD1.
            const QString c2 = cellName(m_xl.ColToLetters(m_xl.GetMaxCols()), 1);
            range(QStringLiteral("A1"), c2)->object(QStringLiteral("EntireColumn"))->object(QStringLiteral("Columns"))->call(QStringLiteral("Select"));
            range(QStringLiteral("A1"), c2)->object(QStringLiteral("EntireColumn"))->put(QStringLiteral("Hidden"), false);
            // Replaces the selection of all columns by a single cell. This is a framed operation
            // of its own; if it fails, the lines of this method are the ones reported.
            SelectCell(QStringLiteral("A1"));
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotUnhideColumnsText); });
}

// The counterpart of UnhideCols for rows: column A down to the version's last row names every row
// of the sheet. It ends on A1 as well, so a selection made before the call is lost.
void TvoXLAdapter::UnhideRows()
{
    runFramed(
        [&] {
            activate();
            const QString c2 = cellName(QStringLiteral("A"), m_xl.GetMaxRows());
            range(QStringLiteral("A1"), c2)->object(QStringLiteral("EntireRow"))->object(QStringLiteral("Rows"))->call(QStringLiteral("Select"));
            range(QStringLiteral("A1"), c2)->object(QStringLiteral("EntireRow"))->put(QStringLiteral("Hidden"), false);
            SelectCell(QStringLiteral("A1"));
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotUnhideRowsText); });
}

// Deletes both end rows and all between. The rows below move up, so after deleting 5 to 7 the old
// row 8 is row 5, and row numbers kept by a caller, as well as the facade's RowCount, are not
// adjusted here.
void TvoXLAdapter::DeleteRows(int intFirstRow, int intLastRow)
{
    runFramed(
        [&] {
            activate();
            const QString c1 = cellName(QStringLiteral("A"), intFirstRow);
            const QString c2 = cellName(QStringLiteral("A"), intLastRow);
            range(c1, c2)->object(QStringLiteral("EntireRow"))->object(QStringLiteral("Rows"))->call(QStringLiteral("Delete"), {xlShiftUp});
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotDeleteRowsText); });
}

// Inserts as many empty rows as the range spans, in front of intFirstRow: with 5 to 7 three rows
// are added and the old row 5 becomes row 8. Row numbers kept elsewhere have to be moved by the
// caller.
void TvoXLAdapter::InsertRows(int intFirstRow, int intLastRow)
{
    runFramed(
        [&] {
            activate();
            const QString c1 = cellName(QStringLiteral("A"), intFirstRow);
            const QString c2 = cellName(QStringLiteral("A"), intLastRow);
            VariantList arguments{xlShiftDown};
            // Versions whose Insert has a second parameter, the origin of the format, get it as
            // missing, which leaves the choice to Excel.
            if (m_traits.insertGivesCopyOrigin)
                arguments << Variant::missing();
            range(c1, c2)->object(QStringLiteral("EntireRow"))->object(QStringLiteral("Rows"))->call(QStringLiteral("Insert"), arguments);
            range(c1, c1)->call(QStringLiteral("Select"));
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotInsertRowsText); });
}

void TvoXLAdapter::SelectCell(const QString &cell)
{
    runFramed(
        [&] {
            activate();
            // Range is asked of the application here, where it refers to the active sheet, so the
            // activate before it decides which sheet the cell belongs to.
            application().object(QStringLiteral("Range"), {cell, cell})->call(QStringLiteral("Select"));
        },
        [&](const QString &) {
            return QStringList{formatText(uiText(ExcelText::CannotSelectCellText), m_xl.SheetLabel, m_xl.FileLabel),
                               formatText(uiText(ExcelText::CellText), cell), sheetLine(), bookLine()};
        });
}

// ---------------------------------------------------------------- reading

void TvoXLAdapter::ExtractRawValues(const QString &letters, int intFirstRow, int intLastRow)
{
    // Leaves one column's values in m_xl.Values as an array of one column, with index 1 standing
    // for intFirstRow. Value2 is read, which hands dates and currency amounts over as plain
    // numbers, independent of cell formats. The whole block comes in one call; only error cells
    // cost further calls.
    runFramed(
        [&] {
            activate();
            // Both end rows count: rows 2 to 11 give 11 - 2 + 1 = 10 values.
            const int count = intLastRow - intFirstRow + 1;
            Variant block = range(cellName(letters, intFirstRow), cellName(letters, intFirstRow + count - 1))
                                ->get(QStringLiteral("Value2"));
            m_xl.Values = Variant();
            // The block as the range gave it, shared, unless an error cell
            // needs its displayed text in its place.
            const auto hasError = [](const VariantArray &cells) {
                for (int i = 1; i <= cells.rowCount(); ++i) {
                    if (cells.at(i, 1).isError())
                        return true;
                }
                return false;
            };
            // The usual case: the block is moved into the facade without copying or changing a
            // cell. It is skipped for a single cell, which comes as a bare value and not as an
            // array, and for a column with errors.
            if (block.isArray() && block.array().columnCount() >= 1 && !hasError(block.array())) {
                m_xl.Values = std::move(block);
                return;
            }
            // Starts with empty cells, so an empty single cell still yields an array of the
            // expected size.
            VariantArray values(count, 1);
            if (block.isArray()) {
                values = block.array();
            } else if (!block.isEmpty()) {
                values.set(1, 1, block); // one cell: its value, as a block's cell holds it
            }
            block = Variant();
            // Cells.Item is addressed by number below, so the letters are converted once, before
            // the loop.
            const int column = TvoXL::LettersToCol(letters, ExcelVersions::MaxCols);
            for (int i = 1; i <= values.rowCount(); ++i) {
                if (!values.at(i, 1).isError())
                    continue;
                // Array index 1 is the first row asked for: with intFirstRow 5 the third value
                // belongs to row 5 + 3 - 1 = 7.
                auto cell = worksheet().object(QStringLiteral("Cells"))->object(QStringLiteral("Item"), {intFirstRow + i - 1, column});
                values.set(i, 1, trimText(cell->get(QStringLiteral("Text")).toText()));
            }
            m_xl.Values = Variant(std::move(values));
        },
        [&](const QString &message) {
            return QStringList{
                       formatText(uiText(ExcelText::CannotExtractMapValuesText), m_xl.SheetLabel, m_xl.FileLabel)}
            + extractDetails(message, letters, ExcelText::CheckMapFieldsText);
        },
        Details::Drop);
}

// Reads one column as the texts its cells display, by copying the range to the clipboard and
// letting the facade take it from there. Whatever the clipboard held before is replaced, and all
// rows and columns of the sheet are visible afterwards.
void TvoXLAdapter::ExtractFmtValues(const QString &letters, int intFirstRow, int intLastRow)
{
    runFramed(
        [&] {
            activate();
            // Everything is shown before the copy, so the result does not depend on what the user
            // has hidden. Both calls end by selecting A1, hence the range is selected only after
            // them.
            UnhideCols();
            UnhideRows();
            const int count = intLastRow - intFirstRow + 1;
            const QString c1 = cellName(letters, intFirstRow);
            const QString c2 = cellName(letters, intFirstRow + count - 1);
            range(c1, c2)->call(QStringLiteral("Select"));
            {
                // The fixed form is switched on just for the copy, when the texts are made; the
                // braces end it before the clipboard is read. Reading happens outside because the
                // texts no longer depend on the setting.
                const FixedCellTexts fixedTexts(Application);
                range(c1, c2)->call(QStringLiteral("Copy"), {Variant::missing()});
            }
            // The number of rows is passed along so that the facade knows how many values the
            // clipboard text stands for.
            m_xl.ReadClipboardValues(letters, count);
        },
        [&](const QString &message) {
            return QStringList{
                       formatText(uiText(ExcelText::CannotExtractFormattedValuesText), m_xl.SheetLabel, m_xl.FileLabel)}
            + extractDetails(message, letters, ExcelText::CheckFilterFieldsText);
        },
        Details::Drop);
}

// Stores the names of all worksheets in the given slot of the browse caches. Worksheet2 is used
// for the walk, so the sheet held in Worksheet for other operations stays as it was.
void TvoXLAdapter::ExtractWSNames(int slot)
{
    runFramed(
        [&] {
            BrowseCaches &caches = browseCaches();
            const int count = worksheetCount();
            // The count is stored before the names, which then go to the indexes 1 to count in the
            // workbook's own order.
            caches.setWSL_Count(slot, count);
            ProgressWindow &progress = UF_Progress();
            progress.StartStepBar(count);
            progress.AddProgressStep(formatText(uiText(ExcelText::ExtractingWorksheetNamesText), 0, count));
            for (int i = 1; i <= count; ++i) {
                pollProgress();
                Worksheet2.reset();
                Worksheet2 = worksheetItem(i);
                caches.setWSL_WS(slot, i, Worksheet2->get(QStringLiteral("Name")).toText());
                progress.UpdateLastStep(formatText(uiText(ExcelText::ExtractingWorksheetNamesText), i, count));
            }
            progress.ShowStepBar(false);
            Worksheet2.reset();
        },
        [&](const QString &) {
            return QStringList{formatText(uiText(ExcelText::CannotExtractWorksheetNamesText), m_xl.FileLabel),
                               bookLine()};
        });
}

// Stores for each column its letters, its header text and some sample values from the rows just
// below the header. InitWorksheet must have run before, because the number of columns is the
// facade's ColCount. Cancel is polled once per column, not per cell.
void TvoXLAdapter::ExtractFldList(int intHeaderRow)
{
    runFramed(
        [&] {
            BrowseCaches &caches = browseCaches();
            activate();
            const int count = m_xl.ColCount;
            caches.setFL_Count(count);
            ProgressWindow &progress = UF_Progress();
            progress.StartStepBar(count);
            progress.AddProgressStep(formatText(uiText(ExcelText::ExtractingTaskFieldsText), 0, count));
            for (int column = 1; column <= count; ++column) {
                pollProgress();
                caches.setFL_TaskFld(column, m_xl.ColToLetters(column));
                caches.setFL_TaskFldDesc(column, cellText(intHeaderRow, column));
                // The number of samples is a user setting, with 3 used when no settings object
                // exists. With the header in row 1 those three come from rows 2, 3 and 4.
                const int samples = UP ? UP->ImportTaskFldValueCount : 3;
                for (int j = 1; j <= samples; ++j) {
                    // The sample is emptied first, so a header close to the bottom of the sheet
                    // leaves empty samples and not those of an earlier listing. Rows beyond the
                    // version's last row are not asked for, as Excel would refuse them.
                    caches.setFL_TaskFldValue(column, j, QString());
                    if (intHeaderRow + j <= m_xl.GetMaxRows())
                        caches.setFL_TaskFldValue(column, j, cellText(intHeaderRow + j, column));
                }
                progress.UpdateLastStep(formatText(uiText(ExcelText::ExtractingTaskFieldsText), column, count));
            }
            progress.ShowStepBar(false);
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotExtractTaskFieldsText); });
}

// ---------------------------------------------------------------- writing

void TvoXLAdapter::setRangeValue(const QString &firstCell, const QString &lastCell, const Variant &value)
{
    // All value writing ends here. A single value goes into every cell of the range, while an
    // array is spread over its cells, so its shape should match the range. Callers set the text
    // form they want beforehand, and it has to last until the put below.
    activate();
    auto target = range(firstCell, lastCell);
    if (m_traits.valueTakesDataType)
        target->put(QStringLiteral("Value"), {xlRangeValueDefault}, value);
    else
        target->put(QStringLiteral("Value"), value);
}

// The part names the object that carries the colour: "Font" for the text, "Interior" for the fill.
// The number is passed on unchanged, so it has to be in Excel's order with red in the lowest byte,
// where 255 is pure red.
void TvoXLAdapter::setRangeColour(const QString &firstCell, const QString &lastCell, const char *part, qint32 colour)
{
    range(firstCell, lastCell)->object(QLatin1String(part))->put(QStringLiteral("Color"), Variant(static_cast<int>(colour)));
}

// Writes m_xl.InsertArray, which the caller fills beforehand, into one column. The form decides
// how Excel treats texts in it: Fixed lets them be read in the fixed form, any other form keeps
// them as texts.
void TvoXLAdapter::InsertValues(const QString &letters, int intFirstRow, int intLastRow, TvoXL::TextForm form)
{
    runFramed(
        [&] {
            // Exactly one of the two switches is turned on, but it must live until the values are
            // written. A scope declared inside a branch would end too early, hence the optionals
            // out here.
            std::optional<FixedCellTexts> fixed;
            std::optional<KeptCellTexts> kept;
            if (form == TvoXL::TextForm::Fixed)
                fixed.emplace(Application);
            else
                kept.emplace(Application);
            setRangeValue(cellName(letters, intFirstRow), cellName(letters, intLastRow), m_xl.InsertArray);
        },
        [&](const QString &) { return sheetAndBook(ExcelText::CannotInsertValuesText); });
}

// Writes one text that must not be turned into a number or date; the kept-texts switch covers just
// this one assignment.
void TvoXLAdapter::InsertText(const QString &cell, const QString &text)
{
    runFramed(
        [&] {
            const KeptCellTexts kept(Application);
            setRangeValue(cell, cell, text);
        },
              [&](const QString &) {
                  return QStringList{
                      formatText(uiText(ExcelText::CannotInsertTextText), m_xl.SheetLabel, m_xl.FileLabel),
                      formatText(uiText(ExcelText::TextValueText), text), formatText(uiText(ExcelText::CellText), cell),
                      sheetLine(), bookLine()};
              });
}

// A double needs no text switch: it reaches Excel as a number, so no decimal mark or date order
// comes into play.
void TvoXLAdapter::InsertNumber(const QString &cell, double number)
{
    runFramed([&] { setRangeValue(cell, cell, number); },
              [&](const QString &) {
                  return QStringList{
                      formatText(uiText(ExcelText::CannotInsertNumberText), m_xl.SheetLabel, m_xl.FileLabel),
                      formatText(uiText(ExcelText::NumberValueText), number),
                      formatText(uiText(ExcelText::CellText), cell), sheetLine(), bookLine()};
              });
}

// The cell is passed as both corners, so the cell and range versions share setRangeColour. The
// colour setters do not activate the sheet, which leaves selection and active sheet alone.
void TvoXLAdapter::SetCellFontColour(const QString &cell, qint32 colour)
{
    runFramed([&] { setRangeColour(cell, cell, "Font", colour); },
              [&](const QString &) {
                  return QStringList{
                      formatText(uiText(ExcelText::CannotColourCellFontText), m_xl.SheetLabel, m_xl.FileLabel),
                      formatText(uiText(ExcelText::CellText), cell), sheetLine(), bookLine()};
              });
}

void TvoXLAdapter::SetCellBackColour(const QString &cell, qint32 colour)
{
    runFramed([&] { setRangeColour(cell, cell, "Interior", colour); },
              [&](const QString &) {
                  return QStringList{formatText(uiText(ExcelText::CannotFillCellText), m_xl.SheetLabel, m_xl.FileLabel),
                                     formatText(uiText(ExcelText::CellText), cell), sheetLine(), bookLine()};
              });
}

void TvoXLAdapter::SetRangeFontColour(const QString &firstCell, const QString &lastCell, qint32 colour)
{
    runFramed([&] { setRangeColour(firstCell, lastCell, "Font", colour); },
              [&](const QString &) {
                  return QStringList{
                      formatText(uiText(ExcelText::CannotColourRangeFontText), m_xl.SheetLabel, m_xl.FileLabel),
                      formatText(uiText(ExcelText::RangeText), firstCell, lastCell), sheetLine(), bookLine()};
              });
}

void TvoXLAdapter::SetRangeBackColour(const QString &firstCell, const QString &lastCell, qint32 colour)
{
    runFramed([&] { setRangeColour(firstCell, lastCell, "Interior", colour); },
              [&](const QString &) {
                  return QStringList{
                      formatText(uiText(ExcelText::CannotFillRangeText), m_xl.SheetLabel, m_xl.FileLabel),
                      formatText(uiText(ExcelText::RangeText), firstCell, lastCell), sheetLine(), bookLine()};
              });
}

// ---------------------------------------------------------------- saving and quitting

void TvoXLAdapter::SaveWorkbookAs(const QString &label, const QString &path)
{
    // Saves under a new path and, once that has worked, makes the new label and path the current
    // ones in the facade. Until then they keep the old values, which the error lines need to name
    // both the old file and the new.
    runFramed(
        [&] {
            Variant fileFormat = Variant::missing();
            // Versions that take no format from here get a missing value. Otherwise the extension
            // decides, whatever its case: "plan.xls" gives the Excel 8 format, "plan.xlsx" the
            // Open XML one.
            if (m_traits.saveGivesFileFormat) {
                const QString extension = FileExtNoDot(path).toUpper();
                int format = ExcelVersions::OpenXmlWorkbook;
                if (extension == u"XLS")
                    format = ExcelVersions::Excel8Workbook;
                fileFormat = format;
            }
            // By position: path, format, password, write password, read-only recommended, create
            // backup, access mode, conflict resolution, add to the recent files, text code page,
            // text layout. A version with 12 parameters gets one more missing value from the loop
            // below.
            VariantList arguments{path,  fileFormat,         Variant::missing(), Variant::missing(), false, Variant::missing(),
                                  xlNoChange, Variant::missing(), false,        Variant::missing(), Variant::missing()};
            while (arguments.size() < m_traits.saveAsParameterCount)
                arguments << Variant::missing(); // Local, and the newer trailing parameter
            const WorkbookCallProgress progress;
            workbook().call(QStringLiteral("SaveAs"), arguments);
            m_xl.setFileLabel(label);
            m_xl.setFilePath(path);
        },
        [&](const QString &) {
            return QStringList{formatText(uiText(ExcelText::CannotSaveAsText), m_xl.FileLabel, label), bookLine(),
                               formatText(QStringLiteral("%s: %s"), label, path)};
        });
}

// Explains why Excel may be busy and what the user can do, then returns the button pressed.
// CloseExcel treats Cancel as giving up and tries again on every other result, so closing the
// dialogue in another way must be thought of there.
int TvoXLAdapter::showBusyQuestion() const
{
    const QString name = m_xl.GetVersionName();
    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines = {formatText(uiText(ExcelText::BusyText), name, productName()),
                           QString(),
                           formatText(uiText(ExcelText::BusyCannotCloseText), name),
                           QString(),
                           formatText(uiText(ExcelText::MayNotBeActivatedText), name),
                           QString(),
                           uiText(ExcelText::CloseActivationDialogueText),
                           QString(),
                           uiText(ExcelText::CloseAllInstancesText),
                           QString(),
                           formatText(uiText(ExcelText::ClickRetryText), name)};
    const StdDlgButton retry = StdDlgPreset::Retry(uiText(ExcelText::RetryCloseHintText));
    const StdDlgButton cancel = StdDlgPreset::Cancel(uiText(ExcelText::CancelCloseHintText) + u'\n'
                                                     + uiText(ExcelText::UseTaskManagerHintText));
    dialog.SetupStdDlg_MR(sdkQuestion, QStringLiteral("XL003"), retry.hint, retry.caption, retry.modalResult, retry.glyph,
                          cancel.hint, cancel.caption, cancel.modalResult, cancel.glyph);
    return dialog.ShowModal();
}

// Shown once the user has given up on retrying: it tells how to end Excel by hand and changes
// nothing in the adapter.
void TvoXLAdapter::showGiveUpNotice() const
{
    ShowCloseMessage(sdkWarning, QStringLiteral("XL004"),
                     {formatText(uiText(ExcelText::ManualCloseCannotCloseText), m_xl.GetVersionName()), QString(),
                      uiText(ExcelText::ManualCloseAllInstancesText), QString(),
                      uiText(ExcelText::ManualCloseTaskManagerText), QString(),
                      uiText(ExcelText::ManualCloseEndProcessesText)},
                     uiText(ExcelText::CannotCloseCloseHintText));
}

// Quits Excel and repeats while it is busy and the user wants to retry. It does not use
// runGuarded, because a busy failure has to lead to a question and another attempt before it
// becomes an error.
void TvoXLAdapter::CloseExcel()
{
    pumpMessages();
    for (;;) {
        try {
            if (Application)
                Application->call(QStringLiteral("Quit"));
            // Reached only after Quit has succeeded or when no application was held. A refused
            // Quit skips it, so the next round still has the application to call, and after giving
            // up the destructor can try once more.
            releaseAll();
            break;
        } catch (const std::exception &error) {
            const QString message = failureMessage(error);
            UF_Progress().setCancelled(false);
            const QString name = m_xl.GetVersionName();
            // Only the busy message is worth a retry. Other failures end the loop at once with the
            // original message as the error's text.
            if (message.toUpper() != kBusyMessage) {
                m_xl.ErrorList = QStringList{formatText(uiText(ExcelText::CannotCloseExcelText), name), QString()};
                throw TvoError(message);
            }
            if (showBusyQuestion() == ModalResult::Cancel) {
                showGiveUpNotice();
                // The list follows the layout of runGuarded, an empty line after each text, so
                // callers can show it like any other failure.
                m_xl.ErrorList =
                    QStringList{formatText(uiText(ExcelText::BusyErrorText), name, productName()), QString(),
                                formatText(uiText(ExcelText::BusyCannotCloseErrorText), name),     QString(),
                                formatText(uiText(ExcelText::ActivateExcelErrorText), name),       QString()};
                throw TvoError(message);
            }
        }
    }
    pumpMessages();
}
