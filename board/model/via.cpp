// The via: picking and selection, moves, attributes, the rule check's
// questions, the "@via" line and the autorouter's via line.
#include "board/model/via.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/pick_filter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"

namespace {

// Distances up to this are reported as measured; farther ones less this.
constexpr double kPickReach = 0.005;
// How close the centre must lie to a point or a line.
constexpr double kTouchTolerance = 1e-5;
// The radius of the circle that stands for a via in moves and outputs.
constexpr double kMarkRadius = 0.01;
// The token buffers of the "@via" reader.
constexpr int kTokenSize = 100;
// The selection filter's kind bits a via answers to while the filter is
// active: vias, or every kind.
constexpr std::uint32_t kFilterVias = 0x4;
// Both must be set, with the filter active, to take vias on hidden layers.
constexpr std::uint32_t kFilterHiddenLayers = 0x8000;

// A missing layer gives an empty text instead of null, so the answer can go straight into a %s
// format.
const char* NameOf(const PCBLayer* layer) { return layer != nullptr ? layer->GetName() : ""; }

// The room of a string-table text.
constexpr int kTextRoom = 256;

// An answered property: the value, the marks given and mark 6, the user
// name cleared; 1.
int Answer(PCBAttribute* attr, const std::string& value, std::initializer_list<int> marks) {
  attr->SetValue(value.c_str());
  for (int mark : marks) attr->Flag(PCB_MARK_SET, mark);
  attr->SetName("");
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

}  // namespace

// Just the padstack's id is taken here; its definition is looked up by ResolvePadstack. The angle
// starts at 0 and may be replaced by ReadRecord.
PCBVia::PCBVia(double x, double y, std::int32_t padstack, PCBLayer* start, PCBLayer* end, std::int32_t id)
    : PCBPadItem(x, y, padstack, start, end, 0.0), m_id(id) {}

PCBVia* PCBVia::Copy() const { return new PCBVia(*this); }

PCBItem* PCBVia::Clone() { return Copy(); }

void PCBVia::GetCentre(PCBPoint* out) const {
  if (out == nullptr) return;
  out->x = m_x;
  out->y = m_y;
}

// Both ends count as inside, and the start layer may have the higher order. A via from order 4 to
// order 1 holds order 2 but not order 5. With any of the three layers missing the answer is 0.
int PCBVia::SpanHolds(const PCBLayer* layer) const {
  if (layer == nullptr || m_startLayer == nullptr || m_endLayer == nullptr) return 0;
  const int order = layer->GetOrder();
  const int low = std::min(OrderOf(m_startLayer), OrderOf(m_endLayer));
  const int high = std::max(OrderOf(m_startLayer), OrderOf(m_endLayer));
  return low <= order && order <= high ? 1 : 0;
}

// The resolved definition's name comes first, then the design's name for the id, then "none". The
// last keeps the field filled: an empty name on the "@via" line would make ReadRecord take the
// angle for the padstack.
std::string PCBVia::WrittenPadstackName(PCBItemContext* ctx) const {
  if (m_padstackDef != nullptr && !m_padstackDef->GetName().empty()) return m_padstackDef->GetName();
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
  if (design != nullptr) {
    std::string name = design->GetPadstackTable().NameOfId(m_padstack);
    if (!name.empty()) return name;
  }
  return "none";
}

// --- the autorouter and the rule check ----------------------------------------

int PCBVia::WriteDsnVia(const char* netName, CManagedFile* file, PCBItemContext* ctx, int fixed) {
  if (file == nullptr) return 803;
  // A nonzero fixed goes before the via's own protection, so a protected via is then written as
  // "fix".
  const char* type = fixed ? "fix" : IsProtected() ? "protect" : "normal";
  std::string name = WrittenPadstackName(ctx);
  // A blind or buried via is known to the router by the padstack's record
  // for its own pair of layers.
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
  // A padstack "V1" from layer "TOP" to layer "IN1" is written as "V1_$$_TOP_$$_IN1". The start
  // layer's name comes first, so swapping the layers gives a different name.
  if (design != nullptr && m_startLayer != nullptr && m_endLayer != nullptr &&
      design->GetNetRules().IsBlindBuriedVia(name.c_str()))
    name = name + "_$$_" + m_startLayer->GetName() + "_$$_" + m_endLayer->GetName();
  return file->Printf("    (via %s %.6f %.6f (net %s) (type %s))\n", name.c_str(), m_x, m_y,
                      netName != nullptr ? netName : "", type);
}

int PCBVia::ConflictWith(PCBItemContext* ctx, PCBItem* other, PCBOverlapList* list, PCBItem* rule) {
  if (ctx == nullptr || other == nullptr || list == nullptr || rule == nullptr) return 0;
  PCBLayerTable* table = LayersOf(ctx);
  if (table == nullptr) return 0;
  const PCBPoint centre{m_x, m_y};
  const int from = OrderOf(m_startLayer);
  const int to = OrderOf(m_endLayer);
  const int step = from <= to ? 1 : -1;
  // The orders are walked from start to end in either direction, 4, 3, 2 for a via from 4 to 2. A
  // negative order at either end skips the loop. The count itself does not end it; the break at
  // the bottom does, after the end layer has been looked at, so a via with equal orders still gets
  // one pass.
  for (int order = from; from >= 0 && to >= 0; order += step) {
    for (int i = 0; i < table->GetListCount(); ++i) {
      PCBLayer* layer = table->GetListAt(i);
      // A layer's place in the table is not taken for its order, so the whole table is searched
      // for each order.
      if (layer == nullptr || layer->GetOrder() != order) continue;
      // The via is tested by its centre alone, and the first hit returns, so one call appends at
      // most one record.
      if (other->ContainsPointOn(&centre, layer, ctx)) {
        other->Invalidate();
        list->push_back(PCBOverlapRecord{this, other, rule});
        return 1;
      }
    }
    if (order == to) break;
  }
  return 0;
}

int PCBVia::CheckRules(PCBItemContext* ctx, CPtrDList* errors, PCBItem* net) {
  if (ctx == nullptr || ctx->design == nullptr) return 0;
  PCBDesign* design = ctx->design;
  CPtrDList* list = errors != nullptr ? errors : &design->GetErrors();
  // With a definition the padstack does the checking, and its answer is passed on unchanged.
  // Without one, the missing padstack is itself the error, and both sides of the record name this
  // via because no second item is involved.
  if (m_padstackDef != nullptr) {
    PCBPadPlace place;
    FillPadPlace(ctx, &place);
    return m_padstackDef->CheckPadItem(place, design, list, net);
  }
  PCBDrcError error;
  error.type = kPCBViaNoPadstackError;
  error.first.object = this;
  error.first.owner = net;
  error.second.object = this;
  error.second.owner = net;
  error.layer = m_startLayer;
  error.x = m_x;
  error.y = m_y;
  return design->GetRuleCheck().AddError(CanvasOf(ctx), list, &error) != nullptr ? 1 : 0;
}

void PCBVia::ClearanceExtent(PCBRect* extent, double* clearance, PCBItemContext* ctx) const {
  // Without a definition both outputs stay as they were, so a caller has to fill them beforehand,
  // as GetClearanceBox does.
  if (m_padstackDef == nullptr) return;
  if (extent != nullptr) m_padstackDef->ExtentAt(extent, PCBPoint{m_x, m_y}, m_angle);
  if (clearance != nullptr) *clearance = m_padstackDef->MaxClearance(ctx != nullptr ? ctx->design : m_design);
}

int PCBVia::FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) {
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
  return FillPadRecord(shape, ctx, design);
}

