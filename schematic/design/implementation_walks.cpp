// The walks of a design that follow its hierarchical parts: the files the
// parts implement a view with, the check of every part against its
// implementing schematic, the view operation its blocks pass down, the
// programmable-logic implementations of a hierarchy and the out-of-date
// outputs of its hierarchy tree.
#include <algorithm>
#include <memory>
#include <vector>

#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/hierarchy_tree.h"
#include "schematic/sheets/hierarchy_interface.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"

int CSchematic::CollectViewFiles(const char* view, CPtrDList* names, int report, int useDefault, CPtrDList* titles,
                                 CPtrDList* paths, int allParts) {
  int result = 0;
  const int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    std::unique_ptr<CSchPage> copy;
    const int read = WalkPageCopy(this, i, &page, &copy);
    const int code = page ? page->CollectViewFiles(view, names, report, useDefault, titles, paths, allParts) : 0;
    if (code || read) result = code ? code : read;
  }
  return result;
}

int CSchematic::ResolvePartImplementations(const char* view, int temporary) {
  int result = 0;
  const int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    std::unique_ptr<CSchPage> copy;
    const int read = temporary ? WalkPageCopy(this, i, &page, &copy) : GetPage(i, &page, 0);
    const int code = page ? page->ResolvePartImplementations(view) : 0;
    if (code || read) result = code ? code : read;
  }
  return result;
}

int CSchematic::ProcessView(const char* view, char* buffer, int size, int mode) {
  if (!view || !buffer) return -1;
  int result = 0;
  const int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    std::unique_ptr<CSchPage> copy;
    const int read = mode ? WalkPageCopy(this, i, &page, &copy) : GetPage(i, &page, 0);
    // Every page is asked even after a nonzero answer, as every part of a
    // page is.
    const int code = page ? page->QueryPartImplementations(view, buffer, size) : read;
    if (!result) result = code ? code : read;
  }
  return result;
}

int CSchematic::CollectImplementations(CPtrDList* list, int check) {
  if (HasValidImpl()) {
    // The design is one implementation as a whole.
    auto* entry = new CImplementationEntry;
    entry->name = GetImplName();
    entry->file = GetPathName();
    char title[1024] = "";
    GetTitleText(title, sizeof title);
    entry->occurrence = title;
    entry->path.CopyFrom(GetHierPath());
    if (list) list->AddTail(entry);
    else delete entry;
    return check ? ResolvePartImplementations(GetImplName(), 1) : 0;
  }
  // Every part carrying IMPL, selected ones included.
  CAttribute anyImpl("IMPL", "*");
  CPtrDList query;
  query.AddTail(&anyImpl);
  // The search keeps the pages of its matches; those it loaded go again
  // once the matches are used.
  std::vector<int> loadedBefore;
  for (int i = 1; i <= GetPageCount(); ++i) {
    CSchPage* page = nullptr;
    FindLoadedPage(i, &page);
    if (page) loadedBefore.push_back(i);
  }
  CPtrDList matches;
  const int previous = CSchPage::SetSearchSelected(1);
  FindMatches(&query, &matches, nullptr, nullptr, 0, 0);
  CSchPage::SetSearchSelected(previous);
  query.RemoveAll();

  int result = 0;
  for (CPtrDListNode* n = matches.GetHead(); n; n = n->next) {
    const auto* match = static_cast<CPageMatch*>(n->data);
    auto* part = dynamic_cast<CPartInstance*>(match->object);
    const char* value = part ? GetAttrValueById(part->GetAttributes(), CAttribute::WK_IMPL) : nullptr;
    if (!value || !*value) continue;
    const char* implementation = part->GetImplementation(value);
    if (!implementation || !*implementation || implementation[0] == '*') continue;
    auto* entry = new CImplementationEntry;
    entry->name = value;
    ResolveImplementationPath(part, implementation, &entry->file);
    char key[1024] = "";
    part->GetOccurrenceKey(key, sizeof key);
    entry->occurrence = key;
    part->BuildOccurrencePath(match->design, &entry->path);
    if (list) list->AddTail(entry);
    else delete entry;
    if (check && IsSchematicFileName(implementation)) {
      const int code = part->CheckInterface(value);
      if (!result) result = code;
    }
  }
  CPageMatch::FreeList(&matches);
  for (int i = 1; i <= GetPageCount(); ++i)
    if (std::find(loadedBefore.begin(), loadedBefore.end(), i) == loadedBefore.end()) UnloadPage(i);
  return result;
}

int CSchematic::CollectImplementationsIfNetlisted(const char* interfaceName, CPtrDList* list) {
  CSchematic* top = Top();
  if (!top->statusRecords.Find('i', interfaceName)) return 0;
  return top->CollectImplementations(list, 0);
}

int CSchematic::TraverseHierarchy(const CToolOutput* tool, CPtrDList* list, const long* since, CHierTree** walker) {
  if (walker) *walker = nullptr;
  int err = 0;
  auto tree = std::make_unique<CHierTree>(this, &err, tool, 1);
  if (err) return 1;
  int result = tree->CountOutOfDate(list, since);
  if (result < 0) result = 1;
  if (walker) *walker = tree.release();
  return result;
}
