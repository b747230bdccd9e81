#include "schematic/objects/refdes_assignment.h"

#include <cstring>
#include <ctime>
#include <string>

#include "common/ptrlist.h"
#include "schematic/design/annotation_context.h"
#include "schematic/design/design_status.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/part_base.h"
#include "schematic/sheets/page.h"

namespace {

// The template of the object's symbol when the pass in mode gives the
// object a new designator, else null (the object keeps what it has).
const char* RenumberedFrom(CSchObject* object, int mode) {
  CPartBase* part = dynamic_cast<CPartBase*>(object);
  if (!part) return nullptr;
  CSymbol* symbol = part->GetSymbol();
  const char* pattern = symbol ? GetAttrValueById(symbol->GetAttributes(), CAttribute::WK_REFDES) : nullptr;
  if (!pattern || !*pattern) return nullptr;

  CAttribute* own = part->GetAttributes() ? FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0) : nullptr;
  bool unnumbered = own && std::strchr(own->GetValue(), '?') != nullptr;
  bool userAssigned = own && (own->GetAttrFlags() & CAttribute::kUserValue);
  bool renumber = mode == 2 || unnumbered || (mode == 1 && !userAssigned);
  return renumber ? pattern : nullptr;
}

// The step of the pass; the numbers it gives pass over kept (null: none).
int AssignPassing(CSchObject* object, int mode, CSchematic* schematic, const AnnotationContext::Designators* kept) {
  if (!schematic) return 0;
  const char* pattern = RenumberedFrom(object, mode);
  if (!pattern) return 0;
  std::string designator;
  AnnotationContext* context = schematic->GetAnnotationContext();
  if (kept)
    context->NextDesignatorPassing(pattern, *kept, designator);
  else
    context->NextDesignator(pattern, designator);
  static_cast<CPartBase*>(object)->SetRefDes(designator.c_str());
  return 1;
}

// Walks one page list and numbers its objects; true when any changed.
bool AssignOnList(CPageObjList* list, int mode, CSchematic* schematic, const AnnotationContext::Designators& kept) {
  bool changed = false;
  if (!list) return false;
  CObjFilterIter it(list, 1);
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (AssignPassing(o, mode, schematic, &kept)) changed = true;
  return changed;
}

}  // namespace

int AssignPartRefDes(CSchObject* object, int mode, CSchematic* schematic) {
  return AssignPassing(object, mode, schematic, nullptr);
}

int CSchematic::AssignRefDes(int mode, int start) {
  // The designators of the parts the pass leaves alone (numbered by hand,
  // or before): the numbers it gives from start pass over them, so that no
  // two parts end up with one designator.
  const AnnotationContext::Designators kept =
      AnnotationContext::DesignatorsOn(this, [mode](CSchObject* o) { return RenumberedFrom(o, mode) == nullptr; });
  GetAnnotationContext()->Reset(start);
  int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    bool loadedHere = false;
    if (FindLoadedPage(i, &page) != 0 || !page) {
      page = nullptr;
      if (int err = GetPage(i, &page, 0)) return err;
      loadedHere = true;
    }
    bool changed = AssignOnList(page->GetPartList(), mode, this, kept);
    if (AssignOnList(page->GetViewpointList(), mode, this, kept)) changed = true;
    if (changed) {
      SetFlags(GetFlags() | 0x2);
      SetDirty(1);
      SetModified(1);
      // A page that could not be written stays loaded: its new
      // designators are kept for the next save.
      if (int err = page->Write(nullptr, 0)) return err;
    }
    if (loadedHere) UnloadPage(i);
  }
  if (CStatusRecord* record = CDesignStatus::Find(GetStatusList(), "a", nullptr)) {
    record->Touch(0);
  } else {
    CStatusRecord* fresh = new CStatusRecord;
    fresh->Set(std::time(nullptr), nullptr, "a", 0, "", 0);
    GetStatusList()->AddTail(fresh);
  }
  return 0;
}
