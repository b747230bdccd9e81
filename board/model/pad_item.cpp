/*
 * Keeps the state of a pad: its place, layer span, padstack, net, fill entries and two 64-bit sets
 * of layers it is connected on. The sets and fill entries are addressed by layer order, while the
 * clearance code clips spans by layer index, so the two numbers must not be mixed. For a rule
 * check, FillPadRecord first narrows a record to the layers it shares with the pad, then
 * ResolveRuleShapes turns such a record into one copper shape per layer. Methods that need the
 * padstack definition or a layer table return early without it.
 */
#include "board/model/pad_item.h"

#include <strings.h>
#include <algorithm>
#include <atomic>
#include <cstring>

#include "board/model/check_shape.h"
#include "board/model/drill_tools.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"

namespace {

// Runs parallel to kTestPointTexts: the same position in both arrays means the same side, so they
// must be changed together.
const char* const kTestPointNames[3] = {"top", "bottom", "both"};
const UINT kTestPointTexts[3] = {BOARD_TEXT_TESTPOINT_TOP, BOARD_TEXT_TESTPOINT_BOTTOM, BOARD_TEXT_TESTPOINT_BOTH};

// The bit of a layer's order in a 64-bit set; 0 for no layer or an order
// the set cannot hold.
std::uint64_t OrderBit(const PCBLayer* layer) {
  if (layer == nullptr) return 0;
  const std::int32_t order = layer->GetOrder();
  if (order < 0 || order >= PCBPadItem::kLayerSlots) return 0;
  // The one is widened before the shift because a plain int could not hold orders from 31 up.
  // Order 3 gives 8. kLayerSlots must not exceed 64 for the shift to stay defined.
  return std::uint64_t{1} << order;
}

}  // namespace

// Compares with the string table's texts, not with kTestPointNames, and ignores case. A null or
// unknown side gives 0, the same as no test point.
std::uint32_t PCBTestPointBits(const char* side) {
  if (side == nullptr) return 0;
  const struct {
    UINT text;
    std::uint32_t bits;
  } kSides[] = {{BOARD_TEXT_TESTPOINT_TOP, PCB_PAD_TESTPOINT_TOP},
                {BOARD_TEXT_TESTPOINT_BOTTOM, PCB_PAD_TESTPOINT_BOTTOM},
                {BOARD_TEXT_TESTPOINT_BOTH, PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM}};
  for (const auto& s : kSides)
    if (strcasecmp(side, StringTableText(s.text, 64).c_str()) == 0) return s.bits;
  return 0;
}

const PCBEnumTable PCBTestPointSide::kTable = {1, 3, kTestPointNames, kTestPointTexts, BOARD_TEXT_INVALID};

PCBTestPointSide::PCBTestPointSide(std::int32_t value) : PCBEnumValue(kTable, value) {}

// Takes the padstack by number only. m_padstackDef is not set from it here, and drills, drawing
// and rule shapes depend on that pointer.
PCBPadItem::PCBPadItem(double x, double y, std::int32_t padstack, PCBLayer* start, PCBLayer* end, double angle)
    : m_x(x), m_y(y), m_angle(angle), m_padstack(padstack), m_startLayer(start), m_endLayer(end) {}

std::uint8_t PCBPadItem::GetFillEntry(int order) const {
  return order >= 0 && order < kLayerSlots ? m_fill[order] : 0;
}

// An order outside the slots is dropped silently, and GetFillEntry answers 0 for it.
void PCBPadItem::SetFillEntry(int order, std::uint8_t value) {
  if (order >= 0 && order < kLayerSlots) m_fill[order] = value;
}

// Only a surface pad moves, and both ends of its span move together so that it stays on one layer.
// A pad on the top goes to the bottom; one on any other layer goes to the top. Other pads keep
// their span and answer their start layer, so null comes back for a missing table but may also be
// a null layer.
PCBLayer* PCBPadItem::FlipToOtherSide(PCBItemContext* ctx) {
  PCBLayerTable* table = LayersOf(ctx);
  if (table == nullptr) return nullptr;
  if (!IsSurfacePad()) return m_startLayer;
  PCBLayer* other = m_startLayer == table->GetTop() ? table->GetBottom() : table->GetTop();
  m_startLayer = other;
  m_endLayer = other;
  return other;
}

