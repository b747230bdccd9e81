// The programmable-logic family of a design: its FAMILY attribute and the
// libraries that come with it, and the change of family that saves the
// design and brings its loaded pages to the new libraries.
#include <string>
#include <vector>

#include "schematic/design/design_file.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/page_index.h"
#include "schematic/sheets/page.h"

namespace {

// "Symbol definition changed.": the page follows the new libraries.
constexpr int kSymbolChanged = 2907;

// The program's page update. The instances report the symbols they cannot
// find: a change away from a family whose symbols the design used is
// announced as bringing "Symbol Not Found" errors, and these are they.
int RelinkPageForFamily(CSchPage* page, const char* view, int relink, CPtrDList* moved) {
  int result = relink ? page->RelinkSymbols(moved, 1) : 0;
  if (view != nullptr) {
    const int rc = page->ResolvePartImplementations(view);
    if (rc != 0 && (result == 0 || result == kSymbolChanged)) result = rc;
  }
  return result;
}

FamilyLibraryTable g_familyTable = nullptr;
FamilyPageUpdate g_familyPageUpdate = RelinkPageForFamily;

int UpdatePage(CSchPage* page, const char* view, int relink, CPtrDList* moved) {
  const int rc = g_familyPageUpdate(page, view, relink, moved);
  return rc == kSymbolChanged ? 0 : rc;
}

}  // namespace

void SetFamilyLibraryTable(FamilyLibraryTable table) { g_familyTable = table; }

int FamilyLibraries(const char* family, std::vector<std::string>* libraries) {
  libraries->clear();
  return g_familyTable != nullptr ? g_familyTable(family, libraries)
                                  : ProgramFpgaSettings().GetFamilyItems(family, libraries);
}
void SetFamilyPageUpdate(FamilyPageUpdate update) {
  g_familyPageUpdate = update != nullptr ? update : RelinkPageForFamily;
}

int CDesignFile::SetFamily(const char*, const char* family) {
  std::vector<std::string> fresh;
  if (int rc = FamilyLibraries(family, &fresh)) return rc;
  int result = 0;
  const char* old = m_design->GetAttrValue("FAMILY");
  if (old != nullptr && *old != '\0') {
    std::vector<std::string> stale;
    result = FamilyLibraries(old, &stale);
    // A library named by no entry is simply not there to remove.
    for (const std::string& name : stale) RemoveLibrary(name.c_str());
  }
  m_design->designAttributes.Set("FAMILY", family);
  MarkModified();
  for (const std::string& name : fresh) AddLibrary(name.c_str());
  const int loaded = LoadLibraries();
  return result != 0 ? result : loaded;
}

int CDesignFile::ChangeFamily(const char* reserved, const char* family, const char* view, int save,
                              CPtrDList* moved) {
  if (reserved == nullptr || family == nullptr) return -1;
  if (int rc = SetFamily(reserved, family)) return rc;
  int result = 0;
  if (save && !GetPath().IsEmpty()) {
    for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr && result == 0; n = n->next) {
      auto* loc = static_cast<CPageLoc*>(n->data);
      if (loc->page != nullptr && (loc->page->GetFlags() & (PAGE_NEW | PAGE_MODIFIED)) != 0)
        result = WritePageFile(loc);
    }
    if (result == 0) result = Save(GetPath());
    for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr && result == 0; n = n->next) {
      if (CSchPage* page = static_cast<CPageLoc*>(n->data)->page) result = page->FlattenHistory();
    }
  }
  for (CPtrDListNode* n = m_design->pageIndex.GetHead(); n != nullptr; n = n->next) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    int rc = 0;
    if (loc->page != nullptr) {
      rc = UpdatePage(loc->page, view, 1, moved);
    } else if (view != nullptr) {
      // Only its parts' answers for the view are wanted of a page not
      // loaded: it is loaded for them and goes again.
      const int number = loc->pageNumber;
      CSchPage* page = nullptr;
      rc = m_design->GetPage(number, &page, 0);
      if (rc == 0 && page != nullptr) rc = UpdatePage(page, view, 0, nullptr);
      m_design->UnloadPage(number);
    }
    if (result == 0) result = rc;
  }
  return result;
}
