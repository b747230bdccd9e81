// The package reference index of a selection list (see package_index.h).
#include "schematic/flow/package_index.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "common/ptrlist.h"
#include "common/textops.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/port_instance.h"

namespace {

// The reference as the search compares it: letters a-z as A-Z, any other
// byte as it is.
std::string Key(const char* text) {
  std::string key(text ? text : "");
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

}  // namespace

bool CPackageRefIndex::Current(CSchematic* design) {
  const int count = design->GetPageCount();
  if (design != m_design || static_cast<int>(m_pages.size()) != count) return false;
  for (int i = 1; i <= count; ++i) {
    CSchPage* page = nullptr;
    if (design->FindLoadedPage(i, &page) != 0 || page != m_pages[static_cast<std::size_t>(i - 1)]) return false;
  }
  return true;
}

void CPackageRefIndex::Reset() {
  m_design = nullptr;
  m_pages.clear();
  m_byRef.clear();
  m_always.clear();
}

void CPackageRefIndex::Build(CSchematic* design) {
  Reset();
  m_design = design;
  const int count = design->GetPageCount();
  for (int i = 1; i <= count; ++i) {
    CSchPage* page = nullptr;
    if (design->FindLoadedPage(i, &page) != 0 || !page) {
      // Not all pages are loaded: the index answers nothing.
      Reset();
      return;
    }
    const int at = static_cast<int>(m_pages.size());
    m_pages.push_back(page);
    // The lists in the order of the page's search.
    CPageObjList* const lists[] = {page->GetPartList(),       page->GetPortList(),      page->GetWireList(),
                                   page->GetTitleBlockList(), page->GetViewpointList(), page->GetMarkerList()};
    long order = 0;
    for (CPageObjList* list : lists) {
      CObjFilterIter it(list, 1);
      for (CSchObject* o = it.First(); o; o = it.Next(), ++order) {
        CPtrDList* attributes = o->GetAttributes();
        if (!attributes) continue;
        // Wires, buses and ports compare every attribute of the name in
        // their own way: they are tried for every reference.
        if (dynamic_cast<CNetObject*>(o) || dynamic_cast<CPortInstance*>(o)) {
          for (CPtrDListNode* n = attributes->GetHead(); n; n = n->next)
            if (strcasecmp(static_cast<CAttribute*>(n->data)->GetName(), "PKGREF") == 0) {
              m_always.push_back({at, order, o});
              break;
            }
          continue;
        }
        // Any other object compares its first attribute of the name.
        if (CAttribute* own = FindAttrByName(attributes, "PKGREF", 0))
          m_byRef[Key(own->GetValue())].push_back({at, order, o});
      }
    }
  }
}

bool CPackageRefIndex::Candidates(CSchematic* design, const char* ref,
                                  std::vector<std::pair<CSchPage*, CSchObject*>>* out) {
  out->clear();
  // A pattern (or an escaped character) is matched by the search itself.
  if (!design || !ref || HasWildcards(ref) || std::strchr(ref, '\\')) return false;
  if (!Current(design)) Build(design);
  if (!m_design) return false;
  std::vector<Entry> found;
  const auto keyed = m_byRef.find(Key(ref));
  if (keyed != m_byRef.end()) found = keyed->second;
  found.insert(found.end(), m_always.begin(), m_always.end());
  std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    return a.page != b.page ? a.page < b.page : a.order < b.order;
  });
  for (const Entry& e : found) out->emplace_back(m_pages[static_cast<std::size_t>(e.page)], e.object);
  return true;
}
