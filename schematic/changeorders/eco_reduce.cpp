// The reduction of a backward change-order list before it is shown and
// applied: the board editor logs every edit, so chains of renames become one
// rename, a change after an addition is folded into the addition, later
// records supersede earlier ones of the same object, records a deletion
// makes meaningless become inactive (never applied automatically), and the
// list is ordered deletions first, additions last.
//
// Each kind's Reduce looks at the *earlier* records: those before it in the
// main list with a lower stamp. Names compare without regard to case; a null
// or empty name matches nothing.
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal without regard to case (ASCII letters, as the names are read);
// compared here rather than through the C library, as the reduction of a
// long list compares names many million times.
bool Same(const char* a, const char* b) {
  if (!a || !b || !*a || !*b) return false;
  while (*a && Upper(*a) == Upper(*b)) ++a, ++b;
  return *a == '\0' && *b == '\0';
}

bool IsAddition(int kind) { return kind >= kEcoAddComp && kind <= kEcoAddPinToNet; }
bool IsNetKind(int kind) {
  return kind == kEcoDelPinFromNet || kind == kEcoDelAttrFromNet || kind == kEcoNetRename ||
         kind == kEcoChangeNetAttrVal || kind == kEcoAddAttrToNet || kind == kEcoAddPinToNet;
}

std::vector<CEcoItem*> Records(const CPtrDList& list) {
  std::vector<CEcoItem*> out;
  for (CPtrDListNode* n = list.GetHead(); n; n = n->next) out.push_back(static_cast<CEcoItem*>(n->data));
  return out;
}

// Calls visit(e, node) for each record e before item in the main list with
// a lower stamp; visit may remove e (through its node) and nothing else.
template <class Visit>
void ForEachEarlier(CEcoFileReader* reader, CEcoItem* item, Visit visit) {
  CPtrDListNode* n = reader->mainList.GetHead();
  while (n && n->data != item) {
    CPtrDListNode* next = n->next;
    auto* e = static_cast<CEcoItem*>(n->data);
    if (e->stamp < item->stamp) visit(e, n);
    n = next;
  }
}

// Both renames: the designator (or net) side of the record through get and
// set, the earlier addition of the same object through its kind.
struct RenameSide {
  int renameKind;
  int additionKind;
  const char* (CEcoItem::*get)();
  const char* (CEcoItem::*getNew)();
  bool refs;
};

int SetName(CEcoItem* item, const RenameSide& side, const char* name, std::uint32_t stamp) {
  return side.refs ? item->SetRef(name, stamp) : item->SetNet(name);
}

int ReduceRename(CEcoFileReader* reader, CEcoItem* self, const RenameSide& side) {
  if (!self->active) return 0;
  const std::string from = (self->*side.get)() ? (self->*side.get)() : "";
  const std::string to = (self->*side.getNew)() ? (self->*side.getNew)() : "";
  if (strcasecmp(from.c_str(), to.c_str()) == 0) return 3;
  int result = 0;
  std::string remembered;
  bool haveRemembered = false;
  ForEachEarlier(reader, self, [&](CEcoItem* e, CPtrDListNode* node) {
    if (e->kind == side.renameKind && Same((e->*side.getNew)(), from.c_str())) {
      // An earlier rename continues into this one: this one starts where it
      // started.
      const char* old = (e->*side.get)();
      remembered = old ? old : "";
      haveRemembered = true;
      reader->RemoveItem(e, node);
      if (result != 3) result = 2;
    } else if (e->kind == side.additionKind && Same((e->*side.get)(), from.c_str())) {
      SetName(e, side, to.c_str(), self->stamp);
      e->stamp = self->stamp;
      result = 3;
    } else if ((!side.refs || e->kind >= kEcoChangeCompAttrVal) &&
               Same((e->*side.get)(), from.c_str())) {
      SetName(e, side, to.c_str(), self->stamp);
      e->stamp = self->stamp;
      if (side.refs) e->RenameRefInPinList(from.c_str(), to.c_str(), self->stamp);
      if (result != 3) result = 2;
    }
  });
  if (haveRemembered) {
    SetName(self, side, remembered.c_str(), self->stamp);
    if (strcasecmp(remembered.c_str(), to.c_str()) == 0) result = 3;
  }
  return result;
}

// Every earlier record whose two names equal this record's is removed.
int RemoveEarlierMatching(CEcoFileReader* reader, CEcoItem* self, const char* (CEcoItem::*first)()) {
  if (!self->active) return 0;
  int result = 0;
  const char* name = (self->*first)();
  const char* attr = self->GetAttrName();
  ForEachEarlier(reader, self, [&](CEcoItem* e, CPtrDListNode* node) {
    if (Same((e->*first)(), name) && Same(e->GetAttrName(), attr)) {
      reader->RemoveItem(e, node);
      result = 2;
    }
  });
  return result;
}

