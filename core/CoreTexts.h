#pragma once

// Catalogue numbers of the texts the core shows: the message box's buttons,
// the splash and progress windows, file and index checks.  Higher folders use
// these names for the same texts rather than naming them again.
namespace CoreText {

constexpr int VersionText = 1; // "Version %s"
constexpr int InitialisingProgressText = 33; // "Initialising Progress Form..."
constexpr int StepProgressCaption = 453; // "Step Progress"
constexpr int TotalProgressCaption = 454; // "Total Progress"
constexpr int ProgressCancelCaption = 455; // "Cancel"
constexpr int StepPanelCaption = 456; // "Step"
constexpr int OfPanelCaption = 457; // "of"
constexpr int CancelButtonText = 487; // "Cancel"
constexpr int CloseButtonText = 488; // "&Close"
constexpr int ContinueButtonText = 489; // "Contin&ue"
constexpr int NoButtonText = 490; // "&No"
constexpr int RetryButtonText = 492; // "&Retry"
constexpr int YesButtonText = 493; // "&Yes"
constexpr int CopyrightLineText = 1594; // "Copyright (c) %s Quillfen."
constexpr int RightsReservedText = 1595; // "All rights reserved."
constexpr int SampleFileNameText = 1737; // "Sample"
constexpr int TutorialFileNameText = 1738; // "Tutorial"
constexpr int UserManualFileNameText = 1739; // "User_Manual"
constexpr int WhitePaperFileNameText = 1740; // "Telvane ZAV Orvex White Paper"
constexpr int PleaseEnterValidText = 1812; // "Please enter a valid %s."
constexpr int ValidRangeText = 1814; // "Valid Range: %s..%s"
constexpr int CancelProcessHintText = 2137; // "Cancel the current process."
constexpr int EscapeShortcutHintText = 2138; // "Shortcut: (Esc)"
constexpr int FolderCheckCloseHintText = 2214; // "Close Dialogue."
constexpr int FileCheckCloseHintText = 2216; // "Close Dialogue."
constexpr int DeleteCloseHintText = 2217; // "Close Dialogue."
constexpr int ReadOnlyCheckCloseHintText = 2218; // "Close Dialogue."
constexpr int RegistryCloseHintText = 2275; // "Close Dialogue."
constexpr int CancelledByUserText = 2409; // "The current operation has been cancelled by the user."
constexpr int IndexInvalidText = 2457; // "%s Index is invalid."
constexpr int IndexValidRangeText = 2458; // "Valid Range: %d to %d."
constexpr int IndexValueText = 2459; // "Index Value: %d."
constexpr int DetailsText = 2460; // "Details: %s"
constexpr int CannotCreateFolderText = 2516; // "Unable to create the following %s."
constexpr int CannotVerifyFolderText = 2517; // "Unable to verify if the following %s exists."
constexpr int CannotVerifyFileText = 2519; // "Unable to verify if the following %s exists."
constexpr int CannotVerifyReadOnlyText = 2521; // "Unable to verify if the following %s is read-only."
constexpr int CannotDeleteFileText = 2522; // "Unable to delete the following %s."
// Worded as this program's own (core/texts/texts-reworded.tsv): the settings
// are a file of the user's, and the file types go to the desktop too.
constexpr int FileTypesNotRegisteredText = 2535; // "Unable to register the file types in your settings and with the desktop."
constexpr int FileTypesRightsText = 2536;        // "You may need the right to write to your settings file ..."
constexpr int SettingsNotReadText = 2537;        // "Unable to read your settings."
constexpr int SettingsNotReadOutcomeText = 2538; // "The program uses its defaults in place of the settings it cannot read, ..."
constexpr int SettingsNotSavedText = 2539;       // "Unable to save your settings."
constexpr int SettingsNotSavedOutcomeText = 2540; // "The settings file is left as it was, ..."

} // namespace CoreText
