// The page's own attributes (title, number, size, page count, simulation
// only) and its part in the design's occurrence records: the records that
// give one object of one occurrence its own attribute values.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {

// "Internal error: Invalid attribute"
constexpr int kInvalidTargetRecord = 2882;
// The value element of the page's own attributes.
constexpr int kPageAttrDisplay = 13;

CSchPage::OccurrenceHooks& Hooks() {
  static CSchPage::OccurrenceHooks hooks;
  return hooks;
}

int TakeOut(CPtrDList* list, void* object) {
  CPtrDListNode* node = nullptr;
  if (!list || !list->Find(object, node)) return 0;
  CPtrDListCursor c{node};
  list->RemoveAt(c);
  return 1;
}

bool InList(const CPtrDList* list, const void* object) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    if (n->data == object) return true;
  return false;
}

// The first ';' of text that is not inside double quotes, or null.
const char* PageSeparator(const char* text) {
  bool quoted = false;
  for (const char* p = text; *p; ++p) {
    if (*p == '"') quoted = !quoted;
    if (*p == ';' && !quoted) return p;
  }
  return nullptr;
}

// Splits a record's key after the occurrence path: the page number before
// the ';' and the object id between ';' and ':' (or the end). false when
// either is missing or not a number.
bool ParseRecordPoint(const char* rest, long* page, unsigned long* id) {
  const char* semi = PageSeparator(rest);
  if (!semi) return false;
  char* end = nullptr;
  *page = std::strtol(rest, &end, 10);
  if (end == rest || end != semi) return false;
  const char* idText = semi + 1;
  *id = std::strtoul(idText, &end, 10);
  return end != idText && (*end == ':' || *end == '\0');
}

// Whether two records are for the same object point and attribute name.
bool SamePointAndName(const CTarget* a, const CTarget* b) {
  if (!a->path || !b->path || strcasecmp(a->path, b->path) != 0) return false;
  const char* na = a->name ? a->name : "";
  const char* nb = b->name ? b->name : "";
  return strcasecmp(na, nb) == 0;
}

}  // namespace

CSchPage::OccurrenceHooks CSchPage::SetOccurrenceHooks(const OccurrenceHooks& hooks) {
  const OccurrenceHooks before = Hooks();
  Hooks() = hooks;
  return before;
}

int CSchPage::GiveTargetRecord(CSchObject* object, CTarget* record, CSchPage*) {
  CPathAttribute* shown = record->ShownAttribute();
  shown->SetInactive(false);
  // A record applied again (the view switched back on) is shown once.
  if (PtrListHolds(object->GetAttributes(), shown)) return 0;
  if (auto* part = dynamic_cast<CPartInstance*>(object)) return part->AddAttribute(shown);
  return object->ReplaceAttribute(shown);
}

void CSchPage::TakeOccurrenceAttributesOff(CSchObject* object, CSchPage*) {
  object->RestoreReplacedAttributes();
  if (auto* part = dynamic_cast<CPartInstance*>(object)) part->ComposeRefDes(0);
}

CAttribute* CSchPage::FindPageAttribute(const char* name, const char* value) {
  if (!m_attributes || !name) return nullptr;
  for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
    CAttribute* a = static_cast<CAttribute*>(n->data);
    if (strcasecmp(a->GetName(), name) != 0) continue;
    if (value) {
      const char* v = a->GetValue();
      if (strcasecmp(v ? v : "", value) != 0) continue;
    }
    return a;
  }
  return nullptr;
}

int CSchPage::UpdatePageAttributes() {
  if (!m_attributes) return 0;
  char number[16];
  m_attributes->AddTail(new CAttribute(CAttribute::WK_PAGETITLE, GetTitle(), kPageAttrDisplay));
  std::snprintf(number, sizeof number, "%d", GetPageNumber());
  m_attributes->AddTail(new CAttribute(CAttribute::WK_PAGENO, number, kPageAttrDisplay));
  // The user sizes take the page's own extent before the name is looked up.
  if (m_sizeLetter == 'X' || m_sizeLetter == 'x') {
    int pinToPin = 10;
    PageSizeExtent(m_sizeLetter, nullptr, nullptr, &pinToPin, nullptr);
    if (m_userWidth > 0 && m_userHeight > 0) SetPageSizeExtent(m_sizeLetter, m_userWidth, m_userHeight, pinToPin);
  }
  const char* sizeName = nullptr;
  if (SheetPaperSize(m_sizeLetter, &sizeName, nullptr, nullptr) != 0 || !sizeName) sizeName = "";
  m_attributes->AddTail(new CAttribute(CAttribute::WK_PAGESIZE, sizeName, kPageAttrDisplay));
  number[0] = '\0';
  if (m_schematic) std::snprintf(number, sizeof number, "%d", m_schematic->GetPageCount());
  m_attributes->AddTail(new CAttribute(CAttribute::WK_PAGECOUNT, number, kPageAttrDisplay));
  return 0;
}

