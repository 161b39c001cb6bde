// Opening the workbooks of a run: Excel is started, and the data source and
// template workbooks are opened read-only, their worksheets verified and
// closed again, so that a wrong path, password or worksheet name stops the
// run before any task is read.
#include "engine/TvoProcess.h"

#include "config/TvoSCF.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "engine/EngineSteps.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

using namespace EngineText;

void TvoProcess::completeStep() { UF_Progress().AppendLastStep(uiText(CompleteText)); }

bool TvoProcess::OpenWorkbooks()
{
    guarded([&] {
        checkCancel();
        EngineSteps::startExcel();
        if (DataSourceType == TvoSCF::DataSourceXL)
            CheckDataSourceWorkbook();
        CheckTemplateWorkbook();
    });
    return true;
}

void TvoProcess::checkWorkbook(const QString &fileLabel, const QString &path, const QString &password,
                               std::span<const EngineSteps::Worksheet> sheets)
{
    guarded([&] {
        checkCancel();
        EngineSteps::openAndCheckWorkbook(fileLabel, path, password, sheets);
        EngineSteps::step(formatText(uiText(ClosingFileText), fileLabel), [] { XL->CloseWorkbook(false); });
    });
}

bool TvoProcess::CheckDataSourceWorkbook()
{
    const EngineSteps::Worksheet taskSheet[] = {{DSF_TaskWSLabel, DSF_TaskWS}};
    checkWorkbook(DSF_Label, DSF_DrivePathFilenameExtn, DSF_OpenPassword, taskSheet);
    return true;
}

bool TvoProcess::CheckTemplateWorkbook()
{
    const EngineSteps::Worksheet reportSheets[] = {
        {TF_ProjectSummaryWSLabel, TF_ProjectSummaryWS}, {TF_TaskSummaryWSLabel, TF_TaskSummaryWS},
        {TF_BaselineSummaryWSLabel, TF_BaselineSummaryWS}, {TF_TargetSummaryWSLabel, TF_TargetSummaryWS},
        {TF_ChartDataWSLabel, TF_ChartDataWS}};
    checkWorkbook(TF_Label, TF_DrivePathFilenameExtn, TF_OpenPassword, reportSheets);
    return true;
}

void TvoProcess::ClearOfficeErrorLines()
{
    if (XL)
        XL->ErrorList.clear();
    if (MP)
        MP->ErrorList.clear();
}

double TvoProcess::DataSourceNumber(const QString &text, bool *percent)
{
    if (percent)
        *percent = false;
    // An empty field holds no quantity.
    if (trimText(text).isEmpty())
        return 0.0;
    // As its writer meant it, the same on every machine where it has one
    // reading and by the user's locale where it has two ("1.234").  A text
    // that is no number (a separator out of place, a second decimal mark,
    // other characters: "92,5,0", "1.2.3", "12 hrs", "n/a") is NaN, which
    // validation refuses as an invalid field of each kind that needs it,
    // never a value read from part of it.  A number beyond what a double
    // holds ("1e400") is infinite, refused alike.
    return readNumberText(text, QLocale(), percent).value_or(std::numeric_limits<double>::quiet_NaN());
}

namespace {

// The text of a number whose shortest exact digits are at most 15
// significant ones, in fixed notation: those digits are what rounding to 15
// significant digits gives.  Day serials, hours and costs of a task sheet
// are such numbers, and this is far cheaper than rounding them.  False for
// anything else (more digits, too large or too small to be sure of the
// general form's notation), which takes the general form.
bool shortNumberText(double value, QString &text)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-3 && magnitude < 1e15))
        return false;
    char digits[48];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return false;
    int significant = 0;
    bool leading = true;
    for (const char *c = digits; c != written.ptr; ++c) {
        if (*c < '0' || *c > '9' || (leading && *c == '0'))
            continue;
        leading = false;
        ++significant;
    }
    if (significant > 15)
        return false;
    text = QString::fromLatin1(digits, written.ptr - digits);
    return true;
}

} // namespace

QString TvoProcess::DataSourceNumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0"); // negative zero too
    // A positive whole number (a day serial, a count of hours) is its digits.
    if (value > 0 && value < 1e15 && value == std::trunc(value)) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<qint64>(value));
        return QString::fromLatin1(digits, written.ptr - digits);
    }
    QString text;
    if (shortNumberText(value, text)) {
        if (!text.contains(u'.') && value > 0)
            return text;
    } else {
        text = QString::number(value, 'g', 15);
    }
    if (text.contains(u'e')) {
        // Fixed notation with the same 15 significant digits, trailing zeros dropped.
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 320));
        while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
            text.chop(1);
    }
    const QLocale locale;
    text.replace(u'.', locale.decimalPoint());
    if (text.startsWith(u'-'))
        text = locale.negativeSign() + text.mid(1);
    return text;
}
