/*
 * Annotation instances leave most page, drawing and undo work to the symbol instance base or to
 * the page, adding a visibility test before drawing and their own handling of attributes. The
 * attribute list can hold entries marked as shared, so a value is changed by putting an unmarked
 * clone at the end of the list in place of the old entry. Edit copies are filled through the
 * base's CopyFrom, and discarding one clears the superseded mark on the linked object before the
 * copy leaves its page.
 */
#include "schematic/objects/annotation_instance.h"

#include <vector>

#include "common/ptrlist.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/snapshots.h"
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
  // The clone must lose the shared mark, or a later ChangeSymbol with keep set would drop it, and
  // the value with it.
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
  // An instance without a symbol has no type to test and counts as shown.
  if (!m_symbol) return true;
  char type = m_symbol->GetType();
  if (type != 'k' && type != 'b') return true;
  return GetDisplayMap().GetItem(DE_TITLEBLOCK).IsVisible() != 0;
}

int CAnnotationInstance::Draw(const CSchRect* clip) { return ShownNow() ? CSymbolInstance::Draw(clip) : 0; }
int CAnnotationInstance::Erase(const CSchRect* clip) { return ShownNow() ? CSymbolInstance::Erase(clip) : 0; }
// Does not ask ShownNow, unlike Draw and Erase, so the call reaches the base even while the
// element is hidden.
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
  CAnnotationSnapshot* copy = new CAnnotationSnapshot;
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
    // Shared entries are gathered first and removed afterwards, so the list does not change while
    // it is being walked. Entries without the mark stay as the instance's own.
    std::vector<CAttribute*> shared;
    for (CPtrDListNode* n = m_attributes->GetHead(); n; n = n->next) {
      CAttribute* a = static_cast<CAttribute*>(n->data);
      if (a->GetAttrFlags() & CAttribute::kSharedMask) shared.push_back(a);
    }
    for (CAttribute* a : shared) RemoveItem(m_attributes, a);
  } else {
    DeleteObjects(m_attributes);
  }
  // Has to follow the clearing above: only then are the old symbol's entries gone and their places
  // open to the new symbol's.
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
  // Comes last because the symbol and the attributes must both be the new ones by now.
  RecomputeBounds();
  return 0;
}