// An attribute value change: an earlier change of the same attribute goes
// (2), an earlier addition of it takes the value (3); the last match decides.
int ReduceValueChange(CEcoFileReader* reader, CEcoItem* self, int additionKind,
                      const char* (CEcoItem::*owner)()) {
  if (!self->active) return 0;
  int result = 0;
  const char* name = (self->*owner)();
  const char* attr = self->GetAttrName();
  ForEachEarlier(reader, self, [&](CEcoItem* e, CPtrDListNode* node) {
    if (!Same((e->*owner)(), name) || !Same(e->GetAttrName(), attr)) return;
    if (e->kind == self->kind) {
      reader->RemoveItem(e, node);
      result = 2;
    } else if (e->kind == additionKind) {
      e->SetAttrValue(self->GetAttrValue());
      e->stamp = self->stamp;
      result = 3;
    }
  });
  return result;
}

// A pin added to or taken from a net: the earlier records of the net (and
// an earlier rename into it) take this record's pin list.
int ReducePinChange(CEcoFileReader* reader, CEcoItem* self) {
  if (!self->active) return 0;
  int result = 0;
  const char* net = self->GetNet();
  ForEachEarlier(reader, self, [&](CEcoItem* e, CPtrDListNode*) {
    if (!IsNetKind(e->kind)) return;
    if (Same(e->GetNet(), net) || (e->kind == kEcoNetRename && Same(e->GetNewNet(), net))) {
      if (e->SetPinList(self->GetPinList()) == 0) result = 1;
    }
  });
  return result;
}

// In list, the records for which move holds taken out and put before the
// first record of kind 3 or higher (front) or at the end.
void MoveRecords(std::vector<CEcoItem*>& list, bool (*move)(int kind), bool toFront) {
  std::vector<CEcoItem*> moved, kept;
  for (CEcoItem* r : list) (move(r->kind) ? moved : kept).push_back(r);
  if (!toFront) {
    kept.insert(kept.end(), moved.begin(), moved.end());
  } else {
    auto front = std::find_if(kept.begin(), kept.end(), [](CEcoItem* r) { return r->kind >= kEcoSynchronized; });
    kept.insert(front, moved.begin(), moved.end());
  }
  list = kept;
}

const RenameSide kRefSide{kEcoRefRename, kEcoAddComp, &CEcoItem::GetRef, &CEcoItem::GetNewRef, true};
const RenameSide kNetSide{kEcoNetRename, kEcoAddNet, &CEcoItem::GetNet, &CEcoItem::GetNewNet, false};

}  // namespace

// ---------------------------------------------------------------------------
// The kinds' reductions

int CEcoRefRename::Reduce(CEcoFileReader* reader) { return ReduceRename(reader, this, kRefSide); }

int CEcoNetRename::Reduce(CEcoFileReader* reader) { return ReduceRename(reader, this, kNetSide); }

int CEcoDelComp::Reduce(CEcoFileReader* reader) {
  if (!active) return 0;
  int result = 0;
  std::string remembered;
  bool haveRemembered = false;
  ForEachEarlier(reader, this, [&](CEcoItem* e, CPtrDListNode* node) {
    if (e->kind == kEcoRefRename && Same(e->GetNewRef(), GetRef())) {
      remembered = e->GetRef() ? e->GetRef() : "";
      haveRemembered = true;
      reader->RemoveItem(e, node);
      result = 2;
    } else if (e->kind != kEcoRefRename && Same(e->GetRef(), GetRef())) {
      reader->RemoveItem(e, node);
      result = 2;
    }
  });
  if (haveRemembered) SetRef(remembered.c_str(), 0);
  return result;
}

int CEcoDelAttrFromComp::Reduce(CEcoFileReader* reader) { return RemoveEarlierMatching(reader, this, &CEcoItem::GetRef); }

int CEcoDelAttrFromNet::Reduce(CEcoFileReader* reader) { return RemoveEarlierMatching(reader, this, &CEcoItem::GetNet); }

int CEcoChangeCompAttrVal::Reduce(CEcoFileReader* reader) {
  return ReduceValueChange(reader, this, kEcoAddAttrToComp, &CEcoItem::GetRef);
}

int CEcoChangeNetAttrVal::Reduce(CEcoFileReader* reader) {
  return ReduceValueChange(reader, this, kEcoAddAttrToNet, &CEcoItem::GetNet);
}

int CEcoFootprintChange::Reduce(CEcoFileReader* reader) {
  if (!active) return 0;
  int result = 0;
  const char* ref = GetRef();
  ForEachEarlier(reader, this, [&](CEcoItem* e, CPtrDListNode* node) {
    if (!Same(e->GetRef(), ref)) return;
    if (e->kind == kEcoAddComp && e->GetFootprint()) {
      e->SetFootprint(GetFootprint());
      e->stamp = stamp;
      result = 3;
    } else if (e->kind == kEcoFootprintChange) {
      reader->RemoveItem(e, node);
      result = 2;
    }
  });
  return result;
}

