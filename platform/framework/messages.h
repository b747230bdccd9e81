// The string ids of every text the framework shows the user; the texts
// themselves are in framework.kres, compiled into the framework's string
// table (a program's own table may give an id another text). printf-style
// fields where a text takes a name; "%1" where it is filled by the
// program's own message code.
#pragma once

#include "platform/kernel/wintypes.h"

// Titles of the file dialogs.
constexpr UINT IDS_FW_OPEN_TITLE = 61440;
constexpr UINT IDS_FW_SAVE_AS_TITLE = 61441;
constexpr UINT IDS_FW_SAVE_COPY_AS_TITLE = 61444;

// The framework's messages.
constexpr UINT IDS_FW_SAVE_CHANGES = 61696;  // %s: the document's name
constexpr UINT IDS_FW_UNTITLED = 61697;
constexpr UINT IDS_FW_FILE_NOT_FOUND = 61698;  // %s: the file name, for each file cause below
constexpr UINT IDS_FW_FILE_BAD_PATH = 61699;
constexpr UINT IDS_FW_FILE_TOO_MANY_OPEN = 61700;
constexpr UINT IDS_FW_FILE_ACCESS_DENIED = 61701;
constexpr UINT IDS_FW_FILE_INVALID = 61702;
constexpr UINT IDS_FW_FILE_DIRECTORY_FULL = 61703;
constexpr UINT IDS_FW_FILE_BAD_SEEK = 61704;
constexpr UINT IDS_FW_FILE_HARD_IO = 61705;
constexpr UINT IDS_FW_FILE_SHARING = 61706;
constexpr UINT IDS_FW_FILE_DISK_FULL = 61707;
constexpr UINT IDS_FW_FILE_END_OF_FILE = 61708;
constexpr UINT IDS_FW_FILE_GENERIC = 61709;
constexpr UINT IDS_FW_ARCHIVE_BAD_FORMAT = 61710;  // %s: the file name
constexpr UINT IDS_FW_ARCHIVE_GENERIC = 61711;
constexpr UINT IDS_FW_OUT_OF_MEMORY = 61712;
constexpr UINT IDS_FW_OPEN_FAILED = 61713;  // %s: the file name (no cause known)
constexpr UINT IDS_FW_SAVE_FAILED = 61714;  // %s
constexpr UINT IDS_FW_NEED_INTEGER = 61715;
constexpr UINT IDS_FW_NEED_INTEGER_RANGE = 61716;  // %d %d
constexpr UINT IDS_FW_NEED_UNSIGNED_RANGE = 61728;  // %u %u
constexpr UINT IDS_FW_NEED_NUMBER = 61717;
constexpr UINT IDS_FW_NEED_NUMBER_RANGE = 61718;  // %g %g
constexpr UINT IDS_FW_TEXT_TOO_LONG = 61719;  // %d
constexpr UINT IDS_FW_ALL_FILES_FILTER = 61720;
// The buttons of a property sheet.
constexpr UINT IDS_FW_BUTTON_OK = 61721;
constexpr UINT IDS_FW_BUTTON_CANCEL = 61722;
constexpr UINT IDS_FW_BUTTON_APPLY = 61723;
constexpr UINT IDS_FW_BUTTON_HELP = 61724;

// The file messages a program shows for a failed load or save, "%1" the path.
constexpr UINT IDS_FW_INVALID_PATH = 61729;
constexpr UINT IDS_FW_DISK_FULL = 61730;
constexpr UINT IDS_FW_READ_ACCESS_DENIED = 61731;
constexpr UINT IDS_FW_WRITE_ACCESS_DENIED = 61732;
constexpr UINT IDS_FW_READ_ERROR = 61733;
constexpr UINT IDS_FW_WRITE_ERROR = 61734;

// Printing.
constexpr UINT IDS_FW_PRINT_FAILED = 61735;
constexpr UINT IDS_FW_PREVIEW_TITLE = 61736;  // %u: the page shown
// The box shown while a document prints ("KSTV_FW_PRINTING"): the line
// with the document's name (the rest is its Cancel button).
constexpr int IDC_FW_PRINTING_DOC = 1101;

namespace kstv::framework {

// The text of one of the ids above (never null; it stays valid for the
// life of the program).
const char* FrameworkText(UINT id);

}  // namespace kstv::framework
