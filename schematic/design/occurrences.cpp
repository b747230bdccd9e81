// Occurrence attributes (target records), the cross-reference table of a
// design and the back-annotation of the board editor's swaps.
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/fsquery.h"
#include "common/ptrlist.h"
#include "schematic/design/design_seams.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/design/xref_table.h"

namespace {

// Edits occurrence attributes as target records held in two pointer lists, pendingTargets and
// targets, which may share a record. The setters look in the pending list first and put new
// records into targets; AddPendingTarget queues records that MergePendingTargets later moves into
// targets. The swap methods work on the top-level design: they resolve references and pins through
// its cross-reference table and pin resolver, then write PKGREF, GATE or SWAP records there. Where
// a PKGREF or GATE record changes, the table entry is reassigned with it, because later lookups go
// through the table. Failed lookups return their code before a record is touched.
void MarkChanged(CSchematic* design) {
  design->SetModified(1);
  design->MarkNeedsSave();
}

}  // namespace

// ---- occurrence attributes ----

int CSchematic::SetTargetByIndex(const char* path, int index, const char* value) {
  // A pending record wins over one in targets with the same path and index, so the value lands on
  // the record that is waiting to be merged.
  CTarget* t = CTarget::FindByIndex(&pendingTargets, path, index);
  if (!t) t = CTarget::FindByIndex(targets, path, index);
  if (t) {
    t->SetValue(value);
  } else {
    t = new CTarget(path, index, value);
    // The flag goes on new records only; a record that was found keeps its flags and just takes
    // the value.
    t->flags |= TARGET_NOT_IN_FILE;
    targets->AddTail(t);
  }
  MarkChanged(this);
  return 0;
}

// Same search order and creation as SetTargetByIndex, but keyed by name, so it can also find a
// record that has a well-known index.
int CSchematic::SetTargetByName(const char* path, const char* name, const char* value) {
  CTarget* t = CTarget::FindByName(&pendingTargets, path, name);
  if (!t) t = CTarget::FindByName(targets, path, name);
  if (t) {
    t->SetValue(value);
  } else {
    t = new CTarget(path, name, value);
    t->flags |= TARGET_NOT_IN_FILE;
    targets->AddTail(t);
  }
  MarkChanged(this);
  return 0;
}