int PCBVia::GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out) {
  if (ctx == nullptr || out == nullptr) return 0;
  // The box starts as the bare centre with no clearance, which is what a via without a padstack
  // definition answers.
  PCBRect extent{m_x, m_y, m_x, m_y};
  double clearance = 0.0;
  ClearanceExtent(&extent, &clearance, ctx);
  // The padstack gives its box with the smaller y as top; the clearance
  // box, as every item's, has its top at the larger y.
  out->left = std::min(extent.left, extent.right);
  // An extent with top 0.9 and bottom 1.1 comes out as top 1.1 and bottom 0.9.
  out->top = std::max(extent.top, extent.bottom);
  out->right = std::max(extent.left, extent.right);
  out->bottom = std::min(extent.top, extent.bottom);
  out->clearance = clearance;
  out->startLayer = m_startLayer;
  out->endLayer = m_endLayer;
  out->kind = 0;
  return 1;
}

int PCBVia::SegmentTouches(const PCBPoint* points, PCBLayer* layer, PCBItemContext*) {
  if (points == nullptr || !SpanHolds(layer)) return 0;
  const PCBPoint& a = points[0];
  const PCBPoint& b = points[1];
  // The box test must stay beside the cross product below, which is also zero for a centre on the
  // segment's line but beyond its ends.
  if (m_x < std::min(a.x, b.x) - kTouchTolerance || m_x > std::max(a.x, b.x) + kTouchTolerance) return 0;
  if (m_y < std::min(a.y, b.y) - kTouchTolerance || m_y > std::max(a.y, b.y) + kTouchTolerance) return 0;
  // The cross product is the centre's distance from the line times the segment's length, so the
  // tolerance tightens as the segment grows: at length 2 the centre may be off by less than 5e-6.
  // For a segment of no length it is 0, and the box test alone decides.
  const double cross = (b.x - a.x) * (m_y - a.y) - (b.y - a.y) * (m_x - a.x);
  return std::fabs(cross) < kTouchTolerance ? 1 : 0;
}

