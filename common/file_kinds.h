// The kinds of file the editors ask for (boards, model, symbol and
// footprint libraries, netlists, ...): each kind's default extension and the
// filter of the file dialog, and the file reference whose Choose runs the
// open or save dialog for a kind, starting from the reference's own path.
// The schematic and the board editor share it; it needs the viewer's file
// selection dialog and nothing of either editor.
#pragma once

#include <cstdint>
#include <string>

#include "common/pathname.h"
#include "platform/window/wintypes_ui.h"

struct FileKindRow {
  std::int32_t kind;
  const char* extension;  // with its dot
  std::int32_t filterId;  // string id of the dialog's filter text
};

// The table in its row order; the row of kind 32 ("All Files") ends it.
extern const FileKindRow kFileKinds[];
extern const int kFileKindCount;

// The first row of the kind; a kind that is not in the table gets the last
// row.
const FileKindRow& FindFileKind(int kind);

// Modes of CFileRef::Choose: the save dialog (it asks before overwriting;
// the folder must exist; no read-only file), the open dialog for a file
// that exists, and, for any other mode, the open dialog for a file that
// need not exist (the folder must exist; no read-only file).
constexpr int kChooseSave = 0;
constexpr int kChooseExisting = 1;
constexpr int kChooseMayBeNew = 2;

// The flags word of the file selection dialog for a mode.
int ChooseModeFlags(int mode);

// The file selection dialog titled title with the filter of string filterId,
// the default extension (with its dot), the name it proposes and the flags
// word (kFileSelect* of the file selection dialog): 1 with the chosen path,
// 0 when nothing was chosen.
int ChooseFilePath(const char* title, unsigned filterId, const char* defaultExtension, const char* proposedName,
                   int flags, HWND owner, std::string* path);

class CFileRef {
 public:
  CFileRef() = default;
  CFileRef(const char* path, HWND owner);

  // Runs the file selection dialog for kind with the text of string titleId
  // (the titles of file_kinds.kres, or a program's own), proposing
  // the reference's path (its name, extension and folder): 1 with the chosen
  // path in result, 0 when nothing was chosen.
  int Choose(CPathName& result, int kind, int titleId, int mode);

  CPathName m_path;  // the file referred to; may be empty
  HWND m_owner = nullptr;  // owner of the dialogs
};
