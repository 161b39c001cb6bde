#pragma once

// Catalogue numbers of the texts that several stages of the engine show.
namespace EngineText {

constexpr int ExtractingMapText = 522; // "Extracting Data Source Map Task Field Values: %d of %d..."
constexpr int ExtractingFilterText = 523; // "Extracting Data Source Filter Task Field Values: %d of %d..."
constexpr int OpeningExcelText = 669; // "Opening MS Excel..."
constexpr int OpeningFileText = 670; // "Opening the %s..."
constexpr int VerifyingText = 671; // "Verifying the %s exists..."
constexpr int InitialisingText = 672; // "Initialising the %s..."
constexpr int ClearingText = 673;
constexpr int SavingAsText = 676;
constexpr int ClosingFileText = 677; // "Closing the %s..."
constexpr int ClosingExcelText = 678; // "Closing MS Excel..."
constexpr int OpeningProjectText = 679;
constexpr int ClosingProjectText = 680; // "Closing MS Project..."
constexpr int CompleteText = 681; // "Complete."
constexpr int NotApplicableText = 1741;
constexpr int NoDataText = 1742;
constexpr int NEFilterText = 1743;
constexpr int InvalidText = 1744;
// Close-button hints ("Close Dialogue."), one number per kind of message.
constexpr int CloseHintText = 2260; // runs, cut-off and validation messages
constexpr int TemplateCloseHintText = 2187; // Create Template File
constexpr int DatePreviewCloseHintText = 2188;
constexpr int FilterPreviewCloseHintText = 2189;
constexpr int DetailsText = 2460;
constexpr int FolderMissingText = 2462;
constexpr int FolderNeededText = 2463;
constexpr int ExistsText = 2465;
constexpr int ReadOnlyText = 2467;
constexpr int CannotOverwriteText = 2468;
constexpr int OpenText = 2469;
constexpr int CloseAndRetryText = 2472;
constexpr int NoTasksText = 2510; // "The %s does not contain any Tasks."
constexpr int SelectValidText = 2511; // "Please select a valid %s."
constexpr int WorksheetNotFoundText = 2518; // "The %s was not found in the %s."
constexpr int LabelValueText = 2683; // "%s: %s"

// The Date Preview's row captions, one per curve kind.
constexpr int BaselineRowText = 419;      // "Baseline"
constexpr int BaselineEarlyRowText = 420; // "Baseline Early"
constexpr int BaselineLateRowText = 421;  // "Baseline Late"
constexpr int ActualRowText = 422;        // "Actual"
constexpr int TargetRowText = 423;        // "Target"
constexpr int TargetEarlyRowText = 424;   // "Target Early"
constexpr int TargetLateRowText = 425;    // "Target Late"

// The browse services: progress captions, the operation log's heading and
// the Close hints of the empty-result and the Cancel or failure messages.
constexpr int BrowseWorksheetsTitleText = 463;   // "Extracting %s Worksheet Names"
constexpr int BrowseFieldsTitleText = 464;       // "Extracting %s Task Fields"
constexpr int BrowseValuesTitleText = 465;       // "Extracting %s Task Field Values"
constexpr int BrowseWorksheetsHeadingText = 2481; // "Unable to import Worksheet Names from the %s."
constexpr int BrowseFieldsHeadingText = 2482;    // "Unable to import Task Fields from the %s."
constexpr int BrowseValuesHeadingText = 2483;    // "Unable to import Task Field Values from the %s."
constexpr int ExtractingScheduleValuesText = 2652; // "Extracting Task Field Values: %d of %d…"
constexpr int BrowseWorksheetsEmptyHintText = 2268;
constexpr int BrowseWorksheetsCloseHintText = 2269;
constexpr int BrowseFieldsEmptyHintText = 2270;
constexpr int BrowseFieldsCloseHintText = 2271;
constexpr int BrowseValuesEmptyHintText = 2272;
constexpr int BrowseValuesCloseHintText = 2273;
// The lines of a browse that found nothing.
constexpr int NoWorksheetsText = 2508;      // "The following %s does not contain any Worksheets."
constexpr int SelectValidFileText = 2509;   // "Please select a valid %s."
constexpr int NoTaskFieldsText = 2512;      // "The %s does not contain any Task Fields."
constexpr int SelectValidSourceText = 2513; // "Please select a valid %s."
constexpr int NoValuesText = 2514;          // "The following Task Field does not contain any Values."
constexpr int SelectValidFieldText = 2515;  // "Please select a valid Task Field."
constexpr int TaskFieldText = 2576;         // "Task Field: %s"

} // namespace EngineText