int PCBVia::ContainsPointOn(const PCBPoint* point, PCBLayer* layer, PCBItemContext*) {
  if (point == nullptr || !SpanHolds(layer)) return 0;
  // The point is compared with the centre, axis by axis; the pad's shape plays no part.
  return std::fabs(point->x - m_x) < kTouchTolerance && std::fabs(point->y - m_y) < kTouchTolerance ? 1 : 0;
}

// --- drawing -------------------------------------------------------------------

int PCBVia::Draw(PCBCanvas* canvas, const PCBPickFilter* clip) {
  if (clip != nullptr && !PassesFilter(clip)) return 0;
  PCBItemContext block;
  // The canvas has to be settled first, because the design may be taken from it on the next line.
  block.canvas = canvas != nullptr ? canvas : GetBoardCanvas();
  block.design = m_design != nullptr ? m_design : block.canvas->design;
  // The filter has already been asked above, so none is passed on.
  return DrawLit(&block, nullptr);
}

int PCBVia::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  // A via the filter turns away keeps its lit bit as it was, though PassesFilterIn has updated its
  // pickable bit.
  if (filter != nullptr && !PassesFilterIn(ctx, filter)) return 0;
  PCBItemContext view;
  // The gaps are filled in a copy, so the caller's context keeps its own canvas, design and
  // layers.
  if (ctx != nullptr) view = *ctx;
  view.canvas = CanvasOf(ctx);
  if (view.design == nullptr) view.design = m_design;
  if (view.layers == nullptr && view.design != nullptr) view.layers = view.design->GetLayerTable();
  PCBCanvas* canvas = view.canvas;
  const PCBPoint centre{m_x, m_y};
  int drawn = 0;
  // The definition draws the pad and decides whether anything was shown. Without one, a small
  // circle stands in, provided the start layer shows.
  if (m_padstackDef != nullptr) {
    DrawDrillCircle(&view, centre);
    drawn = m_padstackDef->DrawPad(&view, this, centre, m_angle, 0);
  } else if (LayerShows(m_startLayer)) {
    if (LayerColourChanges(m_startLayer, &canvas->pen, canvas->fixedColours) != 0) canvas->CreatePen();
    drawn = canvas->DrawCircle(m_x, m_y, kMarkRadius) != 0 ? 1 : 0;
  }
  // The lit bit records whether this last attempt drew anything, so a via on hidden layers loses
  // it.
  if (drawn != 0)
    m_state |= PCB_LIT;
  else
    m_state &= ~static_cast<std::uint32_t>(PCB_LIT);
  return drawn;
}

