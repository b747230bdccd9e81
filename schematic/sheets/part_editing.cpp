// Editing a placed part: replacing its attributes from the attribute
// editor, the reference designator dialog, the edit command, the symbol's
// read-only dialogs, replacing and relinking its symbol, and keeping the
// page's occurrence records in step when the part's versions come and go.
//
// An occurrence attribute of a part shows one of the design's occurrence
// records (CTarget). The page lists the records changed on it (its target
// list, handed to the design on save) and those taken back by an edit or
// an undo (its withdrawn list). A record the design holds already carries
// TARGET_NOT_IN_FILE; the attributes themselves are never deleted by the
// part's lists.
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_dialog_seam.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kErrRefDesBlank = 2921;  // "Reference designators can not have spaces in them"
constexpr int kSymbolChanged = 2907;   // "Symbol definition changed."

// The attributes whose change makes the pin numbers be drawn again.
constexpr int kPackageAttributes[] = {CAttribute::WK_PKGREF, CAttribute::WK_GATE, CAttribute::WK_COMPONENT,
                                      CAttribute::WK_PKGTYPE};

const char* ValueOf(const CAttribute* a) { return a && a->GetValue() ? a->GetValue() : ""; }

bool IsWellKnown(const CAttribute* a, int index) {
  return a && (a->GetAttrFlags() & CAttribute::kWellKnown) && a->GetIndex() == index;
}

bool IsOccurrence(CAttribute* a) { return a && a->IsPathAttribute(); }

bool DesignHolds(const CTarget* record) { return record && (record->flags & TARGET_NOT_IN_FILE); }

bool Holds(const CPtrDList* list, const void* item) { return list && PtrListHolds(list, item); }

bool TakeOut(CPtrDList* list, const void* item) { return list && PtrListRemove(list, item); }

// The attribute of a's well-known index (or of its name) in list.
CAttribute* Matching(CPtrDList* list, CAttribute* a) {
  if (!list || !a) return nullptr;
  return (a->GetAttrFlags() & CAttribute::kWellKnown) ? FindAttrById(list, a->GetIndex(), 0)
                                                      : FindAttrByName(list, a->GetName(), 0);
}

// Takes the attribute named name off the saved list; the part's own one
// goes with it.
void DropSaved(CPtrDList* saved, const char* name) {
  CAttribute* kept = saved ? FindAttrByName(saved, name, 0) : nullptr;
  if (!kept) return;
  RemoveItem(saved, kept);
  if (!(kept->GetAttrFlags() & (CAttribute::kSharedMask | CAttribute::kTakenOver)) && !kept->IsPathAttribute())
    delete kept;
}

// The values of the attributes whose change redraws the pin numbers.
struct PackageValues {
  std::string text[4];
  bool present[4] = {};
};

PackageValues ValuesIn(CPtrDList* list) {
  PackageValues v;
  for (int i = 0; i < 4; ++i) {
    CAttribute* a = list ? FindAttrById(list, kPackageAttributes[i], 0) : nullptr;
    v.present[i] = a != nullptr;
    v.text[i] = ValueOf(a);
  }
  return v;
}

// Whether a (one of the new attributes) holds another value than the one
// remembered for its index.
bool ChangesValue(const CAttribute* a, const PackageValues& before) {
  for (int i = 0; i < 4; ++i)
    if (IsWellKnown(a, kPackageAttributes[i])) return !before.present[i] || before.text[i] != ValueOf(a);
  return false;
}

}  // namespace

// ---- occurrence records ----

std::vector<CAttribute*> CPartInstance::OccurrenceAttributes() const {
  std::vector<CAttribute*> out;
  for (CPtrDList* list : {m_attributes, m_owned})
    for (CPtrDListNode* n = list ? list->GetHead() : nullptr; n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (IsOccurrence(a)) out.push_back(a);
    }
  return out;
}