// A layer without a usable order has bit 0, so marking it changes nothing and IsConnectedOn
// answers 0 for it.
void PCBPadItem::MarkConnected(const PCBLayer* layer, int second) { (second ? m_connected2 : m_connected1) |= OrderBit(layer); }

int PCBPadItem::IsConnectedOn(const PCBLayer* layer, int second) const {
  const std::uint64_t bit = OrderBit(layer);
  return bit != 0 && ((second ? m_connected2 : m_connected1) & bit) != 0 ? 1 : 0;
}

// The list receives the pad's own definition pointer, not a copy, and repeats are not filtered
// out. With a null list the call still tells whether a definition is present.
int PCBPadItem::AddPadstackTo(CPtrDList* list) {
  if (m_padstackDef == nullptr) return BOARD_MSG_PADSTACK_NOT_FOUND;
  if (list != nullptr) list->AddTail(m_padstackDef);
  return 0;
}

void PCBPadItem::ClearConnectionMarks() {
  m_connected1 = 0;
  m_connected2 = 0;
  for (auto& entry : m_fill) entry = 0;
}

namespace {

std::atomic<std::uint64_t> g_netIdGains{0};

}  // namespace

// Counts only a change to a nonzero net: 0 to 5 and 5 to 7 count, 5 to 5 and 5 to 0 do not. The
// counter is shared by all pads; relaxed order keeps the count exact but orders no other data
// between threads.
void PCBPadItem::SetNetId(std::int32_t id) {
  if (id != 0 && id != m_netId) g_netIdGains.fetch_add(1, std::memory_order_relaxed);
  m_netId = id;
}

std::uint64_t PCBPadItem::NetIdGains() { return g_netIdGains.load(std::memory_order_relaxed); }

// Writing m_netId directly bypasses no count, since a change to 0 is never a gain.
void PCBPadItem::Disconnect() {
  m_netId = 0;
  ClearConnectionMarks();
}

void PCBPadItem::ResetPad() {
  Disconnect();
  m_node = 0;
}

int PCBPadItem::SpanPassesFilter(const PCBPickFilter* filter, int* currentOnly) const {
  if (currentOnly != nullptr) *currentOnly = 0;
  if (filter == nullptr) return 0;
  const std::int32_t startOrder = m_startLayer != nullptr ? m_startLayer->GetOrder() : -1;
  const std::int32_t endOrder = m_endLayer != nullptr ? m_endLayer->GetOrder() : -1;
  const std::int32_t low = startOrder < endOrder ? startOrder : endOrder;
  const std::int32_t high = startOrder < endOrder ? endOrder : startOrder;
  const std::int32_t current = filter->currentLayer != nullptr ? filter->currentLayer->GetOrder() : -1;
  // Here the current layer must be one of the two ends. With a span of orders 1 to 4 and current
  // order 3 the answer is 0, though the overlap test further down would accept it. currentOnly is
  // set even when the pad fails.
  if (filter->word & PCB_PICK_CURRENT_LAYER) {
    if (currentOnly != nullptr) *currentOnly = 1;
    return filter->currentLayer != nullptr && (current == startOrder || current == endOrder) ? 1 : 0;
  }
  // The filter's layer range is its current layer.
  const bool bothWords = (filter->word & PCB_PICK_ACTIVE) && (filter->word & 0x8000);
  // Inclusive at both ends, and low and high are sorted, so a span stored bottom first works too.
  const bool overlaps = filter->currentLayer != nullptr && current >= low && current <= high;
  bool passes = bothWords || overlaps;
  // Without PCB_PICK_ACTIVE the overlap alone decides. With it, the word must also hold a bit of
  // 0x2001, and PCB_PICK_CURRENT_LAYER_IF_ACTIVE asks for the overlap even where bothWords had
  // waived it.
  if (passes && (filter->word & PCB_PICK_ACTIVE)) {
    passes = (filter->word & 0x2001) != 0 &&
             (!(filter->word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) || (current >= low && current <= high));
  }
  return passes ? 1 : 0;
}

