#include "schematic/objects/annotation_instance.h"

#include <vector>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/sheets/page.h"

CAnnotationInstance::CAnnotationInstance(const char* name, CSymbol* symbol) : CSymbolInstance(name, symbol) {}

CAnnotationInstance::CAnnotationInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y,
                                         unsigned long id)
    : CSymbolInstance(name, symbol, orientation, x, y, id) {}

int CAnnotationInstance::SetAttributeValue(int index, const char* value) {
  if (!m_attributes) return 0;
  CAttribute* old = FindAttrById(m_attributes, index, 0);
  if (!old) return 0;
  CAttribute* copy = old->CloneAttribute();
  if (!copy) return 0;
  copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kSharedMask);
  copy->SetValue(value);
  DeleteObject(m_attributes, old);
  Append(m_attributes, copy);
  return 1;
}

int CAnnotationInstance::AttachToPage(CSchPage* page, int mode) { return page ? page->AddAnnotation(this, mode) : 1; }

int CAnnotationInstance::DetachFromPage(CSchPage* page, int mode) {
  return page ? page->RemoveObject(this, mode) : 1;
}

CSchObject* CAnnotationInstance::Clone() {
  CAnnotationInstance* copy = new CAnnotationInstance(m_symbolName, m_symbol);
  copy->CopyInstanceFrom(this);
  return copy;
}

bool CAnnotationInstance::ShownNow() {
  if (!m_symbol) return true;
  char type = m_symbol->GetType();
  if (type != 'k' && type != 'b') return true;
  return GetDisplayMap().GetItem(DE_TITLEBLOCK).IsVisible() != 0;
}

int CAnnotationInstance::Draw(const CSchRect* clip) { return ShownNow() ? CSymbolInstance::Draw(clip) : 0; }
int CAnnotationInstance::Erase(const CSchRect* clip) { return ShownNow() ? CSymbolInstance::Erase(clip) : 0; }
int CAnnotationInstance::Invalidate() { return CSymbolInstance::Invalidate(); }

