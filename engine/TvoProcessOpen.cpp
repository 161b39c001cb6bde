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
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace EngineText;

namespace {


TvoXL &excel()
{
    Q_ASSERT(XL);
    return *XL;
}

} // namespace

void TvoProcess::completeStep() { UF_Progress().AppendLastStep(uiText(CompleteText)); }

void TvoProcess::verifyWorksheet(const QString &sheetLabel, const QString &sheetName, const QString &fileLabel,
                                 const QString &filePath)
{
    TvoXL &xl = excel();
    xl.setSheetLabel(sheetLabel);
    xl.setSheetName(sheetName);
    if (xl.WorksheetExists(sheetName))
        return;
    xl.CloseWorkbook(false);
    xl.CloseExcel();
    const QString separator = QStringLiteral("\r\n\r\n");
    throw TvoError(formatText(uiText(WorksheetNotFoundText), sheetLabel, fileLabel) + separator
                   + formatText(uiText(LabelValueText), sheetLabel, sheetName) + separator
                   + formatText(uiText(LabelValueText), fileLabel, filePath));
}

bool TvoProcess::OpenWorkbooks()
{
    guarded([&] {
        checkCancel();
        UF_Progress().AddProgressStep(uiText(OpeningExcelText));
        excel().OpenExcel(false);
        completeStep();
        if (DataSourceType == TvoSCF::DataSourceXL)
            CheckDataSourceWorkbook();
        CheckTemplateWorkbook();
    });
    return true;
}

bool TvoProcess::CheckDataSourceWorkbook()
{
    guarded([&] {
        checkCancel();
        TvoXL &xl = excel();
        UF_Progress().AddProgressStep(formatText(uiText(OpeningFileText), DSF_Label));
        xl.setFileLabel(DSF_Label);
        xl.setFilePath(DSF_DrivePathFilenameExtn);
        xl.OpenWorkbook(DSF_DrivePathFilenameExtn, DSF_OpenPassword, QString(), true);
        completeStep();

        UF_Progress().AddProgressStep(formatText(uiText(VerifyingText), DSF_TaskWSLabel));
        verifyWorksheet(DSF_TaskWSLabel, DSF_TaskWS, DSF_Label, DSF_DrivePathFilenameExtn);
        completeStep();

        UF_Progress().AddProgressStep(formatText(uiText(ClosingFileText), DSF_Label));
        xl.CloseWorkbook(false);
        completeStep();
    });
    return true;
}

bool TvoProcess::CheckTemplateWorkbook()
{
    guarded([&] {
        checkCancel();
        TvoXL &xl = excel();
        UF_Progress().AddProgressStep(formatText(uiText(OpeningFileText), TF_Label));
        xl.setFileLabel(TF_Label);
        xl.setFilePath(TF_DrivePathFilenameExtn);
        xl.OpenWorkbook(TF_DrivePathFilenameExtn, TF_OpenPassword, QString(), true);
        completeStep();

        const std::pair<const QString *, const QString *> worksheets[] = {
            {&TF_ProjectSummaryWSLabel, &TF_ProjectSummaryWS}, {&TF_TaskSummaryWSLabel, &TF_TaskSummaryWS},
            {&TF_BaselineSummaryWSLabel, &TF_BaselineSummaryWS}, {&TF_TargetSummaryWSLabel, &TF_TargetSummaryWS},
            {&TF_ChartDataWSLabel, &TF_ChartDataWS}};
        for (const auto &[label, name] : worksheets) {
            UF_Progress().AddProgressStep(formatText(uiText(VerifyingText), *label));
            verifyWorksheet(*label, *name, TF_Label, TF_DrivePathFilenameExtn);
            completeStep();
        }

        UF_Progress().AddProgressStep(formatText(uiText(ClosingFileText), TF_Label));
        xl.CloseWorkbook(false);
        completeStep();
    });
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
