// What the nets of a page are made of, as text the tests compare: each live
// segment of the shown nets of a list as "(x1,y1)-(x2,y2)" with its ends in
// ascending order, and each shown junction as "x,y dot" or "x,y hidden".
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"

namespace net_listing {

// The segment's ends as they are: "(x1,y1)-(x2,y2)".
inline std::string SegmentText(const CConnPoint* s) {
  const CSchPoint a = s->GetStart(), b = s->GetEnd();
  return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
         std::to_string(b.y) + ")";
}

// The live segments of the shown nets of list, ends in ascending order, sorted.
inline std::vector<std::string> SegmentTexts(CPageObjList* list) {
  std::vector<std::string> out;
  CObjFilterIter it(list, 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* net = dynamic_cast<CNetObject*>(o);
    for (CPtrDListNode* n = net ? net->GetSegments()->GetHead() : nullptr; n; n = n->next) {
      auto* s = static_cast<CConnPoint*>(n->data);
      if (s->GetFlags() & SCHOBJ_RETIRED) continue;
      CSchPoint a = s->GetStart(), b = s->GetEnd();
      if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
      out.push_back("(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
                    std::to_string(b.y) + ")");
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The page's shown junctions, sorted.
inline std::vector<std::string> JunctionTexts(CSchPage* page) {
  std::vector<std::string> out;
  CObjFilterIter it(page->GetJunctionList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* j = static_cast<CJunction*>(o);
    const CSchPoint* p = j->GetPosition();
    out.push_back(std::to_string(p->x) + "," + std::to_string(p->y) + (j->IsDotHidden() ? " hidden" : " dot"));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace net_listing
