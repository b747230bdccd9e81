// The board editor's answer to the file choice its commands ask for
// (common/file_choice_record.h): the file dialog of the record's kind, title
// and mode, started from the record's path, through the file kinds the
// schematic editor uses as well.
#pragma once

#include "common/file_choice_record.h"
#include "platform/window/wintypes_ui.h"

// Runs the dialog owned by owner (null: the program's main window). IDOK
// (1) with the chosen path in record.path; IDCANCEL (2), record untouched,
// when nothing was chosen.
int RunFileChoice(CFileChoiceRecord& record, HWND owner);
