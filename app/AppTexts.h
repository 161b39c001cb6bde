#pragma once

// Catalogue numbers of the texts start-up shows on the splash window.
namespace AppText {

constexpr int InitialisingText = 6; // "Initialising..."
constexpr int InitialisationCompleteText = 38; // "Initialisation complete."

} // namespace AppText