int CEcoAddPinToNet::Reduce(CEcoFileReader* reader) { return ReducePinChange(reader, this); }

int CEcoDelPinFromNet::Reduce(CEcoFileReader* reader) { return ReducePinChange(reader, this); }

namespace {

// Removes every record before self in the main list for which drop holds.
int RemoveBefore(CEcoFileReader* reader, CEcoItem* self, bool (*drop)(int kind)) {
  if (!self->active) return 0;
  int result = 0;
  CPtrDListNode* n = reader->mainList.GetHead();
  while (n && n->data != self) {
    CPtrDListNode* next = n->next;
    auto* e = static_cast<CEcoItem*>(n->data);
    if (drop(e->kind)) {
      reader->RemoveItem(e, n);
      result = 2;
    }
    n = next;
  }
  return result;
}

}  // namespace

int CEcoSynchronized::Reduce(CEcoFileReader* reader) {
  return RemoveBefore(reader, this, [](int kind) { return kind != kEcoGroupHeader; });
}

int CEcoGroupHeader::Reduce(CEcoFileReader* reader) {
  return RemoveBefore(reader, this, [](int kind) { return kind == kEcoGroupHeader; });
}

// The kinds that keep what they are.
int CEcoPinSwap::Reduce(CEcoFileReader*) { return 0; }
int CEcoGateSwap::Reduce(CEcoFileReader*) { return 0; }
int CEcoAddComp::Reduce(CEcoFileReader*) { return 0; }
int CEcoCompChange::Reduce(CEcoFileReader*) { return 0; }
int CEcoAddAttrToComp::Reduce(CEcoFileReader*) { return 0; }
int CEcoAddNet::Reduce(CEcoFileReader*) { return 0; }
int CEcoAddAttrToNet::Reduce(CEcoFileReader*) { return 0; }

// ---------------------------------------------------------------------------
// The passes over the list

void CEcoFileReader::ResolveDeletes() {
  const std::vector<CEcoItem*> all = Records(mainList);
  for (std::size_t i = 0; i < all.size(); ++i) {
    CEcoItem* d = all[i];
    if (d->kind != kEcoDelComp && d->kind != kEcoDelPinFromNet) continue;
    const char* net = d->GetNet();
    if (net && *net && d->active) {
      // A net deleted and made again: none of its records is applied
      // automatically.
      std::vector<CEcoItem*> ofNet;
      bool remade = false;
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        if (!Same(all[j]->GetNet(), net)) continue;
        ofNet.push_back(all[j]);
        remade = remade || all[j]->kind == kEcoAddNet;
      }
      if (remade) {
        d->active = 0;
        for (CEcoItem* r : ofNet) r->active = 0;
      }
      continue;
    }
    d->active = 0;
    const char* ref = d->GetRef();
    if (!ref || !*ref) continue;
    for (std::size_t j = i + 1; j < all.size(); ++j)
      if (Same(all[j]->GetRef(), ref) || Same(all[j]->GetNewRef(), ref)) all[j]->active = 0;
  }
}

int CEcoFileReader::Collapse() {
  // Everything before a synchronization mark is on the board already.
  for (CPtrDListNode* n = mainList.GetHead(); n; n = n->next) {
    auto* mark = static_cast<CEcoItem*>(n->data);
    if (mark->kind != kEcoSynchronized) continue;
    for (CEcoItem* r : Records(mainList))
      if (r->kind >= kEcoDelComp && r->stamp < mark->stamp) RemoveItem(r);
    break;
  }
  int changed = 0;
  CPtrDListNode* n = mainList.GetHead();
  while (n) {
    auto* item = static_cast<CEcoItem*>(n->data);
    const int result = item->Reduce(this);
    if (result) ++changed;
    // The node of item is still in the list: Reduce removes earlier
    // records only.
    CPtrDListNode* node = n;
    n = n->next;
    if (result == 3) RemoveItem(item, node);
  }
  for (CEcoItem* r : Records(mainList)) r->NormalizePinList();
  return changed;
}

void CEcoFileReader::Reorder() { SortForApply(); }

void CEcoFile::SortForApply() {
  std::vector<CEcoItem*> list = Records(mainList);
  MoveRecords(list, [](int k) { return k == kEcoDelAttrFromComp || k == kEcoDelAttrFromNet; }, true);
  MoveRecords(list, [](int k) { return k == kEcoRefRename || k == kEcoNetRename; }, false);
  MoveRecords(list, [](int k) { return k == kEcoDelComp || k == kEcoDelPinFromNet; }, true);
  MoveRecords(list, [](int k) { return k == kEcoChangeCompAttrVal || k == kEcoChangeNetAttrVal || k == kEcoFootprintChange; },
              false);
  if (!list.empty() && !IsAddition(list.back()->kind)) MoveRecords(list, IsAddition, false);
  mainList.RemoveAll();
  for (CEcoItem* r : list) mainList.AddTail(r);
}
