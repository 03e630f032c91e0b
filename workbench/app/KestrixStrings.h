// Texts of the workbench's string table that the application shows.
#pragma once

// KestrixScreen also hands this name to QtScreen, so the message boxes and this string stay in
// step.
inline constexpr const char* kAppName = "Kestrix";
// Seven fields split by newlines; the fourth is the file-dialog filter and the fifth the
// extension, so both must name .kmf together.
inline constexpr const char* kModelDocString =
    "Kestrix\nKestrix Model\nModel\nStatistical models (*.kmf)\n.kmf\nKestrix.Model\nKestrix Statistical Model";
// The texts that end in an ellipsis announce work that is still running.
inline constexpr const char* kSavingModel = "Saving model. Please wait...";              // 2001
inline constexpr const char* kSearchingBestModel = "Searching for the best model...";    // 2002
inline constexpr const char* kLoadingModel = "Loading model. Please wait...";            // 2003
inline constexpr const char* kInitializingEnvironment = "Initializing environment...";   // 2004
inline constexpr const char* kUpdatingForecasts = "Updating forecasts. Please wait...";  // 2005
inline constexpr const char* kCannotFindBestModel = "Cannot find the best model";        // 2009
// Ends with a space so the quoted name follows directly.
inline constexpr const char* kDeleteSeriesQuestion = "Delete the series ";               // 2013, then "\"name\"?"
inline constexpr const char* kCannotLoadModel = "Cannot load model";                     // 2025
inline constexpr const char* kCannotSaveModel = "Cannot save model";                     // 2026
inline constexpr const char* kSeriesNameCaption = "Series name";                         // 2032
inline constexpr const char* kSeriesNamePrompt = "Specify the series name";              // 2033
inline constexpr const char* kModelNameCaption = "Model name";                           // 2034
inline constexpr const char* kModelNamePrompt = "Specify the model name";                // 2035
inline constexpr const char* kCalculationGoesOn =
    "The calculation cannot be stopped once it has started. Please wait...";
// Points the user to menu commands by their menu paths, so renaming Model > New Series or File >
// Import means changing this text too.
inline constexpr const char* kNothingToCalculate =
    "There is nothing to calculate: the model has no series yet.\n\nAdd one with Model > New Series, or "
    "import quotes with File > Import.";
// Ends in a blank line so any text appended after it reads as a separate paragraph.
inline constexpr const char* kFatalGuiError = "FATAL GUI ERROR\n\n";
