// Design-wide page walks: searching the pages for an object id or for the
// objects an attribute query matches (down into child schematics), the
// check of every object id of a design, and the program-wide switch that
// lets searches include selected objects.
#include "schematic/design/page_walks.h"

#include <strings.h>

#include <unordered_set>
#include <vector>

#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/hierarchy_tree.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"

namespace {

constexpr int kErrSymbolsMissing = 2839;  // the page was read, with placeholders

int g_searchIncludesSelected = 0;

// The designs whose pages a search is walking, outermost first: a child
// schematic reached again below itself is not searched a second time.
std::vector<const CSchematic*> g_searching;

bool IsBeingSearched(const CSchematic* design) {
  const CString file = design->GetPathName().GetFullPath();
  for (const CSchematic* outer : g_searching)
    if (outer == design || (!file.IsEmpty() && lstrcmpi(outer->GetPathName().GetFullPath(), file) == 0)) return true;
  return false;
}

}  // namespace

int CSchPage::GetSearchSelected() { return g_searchIncludesSelected; }

int CSchPage::SetSearchSelected(int on) {
  const int previous = g_searchIncludesSelected;
  g_searchIncludesSelected = on ? 1 : 0;
  return previous;
}

CPageMatch::CPageMatch(CSchObject* o, CSchPage* p, CSchematic* d) : object(o), page(p), design(d) {
  if (design) ++design->useCount;
}

CPageMatch::~CPageMatch() {
  if (!design) return;
  // A registered design goes through the registry, which destroys it with
  // its last use (a child schematic a search opened lives only as long as
  // its matches); any other design only loses the use.
  if (GetSchematicList()->Contains(design))
    GetSchematicList()->Release(&design, 1);
  else if (design->useCount > 0)
    --design->useCount;
}

void CPageMatch::FreeList(CPtrDList* list) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<CPageMatch*>(n->data);
  list->RemoveAll();
}

int WalkPage(CSchematic* design, int i, CSchPage** page, bool* loadedHere) {
  *loadedHere = false;
  *page = nullptr;
  if (int err = design->FindLoadedPage(i, page)) return err;
  if (*page) return 0;
  const int code = design->GetPage(i, page, 0);
  *loadedHere = *page != nullptr;
  return code;
}

int WalkPageCopy(CSchematic* design, int i, CSchPage** page, std::unique_ptr<CSchPage>* copy) {
  *page = nullptr;
  copy->reset();
  if (int err = design->FindLoadedPage(i, page)) return err;
  if (*page) return 0;
  CSchPage* read = nullptr;
  const int code = design->ReadPageCopy(i, &read);
  copy->reset(read);
  *page = read;
  return code;
}

void CImplementationEntry::FreeList(CPtrDList* list) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<CImplementationEntry*>(n->data);
  list->RemoveAll();
}

CImplementationEntry* CImplementationEntry::Make(const char* name, const char* file, const char* occurrence,
                                                 const CHierPath* hierPath) {
  auto* entry = new CImplementationEntry;
  entry->name = name ? name : "";
  entry->file = file ? file : "";
  entry->occurrence = occurrence ? occurrence : "";
  if (hierPath) entry->path.CopyFrom(hierPath);
  return entry;
}

void CImplementationEntry::DeleteList(CPtrDList* list) {
  FreeList(list);
  delete list;
}

int CImplementationEntry::CountSchematicFiles(const CPtrDList* list, const char* name) {
  int count = 0;
  CImplementationIter it(list, name);
  for (CImplementationEntry* e = it.First(); e; e = it.Next())
    if (IsSchematicFileName(e->file.GetFullPath())) ++count;
  return count;
}

CImplementationEntry* CImplementationIter::From(CPtrDListNode* node) {
  for (m_at = node; m_at; m_at = m_at->next) {
    auto* entry = static_cast<CImplementationEntry*>(m_at->data);
    if (m_name.empty() || strcasecmp(entry->name.c_str(), m_name.c_str()) == 0) return entry;
  }
  return nullptr;
}

CImplementationEntry* CImplementationIter::First() { return From(m_list ? m_list->GetHead() : nullptr); }

CImplementationEntry* CImplementationIter::Next() { return m_at ? From(m_at->next) : nullptr; }

int CSchematic::FindMatches(CPtrDList* query, CPtrDList* results, int* count, const char* view, int withAll,
                            int descend) {
  if (count) *count = 0;
  if (IsBeingSearched(this)) return HIER_REFERS_TO_PARENT;
  g_searching.push_back(this);
  int result = 0;
  int total = 0;
  const int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    bool loadedHere = false;
    const int err = WalkPage(this, i, &page, &loadedHere);
    if (!result) result = err;
    if (!page) continue;
    // Each call takes the next match after the one taken before it.
    bool matched = false;
    CSchObject* current = nullptr;
    while (const int n = page->FindMatches(query, nullptr, &current, 0)) {
      if (results) results->AddTail(new CPageMatch(current, page, this));
      total += n;
      matched = true;
    }
    if (descend && view) {
      int found = 0;
      const int code = page->SearchChildren(view, query, results, &found, withAll, descend);
      total += found;
      if (!result) result = code;
    }
    if (loadedHere && !matched) UnloadPage(i);
  }
  g_searching.pop_back();
  if (count) *count = total;
  return result;
}

int CSchematic::FindObjectById(unsigned long id, CPtrDList* results) {
  int result = 0;
  const int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    bool loadedHere = false;
    if (int err = WalkPage(this, i, &page, &loadedHere)) result = err;
    if (!page) continue;
    if (CSchObject* found = page->FindObjectById(id)) {
      if (results) results->AddTail(new CPageMatch(found, page, this));
      return result;
    }
    if (loadedHere) UnloadPage(i);
  }
  return result;
}

int CSchematic::CheckObjectIds(int value) {
  int result = 1;
  // The ids seen so far; a set rather than a map of nextObjectId entries,
  // which a design file could make as large as it likes.
  std::unordered_set<unsigned long> seen;
  const int pages = GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    bool loadedHere = false;
    const int err = WalkPage(this, i, &page, &loadedHere);
    if (err && err != kErrSymbolsMissing) {
      result = 0;
      if (loadedHere) UnloadPage(i);
      continue;
    }
    if (!page) continue;
    const int verified = page->Verify(value);
    if (verified != 1) result = verified;
    auto mark = [&](CSchObject* object) {
      const unsigned long id = object->GetId();
      if (id > nextObjectId || !seen.insert(id).second) result = 0;
    };
    // The page as it stands now: versions an edit superseded share the ids
    // of their successors.
    auto check = [&](CPageObjList* list, bool segments) {
      CObjFilterIter it(list, 1);
      for (CSchObject* o = it.First(); o; o = it.Next()) {
        mark(o);
        if (!segments) continue;
        for (CPtrDListNode* s = static_cast<CNetObject*>(o)->GetSegments()->GetHead(); s; s = s->next)
          mark(static_cast<CSchObject*>(s->data));
      }
    };
    check(page->GetPartList(), false);
    check(page->GetPortList(), false);
    check(page->GetMarkerList(), false);
    check(page->GetWireList(), true);
    check(page->GetBusList(), true);
    check(page->GetViewpointList(), false);
    check(page->GetTitleBlockList(), false);
    if (loadedHere) UnloadPage(i);
  }
  return result;
}
