// The optimizer's report "optparam": the values it found are in the ".opt"
// file beside the root design, and the design's optimizer parameter part
// takes them over. A page loaded only for the update goes back into the
// design with the new values before it is let go, so that nothing of the
// update is lost with the page.
#include "common/msgbox.h"
#include "schematic/app/app.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"

namespace {

constexpr int kNotLoaded = 2636;  // "Schematic not loaded. OPT_PARAM symbol will be updated when ..."

// The page's first optimizer parameter part; null.
CPartInstance* OptimizerPartOf(CSchPage* page) {
  CObjFilterIter it(page->GetPartList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* part = dynamic_cast<CPartInstance*>(o);
    if (part && part->IsOptimizerPart()) return part;
  }
  return nullptr;
}

}  // namespace

int CDrevnaApp::OnOptimizerParameters(const char* designFile) {
  CSchematicList* list = GetSchematicList();
  CSchematic* design = list && designFile ? list->FindDefinition(designFile) : nullptr;
  if (!design && list && designFile) design = list->FindByFileName(designFile);
  int result = 0;
  if (!design) {
    result = kNotLoaded;
  } else {
    // The first page holding the part; a page the search loaded stays
    // loaded only when it holds it.
    CSchPage* page = nullptr;
    CPartInstance* part = nullptr;
    bool loadedHere = false;
    const int pages = design->GetPageCount();
    for (int i = 1; i <= pages && !part; ++i) {
      page = nullptr;
      loadedHere = false;
      WalkPage(design, i, &page, &loadedHere);
      part = page ? OptimizerPartOf(page) : nullptr;
      if (!part && loadedHere) design->UnloadPage(i);
    }
    if (part) {
      const bool wasChanged = design->NeedsSave();
      CSchematic::ResetOptParamPass();
      result = design->LoadOptParams(part);
      if (!loadedHere) InvalidatePageWindows(design, page);
      if (design->NeedsSave() != wasChanged || page->IsModified()) RefreshDesignViews(design);
      if (loadedHere) {
        if (page->IsModified()) {
          const int written = page->Write(nullptr, nullptr);
          if (written != 0 && result == 0) result = written;
        }
        design->UnloadPage(page->GetPageNumber());
      }
    }
  }
  if (result != 0) MsgBoxWarningId(static_cast<UINT>(result), nullptr);
  return result;
}
