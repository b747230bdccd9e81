// The viewer's one way to ask for a file: the open or save common dialog,
// or, while a command source plays, the file name read from it ("a path" or
// a path between double quotes). The chosen name is checked and written to
// the command log when the caller fetches it.
#pragma once

#include "common/pathname.h"
#include "platform/controls/commdlg.h"
#include "zovad/dialogs/cmd_dialog.h"

// Filters of the string table ("text|pattern|...|").
constexpr unsigned kFilterDataFiles = 5380;
constexpr unsigned kFilterCommandFiles = 5381;
constexpr unsigned kFilterUtilityFiles = 5382;
constexpr unsigned kFilterCursorFiles = 5383;
constexpr unsigned kFilterAllFiles = 31605;
constexpr unsigned kTextInvalidFileName = 204;  // "Please specify a valid file name"

// A chosen path holds at most this many characters.
constexpr int kFilePathRoom = 260;

// Flags of FileSelectState.
constexpr int kFileSelectNoReadOnly = 0x2;    // read-only files are not returned
constexpr int kFileSelectKeepDirectory = 0x8; // the current directory stays
constexpr int kFileSelectMustExist = 0x10;    // the file must exist
constexpr int kFileSelectSave = 0x20;         // save dialog, asking before overwriting

// What a caller may keep between questions (cleared to zeros, or none).
struct FileSelectState {
  int flags = 0;
  char defaultExtension[256] = {};  // with its dot: ".prb"
  char baseName[256] = {};          // pattern or name without extension
  char initialDirectory[kFilePathRoom] = {};
};

// The block of a dialog starting in the current directory: every file
// ("*"), the default extension (with its dot) and flags.
FileSelectState FileSelectInCurrentDirectory(const char* defaultExtension, int flags);

class CFileSelectDialog : public CCmdDialog {
 public:
  // With state the block is copied (defaultExtension is not used then) and
  // a base name without wildcards, with the extension, is the initial
  // choice. Without: the current directory, "*", defaultExtension, a file
  // that must exist. filterId 0 is "All Files"; filterIndex counts from 1.
  CFileSelectDialog(const char* defaultExtension, const FileSelectState* state, const char* title,
                    unsigned filterId, int filterIndex);
  ~CFileSelectDialog() override;

  // 1 when a file was chosen, 2 after Cancel or a failing system dialog;
  // during playback the replay's result (1, 2, another button code, or 0).
  int DoModal(HWND owner);
  // The chosen file (resolved), empty after the warning "Please specify a
  // valid file name". Without a chosen name: the initial directory, base
  // name and extension joined. Each call writes the path into the command
  // log; call one of them once, after a result of 1.
  CPathName GetPathName();
  // The same into buffer (size characters, always ended): buffer, or null
  // after the warning.
  char* GetPathBuffer(char* buffer, int size);

  // A button word ends the replay; the first other line is the file name,
  // a second one is out of sync.
  void Replay() override;

  FileSelectState state;
  char chosen[kFilePathRoom] = {};
  bool chosenRefused = false;  // a replayed name longer than the room
  char filters[1024] = {};
  char title[256] = {};
  OPENFILENAME ofn{};

 private:
  // Shows the warning and answers false when the chosen name is no path.
  bool ChosenIsValid();
  std::string Fallback() const;
};