CTarget* CPartInstance::RecordOf(CAttribute* a, CSchPage* page, CSchematic* design, bool bind) {
  if (!IsOccurrence(a)) return nullptr;
  auto* occurrence = static_cast<CPathAttribute*>(a);
  if (occurrence->GetRecord() || !bind || !page || !page->GetPendingTargets()) return occurrence->GetRecord();
  // The record's key is the design's occurrence path (its position and its
  // own name, as the page finds its records and the part forms its key)
  // followed by the attribute's own levels.
  char title[CPathAttribute::kMaxPath + 1] = "";
  if (design) design->GetTitleText(title, sizeof title);
  const std::string prefix = title;
  const char* path = occurrence->GetPath() ? occurrence->GetPath() : "";
  std::string key = path;
  if (strncasecmp(path, prefix.c_str(), prefix.size()) != 0) key = prefix + path;
  CTarget* record = (a->GetAttrFlags() & CAttribute::kWellKnown) ? new CTarget(key.c_str(), a->GetIndex(), ValueOf(a))
                                                                  : new CTarget(key.c_str(), a->GetName(), ValueOf(a));
  occurrence->SetRecord(record);
  page->AddTargetRecord(record);
  return record;
}

// Puts a record on the page's target list once.
static void ListPending(CSchPage* page, CTarget* record) {
  if (page && record && !Holds(page->GetPendingTargets(), record)) page->AddTargetRecord(record);
}

// The records the page keeps for the part follow its connections. Leaving
// (undo of the part's version): a page record is withdrawn; a record the
// design holds is withdrawn from the design by listing it marked. Coming
// back: the reverse moves.
static void MoveRecordsWithConnections(CSchPage* page, CTarget* record, bool leaving) {
  CPtrDList* pending = page->GetPendingTargets();
  CPtrDList* withdrawn = page->GetWithdrawnTargets();
  if (DesignHolds(record)) {
    if (leaving && TakeOut(withdrawn, record)) {
      if (pending && !Holds(pending, record)) pending->AddTail(record);
      record->deleted = 1;
    } else if (!leaving && record->deleted && TakeOut(pending, record)) {
      record->deleted = 0;
      if (withdrawn && !Holds(withdrawn, record)) withdrawn->AddTail(record);
    }
  } else if (leaving) {
    if (Holds(pending, record)) page->DisplaceTargetRecord(record);
  } else if (TakeOut(withdrawn, record)) {
    ListPending(page, record);
  }
}

int CPartInstance::Disconnect(CSchPage* page, int mode) {
  if (page)
    for (CAttribute* a : OccurrenceAttributes())
      if (CTarget* record = RecordOf(a, page, nullptr, false)) MoveRecordsWithConnections(page, record, true);
  return CPartBase::Disconnect(page, mode);
}

int CPartInstance::Reconnect(CSchPage* page) {
  if (page)
    for (CAttribute* a : OccurrenceAttributes())
      if (CTarget* record = RecordOf(a, page, nullptr, false)) MoveRecordsWithConnections(page, record, false);
  return CPartBase::Reconnect(page);
}

int CPartInstance::PruneOccurrenceAttributes(CSchPage* page) {
  if (!page || !page->GetPendingTargets()) return 1;
  CPtrDList* withdrawn = page->GetWithdrawnTargets();
  for (CAttribute* a : OccurrenceAttributes()) {
    CTarget* record = RecordOf(a, page, nullptr, false);
    if (!record || !TakeOut(withdrawn, record)) continue;
    if (m_attributes) RemoveItem(m_attributes, a);
    if (m_owned) RemoveItem(m_owned, a);
    if (!DesignHolds(record)) {
      static_cast<CPathAttribute*>(a)->SetRecord(nullptr);
      delete record;
    }
  }
  // The version this one replaced keeps its records in the design.
  CPartInstance* prior = dynamic_cast<CPartInstance*>(m_link);
  if (prior && prior->GetEditStamp() <= page->GetEditLevel()) {
    for (CAttribute* a : prior->OccurrenceAttributes()) {
      CTarget* record = prior->RecordOf(a, page, nullptr, false);
      if (DesignHolds(record) && record->deleted) TakeOut(withdrawn, record);
    }
  }
  return 0;
}

int CPartInstance::DetachFromPage(CSchPage* page, int) {
  if (!page) return 1;
  const int result = page->RemovePart(this);
  if (result == 0) page->SetModified(0);
  DetachJunctions(page, m_junctions);
  for (CAttribute* a : OccurrenceAttributes()) {
    CTarget* record = RecordOf(a, page, nullptr, false);
    if (record && !DesignHolds(record)) page->DisplaceTargetRecord(record);
  }
  if (IsOptimizerPart()) MarkParamsToWrite(page);
  m_page = nullptr;
  return result;
}