// Batch form of the two setters: both lists are indexed once and each value is then answered by a
// map lookup instead of a walk through the lists. An empty batch returns before the design is
// marked changed.
int CSchematic::SetTargets(const std::vector<TargetValue>& values) {
  if (values.empty()) return 0;
  // Keys of the lookups: the path (letter case folded) with the index, or
  // with the name (folded) for the lookup by name, which finds a record of
  // any index. The first record of the pending list, else of the list,
  // answers, as the single lookups find it.
  auto fold = [](const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  // The separator byte keeps path and index apart: without it, path "A1" with index 2 and path "A"
  // with index 12 would both give "a12".
  auto indexKey = [&](const char* path, int index) { return fold(path) + '\x01' + std::to_string(index); };
  auto nameKey = [&](const char* path, const char* name) { return fold(path) + '\x02' + fold(name); };
  std::unordered_map<std::string, CTarget*> byIndex;
  std::unordered_map<std::string, CTarget*> byName;
  auto enter = [&](CTarget* t) {
    // emplace leaves an existing key alone, so the record entered first keeps answering. That
    // makes the order of the two loops below matter: pending records must be entered before those
    // of targets.
    byName.emplace(nameKey(t->path, t->name), t);
    // A record with a negative index can be reached by name only.
    if (t->index >= 0) byIndex.emplace(indexKey(t->path, t->index), t);
  };
  for (CPtrDListNode* n = pendingTargets.GetHead(); n; n = n->next) enter(static_cast<CTarget*>(n->data));
  for (CPtrDListNode* n = targets->GetHead(); n; n = n->next) enter(static_cast<CTarget*>(n->data));
  for (const TargetValue& v : values) {
    // An index of 0 or more decides the lookup and the constructor, and the value's name is then
    // not used; a negative index selects the name.
    const bool byWellKnown = v.index >= 0;
    auto& map = byWellKnown ? byIndex : byName;
    auto found = map.find(byWellKnown ? indexKey(v.path.c_str(), v.index) : nameKey(v.path.c_str(), v.name.c_str()));
    if (found != map.end()) {
      found->second->SetValue(v.value.c_str());
      continue;
    }
    CTarget* t = byWellKnown ? new CTarget(v.path.c_str(), v.index, v.value.c_str())
                             : new CTarget(v.path.c_str(), v.name.c_str(), v.value.c_str());
    t->flags |= TARGET_NOT_IN_FILE;
    targets->AddTail(t);
    // Entering the new record lets a later value of the same batch with the same key update it,
    // instead of adding a second record.
    enter(t);
  }
  MarkChanged(this);
  return 0;
}

// Queues a record for MergePendingTargets. One without TARGET_NOT_IN_FILE replaces pending records
// of the same path and name; one that has the flag is appended if missing and leaves the others as
// they are.
int CSchematic::AddPendingTarget(CTarget* record) {
  if (!(record->flags & TARGET_NOT_IN_FILE)) {
    bool present = false;
    for (CPtrDListNode* n = pendingTargets.GetHead(); n; n = n->next) {
      auto* t = static_cast<CTarget*>(n->data);
      // The walk goes on after the record itself is found, since nodes behind it may still hold
      // records it replaces.
      if (t == record) {
        present = true;
        continue;
      }
      // Replaced records are marked, not freed, because targets may hold the same pointer. The
      // merge on a top-level design does the freeing.
      if (!t->deleted && t->SamePath(record->path) && strcasecmp(t->name, record->name) == 0) t->deleted = 1;
    }
    if (!present) {
      pendingTargets.AddTail(record);
      record->flags |= TARGET_NOT_IN_FILE;
    }
  } else if (!PtrListHolds(&pendingTargets, record)) {
    pendingTargets.AddTail(record);
  }
  MarkNeedsSave();
  return 0;
}

// Empties the pending list into targets. Below the top level, the surviving records go to the
// parent's list as well as to this design's own; at the top level, records marked deleted are
// freed on the way.
int CSchematic::MergePendingTargets() {
  if (!IsTopLevel()) {
    for (CPtrDListNode* n = pendingTargets.GetHead(); n; n = n->next) {
      auto* t = static_cast<CTarget*>(n->data);
      if (PtrListHolds(targets, t) || t->deleted) continue;
      parent->targets->AddTail(t);
      // A design may use its parent's list as its own; the test keeps the record from being added
      // to that list twice.
      if (targets != parent->targets) targets->AddTail(t);
    }
    parent->MarkNeedsSave();
    if (childTargets) childTargets->RemoveAll();
  } else {
    for (CPtrDListNode* n = pendingTargets.GetHead(); n; n = n->next) {
      auto* t = static_cast<CTarget*>(n->data);
      if (PtrListHolds(targets, t)) {
        if (t->deleted) {
          // The pointer has to leave targets before the record is freed, or the list would keep a
          // dangling entry.
          PtrListRemove(targets, t);
          delete t;
        }
      } else if (!t->deleted) {
        targets->AddTail(t);
        t->flags |= TARGET_NOT_IN_FILE;
      } else {
        delete t;
      }
    }
    MarkNeedsSave();
  }
  // Until this call the pending nodes still point at records freed above. The loop reads only the
  // links of such nodes, so the list must be emptied before anyone walks it again.
  pendingTargets.RemoveAll();
  return 0;
}

int CSchematic::ForgetTargets() {
  // Empties the list without deleting the records, which may still be held by another list.
  if (targets) targets->RemoveAll();
  return 0;
}

void CSchematic::CollectTargets(CSchematic* design, CPtrDList* list) {
  // Appends to the caller's list without clearing it. The records are shared with the other
  // design, not copied.
  if (!design || !design->targets || !list) return;
  for (CPtrDListNode* n = design->targets->GetHead(); n; n = n->next)
    if (static_cast<CTarget*>(n->data)->LiesUnder(instancePath.c_str())) list->AddTail(n->data);
}

void CSchematic::FindTargets(const char* path, CPtrDList** out) {
  *out = nullptr;
  // With no match, the output stays null rather than becoming an empty list. A list that is
  // returned belongs to the caller, while its records still belong to the design.
  if (!targets) return;
  for (CPtrDListNode* n = targets->GetHead(); n; n = n->next) {
    if (!static_cast<CTarget*>(n->data)->LiesUnder(path)) continue;
    if (!*out) *out = new CPtrDList;
    (*out)->AddTail(n->data);
  }
}

void CSchematic::RebuildTargets(CPtrDList* records) {
  if (!targets) targets = new CPtrDList;
  // The list is emptied before records is read, so records must not be this design's own targets
  // list. A null records leaves an empty list.
  targets->RemoveAll();
  if (!records) return;
  char title[1024];
  GetTitleText(title, sizeof title);
  for (CPtrDListNode* n = records->GetHead(); n; n = n->next)
    if (static_cast<CTarget*>(n->data)->LiesUnder(title)) targets->AddTail(n->data);
}

void CSchematic::UpdateTargets(int value) {
  if (targets)
    for (CPtrDListNode* n = targets->GetHead(); n; n = n->next) static_cast<CTarget*>(n->data)->update = value;
  for (CPtrDListNode* n = pendingTargets.GetHead(); n; n = n->next) {
    auto* t = static_cast<CTarget*>(n->data);
    // Pending records that carry TARGET_NOT_IN_FILE are passed over here; one that is also in
    // targets was already set by the first loop.
    if (!(t->flags & TARGET_NOT_IN_FILE)) t->update = value;
  }
}

bool CSchematic::HasPackagingData() {
  // The status lives on the top design. DropTargets and DropSwaps set it to
  // kStatusPackagingDropped, after which this answers false, as it does when there is no 'p'
  // record.
  CStatusRecord* p = Top()->statusRecords.Find('p');
  return p && p->number != kStatusPackagingDropped;
}

// ---- cross-reference table ----

int CSchematic::HasXref() { return xrefTable ? 0 : kXrefNoFile; }

// Only a cross-reference file that holds something and can be read is read
// again; anything else is no file to work from, so that back-annotation
// refuses to start rather than find every reference missing. An empty file
// is left to the table, which deletes it and lets go of its entries.
int CSchematic::ReloadXref() {
  char path[1024];
  if (!xrefTable || !MakePath(".xrf", path, sizeof path)) return kXrefNoFile;
  const CPathName name(path);
  const char* full = name.GetFullPath();
  // A missing file returns before Reload is called, so the entries already in the table stay,
  // unlike with an empty file.
  if (!PathIsFile(full)) return kXrefNoFile;
  if (PathGetFileSize(full) <= 0) {
    xrefTable->Reload(path);
    return kXrefNoFile;
  }
  if (!CheckFileAccess(full, 4)) return kXrefNoFile;
  return xrefTable->Reload(path);
}

int CSchematic::SaveXref() {
  if (!xrefTable) return kXrefNoFile;
  char path[1024];
  return xrefTable->SaveAs(MakePath(".xrf", path, sizeof path));
}

// ---- back-annotation ----

namespace {

// Sets the record of (path, name) in targets, creating it when missing, and
// keeps the table's entry in step for the well-known PKGREF and GATE. An
// assignment to every occurrence of a reference names no gate of its own:
// its GATE leaves each table entry's gate as it is (gateToTable false), or
// every occurrence would carry one gate and the others could not be found.
void SetOccurrenceRecord(CPtrDList* targets, CXrefTable* table, const std::string& path, const char* name,
                         const char* value, std::uint32_t newFlags, bool gateToTable = true) {
  CTarget* t = CTarget::FindByName(targets, path.c_str(), name);
  if (t) {
    t->SetValue(value);
  } else {
    t = new CTarget(path.c_str(), name, value);
    t->flags |= newFlags;
    targets->AddTail(t);
  }
  if (strcasecmp(name, "PKGREF") == 0) {
    // DropSwaps recognises its records by this index together with TARGET_WELL_KNOWN, so both are
    // set even on a record that was found by name.
    t->index = kAttrPkgRef;
    t->flags |= TARGET_WELL_KNOWN;
    // A null argument leaves that half of the table entry as it is: here the gate, and for GATE
    // the reference.
    table->Reassign(path.c_str(), value, nullptr);
  } else if (strcasecmp(name, "GATE") == 0) {
    t->index = kAttrGate;
    t->flags |= TARGET_WELL_KNOWN;
    table->Reassign(path.c_str(), nullptr, gateToTable ? value : nullptr);
  }
}

}  // namespace

int CSchematic::AssignOccurrenceAttr(const char* name, const char* value, const char* reference, const char* gate) {
  CSchematic* top = Top();
  if (!top->xrefTable) return kXrefNoFile;
  if (!name || !reference) return kXrefNoEntry;
  if (gate) {
    std::string path;
    // The table is searched by reference and gate joined: reference "U3" with gate "B" looks for
    // "U3B" and gives one occurrence path.
    std::string key = std::string(reference) + gate;
    if (int err = top->xrefTable->FindByReference(key.c_str(), &path)) return err;
    SetOccurrenceRecord(top->targets, top->xrefTable, path, name, value, TARGET_NOT_IN_FILE | 0x80 | 1);
  } else {
    // The paths are copied out first, since assigning PKGREF reassigns the very table entries that
    // were matched by this reference.
    std::vector<std::string> paths;
    if (int err = top->xrefTable->GetPathsOfReference(reference, &paths)) return err;
    for (const std::string& path : paths)
      SetOccurrenceRecord(top->targets, top->xrefTable, path, name, value, TARGET_NOT_IN_FILE, false);
  }
  MarkChanged(top);
  return 0;
}

namespace {

// What the pin resolver needs to know about a reference, read from one of its occurrences.
struct PartInfo {
  std::string path;       // any occurrence path of the reference
  std::string component;  // the part (symbol) name
  std::string package;    // the package type
};

int LookUpReference(CXrefTable* table, const char* reference, PartInfo* info) {
  std::vector<std::string> paths;
  if (int err = table->GetPathsOfReference(reference, &paths)) return err;
  // Relies on a zero return meaning at least one path. The first occurrence stands for the whole
  // reference when component and package are read.
  info->path = paths.front();
  return table->FindByPath(info->path.c_str(), &info->component, &info->package);
}

}  // namespace

int CSchematic::SwapPins(const char* pin1, const char* pin2, const char* reference) {
  CSchematic* top = Top();
  if (!top->xrefTable) return kXrefNoFile;
  PartInfo part;
  if (int err = LookUpReference(top->xrefTable, reference, &part)) return err;
  if (!top->pinResolver) return 2814;
  std::string name1, name2, gate1, gate2;
  bool viaPackage = false;
  if (int err = top->pinResolver->MapPin(part.package.c_str(), part.component.c_str(), pin1, &name1, &gate1,
                                         &viaPackage))
    return err;
  if (int err = top->pinResolver->MapPin(part.package.c_str(), part.component.c_str(), pin2, &name2, &gate2,
                                         &viaPackage))
    return err;
  // Pins are exchanged within one gate only; gate names compare without regard to letter case.
  if (strcasecmp(gate1.c_str(), gate2.c_str()) != 0) return 2891;
  std::string path;
  std::string key = std::string(reference) + gate1;
  if (int err = top->xrefTable->FindByReference(key.c_str(), &path)) return err;
  // Each swap adds its own SWAP record, with no search for an earlier one, so repeated swaps on an
  // occurrence stay side by side in order. Pins that map to names "A" and "B" give the value "A
  // B". The cross-reference table is not touched, as reference and gate stay the same.
  auto* t = new CTarget(path.c_str(), "SWAP", (name1 + " " + name2).c_str());
  t->flags |= TARGET_NOT_IN_FILE;
  top->targets->AddTail(t);
  MarkChanged(top);
  return 0;
}

// Both gates are looked up before either occurrence changes: after the
// first assignment the table would already answer the first gate with the
// second occurrence, and the second assignment would undo the first.
int CSchematic::SwapGatesInPackage(const char* pin1, const char* pin2, const char* reference) {
  CSchematic* top = Top();
  if (!top->xrefTable) return kXrefNoFile;
  PartInfo part;
  if (int err = LookUpReference(top->xrefTable, reference, &part)) return err;
  if (!top->pinResolver) return 2891;
  std::string name1, name2, gate1, gate2;
  bool viaPackage = false;
  if (int err = top->pinResolver->MapPin(part.package.c_str(), part.component.c_str(), pin1, &name1, &gate1,
                                         &viaPackage))
    return err;
  if (int err = top->pinResolver->MapPin(part.package.c_str(), part.component.c_str(), pin2, &name2, &gate2,
                                         &viaPackage))
    return err;
  // Two pins of the same gate are refused, as there would be nothing to exchange.
  if (!viaPackage || strcasecmp(gate1.c_str(), gate2.c_str()) == 0) return 2891;
  std::string path1, path2;
  if (int err = top->xrefTable->FindByReference((std::string(reference) + gate1).c_str(), &path1)) return err;
  if (int err = top->xrefTable->FindByReference((std::string(reference) + gate2).c_str(), &path2)) return err;
  // The records are those the gate assignment makes for one occurrence.
  SetOccurrenceRecord(top->targets, top->xrefTable, path1, "GATE", gate2.c_str(), TARGET_NOT_IN_FILE | 0x80 | 1);
  // With "U3A" at path1 and "U3B" at path2, path1 now has gate B and path2 gets gate A, in the
  // records and in the table.
  SetOccurrenceRecord(top->targets, top->xrefTable, path2, "GATE", gate1.c_str(), TARGET_NOT_IN_FILE | 0x80 | 1);
  MarkChanged(top);
  return 0;
}

// Swaps gates of two references, each gate named by one of its pins. Unlike in SwapPins, a failure
// code of the pin mapping is not passed on but becomes 2891.
int CSchematic::SwapGatesBetween(const char* reference1, const char* pin1, const char* reference2,
                                 const char* pin2) {
  CSchematic* top = Top();
  if (!top->xrefTable) return kXrefNoFile;
  PartInfo part1, part2;
  if (int err = LookUpReference(top->xrefTable, reference1, &part1)) return err;
  if (int err = LookUpReference(top->xrefTable, reference2, &part2)) return err;
  if (!top->pinResolver) return 2891;
  std::string name1, name2, gate1, gate2;
  bool via1 = false, via2 = false;
  if (top->pinResolver->MapPin(part1.package.c_str(), part1.component.c_str(), pin1, &name1, &gate1, &via1) ||
      !via1)
    return 2891;
  if (top->pinResolver->MapPin(part2.package.c_str(), part2.component.c_str(), pin2, &name2, &gate2, &via2) ||
      !via2)
    return 2891;
  // After the exchange each part carries the other's gate name, so both packages must have a gate
  // of that name.
  if (!top->pinResolver->HasGate(part1.package.c_str(), part1.component.c_str(), gate2.c_str()) ||
      !top->pinResolver->HasGate(part2.package.c_str(), part2.component.c_str(), gate1.c_str()))
    return 2891;
  return ExchangeGates(reference1, gate1.c_str(), reference2, gate2.c_str());
}

// Both gates must be non-null, and whether they fit the other package is not tested here;
// SwapGatesBetween does that before calling.
int CSchematic::ExchangeGates(const char* reference1, const char* gate1, const char* reference2,
                              const char* gate2) {
  CSchematic* top = Top();
  if (!top->xrefTable) return kXrefNoFile;
  std::string path1, path2;
  // Both paths are found before the first record changes, so a failed lookup leaves records and
  // table as they were, and the second search does not see a half-done exchange.
  if (int err = top->xrefTable->FindByReference((std::string(reference1) + gate1).c_str(), &path1)) return err;
  if (int err = top->xrefTable->FindByReference((std::string(reference2) + gate2).c_str(), &path2)) return err;
  // With "U1A" at path1 and "U2B" at path2, path1 passes through "U2A" to "U2B" and path2 ends as
  // "U1A". Table entries are reassigned by path, so the states in between do not confuse the two.
  SetOccurrenceRecord(top->targets, top->xrefTable, path1, "PKGREF", reference2, TARGET_NOT_IN_FILE);
  SetOccurrenceRecord(top->targets, top->xrefTable, path1, "GATE", gate2, TARGET_NOT_IN_FILE);
  SetOccurrenceRecord(top->targets, top->xrefTable, path2, "PKGREF", reference1, TARGET_NOT_IN_FILE);
  SetOccurrenceRecord(top->targets, top->xrefTable, path2, "GATE", gate1, TARGET_NOT_IN_FILE);
  MarkChanged(top);
  return 0;
}
