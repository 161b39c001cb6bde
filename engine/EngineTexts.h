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

} // namespace EngineText
