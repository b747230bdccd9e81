// The recent file list and its place in the File menu.
#include "platform/framework/recentfiles.h"

#include <cassert>

#include "platform/framework/app.h"
#include "platform/framework/menu.h"

namespace {
// Names compare as the file system compares them.
bool SameFile(CString a, CString b) {
  a.Replace('/', '\\');
  b.Replace('/', '\\');
  return a.CompareNoCase(b) == 0;
}
}  // namespace

CRecentFileList::CRecentFileList(UINT firstId, const char* section, const char* entryFormat, int size)
    : firstId_(firstId), section_(section), entryFormat_(entryFormat), size_(size) {
  assert(size >= 0 && size <= 16);
}

void CRecentFileList::Add(const char* path) {
  if (!path || !*path || size_ == 0) return;
  for (int i = 0; i < names_.GetSize(); ++i)
    if (SameFile(names_[i], path)) {
      names_.RemoveAt(i);
      break;
    }
  names_.InsertAt(0, path);
  if (names_.GetSize() > size_) names_.SetSize(size_);
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < names_.GetSize()) names_.RemoveAt(index);
}

void CRecentFileList::ReadList() {
  names_.RemoveAll();
  CWinApp* app = AfxGetApp();
  for (int i = 1; i <= size_; ++i) {
    CString key;
    key.Format(entryFormat_, i);
    CString name = app->GetProfileString(section_, key);
    bool dup = false;
    for (int j = 0; j < names_.GetSize(); ++j) dup = dup || SameFile(names_[j], name);
    if (!name.IsEmpty() && !dup) names_.Add(name);
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  // The section is written whole: entries past the list are taken out.
  app->WriteProfileString(section_, nullptr, nullptr);
  for (int i = 0; i < names_.GetSize(); ++i) {
    CString key;
    key.Format(entryFormat_, i + 1);
    app->WriteProfileString(section_, key, names_[i]);
  }
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
  CMenu* menu = cmdUI->m_pMenu;
  if (!menu) return;
  // Take out what an earlier update put in (the first keeps the place).
  for (int i = 1; i < size_; ++i) menu->DeleteMenu(firstId_ + static_cast<UINT>(i), MF_BYCOMMAND);
  UINT at = cmdUI->m_nIndex;
  if (placeholder_.IsEmpty()) menu->GetMenuString(at, placeholder_, MF_BYPOSITION);
  if (names_.IsEmpty()) {
    cmdUI->SetText(placeholder_);
    cmdUI->Enable(FALSE);
    return;
  }
  menu->DeleteMenu(at, MF_BYPOSITION);
  for (int i = 0; i < names_.GetSize(); ++i) {
    CString text;
    text.Format("&%d %s", i + 1, names_[i].c_str());
    text.Replace("&", "&&");
    text.Delete(0, 1);  // the mnemonic's own & stays single
    menu->InsertMenu(at + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, firstId_ + static_cast<UINT>(i), text);
  }
  cmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
}
