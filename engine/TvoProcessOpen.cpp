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
#include <cmath>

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

double TvoProcess::DataSourceNumber(const QString &text)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return 0.0;
    // The locale's own reading first: it takes exponent notation, which the
    // loose reading of free text would cut to its mantissa (5E-05 as 5).
    bool ok = false;
    const double value = QLocale().toDouble(trimmed, &ok);
    if (ok && std::isfinite(value))
        return value;
    return ParseLooseFloat(trimmed);
}

QString TvoProcess::DataSourceNumberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Whole numbers (dates, IDs, counts: most cells of a task sheet) are
    // their digits, as the general form below writes them, without its cost.
    if (value == std::trunc(value) && std::fabs(value) < 1E15 && !(value == 0 && std::signbit(value))) {
        const auto whole = static_cast<qint64>(value);
        return whole < 0 ? QLocale().negativeSign() + QString::number(-whole) : QString::number(whole);
    }
    QString text = QString::number(value, 'g', 15);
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
