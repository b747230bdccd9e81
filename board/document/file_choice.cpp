/*
 * Starts the file dialog at the record's path and replaces that path only when Choose returns 1.
 */
#include "board/document/file_choice.h"

#include "common/file_kinds.h"
#include "common/pathname.h"

int RunFileChoice(CFileChoiceRecord& record, HWND owner) {
  CFileRef start(record.path.c_str(), owner);
  CPathName chosen;
  if (start.Choose(chosen, record.kind, record.titleId, record.mode) != 1) return IDCANCEL;
  record.path = static_cast<const char*>(chosen.GetFullPath());
  return IDOK;
}
