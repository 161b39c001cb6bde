#pragma once

// Catalogue numbers of the texts the Microsoft Project facade shows, and
// the vocabulary numbers (mpText) of the names it passes to Microsoft Project.
namespace MsProjectText {

constexpr int CompleteText = 681; // "Complete."
constexpr int NotInstalledText = 2648; // "Not Installed"
constexpr int TaskFieldText = 2649; // "Task Field: %s"
constexpr int ExtractingTableFieldsText = 2650; // "Extracting Task Fields From Table %s: %d of %d..."
constexpr int ExtractingSampleValuesText = 2651; // "Extracting Task Fields Values: %d of %d, %d%%…"
constexpr int ExtractingFieldValuesText = 2652; // "Extracting Task Field Values: %d of %d…"
constexpr int ContinueHintText = 2653; // "Continue."
constexpr int CancelProcessHintText = 2654; // "Cancel: The current process will be cancelled."
constexpr int CannotCloseCloseHintText = 2658; // "Close Dialogue."
constexpr int NotFoundCloseHintText = 2659; // "Close Dialogue."
constexpr int CannotVerifyCloseHintText = 2660; // "Close Dialogue."
constexpr int ProjectOpenText = 2661; // "MS Project %s is open."
constexpr int CloseProjectFirstText = 2662; // "Please close MS Project %s before continuing."
constexpr int BusyText = 2663; // "MS Project %s is busy, and not responding to %s."
constexpr int BusyCannotCloseText = 2664; // "Unable to close MS Project %s."
constexpr int MayNotBeActivatedText = 2665; // "MS Project %s may not be activated."
constexpr int CloseActivationDialogueText = 2666; // "Please close the MS Project Activation Dialogue if it is visible."
constexpr int CloseAllInstancesText = 2667; // "Please close all open instances of MS Project."
constexpr int ClickRetryText = 2668; // "Click Retry to close MS Project %s."
constexpr int RetryCloseHintText = 2669; // "Attempt to close MS Project."
constexpr int CancelCloseHintText = 2670; // "Cancel. MS Project will not be closed."
constexpr int UseTaskManagerHintText = 2671; // "Please close MS Project via the Windows Task Manager."
constexpr int CannotVerifyInstalledText = 2672; // "Unable to verify if MS Project is installed."
constexpr int ProjectRequiredText = 2673; // "MS Project is required to complete this operation."
constexpr int ProjectNotFoundText = 2674; // "Unable to find MS Project (2000, 2002, 2003, 2007, 2010, 2013, 2016, 2019, 2021)."
constexpr int EnsureInstalledText = 2675; // "Please ensure MS Project is installed and working."
constexpr int CannotOpenProjectText = 2676; // "Unable to open MS Project %s."
constexpr int CannotOpenFileText = 2677; // "Unable to open the %s."
constexpr int CannotExtractFieldsText = 2678; // "Unable to extract Task Fields from the %s."
constexpr int CannotExtractFieldValuesText = 2679; // "Unable to extract Task Field Values from the %s."
constexpr int CannotCloseFileText = 2680; // "Unable to close the %s."
constexpr int CannotCloseProjectText = 2681; // "Unable to close MS Project %s."
constexpr int DetailsText = 2682; // "Details: %s"
constexpr int ProjectOpenErrorText = 2684; // "MS Project %s is open. Please close MS Project %0:s and try again."
constexpr int BusyErrorText = 2685; // "MS Project %s is busy, and is not responding to %s."
constexpr int BusyCannotCloseErrorText = 2686; // "Unable to close MS Project %s."
constexpr int ActivateProjectErrorText = 2687; // "If MS Project %s is not activated, please activate MS Project %0:s."
constexpr int ManualCloseCannotCloseText = 2688; // "Unable to close MS Project %s."
constexpr int ManualCloseAllInstancesText = 2689; // "Please close all open instances of MS Project,"
constexpr int ManualCloseTaskManagerText = 2690; // "then use the Windows Task Manager to manually"
constexpr int ManualCloseEndProcessesText = 2691; // "end all remaining MS Project processes."

// The Microsoft Project vocabulary (mpText): the names of its default view,
// table and filter.
constexpr int GanttChartViewName = 1; // "Gantt Chart"
constexpr int EntryTableName = 2; // "Entry"
constexpr int AllTasksFilterName = 3; // "All Tasks"

} // namespace MsProjectText