// The context is ignored: the place is given in the pad's own stored coordinates and never
// mirrored.
void PCBPadItem::FillPadPlace(const PCBItemContext*, PCBPadPlace* out) {
  if (out == nullptr) return;
  out->item = this;
  out->x = m_x;
  out->y = m_y;
  out->angle = m_angle;
  out->mirrored = 0;
  out->startLayer = m_startLayer;
  out->endLayer = m_endLayer;
  out->connected[0] = m_connected1;
  out->connected[1] = m_connected2;
}

// A field added to the pad must be added here as well. Layers and padstack definition are shared
// by pointer with the copy, and the net id is written directly, so copying does not move the
// NetIdGains counter.
void PCBPadItem::CopyPadFieldsTo(PCBPadItem* copy) const {
  copy->m_stripMask1 = m_stripMask1;
  copy->m_stripMask2 = m_stripMask2;
  copy->m_x = m_x;
  copy->m_y = m_y;
  copy->m_angle = m_angle;
  copy->m_state = m_state;
  copy->m_netId = m_netId;
  copy->m_node = m_node;
  copy->m_padstack = m_padstack;
  copy->m_padstackDef = m_padstackDef;
  copy->m_startLayer = m_startLayer;
  copy->m_endLayer = m_endLayer;
  copy->m_connected1 = m_connected1;
  copy->m_connected2 = m_connected2;
  std::memcpy(copy->m_fill, m_fill, sizeof m_fill);
  copy->m_owner = m_owner;
}

void PCBPadItem::CollectDrills(PCBDrillToolTable* drills) {
  // Written as a negated comparison so that a NaN diameter is turned away along with the tiny
  // ones.
  if (drills == nullptr || m_padstackDef == nullptr || !(m_padstackDef->drillDiameter >= 1e-6)) return;
  drills->CountHole(m_padstackDef->drillDiameter, m_padstackDef->drillSecond != 0.0 ? 1 : 0,
                    m_startLayer != nullptr ? m_startLayer->GetOrder() : 0,
                    m_endLayer != nullptr ? m_endLayer->GetOrder() : 0);
}

int PCBPadItem::DrawDrillCircle(PCBItemContext* view, const PCBPoint& at) const {
  if (m_padstackDef == nullptr || !(m_padstackDef->drillDiameter > 0.0)) return 0;
  const PCBLayerTable* table = LayersOf(view);
  const PCBLayer* drill = table != nullptr ? table->GetDrill() : nullptr;
  if (!LayerShows(drill)) return 0;
  PCBCanvas* canvas = CanvasOf(view);
  // The pen is made anew only when the layer's colour differs from what the canvas pen holds.
  if (LayerColourChanges(drill, &canvas->pen, canvas->fixedColours) != 0) canvas->CreatePen();
  return canvas->DrawCircle(at.x, at.y, m_padstackDef->drillDiameter / 2.0) != 0 ? 1 : 0;
}

int PCBPadItem::FillPadRecord(PCBCheckShape* shape, const PCBItemContext* placement, PCBDesign* design) {
  if (shape == nullptr || m_padstackDef == nullptr || m_startLayer == nullptr || m_endLayer == nullptr ||
      shape->startLayer == nullptr || shape->endLayer == nullptr)
    return 0;
  const int low = std::min(m_startLayer->GetIndex(), m_endLayer->GetIndex());
  const int high = std::max(m_startLayer->GetIndex(), m_endLayer->GetIndex());
  // Intersects the two spans by index. A pad on 0 to 3 and a record on 1 to 7 give from 1 and to
  // 3; the record then keeps its start layer and takes the pad's layer at 3 as its end. Without
  // overlap the record is left untouched.
  const int from = std::max(low, std::min(shape->startLayer->GetIndex(), shape->endLayer->GetIndex()));
  const int to = std::min(high, std::max(shape->startLayer->GetIndex(), shape->endLayer->GetIndex()));
  if (to < from) return 0;
  if (shape->startLayer->GetIndex() < from) shape->startLayer = m_startLayer->GetIndex() == from ? m_startLayer : m_endLayer;
  if (shape->endLayer->GetIndex() > to) shape->endLayer = m_endLayer->GetIndex() == to ? m_endLayer : m_startLayer;
  PCBPadPlace place;
  FillPadPlace(placement, &place);
  PCBRect box{place.x, place.y, place.x, place.y};
  m_padstackDef->ExtentAt(&box, PCBPoint{place.x, place.y}, place.angle);
  // The corners are sorted because the extent may come with either y as the top.
  shape->xMin = std::min(box.left, box.right);
  shape->xMax = std::max(box.left, box.right);
  shape->yMin = std::min(box.bottom, box.top);
  shape->yMax = std::max(box.bottom, box.top);
  shape->clearance = m_padstackDef->MaxClearance(design);
  // Looked up after the clipping, so this is the pad for the first layer the two spans share.
  const PCBPadShape* first = m_padstackDef->GetPads() != nullptr ? m_padstackDef->GetPads()->FindForLayer(shape->startLayer) : nullptr;
  // The record holds the padstack, not copper of its own: that is
  // resolved layer by layer (ResolveRuleShapes).
  shape->SetPad(first);
  shape->segment = nullptr;
  shape->circle = nullptr;
  shape->FreePolygon();
  shape->item = this;
  shape->netId = m_netId;
  return 1;
}