int PCBVia::Redraw(PCBItemContext* ctx) {
  if (IsSelected()) return DrawLit(ctx, nullptr);
  // An unselected via is not drawn here; it just stops counting as lit.
  m_state &= ~static_cast<std::uint32_t>(PCB_LIT);
  return 0;
}

// --- picking and selection -----------------------------------------------------

void PCBVia::AddExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  // The extent grows by the centre alone, not by the pad's size. DistanceToPoint leaves out vias
  // by the same condition.
  if (IsSelected() || !InHighlight(ctx)) ctx->GrowExtentBy(PCBRect{m_x, m_y, m_x, m_y});
}

double PCBVia::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr || !IsPickable()) return kPCBNoDistance;
  if (!IsSelected() && InHighlight(ctx)) return kPCBNoDistance;
  double distance = std::hypot(point->x - m_x, point->y - m_y);
  // A measured distance of 0.004 is answered as it is, and 0.012 becomes 0.007.
  if (distance > kPickReach) distance -= kPickReach;
  // The hit is offered to the context as well as returned, so a search over many items can collect
  // its result there.
  if (ctx != nullptr) ctx->OfferHit(this, distance);
  return distance;
}

int PCBVia::PickInRect(const PCBPickFilter*, const PCBRect* rect) {
  // The old pick is dropped first, so a via outside the rectangle, or a call without one, ends
  // unpicked.
  m_state &= ~static_cast<std::uint32_t>(PCB_PICKED);
  // The edges count as inside. top must be the larger y, since a rectangle given the other way up
  // holds nothing. The filter argument is not read; the pickable bit set earlier by PassesFilterIn
  // stands for it.
  if (rect != nullptr && IsPickable() && m_x >= rect->left && m_x <= rect->right && m_y >= rect->bottom &&
      m_y <= rect->top)
    m_state |= PCB_PICKED;
  return IsPicked();
}

void PCBVia::NearestPoint(int, PCBPoint* point) { GetCentre(point); }

void PCBVia::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  AddCircleShape(list, PCBPoint{m_x, m_y}, kMarkRadius, transform);
}

void PCBVia::AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) {
  if (IsSelected()) AddShapes(unused, list, transform);
}

void PCBVia::SetSelected(int on) {
  if (on)
    m_state |= PCB_SELECTED;
  else
    m_state &= ~static_cast<std::uint32_t>(PCB_SELECTED);
}

void PCBVia::ClearPicked() { m_state &= ~static_cast<std::uint32_t>(PCB_PICKED); }

int PCBVia::SelectPicked(PCBItemContext*) {
  // Picking adds to the selection: a via that was not picked keeps its selected state, and the
  // pick is used up either way.
  if (IsPicked()) SetSelected(1);
  ClearPicked();
  return 0;
}

int PCBVia::DeselectIfCurrent(PCBItemContext* ctx) {
  if (ctx != nullptr && ctx->hitItem == this) SetSelected(0);
  // The answer is the selected state after the call, not whether the call changed it.
  return IsSelected();
}

