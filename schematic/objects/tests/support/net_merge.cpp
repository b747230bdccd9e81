// Test definition of the editing tools' merge of one net into another: every
// live segment of the other net moves over, junctions between the two are
// dropped and the others are re-pointed. (The tools' version also splits
// and fuses segments.)
#include "common/ptrlist.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"

int CNetObject::MergeFrom(CSchPage* page, CNetObject* other, CPtrDList*) {
  if (!other || other == this) return 1;
  while (CPtrDListNode* n = other->m_segments.GetHead()) {
    CConnPoint* s = static_cast<CConnPoint*>(n->data);
    CPtrDListCursor c{n};
    other->m_segments.RemoveAt(c);
    if (other->m_labelSegment == s) {
      other->m_labelSegment = nullptr;
      if (!m_labelSegment) m_labelSegment = s;
    }
    AddSegment(s);
  }
  while (CPtrDListNode* n = other->m_junctions->list.GetHead()) {
    CJunction* j = static_cast<CJunction*>(n->data);
    CPtrDListCursor c{n};
    other->m_junctions->list.RemoveAt(c);
    CSchObject* far = j->FindOtherEnd(other);
    if (far && far->GetId() == GetId()) {
      UpdateConnections(j, 0, page);
      if (page) page->RemoveJunction(j);
      continue;
    }
    j->ReplaceEnd(other, this, false);
    AddConnection(j);
  }
  RecalcBounds();
  return 0;
}