// ---- replacing attributes ----

int CPartInstance::ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design) {
  if (!list && !one) return 0;
  CSchPage* page = context ? static_cast<CSchPage*>(context) : m_page;
  if (!design && page) design = page->GetSchematic();
  EnsureAttributes();
  const PackageValues before = ValuesIn(m_attributes);
  bool changed = false;

  if (list) {
    std::vector<CAttribute*> current;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) current.push_back(static_cast<CAttribute*>(n->data));
    // Occurrence attributes that leave: a record the design does not hold
    // is withdrawn; one it holds is withdrawn from the design by a marked
    // record on the page's list.
    for (CAttribute* a : current) {
      if (!IsOccurrence(a)) continue;
      CTarget* record = RecordOf(a, page, design, false);
      if (!DesignHolds(record)) {
        if (record && page) page->DisplaceTargetRecord(record);
      } else if (!Holds(list, a)) {
        record->deleted = 1;
        ListPending(page, record);
      }
      if (!FindAttrByName(list, a->GetName(), 0)) DropSaved(m_replaced, a->GetName());
    }
    // An occurrence attribute hides the plain one of its name; a plain one
    // makes a hidden one unnecessary.
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (IsOccurrence(a)) {
        for (CAttribute* plain : current) {
          if (IsOccurrence(plain) || strcasecmp(plain->GetName(), a->GetName()) != 0) continue;
          if (!Holds(list, plain) && Holds(m_attributes, plain)) {
            RemoveItem(m_attributes, plain);
            if (!m_replaced) m_replaced = new CPtrDList;
            Append(m_replaced, plain);
          }
          break;
        }
      } else {
        DropSaved(m_replaced, a->GetName());
      }
    }
    CPartBase::ApplyAttributeList(list, nullptr, page, design);
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (IsOccurrence(a)) {
        CTarget* record = RecordOf(a, page, design, true);
        if (!DesignHolds(record)) ListPending(page, record);
      }
      changed = changed || ChangesValue(a, before);
    }
  } else {
    CAttribute* a = one;
    CAttribute* old = Matching(m_attributes, one);
    // An attribute edited where it stands: a shared one is replaced by the
    // part's own copy, an own one stays.
    if (old == one) {
      if (one->GetAttrFlags() & (CAttribute::kSharedMask | CAttribute::kTakenOver)) {
        a = one->CloneAttribute();
        a->SetAttrFlags(a->GetAttrFlags() & ~(CAttribute::kSharedMask | CAttribute::kTakenOver));
      } else {
        old = nullptr;
      }
    }
    if (old) {
      RemoveItem(m_attributes, old);
      const bool shared = (old->GetAttrFlags() & CAttribute::kSharedMask) != 0;
      if (shared) {
        if (CTarget* record = RecordOf(old, page, design, false)) {
          record->deleted = 1;
          ListPending(page, record);
        }
      } else if (IsOccurrence(old)) {
        if (CTarget* record = RecordOf(old, page, design, false)) {
          if (page) page->DisplaceTargetRecord(record);
        }
      } else if (IsOccurrence(a)) {
        if (!m_replaced) m_replaced = new CPtrDList;
        Append(m_replaced, old);
      } else if (!(old->GetAttrFlags() & CAttribute::kTakenOver)) {
        delete old;
      }
    }
    if (!Holds(m_attributes, a)) AddObject(m_attributes, a);
    if (IsOccurrence(a)) {
      CTarget* record = RecordOf(a, page, design, true);
      if (!DesignHolds(record)) ListPending(page, record);
    }
    changed = ChangesValue(a, before);
  }

  const PackageValues after = ValuesIn(m_attributes);
  if (after.text[2] != before.text[2] || after.present[2] != before.present[2]) {
    // Another COMPONENT: the package is looked up again.
    m_package = nullptr;
    if (design && design->packageLibraries) m_package = FindPackage(design->packageLibraries);
  }
  UpdatePinNumbers(changed ? 1 : 0);
  ComposeRefDes(0);
  return changed ? 1 : 0;
}