int PCBVia::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  const std::uint32_t word = filter != nullptr ? filter->word : 0;
  const int current = filter != nullptr ? OrderOf(filter->currentLayer) : -1;
  const int s = OrderOf(m_startLayer);
  const int e = OrderOf(m_endLayer);
  int passes = 0;
  if (word & PCB_PICK_CURRENT_LAYER) {
    // In this mode just the two end layers count. A via from order 1 to 4 fails when the current
    // layer has order 2. The test for a negative current keeps an absent layer from matching an
    // end that has a negative order too.
    passes = current >= 0 && (current == s || current == e);
  } else {
    bool shown = (word & PCB_PICK_ACTIVE) && (word & kFilterHiddenLayers);
    if (!shown) {
      // The span against the orders of the first and last displayed layers.
      PCBLayerTable* table = LayersOf(ctx);
      PCBLayer* first = table != nullptr ? table->GetAt(table->FirstDisplayed()) : nullptr;
      PCBLayer* last = table != nullptr ? table->GetAt(table->LastDisplayed()) : nullptr;
      if (first != nullptr && last != nullptr) {
        const int low = std::min(first->GetOrder(), last->GetOrder());
        const int high = std::max(first->GetOrder(), last->GetOrder());
        // The two ranges need to overlap, not contain each other. With orders 2 to 3 displayed, a
        // via from 1 to 4 is shown although neither end is displayed, while one from 5 to 6 is
        // not.
        shown = std::min(s, e) <= high && std::max(s, e) >= low;
      }
    }
    // An inactive filter takes vias whatever its kind bits say; an active one must name vias or
    // all kinds.
    bool taken = !(word & PCB_PICK_ACTIVE);
    if (!taken && (word & (kFilterVias | PCB_PICK_ALL_KINDS)))
      taken = !(word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) || (s <= current && current <= e);
    passes = shown && taken;
  }
  // The answer is kept in the pickable bit, which DistanceToPoint and PickInRect read, so the
  // filter has to be applied before picking.
  if (passes)
    m_state |= PCB_PICKABLE;
  else
    m_state &= ~static_cast<std::uint32_t>(PCB_PICKABLE);
  return passes ? 1 : 0;
}

// --- moves and copies ------------------------------------------------------------

void PCBVia::Transform(const PCBPlacement* transform) {
  // Moves apply to selected vias alone, and Translate and Duplicate inherit this by coming through
  // here.
  if (!IsSelected()) return;
  PCBPoint centre{m_x, m_y};
  centre.Transform(transform);
  m_x = centre.x;
  m_y = centre.y;
}

int PCBVia::Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) {
  if (!flag || transform == nullptr || out == nullptr) return -1;
  PCBItem* copy = Clone();
  // Transform leaves an unselected item where it is, so the copy moves only if it is selected.
  // After a -1 above, *out has not been touched.
  copy->Transform(transform);
  *out = copy;
  return 0;
}

void PCBVia::Translate(double dx, double dy) {
  // The placement moves by minus its translation.
  PCBPlacement offset;
  // Translate(0.5, 0) sets an offset of -0.5, which takes a selected via from x 1.0 to 1.5.
  offset.dx = -dx;
  offset.dy = -dy;
  Transform(&offset);
}

void PCBVia::ResolvePadstack(PCBItemContext* ctx) {
  // The design is kept because later calls whose context has none fall back on it.
  if (ctx != nullptr && ctx->design != nullptr) m_design = ctx->design;
  // The pointer follows m_padstack only when this runs, so it must be called again after each
  // change of the id. ReadRecord sets the id alone; until this has run, the via has no definition
  // to draw or check with.
  m_padstackDef = m_design != nullptr ? m_design->GetPadstackDefinitions().FindById(m_padstack) : nullptr;
}

// --- attributes --------------------------------------------------------------------

int PCBVia::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  const PCBKindKeys& table = KindKeys(PCB_KEYS_VIA);
  if (keys != nullptr) *keys = table.keys;
  if (count != nullptr) *count = table.count;
  // The via has no attribute list of its own to offer, so a caller gets null here and works from
  // the keys.
  if (list != nullptr) *list = nullptr;
  return table.count;
}

