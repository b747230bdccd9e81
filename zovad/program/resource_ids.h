// The numbers of the viewer program's resources (resources/zovad.kres) and
// commands, and its name and version.
#pragma once

#include "platform/kernel/wintypes.h"

inline constexpr char kZovadName[] = "Zovad";

constexpr UINT IDR_ZOVAD_MAINFRAME = 128;  // menu, title, toolbar, accelerators of the main frame
constexpr UINT IDR_ZOVAD_DOCTYPE = 129;    // the data-file document type
constexpr UINT IDD_ZOVAD_ABOUT = 100;
constexpr int IDC_ABOUT_TITLE = 1001;
constexpr int IDC_ABOUT_VERSION = 1002;

constexpr UINT kStrOleFailed = 100;
constexpr UINT kStrAppWindowFailed = 5209;
constexpr UINT kStrProductTitle = 5222;
constexpr UINT kStrAboutCaption = 5223;
constexpr UINT kStrIniFile = 32001;

// Application-level commands.
constexpr UINT ID_ZOVAD_OPEN_FROM_TEXT = 32933;
constexpr UINT ID_ZOVAD_APPEND_OR_OPEN = 32948;
constexpr UINT ID_ZOVAD_LOG_COMMANDS = 32775;
constexpr UINT ID_ZOVAD_RUN_COMMANDS = 32776;
constexpr UINT ID_ZOVAD_LIVE_STEP = 3401;
constexpr UINT ID_ZOVAD_HELP_SEARCH = 32781;
constexpr UINT ID_ZOVAD_HELP_KEYS = 32780;
constexpr UINT ID_ZOVAD_HELP_SUPPORT = 32782;
constexpr UINT ID_ZOVAD_HELP_GUIDES = 32783;
constexpr UINT ID_ZOVAD_APPEND = 32774;