// Appends to out, which then owns the shapes; entries already there stay and are not counted in
// the answer.
int PCBPadItem::ResolveRuleShapes(const PCBCheckShape& record, const PCBItemContext* placement, PCBDesign* design,
                                  std::vector<std::unique_ptr<PCBCheckShape>>* out) {
  if (out == nullptr || design == nullptr || m_padstackDef == nullptr || record.startLayer == nullptr ||
      record.endLayer == nullptr)
    return 0;
  PCBLayerTable* table = design->GetLayerTable();
  if (table == nullptr) return 0;
  const int from = std::min(record.startLayer->GetIndex(), record.endLayer->GetIndex());
  const int to = std::max(record.startLayer->GetIndex(), record.endLayer->GetIndex());
  PCBPadPlace place;
  FillPadPlace(placement, &place);
  int made = 0;
  // The loop position is not taken for the layer's index: each entry is asked for its own, and
  // empty entries are skipped.
  for (int i = 0; i < table->GetCount(); ++i) {
    PCBLayer* layer = table->GetAt(i);
    if (layer == nullptr || layer->GetIndex() < from || layer->GetIndex() > to) continue;
    PCBPadShapeRequest request;
    request.design = design;
    request.layer = layer;
    request.pad = &place;
    // A layer the padstack has no pad for (a layer without signals between
    // two copper layers) gives no shape; the layers after it still do.
    if (!m_padstackDef->PadShapeOnLayer(&request)) continue;
    auto shape = std::make_unique<PCBCheckShape>();
    shape->canvas = record.canvas;
    shape->startLayer = layer;
    shape->endLayer = layer;
    shape->owner = record.owner;
    shape->item = this;
    shape->link = record.link;
    shape->kind = record.kind;
    shape->category = record.category;
    shape->keepExempt = record.keepExempt;
    shape->netId = record.netId;
    // The clearance is the one found for this layer, whereas the record carries the padstack's
    // largest.
    shape->clearance = request.clearance;
    shape->fromPad = 1;
    if (request.kind == PCBPadShapeRequest::CIRCLE) {
      shape->KeepOwnCircle();
      shape->SetCircle(request.circle.cx, request.circle.cy, request.circle.r);
      shape->xMin = request.circle.cx - request.circle.r;
      shape->xMax = request.circle.cx + request.circle.r;
      shape->yMin = request.circle.cy - request.circle.r;
      shape->yMax = request.circle.cy + request.circle.r;
    } else {
      const PCBSegShape& t = request.track;
      shape->KeepOwnSegment();
      shape->SetSegment(t.x1, t.y1, t.x2, t.y2, t.width, t.endStyle);
      // The pad's own box (the padstack gives it with the smaller y as
      // top).
      shape->xMin = std::min(request.box.left, request.box.right);
      shape->xMax = std::max(request.box.left, request.box.right);
      shape->yMin = std::min(request.box.top, request.box.bottom);
      shape->yMax = std::max(request.box.top, request.box.bottom);
    }
    out->push_back(std::move(shape));
    ++made;
  }
  return made;
}
