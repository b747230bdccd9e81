// The schematic dialog base.
#include "schematic/dialogs/sch_dialog.h"

#include <cstdlib>
#include <vector>

#include "common/containers.h"
#include "common/msgbox.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"

namespace {

// Each entry carries its index in pairs, so a line can be traced back to its pair. A null array
// gives no entries, whatever count says.
std::vector<DlgListEntry> ListEntries(const CNamePair* pairs, int count) {
  std::vector<DlgListEntry> entries;
  for (int i = 0; pairs && i < count; ++i) entries.push_back(DlgListEntry{pairs[i].name, i, pairs[i].flag});
  return entries;
}

// Frees every text whatever its flag, so it suits only arrays made by FillNamePairs, whose texts
// are all StrDup copies. FreeNamePairs would leak them, because their flags are not set there.
void FreeOwnedTexts(CNamePair* array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i) std::free(const_cast<char*>(array[i].name));
  delete[] array;
}

}  // namespace

void WarnNestedDialogOpen(CDlgBase* dlg) { MsgBoxWarningOwnedId(kMsgNestedDialogOpen, dlg ? dlg->m_hWnd : nullptr); }

std::string DialogText(UINT id, bool* found) {
  char buf[1024];
  // LoadString answers the length copied, 0 for a missing text. A longer text is cut to 1023
  // characters.
  const int n = LoadString(nullptr, id, buf, sizeof buf);
  if (found) *found = n > 0;
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

int CSchDialog::Run(HWND owner) {
  // The base's own answer is dropped. A dialog that closes itself must therefore set m_result
  // first, or its caller sees the old value.
  CDlgBase::Run(owner);
  return m_result;
}

int CSchDialog::FillNamePairs(scalarArray* names, int oldCount, CNamePair** slot, int id, int combo) {
  // The old array goes first and the slot is cleared, so an empty or null names leaves a null slot
  // and no stale pointer for the next call to free.
  FreeOwnedTexts(*slot, oldCount);
  *slot = nullptr;
  const int count = names ? names->GetCount() : 0;
  if (count > 0) {
    *slot = new CNamePair[static_cast<size_t>(count)];
    for (int i = 0; i < count; ++i) (*slot)[i].name = StrDup(static_cast<const char*>(names->ElementAt(i)->first));
  }
  if (combo)
    FillComboBox(id, *slot, count);
  else
    FillListBox(id, *slot, count, 0);
  return count;
}

void CSchDialog::FreeNamePairs(CNamePair* array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i)
    if (array[i].text || array[i].flag) std::free(const_cast<char*>(array[i].name));
  delete[] array;
}

int CSchDialog::FillListBox(int id, const CNamePair* pairs, int count, int flaggedOnly) {
  std::vector<DlgListEntry> entries = ListEntries(pairs, count);
  return CDlgBase::FillListBox(id, entries.data(), static_cast<int>(entries.size()), flaggedOnly);
}

int CSchDialog::FillComboBox(int id, const CNamePair* pairs, int count) {
  std::vector<DlgListEntry> entries = ListEntries(pairs, count);
  return CDlgBase::FillComboBox(id, entries.data(), static_cast<int>(entries.size()));
}