int PCBVia::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  // The marks go before the key is looked at, so none left from another item survives, even for a
  // key the via does not know. The answers are 1 for a value given, 2 for a known key without a
  // value, and 0 for an unknown key.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
  switch (attr->GetKey()) {
    case PCBKey::VIA_START_LAYER:
      return Answer(attr, NameOf(m_startLayer), {PCB_MARK_VALUES_DIFFER});
    case PCBKey::VIA_END_LAYER:
      return Answer(attr, NameOf(m_endLayer), {PCB_MARK_VALUES_DIFFER});
    case PCBKey::VIA_PADSTACK: {
      std::string name;
      if (m_padstackDef != nullptr)
        name = m_padstackDef->GetName();
      else if (design != nullptr)
        name = design->GetPadstackTable().NameOfId(m_padstack);
      return Answer(attr, name, {});
    }
    case PCBKey::VIA_X:
    case PCBKey::VIA_Y:
      return Answer(attr, LengthText(ctx != nullptr ? ctx->units : nullptr, attr->GetKey() == PCBKey::VIA_X ? m_x : m_y),
                    {PCB_MARK_LENGTH, PCB_MARK_VALUES_DIFFER});
    case PCBKey::VIA_TESTPOINT: {
      const bool top = (m_state & PCB_PAD_TESTPOINT_TOP) != 0;
      const bool bottom = (m_state & PCB_PAD_TESTPOINT_BOTTOM) != 0;
      if (!top && !bottom) return 2;
      return Answer(attr,
                    StringTableText(top && bottom ? BOARD_TEXT_TESTPOINT_BOTH
                                    : top  ? BOARD_TEXT_TESTPOINT_TOP
                                           : BOARD_TEXT_TESTPOINT_BOTTOM,
                                    kTextRoom),
                    {});
    }
    case PCBKey::VIA_PROTECTED:
      return Answer(attr, IsProtected() ? "YES" : "NO", {});
    case PCBKey::VIA_PADSTACK_CLR: {
      if (m_padstackDef == nullptr) return 2;
      std::string text = LengthText(ctx != nullptr ? ctx->units : nullptr, m_padstackDef->MaxClearance(design));
      // The value is the largest clearance, so a text is added when the padstack's clearance is
      // not uniform.
      if (m_padstackDef->HasUniformClearance() != 1) text += StringTableText(BOARD_TEXT_VIA_CLEARANCE_MAX, kTextRoom);
      return Answer(attr, text, {PCB_MARK_VALUES_DIFFER});
    }
    default:
      return 0;
  }
}

int PCBVia::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  const int key = attr->GetKey();
  switch (key) {
    case PCBKey::VIA_PADSTACK: {
      // The old padstack is dropped first, so without a design in the context the via ends with
      // none. The id has to be set before ResolvePadstack, which looks the definition up by it.
      m_padstackDef = nullptr;
      m_padstack = 0;
      if (ctx != nullptr && ctx->design != nullptr) {
        m_padstack = ctx->design->PadstackIdByName(attr->GetValue());
        ResolvePadstack(ctx);
      }
      break;
    }
    case PCBKey::VIA_TESTPOINT: {
      // Both sides are cleared first, so the new value replaces the old one instead of adding to
      // it.
      m_state &= ~static_cast<std::uint32_t>(PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM);
      m_state |= PCBTestPointBits(attr->GetValue());
      break;
    }
    case PCBKey::VIA_PROTECTED:
      // Case is ignored, and any text other than "YES" removes the protection.
      if (strcasecmp(attr->GetValue(), "YES") == 0)
        m_state |= PCB_FIXED;
      else
        m_state &= ~static_cast<std::uint32_t>(PCB_FIXED);
      break;
    // GetPropertyIn answers these keys, but they cannot be set here: the attribute is left
    // untouched, whereas an unknown key below loses its property mark.
    case PCBKey::VIA_START_LAYER:
    case PCBKey::VIA_END_LAYER:
    case PCBKey::VIA_X:
    case PCBKey::VIA_Y:
    case PCBKey::VIA_PADSTACK_CLR:
      return 0;
    default:
      attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
      return 0;
  }
  attr->SetName("");
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

