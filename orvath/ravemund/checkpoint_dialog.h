// The checkpoint dialog library's one exported class. A host (the schematic
// editor) constructs CheckPointDialog with the path of its schematic and
// its callback, calls DoModal and destroys it; everything else of the
// library lives and dies within that call.
#pragma once

#include <cstdint>

class CString;

// The host's answers to the library's questions (operation codes below):
// the schematic opened, its state, closed, saved, the text editor's command
// line or the settings file name written into buffer.
using CheckPointCallBack = int (*)(const char* path, int operation, char* buffer);

enum CheckPointHostOperation {
  CheckPointHostOpen = 1,
  CheckPointHostState = 2,  // 0 not open, 1 open, 3 open with unsaved changes
  CheckPointHostClose = 3,  // 4: still open afterwards
  CheckPointHostSave = 4,   // 5: saving failed
  CheckPointHostTextEditor = 5,
  CheckPointHostSettingsFile = 6
};

class __attribute__((visibility("default"))) CheckPointDialog {
 public:
  CheckPointDialog();
  CheckPointDialog(const char* path, CheckPointCallBack cb);
  CheckPointDialog(const CString& path, CheckPointCallBack cb);
  ~CheckPointDialog();
  CheckPointDialog(const CheckPointDialog& other);
  CheckPointDialog& operator=(const CheckPointDialog& other);

  // Shows the Checkpoint Operations dialog for the stored schematic.
  void DoModal();
  // An empty path does nothing; otherwise the path replaces the stored one.
  void DoModal(const char* path);
  void DoModal(const CString& path);
  int GetAction();
  void SetCallBack(CheckPointCallBack cb);

 private:
  char* designPath_ = nullptr;
  std::int32_t action_ = 0;
  CheckPointCallBack callback_ = nullptr;
};