// ---- editing ----

int CPartInstance::EditAttribute(CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page, int mode) {
  if (a && *a && IsWellKnown(*a, CAttribute::WK_REFDES)) return EditReferenceDesignator(a, cancelled, design, page);
  const int result = CPartBase::EditAttribute(a, cancelled, design, page, mode);
  if (result && IsOptimizerPart()) MarkParamsToWrite(page ? page : m_page);
  return result;
}

int CPartInstance::EditReferenceDesignator(CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page) {
  if (cancelled) *cancelled = 0;
  if (!page) page = m_page;
  CRefDesRecord record;
  record.packageReference = ValueOf(Attr(CAttribute::WK_PKGREF));
  record.gate = ValueOf(Attr(CAttribute::WK_GATE));
  record.packageType = ValueOf(Attr(CAttribute::WK_PKGTYPE));
  record.gateType = ValueOf(Attr(CAttribute::WK_GATETYPE));
  std::vector<std::string> gates, types;
  if (m_package) {
    record.gateListError = m_package->GetGates(record.gateType.empty() ? nullptr : record.gateType.c_str(), &gates);
    if (record.gateListError) gates.clear();
  }
  GetAttributeChoices("PKGTYPE", &types);
  if (GetPartDialogs()->EditRefDes(&record, gates, types) != 1) {
    if (cancelled) *cancelled = 1;
    return 0;
  }
  for (char c : record.packageReference)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      MsgBoxWarningId(kErrRefDesBlank, nullptr);
      if (cancelled) *cancelled = 1;
      return 0;
    }

  // Each value that changed goes through the attribute replacement as a
  // user-assigned copy.
  bool anything = false;
  // The package type is a name the package looks up without regard to
  // case: one typed in another case is the same type.
  auto apply = [&](int index, const std::string& value, bool createForNonEmpty) {
    CAttribute* current = Attr(index);
    const bool same = current && (index == CAttribute::WK_PKGTYPE ? strcasecmp(value.c_str(), ValueOf(current)) == 0
                                                                   : value == ValueOf(current));
    if (current ? same : (!createForNonEmpty || value.empty())) return;
    CAttribute* fresh = current ? current->CloneAttribute() : new CAttribute(index, "", 13);
    fresh->SetAttrFlags((fresh->GetAttrFlags() & ~(CAttribute::kSharedMask | CAttribute::kTakenOver |
                                                   CAttribute::kAnnotated)) |
                        CAttribute::kUserValue | CAttribute::kInstance);
    fresh->SetValue(value.c_str());
    ApplyAttributeList(nullptr, fresh, page, design);
    anything = true;
  };
  apply(CAttribute::WK_PKGREF, record.packageReference, true);
  apply(CAttribute::WK_GATE, record.gate, true);
  apply(CAttribute::WK_PKGTYPE, record.packageType, true);
  if (anything) {
    if (page) page->SetModified(0);
    if (design) design->SetModified(1);
    if (a) *a = Attr(CAttribute::WK_REFDES);
  }
  return anything ? 1 : 0;
}

CAttribute* CPartInstance::DeleteAttribute(CAttribute* a, CSchPage* page, CPtrDList* affected) {
  if (IsWellKnown(a, CAttribute::WK_REFDES)) return a;
  return CPartBase::DeleteAttribute(a, page, affected);
}

int CPartInstance::EditProperties(CSchematic* design, CSchPage* page, int* out1, int* out2) {
  if (!IsOptimizerPart()) return CPartBase::EditProperties(design, page, out1, out2);
  if (!page) page = m_page;
  if (!design && page) design = page->GetSchematic();
  // The texts shown before the dialog, to be erased when it changed them.
  std::vector<std::unique_ptr<CAttribute>> shown;
  for (CPtrDListNode* n = m_attributes ? m_attributes->GetHead() : nullptr; n; n = n->next)
    shown.emplace_back(static_cast<CAttribute*>(n->data)->CloneAttribute());
  int changed = 0;
  if (GetPartDialogs()->EditOptParams(this, design, page, &changed) != 1 || !changed) return 0;
  for (auto& a : shown) EraseAttribute(a.get());
  if (page) page->SetModified(0);
  if (design) design->SetModified(1);
  for (CPtrDListNode* n = m_attributes ? m_attributes->GetHead() : nullptr; n; n = n->next)
    DrawAttribute(static_cast<CAttribute*>(n->data), nullptr);
  return 1;
}