CSchObject* CAnnotationInstance::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CAnnotationInstance* copy = new CAnnotationInstance(nullptr, nullptr);
  if (copy->CSymbolInstance::CopyFrom(page, this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

CSchObject* CAnnotationInstance::NewSnapshot(int make) {
  if (!make) return nullptr;
  CPlainSymbolVariant* copy = new CPlainSymbolVariant;
  if (copy->SetIdFrom(this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void* CAnnotationInstance::AddToPageList(CSchPage* page) { return page ? page->AppendAnnotation(this) : nullptr; }

int CAnnotationInstance::DiscardEditCopy(CSchPage* page) {
  if (m_link) m_link->ClearFlags(SCHOBJ_SUPERSEDED);
  m_flags |= SCHOBJ_RETIRED;
  if (page) page->RemoveObject(this, 0);
  return CSchObject::DiscardEditCopy(page);
}

int CAnnotationInstance::ChangeSymbol(CSchPage*, const char* name, CSymbol* symbol, int keep, int) {
  if (!m_attributes) m_attributes = new CPtrDList;
  if (keep) {
    std::vector<CAttribute*> shared;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (a->GetAttrFlags() & CAttribute::kSharedMask) shared.push_back(a);
    }
    for (CAttribute* a : shared) RemoveItem(m_attributes, a);
  } else {
    DeleteObjects(m_attributes);
  }
  if (symbol) symbol->AddMissingAttributes(m_attributes);
  SetSymbolName(name);
  if (CAttribute* part = FindAttrById(m_attributes, CAttribute::WK_PART, 0)) {
    if (CAttribute* copy = part->CloneAttribute()) {
      copy->SetAttrFlags(copy->GetAttrFlags() & ~CAttribute::kSharedMask);
      copy->SetValue(name);
      DeleteObject(m_attributes, part);
      Append(m_attributes, copy);
    }
  } else {
    Append(m_attributes, new CAttribute(CAttribute::WK_PART, name, 13));
  }
  m_symbol = symbol;
  RecomputeBounds();
  return 0;
}

// ---- the variant ----

CPlainSymbolVariant::CPlainSymbolVariant() : CAnnotationInstance(nullptr, nullptr) { m_flags |= SCHOBJ_SNAPSHOT; }

int CPlainSymbolVariant::SetIdFrom(CSchObject* object) {
  if (!object) return 1;
  m_id = object->GetId();
  return 0;
}

int CPlainSymbolVariant::DetachFromPage(CSchPage* page, int mode) {
  CAnnotationInstance::DetachFromPage(page, mode);
  return 0;
}

CSchObject* CPlainSymbolVariant::Clone() { return new CPlainSymbolVariant; }

CSchObject* CPlainSymbolVariant::NewEditCopy(CSchPage* page) {
  if (!page) return nullptr;
  CPlainSymbolVariant* copy = new CPlainSymbolVariant;
  copy->SetIdFrom(this);
  return copy;
}

const char* CPlainSymbolVariant::GetDescription(char*, int) { return nullptr; }
int CPlainSymbolVariant::Move(const int*) { return 0; }
int CPlainSymbolVariant::MoveOnPage(CSchPage*, const int*, int) { return 0; }
int CPlainSymbolVariant::RotateAbout(const CSchPoint*) { return 0; }
int CPlainSymbolVariant::FlipAbout(const CSchPoint*) { return 0; }
CSchObject* CPlainSymbolVariant::IsInside(const CSchRect*, int) { return nullptr; }
CSchObject* CPlainSymbolVariant::HitTest(const CSchPoint*, int, int*, CPtrDList*) { return nullptr; }
int CPlainSymbolVariant::DrawAttribute(CAttribute*, const CSchRect*) { return 0; }
int CPlainSymbolVariant::EraseAttribute(CAttribute*) { return 0; }
CAttribute* CPlainSymbolVariant::MoveAttribute(CAttribute*, int, int) { return nullptr; }
int CPlainSymbolVariant::GetAttributePosition(CAttribute*, CSchPoint*) { return 0; }
CAttribute* CPlainSymbolVariant::DeleteAttribute(CAttribute*, CSchPage*, int) { return nullptr; }
void CPlainSymbolVariant::DrawAttributeMoved(const int*, CAttribute*) {}
void CPlainSymbolVariant::DrawDragOutline(int, int, int, int) {}
void CPlainSymbolVariant::EraseDragOutline(int, int, int) {}
CAttribute* CPlainSymbolVariant::FindAttributeAt(const CSchPoint*, CSchObject**, int, int*) { return nullptr; }
int CPlainSymbolVariant::EditAttributes(CSchematic*, CSchPage*, int) { return 0; }
int CPlainSymbolVariant::EditProperties(CSchematic*, CSchPage*, int*, int*) { return 0; }
int CPlainSymbolVariant::Highlight(int, int) { return 0; }
int CPlainSymbolVariant::Unhighlight(int, int) { return 0; }
int CPlainSymbolVariant::ShowHighlight(int) { return 0; }
int CPlainSymbolVariant::Draw(const CSchRect*) { return 0; }
int CPlainSymbolVariant::Erase(const CSchRect*) { return 0; }
int CPlainSymbolVariant::Invalidate() { return 0; }
void CPlainSymbolVariant::GetPinPosition(CSchPoint*, void*) {}
char* CPlainSymbolVariant::Read(CManagedFile*, char*, int, int*) { return nullptr; }
int CPlainSymbolVariant::Write(CManagedFile*) { return 0; }
const char* CPlainSymbolVariant::GetPinName(int, int*) { return nullptr; }
void CPlainSymbolVariant::GetBounds(CSchRect*) {}
void CPlainSymbolVariant::GetExtent(CSchRect*) {}
int CPlainSymbolVariant::FindPinAt(const CSchPoint*, int, CSchObject**, void**, int, int*, int*) { return 0; }
