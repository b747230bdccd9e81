// The annotation context over the schematic's name counters.
#include "schematic/design/annotation_context.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "schematic/design/page_walks.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"

#include "schematic/design/schematic.h"
#include "schematic/library/name_counters.h"

// Draws names from the counters and, for the passing variants, repeats the draw until the name is
// missing from a set gathered over the design's pages. Both sides are compared through Folded, so
// a set handed in must hold upper-case entries. Results land in the caller's string and the
// returned pointer points into it, so it lasts only until that string changes. The counters and
// the design are held as plain pointers and must outlive the context.
AnnotationContext::AnnotationContext(CNameCounters* counters, CSchematic* design)
    : m_counters(counters), m_design(design) {}

void AnnotationContext::Reset(int start) { m_counters->Reset(start); }

const char* AnnotationContext::NextDesignator(const char* designatorTemplate, std::string& out) {
  char made[1024] = "";
  m_counters->MakeName(designatorTemplate ? designatorTemplate : "", made, sizeof made);
  out = made;
  return out.c_str();
}

namespace {

// Null gives an empty string. The cast to unsigned char matters because toupper is undefined for
// the negative values that bytes above 0x7f have where char is signed.
std::string Folded(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

AnnotationContext::Designators AnnotationContext::DesignatorsOn(CSchematic* design,
                                                                const std::function<bool(CSchObject*)>& counts) {
  Designators names;
  if (!design) return names;
  const int pages = design->GetPageCount();
  for (int i = 1; i <= pages; ++i) {
    CSchPage* page = nullptr;
    std::unique_ptr<CSchPage> copy;
    // A copy held here is freed at the end of each round; the names survive it because Folded
    // builds strings of their own.
    WalkPageCopy(design, i, &page, &copy);
    if (!page) continue;
    for (CPageObjList* list : {page->GetPartList(), page->GetViewpointList()}) {
      CObjFilterIter it(list, 1);
      for (CSchObject* o = it.First(); o; o = it.Next()) {
        CPtrDList* attributes = o->GetAttributes();
        if (!attributes || (counts && !counts(o))) continue;
        // One object can add two names, and an attribute it lacks adds none.
        for (int index : {CAttribute::WK_REFDES, CAttribute::WK_PKGREF})
          if (const char* value = GetAttrValueById(attributes, index)) names.insert(Folded(value));
      }
    }
  }
  return names;
}

const char* AnnotationContext::NextDesignatorPassing(const char* designatorTemplate, const Designators& taken,
                                                     std::string& out) {
  // With R1 and R2 taken and the counter for "R?" at 1, the draws are R1, R2 and R3, leaving the
  // counter at 4.
  NextDesignator(designatorTemplate, out);
  // A template without '?' always gives itself: there is nothing to count on.
  if (!designatorTemplate || !std::strchr(designatorTemplate, '?')) return out.c_str();
  // Each call gives a new number, and only finitely many are taken.
  while (taken.count(Folded(out.c_str()))) NextDesignator(designatorTemplate, out);
  return out.c_str();
}

const char* AnnotationContext::NextUnusedDesignator(const char* designatorTemplate, std::string& out) {
  if (!m_design || !designatorTemplate || !std::strchr(designatorTemplate, '?'))
    return NextDesignator(designatorTemplate, out);
  // The set is gathered anew on each call, so designators given since the last one count, at the
  // price of a walk over every page.
  return NextDesignatorPassing(designatorTemplate, DesignatorsOn(m_design), out);
}

AnnotationContext* CSchematic::GetAnnotationContext() { return &m_annotation; }