int CPartInstance::GetPackageInfo(const char* name, void* out) {
  return GetAttributeChoices(name, static_cast<std::vector<std::string>*>(out));
}

int CPartInstance::ShowViews() {
  if (!m_symbol) return 0;
  m_symbol->EditImplementations(CSymbol::kDialogReadOnly, "Show Views");
  return 0;
}

int CPartInstance::ShowPinErc() {
  if (!m_symbol) return 0;
  m_symbol->EditPins(CSymbol::kDialogReadOnly, "Edit Pin ERC");
  return 0;
}

int CPartInstance::EditSymbolViews(CSchPage*) { return ShowViews(); }
int CPartInstance::EditSymbolDialog() { return ShowPinErc(); }
int CPartInstance::HasDefaultImplementation() { return m_symbol && m_symbol->GetDefaultImplementation() ? 1 : 0; }

int CPartInstance::GetStimulusSpec(char* dst, int dstLen, int* out, char* dst2, int dst2Len) {
  if (dst && dstLen > 0) dst[0] = '\0';
  return GetStimulus(dst, dstLen, out, dst2, dst2Len);
}

void CPartInstance::BuildOccurrencePath(CSchematic* design, CHierPath* path) {
  if (!path) return;
  if (!design || path != design->GetHierPath()) {
    path->Clear();
    if (design) path->CopyFrom(design->GetHierPath());
  }
  const char* refdes = GetAttrValueById(m_attributes, CAttribute::WK_REFDES);
  path->Append(refdes ? refdes : "");
  const char* impl = design ? design->GetAttrValue("IMPL") : nullptr;
  if (IsXilinxName(impl)) path->SetTopSeparator('/');
}

// ---- the symbol ----

int CPartInstance::ChangeSymbol(CSchPage* page, const char* name, CSymbol* symbol, int keepAttributes,
                                int annotate) {
  const int code = CPartBase::ChangeSymbol(page, name, symbol, keepAttributes, annotate);
  if (code || keepAttributes) return code;
  CSchPage* on = page ? page : m_page;
  CSchematic* design = on ? on->GetSchematic() : nullptr;
  AssignPackage(design ? design->packageLibraries : nullptr);
  return code;
}

int CPartInstance::RebindSymbol(CSchematic* design, CSchPage* page, int report) {
  if (!design) return 0;
  if (!design->FindSymbol(m_symbolName) && !GlobalMarkerSymbol(design, m_symbolName) &&
      !design->FindSymbol("UNKNOWN")) {
    // Not even the placeholder: the part keeps its symbol, and the missing
    // placeholder is said in any case, as a fault of the libraries rather
    // than of this part.
    if (report) ReportSymbolProblem(2814, design, page, 0);
    if (CDiagReporter* reporter = GetReporter())
      reporter->ReportId(2823, 0, nullptr, nullptr, -1, 0, 0, 0, 0, nullptr, 0, nullptr);
    return 2823;
  }
  const int result = CPartBase::RebindSymbol(design, page, report);
  if (result == 2823 || (m_flags & SCHOBJ_RETIRED)) return result;
  CPackageDef* package = design->packageLibraries ? FindPackage(design->packageLibraries) : nullptr;
  if (package == m_package) return result;
  m_package = package;
  UpdatePinNumbers(0);
  return result ? result : kSymbolChanged;
}

int CPartInstance::ReattachToPage(CSchPage* page, int) {
  if (!page) return 1;
  page->AddPart(this, nullptr, 1);
  m_page = page;
  return 0;
}

int CPartInstance::DiscardEditCopy(CSchPage* page) {
  if (m_link) {
    if (page) TakeOverConnections(page, m_link);
    m_link->ClearFlags(SCHOBJ_SUPERSEDED);
  }
  m_flags |= SCHOBJ_RETIRED;
  if (page) page->RemovePart(this);
  return CPartBase::DiscardEditCopy(page);
}
