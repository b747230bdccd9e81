// The resource numbers of the editor's program part: the main frame's
// menu, accelerators, icon and document type (128), the server menus (5
// embedded, 4 in place), the toolbars (140, and 4 in place), the About box
// and the texts the program, the document and the file dialog show.
#pragma once

#include "platform/kernel/wintypes.h"

constexpr UINT IDR_INKVARET_MAINFRAME = 128;
constexpr UINT IDR_INKVARET_SRVR_INPLACE = 4;
constexpr UINT IDR_INKVARET_SRVR_EMBEDDED = 5;
constexpr UINT IDR_INKVARET_TOOLBAR = 140;
constexpr UINT IDR_INKVARET_INPLACE_TOOLBAR = 4;
constexpr UINT IDD_INKVARET_ABOUT = 163;

constexpr UINT IDS_INKVARET_OLE_INIT_FAILED = 100;
constexpr UINT IDS_INKVARET_RICHED_LOAD_FAILED = 108;
// The filter strings: description, line feed, pattern.
constexpr UINT IDS_INKVARET_FILTER_KAVRO = 129;
constexpr UINT IDS_INKVARET_FILTER_SIMULATION = 130;
constexpr UINT IDS_INKVARET_FILTER_ALL = 131;
constexpr UINT IDS_INKVARET_FILTER_DSL = 133;
constexpr UINT IDS_INKVARET_FILTER_CIRCUIT = 134;
constexpr UINT IDS_INKVARET_REPLACE_FILE = 136;
constexpr UINT IDS_INKVARET_TOO_MANY_FILES = 180;
constexpr UINT IDS_INKVARET_DIRECTORY_FULL = 181;
constexpr UINT IDS_INKVARET_SHARING = 182;
constexpr UINT IDS_INKVARET_WRITE_PROTECTED = 192;
constexpr UINT IDS_INKVARET_CREATE_FILE = 193;
constexpr UINT IDS_INKVARET_RELOAD_FILE = 194;
constexpr UINT IDS_INKVARET_APP_NAME = 57344;
// The About box's texts.
constexpr UINT IDS_INKVARET_ABOUT_TITLE = 200;
constexpr UINT IDS_INKVARET_ABOUT_VERSION = 201;
// Controls of the About box.
constexpr UINT IDC_INKVARET_ABOUT_TITLE = 1000;
constexpr UINT IDC_INKVARET_ABOUT_VERSION = 1001;

// Help commands of the main frame.
constexpr UINT ID_INKVARET_HELP_SEARCH = 32821;
constexpr UINT ID_INKVARET_TECH_SUPPORT = 32822;
// Esc while editing in place.
constexpr UINT ID_INKVARET_CANCEL_EDIT_SRVR = 32769;
// The help context of the technical support topic.
constexpr DWORD kInkvaretTechSupportContext = 500;
