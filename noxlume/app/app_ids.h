// The resource and command ids of the viewer's shell (app.kres includes
// this file, so the numbers live here once).
#pragma once

// The main window, the design-window template, their menu, accelerators,
// toolbar (bitmap) and document string.
constexpr unsigned kNoxlumeMainResource = 128;
// The About box and the Options dialog with its controls.
constexpr unsigned kNoxlumeAboutDialog = 100;
constexpr unsigned kNoxlumeOptionsDialog = 145;
constexpr unsigned kNoxlumeShowToolbarCheck = 1008;
constexpr unsigned kNoxlumeShowStatusBarCheck = 1009;
constexpr unsigned kNoxlumeFontsButton = 1011;
// Commands.
constexpr unsigned kNoxlumeCmdFindInDesign = 32778;
constexpr unsigned kNoxlumeCmdSearch = 32779;
constexpr unsigned kNoxlumeCmdAdditionalInfo = 32780;
constexpr unsigned kNoxlumeCmdOptions = 32781;
constexpr unsigned kNoxlumeCmdAlwaysOnTop = 32782;
constexpr unsigned kNoxlumeCmdClear = 32783;
constexpr unsigned kNoxlumeCmdTimeStamps = 32785;
constexpr unsigned kNoxlumeCmdHelpSearch = 32792;
constexpr unsigned kNoxlumeCmdUsersGuides = 32794;
constexpr unsigned kNoxlumeCmdTechnicalSupport = 32795;
constexpr unsigned kNoxlumeCmdHelpOnMessage = 32796;
// Texts.
constexpr unsigned kNoxlumeTextSmallerFont = 61447;
// The help topics the help commands open.
constexpr unsigned kNoxlumeUsersGuideTopic = 1;
constexpr unsigned kNoxlumeTechnicalSupportTopic = 500;