int PCBVia::ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) {
  if (ctx == nullptr || list == nullptr || out == nullptr || count == nullptr) return -1;
  // The changes go to a copy, so this via stays as it was, and the copy is handed over even when
  // no attribute changed it. *count is added to and not reset, so the caller has to give it a
  // starting value.
  std::unique_ptr<PCBVia> copy(Copy());
  for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next()) *count += copy->SetAttributeIn(ctx, attr);
  *out = copy.release();
  return 0;
}

// --- the find list and names ---------------------------------------------------------

int PCBVia::Describe(int room, char** text) {
  if (text == nullptr) return 0;
  const char* format = "%s %f %f %s %s";
  // This first call writes nothing and just measures the text. A via at 1.5, 2 from "TOP" to
  // "BOTTOM" reads "VIA 1.500000 2.000000 TOP BOTTOM".
  const int needed = std::snprintf(nullptr, 0, format, "VIA", m_x, m_y, NameOf(m_startLayer), NameOf(m_endLayer));
  if (needed < 0) return 0;
  // With a null *text the line is allocated with malloc and the caller has to free it. Otherwise
  // the caller's buffer is filled and the text cut to room - 1 characters.
  if (*text == nullptr) {
    char* line = static_cast<char*>(std::malloc(static_cast<std::size_t>(needed) + 1));
    if (line == nullptr) return 0;
    std::snprintf(line, static_cast<std::size_t>(needed) + 1, format, "VIA", m_x, m_y, NameOf(m_startLayer),
                  NameOf(m_endLayer));
    *text = line;
    return 1;
  }
  if (room <= 0) return 0;
  std::snprintf(*text, static_cast<std::size_t>(room), format, "VIA", m_x, m_y, NameOf(m_startLayer),
                NameOf(m_endLayer));
  return 1;
}

int PCBVia::MatchDescription(const char* text, int, PCBItem** out) {
  if (text == nullptr || out == nullptr) return 0;
  char* line = nullptr;
  if (!Describe(0, &line)) return 0;
  // The comparison covers the length of the via's own line, so text may go on after it and still
  // match.
  const bool matches = std::strncmp(text, line, std::strlen(line)) == 0;
  std::free(line);
  if (!matches) return 0;
  *out = this;
  return 1;
}

void PCBVia::AppendTypeName(char* out, int room, PCBItem*) { AppendText(out, room, "via"); }

void PCBVia::GetDisplayName(PCBItemContext* ctx, PCBItem* net) {
  // A via is shown under its net's name; without a net nothing is done.
  if (net != nullptr) net->GetDisplayName(ctx, nullptr);
}

// --- the board file ------------------------------------------------------------------

