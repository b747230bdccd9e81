// The viewpoint: its page list, its shown bias value and node name.
#include "schematic/sheets/viewpoint.h"

#include <strings.h>

#include "common/ptrlist.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/snapshots.h"
#include "schematic/sheets/page.h"

CViewpoint::CViewpoint(const char* symbolName, CSymbol* symbol) : CMarker(symbolName, symbol, MARKER_VIEWPOINT) {}
CViewpoint::CViewpoint(const char* symbolName, CSymbol* symbol, const char* orientation, int x, int y,
                       unsigned long id)
    : CMarker(symbolName, symbol, orientation, x, y, id) {}
CViewpoint::~CViewpoint() = default;

CAttribute* CViewpoint::OwnAttribute(int index, const char* text) {
  if (CAttribute* present = FindAttrById(m_attributes, index, 0)) return PrivateCopyOf(present);
  CAttribute* made = new CAttribute(index, text, 13);
  Append(EnsureAttributes(), made);
  return made;
}

int CViewpoint::SetBiasValue(const char* text) {
  if (!text) text = "";
  CAttribute* present = FindAttrById(m_attributes, CAttribute::WK_BIASVALUE, 0);
  if (!present) {
    OwnAttribute(CAttribute::WK_BIASVALUE, text);
    return 1;
  }
  const char* value = present->GetValue();
  if (strcasecmp(value ? value : "", text) == 0) return 0;
  CAttribute* own = OwnAttribute(CAttribute::WK_BIASVALUE, text);
  if (!own) return 0;
  own->SetAttrFlags(own->GetAttrFlags() & ~CAttribute::kTakenOver);
  own->SetValue(text);
  return 1;
}

const char* CViewpoint::GetBiasValue() { return GetAttrValueById(m_attributes, CAttribute::WK_BIASVALUE); }

int CViewpoint::SetNode(const char* text) {
  CAttribute* own = OwnAttribute(CAttribute::WK_NODE, text ? text : "");
  if (!own) return 0;
  own->SetValue(text ? text : "");
  return 1;
}

int CViewpoint::AttachToPage(CSchPage* page, int) { return page ? page->AddViewpoint(this, nullptr, 0) : 0; }
int CViewpoint::DetachFromPage(CSchPage* page, int) {
  if (!page) return 0;
  const int result = page->RemoveViewpoint(this);
  DetachJunctions(page, m_junctions);
  return result;
}

int CViewpoint::ReattachToPage(CSchPage* page, int) { return page ? page->AddViewpoint(this, nullptr, 1) : 0; }

int CViewpoint::DiscardEditCopy(CSchPage* page) {
  if (m_link && page) {
    Disconnect(page, 0);
    m_link->Reconnect(page);
    TakeOverConnections(page, m_link);
  }
  if (m_link) m_link->ClearFlags(SCHOBJ_SUPERSEDED);
  m_flags |= SCHOBJ_RETIRED;
  if (page) page->RemoveViewpoint(this);
  return CMarker::DiscardEditCopy(page);
}

CSchObject* CViewpoint::Clone() {
  CViewpoint* copy = new CViewpoint(GetSymbolName(), GetSymbol());
  if (copy->CopyInstanceFrom(this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void* CViewpoint::AddToPageList(CSchPage* page) { return page ? page->GetViewpointList()->AddTail(this) : nullptr; }

CSchObject* CViewpoint::NewEditCopy(CSchPage* page) {
  CViewpoint* copy = new CViewpoint(GetSymbolName(), GetSymbol());
  if (page && copy->CopyFrom(page, *this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

CSchObject* CViewpoint::NewSnapshot(int make) {
  if (!make) return nullptr;
  CViewpointSnapshot* snapshot = new CViewpointSnapshot;
  snapshot->SetIdFrom(this);
  return snapshot;
}

int CViewpoint::Reconnect(CSchPage* page) {
  const int result = CMarker::Reconnect(page);
  if (page) page->ShowBiasValue(this, nullptr);
  return result;
}
