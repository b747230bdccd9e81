// The list of recently opened files: newest first, no name twice (names
// compare as the file system does: letter case and '/' against '\' aside),
// at most its size. Kept in the application's profile, section "Recent
// File List", keys "File1", "File2", ...; shown in the File menu in place
// of the item ID_FILE_MRU_FILE1.
#pragma once

#include "platform/framework/collections.h"
#include "platform/framework/cstring.h"

class CCmdUI;

class CRecentFileList {
 public:
  CRecentFileList(UINT firstId, const char* section, const char* entryFormat, int size);

  int GetSize() const { return size_; }
  int GetCount() const { return names_.GetSize(); }
  const CString& operator[](int index) const { return names_[index]; }
  void Add(const char* path);
  void Remove(int index);
  // The profile (CWinApp's) in and out; entries that are missing or empty are skipped.
  void ReadList();
  void WriteList();
  // Replaces the menu's recent-file items with "&1 name" ... (the placeholder, greyed, when empty).
  void UpdateMenu(CCmdUI* cmdUI);

 private:
  UINT firstId_;
  CString section_;
  CString entryFormat_;
  int size_;
  CStringArray names_;
  CString placeholder_;  // the menu item's own text, shown while the list is empty
};
