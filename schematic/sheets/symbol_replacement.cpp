// Bulk changes of the symbols placed instances refer to: replacing one
// symbol by another on every instance that uses it (by exact name, by
// wildcard pattern, or on the selected instances), binding every instance
// again after the libraries changed, re-placing attribute texts, and asking
// every part for its hierarchical implementation. The instances do the
// per-object work; the page chooses them, counts and reports.
#include <strings.h>

#include <string>
#include <vector>

#include "common/filecodes.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "common/textops.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_block.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kSymbolNotFound = 3220;  // "Part not found"
constexpr int kBadReplacementPattern = 1405;
constexpr int kTypeChanged = 2941;
// A derived name longer than this is a bad replacement pattern.
constexpr int kLongestDerivedName = 100;

// The visible objects of list as it is now: a walk over them never visits
// what the replacement appends.
std::vector<CSchObject*> Snapshot(CPageObjList* list) {
  std::vector<CSchObject*> out;
  CObjFilterIter it(list, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
  return out;
}

const char* SymbolNameOf(CSchObject* o) {
  auto* instance = dynamic_cast<CSymbolInstance*>(o);
  return instance && instance->GetSymbolName() ? instance->GetSymbolName() : "";
}

// The page list that instances of a symbol type letter live in; markers
// and unknown letters have none here: they are never replaced.
CPageObjList* ReplaceableList(CSchPage* page, char type) {
  const InstanceKind kind = KindOfType(type);
  return kind == InstanceKind::kMarker ? nullptr : ListOfKind(page, kind);
}

// One instance takes symbol under name; keepPackage keeps what the
// instance holds of its own (a part: its package, which is otherwise
// assigned again). Without it the instance gets a new id, and with
// numbering also a new reference designator.
void ReplaceOne(CSchPage* page, CSchObject* o, const char* name, CSymbol* symbol, int keepPackage, bool numbering) {
  if (auto* instance = dynamic_cast<CSymbolInstance*>(o))
    instance->ChangeSymbol(page, name, symbol, keepPackage, numbering ? 1 : 0);
}

}  // namespace

int CSchPage::ReplaceSymbol(int* count, const char* oldName, const char* newName, int keepPackage,
                            CPtrDList* editList, int selectedOnly, int numbering) {
  if (count) *count = 0;
  if (!oldName || !newName) return kSymbolNotFound;
  if (HasWildcards(oldName))
    return ReplaceSymbolPattern(count, oldName, newName, keepPackage, editList, selectedOnly, numbering);
  CSymbol* symbol = m_schematic ? m_schematic->FindSymbol(newName) : nullptr;
  if (!symbol) return kSymbolNotFound;
  CPageObjList* list = ReplaceableList(this, symbol->GetType());
  int changed = 0;
  for (CSchObject* o : list ? Snapshot(list) : std::vector<CSchObject*>()) {
    if (o->IsBlock()) continue;
    const bool take = selectedOnly ? o->GetSelectionState() == 1 : strcasecmp(SymbolNameOf(o), oldName) == 0;
    if (!take) continue;
    ReplaceOne(this, o, newName, symbol, keepPackage, numbering != 0);
    ++changed;
  }
  if (count) *count = changed;
  if (changed) SetModified(1);
  return 0;
}

int CSchPage::ReplaceSymbolPattern(int* count, const char* oldPattern, const char* newName, int keepPackage,
                                   CPtrDList*, int selectedOnly, int numbering) {
  if (count) *count = 0;
  if (!oldPattern || !newName) return kSymbolNotFound;
  const bool derive = HasWildcards(newName) != 0;
  CSymbol* fixed = nullptr;
  std::vector<CPageObjList*> lists;
  if (!derive) {
    fixed = m_schematic ? m_schematic->FindSymbol(newName) : nullptr;
    if (!fixed) return kSymbolNotFound;
    if (CPageObjList* list = ReplaceableList(this, fixed->GetType())) lists.push_back(list);
  } else {
    lists = {&m_parts, &m_ports, &m_titleBlocks, &m_viewpoints};
  }
  int changed = 0;
  for (CPageObjList* list : lists) {
    for (CSchObject* o : Snapshot(list)) {
      const char* name = SymbolNameOf(o);
      // The flag adds the selected instances to the matching ones.
      if (!WildcardMatch(oldPattern, name) && !(selectedOnly && o->GetSelectionState() == 1)) continue;
      CSymbol* symbol = fixed;
      std::string target = newName;
      if (derive) {
        char derived[kLongestDerivedName + 1] = "";
        if (WildcardRename(name, oldPattern, newName, derived, sizeof derived) != 0) {
          // The renaming's text belongs to the file layer, whose table a
          // program may not have registered.
          EnsureFileCodeTexts();
          MsgBoxWarningId(kBadReplacementPattern, derived);
          continue;
        }
        target = derived;
        symbol = m_schematic ? m_schematic->FindSymbol(derived) : nullptr;
        if (!symbol) {
          MsgBoxWarningId(kSymbolNotFound, derived);
          continue;
        }
        // A derived symbol of another kind would need an object of
        // another class: such an instance keeps its symbol.
        if (ReplaceableList(this, symbol->GetType()) != list) continue;
      }
      ReplaceOne(this, o, target.c_str(), symbol, keepPackage, numbering != 0);
      ++changed;
    }
  }
  if (count) *count = changed;
  if (changed) SetModified(1);
  return 0;
}

int CSchPage::RelinkSymbols(CPtrDList* moved, int mode) {
  FlattenHistory();
  int result = 0;
  bool anyMoved = false;
  for (CPageObjList* list : {&m_parts, &m_ports, &m_titleBlocks, &m_viewpoints, &m_markers}) {
    CPtrDListNode* node = list->GetHead();
    while (node) {
      CPtrDListNode* next = node->next;
      auto* o = static_cast<CSchObject*>(node->data);
      node = next;
      if (!list->IsVisible(o, true)) continue;
      const int rc = o->RebindSymbol(m_schematic, this, mode);
      if (!result) result = rc;
      // An instance of another class now stands in for this one.
      if (rc == kTypeChanged && (o->GetFlags() & SCHOBJ_RETIRED)) {
        PtrListRemove(list, o);
        anyMoved = true;
        if (moved)
          moved->AddTail(o);
        else
          delete o;
      }
    }
  }
  if (result && anyMoved && moved && moved->GetCount()) FlattenHistory();
  return result;
}

int CSchPage::RefreshAttributePlacement(int* count) {
  int total = 0;
  int result = 0;
  for (CPageObjList* list : {&m_parts, &m_ports, &m_titleBlocks, &m_viewpoints, &m_markers}) {
    for (CSchObject* o : Snapshot(list)) {
      auto* instance = dynamic_cast<CSymbolInstance*>(o);
      if (!instance) continue;
      int changed = 0;
      const int rc = instance->RefitAttributeTexts(&changed);
      total += changed;
      if (!result) result = rc;
    }
  }
  if (count) *count = total;
  if (total) m_flags |= PAGE_MODIFIED;
  return result;
}

int CSchPage::QueryPartImplementations(const char* view, char* buffer, int size) {
  if (!view || !buffer) return -1;
  int result = 0;
  for (CSchObject* o : Snapshot(&m_parts)) {
    auto* part = dynamic_cast<CPartInstance*>(o);
    if (!part) continue;
    const int rc = part->ProcessChildView(view, buffer, size);
    if (!result) result = rc;
  }
  return result;
}