char* PCBVia::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  // With no status given, the code goes to a local, so the rest can set and test it without
  // asking.
  int& code = status != nullptr ? *status : ignored;
  if (line == nullptr || size <= 0) return nullptr;
  PCBDesign* design = ctx != nullptr ? ctx->design : nullptr;
  // The id is taken before parsing, so a record with a syntax error uses one up too.
  if (design != nullptr) m_id = design->NewItemId();
  char word[kTokenSize];
  int position = 0;
  auto next = [&]() { return GetToken(word, kTokenSize, line, &position) > 0; };
  auto syntax = [&]() {
    code = BOARD_MSG_VIA_SYNTAX;
    BoardDiagReporter().ReportInContext(BOARD_MSG_VIA_SYNTAX, line);
  };
  PCBLayerTable* table = LayersOf(ctx);
  // The name is read from word and not from an argument, which is why both names are copied back
  // into word below.
  auto layerNamed = [&](PCBLayer** out) {
    *out = table != nullptr ? table->FindByName(word, 1) : nullptr;
    // An unknown layer is reported but does not stop the record: the via keeps a null layer and
    // the other fields are still read.
    if (*out == nullptr) {
      code = BOARD_MSG_VIA_NO_LAYER;
      BoardDiagReporter().ReportInContext(BOARD_MSG_VIA_NO_LAYER, word);
    }
  };
  // The loop runs once. It lets a break leave the parsing and still reach the reading of the next
  // line.
  do {
    // The first word is the record's keyword; it is stepped over without being compared.
    if (!next()) {
      syntax();
      break;
    }
    std::string startName;
    if (!next()) {
      syntax();
      break;
    }
    startName = word;
    if (!next()) {
      syntax();
      break;
    }
    // Both names must be there before either is looked up.
    std::string endName = word;
    std::strncpy(word, startName.c_str(), kTokenSize - 1);
    word[kTokenSize - 1] = '\0';
    layerNamed(&m_startLayer);
    std::strncpy(word, endName.c_str(), kTokenSize - 1);
    word[kTokenSize - 1] = '\0';
    layerNamed(&m_endLayer);
    if (!next()) {
      syntax();
      break;
    }
    m_x = std::atof(word);
    // A missing y is set to 0, but the line still ends as a syntax error, because the padstack is
    // then missing too.
    m_y = next() ? std::atof(word) : 0.0;
    if (!next()) {
      syntax();
      break;
    }
    if (design != nullptr) m_padstack = design->PadstackIdByName(word);
    // The angle and the flags may be absent; the via then keeps what it had.
    if (next()) {
      m_angle = std::atof(word);
      if (next()) {
        // The flags go by position: "T-P" means a test point on top and protection, "-B-" a test
        // point on the bottom. The checks of the earlier characters keep a short word from being
        // read past its end. Bits are set here but not cleared.
        if (word[0] == 'T') m_state |= PCB_PAD_TESTPOINT_TOP;
        if (word[0] != '\0' && word[1] == 'B') m_state |= PCB_PAD_TESTPOINT_BOTTOM;
        if (word[0] != '\0' && word[1] != '\0' && word[2] == 'P') m_state |= PCB_FIXED;
      }
    }
  } while (false);
  if (file == nullptr) return nullptr;
  int readCode = 0;
  // The next line overwrites the buffer just parsed, so this must come last. It is read after a
  // syntax error too, which lets the caller go on with the following record.
  char* following = file->ReadLine(line, size, &readCode);
  // An error from the parsing takes precedence over one from the reading.
  if (readCode != 0 && code == 0) code = readCode;
  return following;
}

int PCBVia::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  // The fields follow the order ReadRecord takes them in, for example "@via TOP BOTTOM 1.5 2 V1 0
  // T-P". An unset flag is written as '-' so that the others keep their positions.
  const int result = file->Printf("@via %s %s %.8g %.8g %s %.8g %c%c%c\n", NameOf(m_startLayer), NameOf(m_endLayer),
                                  m_x, m_y, WrittenPadstackName(ctx).c_str(), m_angle,
                                  (m_state & PCB_PAD_TESTPOINT_TOP) ? 'T' : '-',
                                  (m_state & PCB_PAD_TESTPOINT_BOTTOM) ? 'B' : '-', IsProtected() ? 'P' : '-');
  return result != 0 ? 1 : 0;
}

int PCBVia::AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  // The obstacle's shape comes from the padstack, so a via without a definition adds nothing and
  // answers 0.
  if (m_padstackDef == nullptr) return 0;
  return m_padstackDef->AddObstacles(ctx, this, m_x, m_y, m_angle, 0, layer, clearance, out);
}

int PCBVia::AddConnectionShapes(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill) {
  // Unlike AddObstacles, this also answers 0 when there is no context.
  if (ctx == nullptr || m_padstackDef == nullptr) return 0;
  return m_padstackDef->AddConnectionShapes(ctx, this, layer, fill, m_x, m_y, m_angle, 0);
}
