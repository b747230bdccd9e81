#include "schematic/objects/refdes_assignment.h"

#include <cstring>
#include <ctime>
#include <string>

#include "common/ptrlist.h"
#include "schematic/design/annotation_context.h"
#include "schematic/design/design_status.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/part_base.h"
#include "schematic/sheets/page.h"
#include "schematic/symedit/symbol.h"

int AssignPartRefDes(CSchObject* object, int mode, CSchematic* schematic) {
  CPartBase* part = dynamic_cast<CPartBase*>(object);
  if (!part || !schematic) return 0;
  CSymbol* symbol = part->GetSymbol();
  const char* pattern = symbol ? GetAttrValueById(symbol->GetAttributes(), CAttribute::WK_REFDES) : nullptr;
  if (!pattern || !*pattern) return 0;

  CAttribute* own = part->GetAttributes() ? FindAttrById(part->GetAttributes(), CAttribute::WK_REFDES, 0) : nullptr;
  bool unnumbered = own && std::strchr(own->GetValue(), '?') != nullptr;
  bool userAssigned = own && (own->GetAttrFlags() & CAttribute::kUserValue);
  bool renumber = mode == 2 || unnumbered || (mode == 1 && !userAssigned);
  if (!renumber) return 0;

  std::string designator;
  schematic->GetAnnotationContext()->NextDesignator(pattern, designator);
  part->SetRefDes(designator.c_str());
  return 1;
}

// Walks one page list and numbers its objects; true when any changed.
static bool AssignOnList(CPageObjList* list, int mode, CSchematic* schematic) {
  bool changed = false;
  if (!list) return false;
  CObjFilterIter it(list, 1);
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (AssignPartRefDes(o, mode, schematic)) changed = true;
  return changed;
}

int CSchematic::AssignRefDes(int mode, int start) {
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
    bool changed = AssignOnList(page->GetPartList(), mode, this);
    if (AssignOnList(page->GetViewpointList(), mode, this)) changed = true;
    if (changed) {
      SetFlags(GetFlags() | 0x2);
      SetDirty(1);
      SetModified(1);
      if (int err = page->Write(nullptr, 0)) {
        if (loadedHere) UnloadPage(i);
        return err;
      }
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
