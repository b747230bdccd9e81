// String-table ids and resources of the stimulus editor's start-up and
// main window (tivak_app.kres).
#pragma once

// The settings file when option i names none.
constexpr unsigned kTivakDefaultIniText = 32001;
// The program's title (20 characters room).
constexpr unsigned kTivakTitleText = 8186;
constexpr int kTivakTitleRoom = 20;
// A previous instance reported at start.
constexpr unsigned kTivakOneCopyOnlyText = 8148;
// The title while the main window is minimised.
constexpr unsigned kTivakMinimisedText = 8197;
// The main window could not be made.
constexpr unsigned kTivakNoWindowText = 8217;
// The version the program gives.
inline constexpr char kTivakVersion[] = "8.0";