int CSchPage::IsSimulationOnly() {
  return FindAttrById(m_attributes, CAttribute::WK_SIMULATIONONLY, 0) ? 1 : 0;
}

void CSchPage::SetSimulationOnly(int on) {
  if (!m_attributes || (IsSimulationOnly() != 0) == (on != 0)) return;
  if (on) {
    m_attributes->AddTail(new CAttribute(CAttribute::WK_SIMULATIONONLY, "", kPageAttrDisplay));
  } else {
    while (CAttribute* a = FindAttrById(m_attributes, CAttribute::WK_SIMULATIONONLY, 0)) {
      TakeOut(m_attributes, a);
      delete a;
    }
  }
  SetModified(0);
}

const char* CSchPage::GetTitle() const { return m_pageLoc && m_pageLoc->title ? m_pageLoc->title : ""; }

void CSchPage::SetTitle(const char* text) {
  if (m_pageLoc) m_pageLoc->SetTitle(text);
}

bool CSchPage::IsInstanceView() const { return m_schematic && m_schematic->instanceView != 0; }

int CSchPage::ApplyTargetRecords(CPtrDList* records) {
  if (!records) return 0;
  // The occurrence path the keys of the schematic's objects begin with:
  // its position in the hierarchy and its own name ("" at the top).
  char title[CPathAttribute::kMaxPath + 1] = "";
  if (m_schematic) m_schematic->GetTitleText(title, sizeof title);
  const std::string occurrence = title;
  for (CPtrDListNode* n = records->GetHead(); n; n = n->next) {
    auto* t = static_cast<CTarget*>(n->data);
    if (t->deleted || !t->path) continue;
    if (strncasecmp(t->path, occurrence.c_str(), occurrence.size()) != 0) continue;
    const char* rest = t->path + occurrence.size();
    long page = 0;
    unsigned long id = 0;
    if (!ParseRecordPoint(rest, &page, &id)) {
      // A record of this occurrence that does not name its page and object.
      char* end = nullptr;
      const long leading = std::strtol(rest, &end, 10);
      if (end != rest && leading != GetPageNumber()) continue;
      MsgBoxWarningId(kInvalidTargetRecord, (std::string(" ") + t->path).c_str());
      continue;
    }
    if (page != GetPageNumber()) continue;
    if (CSchObject* object = FindObjectById(id)) Hooks().applyRecord(object, t, this);
  }
  return 0;
}

int CSchPage::AddTargetRecord(CTarget* record) {
  if (!record || !m_pendingTargets) return 0;
  if (!(record->flags & TARGET_NOT_IN_FILE)) {
    if (m_withdrawnTargets) {
      for (CPtrDListNode* n = m_pendingTargets->GetHead(); n;) {
        auto* older = static_cast<CTarget*>(n->data);
        n = n->next;
        if (older == record || older->deleted || !SamePointAndName(older, record)) continue;
        TakeOut(m_pendingTargets, older);
        if (!InList(m_withdrawnTargets, older)) m_withdrawnTargets->AddTail(older);
      }
    }
    m_pendingTargets->AddTail(record);
  } else if (!InList(m_pendingTargets, record)) {
    m_pendingTargets->AddTail(record);
  }
  return 0;
}

int CSchPage::DisplaceTargetRecord(CTarget* record) {
  if (m_withdrawnTargets && TakeOut(m_pendingTargets, record) && !InList(m_withdrawnTargets, record))
    m_withdrawnTargets->AddTail(record);
  return 0;
}

int CSchPage::HandOverTargetRecords() {
  if (!m_schematic) return 0;
  for (CPtrDListNode* n = m_pendingTargets->GetHead(); n; n = n->next)
    m_schematic->AddPendingTarget(static_cast<CTarget*>(n->data));
  m_pendingTargets->RemoveAll();
  m_pendingTargetsAux->RemoveAll();
  return 0;
}

int CSchPage::DropTargetRecords() {
  while (CPtrDListNode* head = m_pendingTargets->GetHead()) {
    auto* t = static_cast<CTarget*>(head->data);
    CPtrDListCursor c{head};
    m_pendingTargets->RemoveAt(c);
    t->deleted = 0;
    // A record the design holds stays alive with the design.
    if (!(t->flags & TARGET_NOT_IN_FILE) && !InList(m_withdrawnTargets, t)) delete t;
  }
  while (CPtrDListNode* head = m_pendingTargetsAux->GetHead()) {
    auto* t = static_cast<CTarget*>(head->data);
    CPtrDListCursor c{head};
    m_pendingTargetsAux->RemoveAt(c);
    delete t;
  }
  return 0;
}

int CSchPage::RemoveOccurrenceValues() {
  for (CPageObjList* list :
       {&m_parts, &m_graphics, &m_wires, &m_buses, &m_ports, &m_titleBlocks, &m_viewpoints, &m_markers})
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
      Hooks().removeOccurrenceAttributes(static_cast<CSchObject*>(n->data), this);
  return DropTargetRecords();
}
