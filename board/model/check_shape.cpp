// The rule-check shape's geometry setters and its shape list.
#include "board/model/check_shape.h"

#include "board/model/pcb_item_context.h"

// The values are written through the segment pointer, so it must already lead to a record; without
// one the call changes nothing and the old outline stays. SetCircle, SetPad and SetPolygon null
// that pointer, so going back to a segment takes KeepOwnSegment or a new record first.
void PCBCheckShape::SetSegment(double x1, double y1, double x2, double y2, double width, int endStyle) {
  if (segment == nullptr) return;
  segment->x1 = x1;
  segment->y1 = y1;
  segment->x2 = x2;
  segment->y2 = y2;
  segment->width = width;
  segment->endStyle = endStyle;
  circle = nullptr;
  pad = nullptr;
  FreePolygon();
}

void PCBCheckShape::SetCircle(double x, double y, double radius) {
  if (circle == nullptr) return;
  circle->x = x;
  circle->y = y;
  circle->radius = radius;
  segment = nullptr;
  pad = nullptr;
  FreePolygon();
}

// Needs no earlier record, unlike the segment and circle setters: the pointer itself is kept, so
// the pad shape must outlive its use here.
void PCBCheckShape::SetPad(const PCBPadShape* shapePad) {
  if (shapePad == nullptr) return;
  pad = shapePad;
  segment = nullptr;
  circle = nullptr;
  FreePolygon();
}

void PCBCheckShape::SetPolygon(PCBCheckPolygon* vertices) {
  if (vertices == nullptr) return;
  // Being handed the list already held must not free it, or polygon would point at deleted memory.
  if (vertices != polygon) FreePolygon();
  polygon = vertices;
  segment = nullptr;
  circle = nullptr;
  pad = nullptr;
}

void PCBCheckShape::FreePolygon() {
  delete polygon;
  polygon = nullptr;
}

// The record is made once and then reused with the values last written to it. The other setters
// null segment but leave m_ownSegment alone, so this call can bring the record back.
void PCBCheckShape::KeepOwnSegment() {
  if (m_ownSegment == nullptr) m_ownSegment = std::make_unique<PCBCheckSegment>();
  segment = m_ownSegment.get();
}

void PCBCheckShape::KeepOwnCircle() {
  if (m_ownCircle == nullptr) m_ownCircle = std::make_unique<PCBCheckCircle>();
  circle = m_ownCircle.get();
}

void CheckShapeIter::Attach(CPtrDList* list) {
  m_list = list;
  m_cursor.node = list != nullptr ? list->GetHead() : nullptr;
}

PCBCheckShape* CheckShapeIter::First() {
  if (m_list == nullptr) return nullptr;
  m_cursor.node = m_list->GetHead();
  return m_cursor.node != nullptr ? static_cast<PCBCheckShape*>(m_cursor.node->data) : nullptr;
}

PCBCheckShape* CheckShapeIter::Next() {
  if (m_list == nullptr || m_cursor.node == nullptr) return nullptr;
  m_cursor.node = m_cursor.node->next;
  return m_cursor.node != nullptr ? static_cast<PCBCheckShape*>(m_cursor.node->data) : nullptr;
}

void CheckShapeIter::InsertFront(PCBCheckShape* shape) {
  if (m_list == nullptr || shape == nullptr) return;
  // The cursor moves to the new head, so Next() then gives the shape that was first before.
  m_cursor.node = m_list->AddHead(shape);
}

int CheckShapeIter::Count() const { return m_list != nullptr ? m_list->GetLastIndex() + 1 : 0; }

void CheckShapeIter::DeleteAll() {
  if (m_list == nullptr) return;
  // The nodes stay linked until RemoveAll, so node->next can still be read after its shape is
  // gone.
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBCheckShape*>(node->data);
  m_list->RemoveAll();
  m_cursor.node = nullptr;
}

int AppendCheckShapes(CPtrDList* list, std::vector<PCBCheckShape*>* out) {
  if (list == nullptr || out == nullptr) return 0;
  CheckShapeIter walk(list);
  int count = 0;
  // The pointers are borrowed: the list still owns the shapes, and DeleteAll on it leaves those in
  // out dangling.
  for (PCBCheckShape* shape = walk.First(); shape != nullptr; shape = walk.Next(), ++count) out->push_back(shape);
  return count;
}

void TakeOwnerPlacement(PCBItem* owner, PCBItemContext* ctx) {
  const double* placement = owner != nullptr && ctx != nullptr ? owner->GetPlacement() : nullptr;
  if (placement == nullptr) return;
  // An owner hands its placement out as its context's origin x.
  const auto* placed = reinterpret_cast<const PCBItemContext*>(placement);
  ctx->originX = placed->originX;
  ctx->originY = placed->originY;
  ctx->sine = placed->sine;
  ctx->cosine = placed->cosine;
  ctx->mirror = placed->mirror;
}

PCBSegShape CheckShapeSegment(const PCBCheckShape* shape) {
  PCBSegShape seg;
  seg.x1 = shape->segment->x1;
  seg.y1 = shape->segment->y1;
  seg.x2 = shape->segment->x2;
  seg.y2 = shape->segment->y2;
  seg.width = shape->segment->width;
  seg.endStyle = shape->segment->endStyle;
  return seg;
}

PCBCircleShape CheckShapeCircle(const PCBCheckShape* shape) {
  return PCBCircleShape{shape->circle->x, shape->circle->y, shape->circle->radius};
}

std::vector<PCBSegShape> CheckShapeEdges(const PCBCheckShape* shape) {
  std::vector<PCBSegShape> edges;
  const PCBCheckPolygon& v = *shape->polygon;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const PCBPoint& p = v[i];
    // The modulo closes the outline: with 3 vertices, i = 2 joins v[2] to v[0]. An empty polygon
    // skips the loop and gives no edges; a single vertex gives one edge of zero length.
    const PCBPoint& q = v[(i + 1) % v.size()];
    PCBSegShape e;
    e.x1 = p.x;
    e.y1 = p.y;
    e.x2 = q.x;
    e.y2 = q.y;
    e.width = 0.0;
    e.endStyle = PCB_SEG_END_ROUND;
    edges.push_back(e);
  }
  return edges;
}
