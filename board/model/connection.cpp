// The net connection: its drawing and picking as a hairline, the end-by-end
// selection and moves, and its "+" line.
#include "board/model/connection.h"

#include <cmath>
#include <string>

#include "board/geometry/kernel.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/shape_records.h"
#include "common/managedfile.h"

namespace connection_parts {

// The width of a hairline, whatever the pen drew before.
constexpr double kHairline = 0.0001;
// The selection filter's kind bit for connections.
constexpr std::uint32_t kFilterConnections = 0x8;
// What a constructor clears in each word: bits 0 to 21 and 23.
constexpr std::uint32_t kClearedAtConstruction = 0x003FFFFFu | 0x00800000u;

// A table set in the context wins over the design's. When neither gives one the answer is null,
// and the constructors store that as the layer.
PCBLayer* CurrentLayerOf(const PCBItemContext* ctx) {
  if (ctx == nullptr) return nullptr;
  PCBLayerTable* table = ctx->layers;
  if (table == nullptr && ctx->design != nullptr) table = ctx->design->GetLayerTable();
  return table != nullptr ? table->GetCurrent() : nullptr;
}

// Unlike the shared InHighlight, a missing context or canvas is no
// highlight pass: the board canvas is not asked.
int InOwnHighlight(const PCBItemContext* ctx) {
  if (ctx == nullptr) return 0;
  if (ctx->highlightOnly) return 1;
  return ctx->canvas != nullptr && ctx->canvas->highlightOnly ? 1 : 0;
}

// The value of key on item seen through a unit placement ("" when none).
std::string AttributeText(PCBItem* item, int key, PCBDesign* design) {
  PCBItemContext unit;
  unit.design = design;
  return AttributeValueOf(item, &unit, key);
}

}  // namespace connection_parts

using namespace connection_parts;

// Just the ids name the pins here: pin1 and pin2 stay null and the node numbers 0, so code that
// needs a pin must look it up by id, as WriteRecord does.
PCBConnection::PCBConnection(double ax1, double ay1, std::int32_t component1, std::int32_t pin1Id, double ax2,
                             double ay2, std::int32_t component2, std::int32_t pin2Id, PCBItemContext* ctx)
    : x1(ax1),
      y1(ay1),
      x2(ax2),
      y2(ay2),
      layer(CurrentLayerOf(ctx)),
      shown(1),
      componentId1(component1),
      pinId1(pin1Id),
      componentId2(component2),
      pinId2(pin2Id) {
  flags &= ~kClearedAtConstruction;
  end1Flags &= ~kClearedAtConstruction;
  end2Flags &= ~kClearedAtConstruction;
}

// The end records are copied and need not outlive the call, but the pins they point to must stay
// valid for as long as pin1 and pin2 are used.
PCBConnection::PCBConnection(const PCBConnectionEnd* end1, const PCBConnectionEnd* end2, PCBItemContext* ctx)
    : layer(CurrentLayerOf(ctx)), shown(1) {
  if (end1 != nullptr) {
    x1 = end1->x;
    y1 = end1->y;
    componentId1 = end1->componentId;
    pinId1 = end1->pinId;
    pin1 = end1->pin;
  }
  if (end2 != nullptr) {
    x2 = end2->x;
    y2 = end2->y;
    componentId2 = end2->componentId;
    pinId2 = end2->pinId;
    pin2 = end2->pin;
  }
  flags &= ~kClearedAtConstruction;
  end1Flags &= ~kClearedAtConstruction;
  end2Flags &= ~kClearedAtConstruction;
}

// Copies the flag words and pin pointers too, so the copy of a selected connection is itself
// selected; Duplicate depends on this. The caller owns the result.
PCBItem* PCBConnection::Clone() { return new PCBConnection(*this); }

int PCBConnection::HasPin(std::int32_t pinId) const { return pinId1 == pinId || pinId2 == pinId ? 1 : 0; }

void PCBConnection::GetPinIds(std::int32_t* out1, std::int32_t* out2) const {
  if (out1 != nullptr) *out1 = pinId1;
  if (out2 != nullptr) *out2 = pinId2;
}

int PCBConnection::PrepareForEdit(PCBItemContext*) {
  flags &= ~(PCB_RUBBER_BAND | PCB_PICKED);
  end1Flags &= ~PCB_PICKED;
  end2Flags &= ~PCB_PICKED;
  if (!IsSelected()) return 0;
  SetSelected(0);
  return 1;
}

// --- drawing ---------------------------------------------------------------

int PCBConnection::ChoosePen(PCBPen* pen, int coloursOverridden) {
  if (pen == nullptr) return 0;
  int changes = 0;
  // A pen already at 0.0001 or thinner counts no change. Draw creates a new pen for a non-zero
  // count, so a needless change here would cost a pen.
  if (pen->width > kHairline) {
    pen->width = kHairline;
    ++changes;
  }
  return changes + LayerColourChanges(layer, pen, coloursOverridden);
}

int PCBConnection::SelectPen(PCBPen* pen, PCBBrush*) { return ChoosePen(pen, 0); }

int PCBConnection::Draw(PCBCanvas* canvas, const PCBPickFilter* filter) {
  // The shown test lies in the filter: without a filter a routed connection is drawn as well,
  // which DrawRouted needs. Callers that want unrouted ones alone must test shown first, as
  // CanDrawOn does.
  if (filter != nullptr && !PassesFilterIn(nullptr, filter, 0)) return 0;
  if (canvas == nullptr || !LayerShows(layer)) return 0;
  if (ChoosePen(&canvas->pen, canvas->fixedColours) != 0) canvas->CreatePen();
  return canvas->DrawLine(x1, y1, x2, y2);
}

int PCBConnection::CanDrawOn(const PCBCanvas* canvas) const {
  return canvas != nullptr && shown && LayerShows(layer) ? 1 : 0;
}

int PCBConnection::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  // A refusal returns here and leaves the lit bits as they were. Past this point all three words
  // take the outcome of this draw, so a draw that fails clears them.
  if (filter != nullptr && !PassesFilterIn(ctx, filter, 0)) return 0;
  flags &= ~PCB_LIT;
  int drawn = 0;
  PCBCanvas* canvas = ctx != nullptr && ctx->canvas != nullptr ? ctx->canvas : GetBoardCanvas();
  if (CanDrawOn(canvas)) drawn = Draw(canvas, nullptr) != 0 ? 1 : 0;
  SetBits(&flags, PCB_LIT, drawn);
  SetBits(&end1Flags, PCB_LIT, drawn);
  SetBits(&end2Flags, PCB_LIT, drawn);
  return drawn;
}

int PCBConnection::Redraw(PCBItemContext* ctx) { return IsSelected() ? DrawLit(ctx, nullptr) : 0; }

// Besides answering, this sets or clears PCB_PICKABLE, which DistanceToPoint and PickInRect read,
// so it has to run before them. A null filter gives word 0 and leaves shown and the layer as the
// tests.
int PCBConnection::PassesFilterIn(PCBItemContext*, const PCBPickFilter* filter, int flag) {
  flags &= ~PCB_PICKABLE;
  if (flag || !shown || !LayerShows(layer)) return 0;
  const std::uint32_t word = filter != nullptr ? filter->word : 0;
  // Kind bits count only in an active filter: active alone refuses, active with 0x8 passes. A
  // non-zero word also proves that filter is not null for the layer test.
  if (word & PCB_PICK_ACTIVE) {
    if (!(word & (kFilterConnections | PCB_PICK_ALL_KINDS))) return 0;
    if ((word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) && layer != filter->currentLayer) return 0;
  }
  flags |= PCB_PICKABLE;
  return 1;
}

// --- picking ---------------------------------------------------------------

double PCBConnection::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr || !IsPickable()) return kPCBNoDistance;
  // In a highlight pass an unselected connection returns before OfferHit, so it cannot become the
  // hit here.
  if (InOwnHighlight(ctx) && !IsSelected()) return kPCBNoDistance;
  PCBSegShape line;
  line.x1 = x1;
  line.y1 = y1;
  line.x2 = x2;
  line.y2 = y2;
  const double distance = PointSegDistance(point, &line);
  if (ctx != nullptr) ctx->OfferHit(this, distance);
  return distance;
}

// Tests the two end points, edges included, and not the line between: with a rectangle from 0 to
// 10 each way, a line from (-5, 5) to (15, 5) crosses it and is not picked.
int PCBConnection::PickInRect(const PCBPickFilter*, const PCBRect* rect) {
  flags &= ~PCB_PICKED;
  if (rect == nullptr || !IsPickable()) return 0;
  auto inside = [rect](double x, double y) {
    return x >= rect->left && x <= rect->right && y >= rect->bottom && y <= rect->top;
  };
  if (inside(x1, y1)) {
    end1Flags |= PCB_PICKED;
    flags |= PCB_PICKED;
  }
  if (inside(x2, y2)) {
    end2Flags |= PCB_PICKED;
    flags |= PCB_PICKED;
  }
  return IsPicked();
}

// Overwrites point with one of the ends. A single selected end is taken however far it lies;
// otherwise the nearer wins, the first on a tie. For (2, 0) and ends (0, 0) and (10, 0), no
// selection gives (0, 0), the second end alone selected gives (10, 0).
void PCBConnection::NearestPoint(int, PCBPoint* point) {
  if (point == nullptr) return;
  const bool first = (end1Flags & PCB_SELECTED) != 0;
  const bool second = (end2Flags & PCB_SELECTED) != 0;
  bool takeFirst;
  if (first != second)
    takeFirst = first;
  else
    takeFirst = Distance(point->x, point->y, x1, y1) <= Distance(point->x, point->y, x2, y2);
  point->x = takeFirst ? x1 : x2;
  point->y = takeFirst ? y1 : y2;
}

// --- shapes, moves and copies ------------------------------------------------

void PCBConnection::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  // PCB_RUBBER_BAND marks a connection already entered, so a second call adds no second figure.
  // SetSelected and PrepareForEdit take the mark off again.
  if (list == nullptr || (flags & PCB_RUBBER_BAND)) return;
  PCBShapeFigure figure;
  figure.kind = PCB_FIGURE_LINE;
  figure.first = PCBPoint{x1, y1};
  figure.second = PCBPoint{x2, y2};
  if (transform != nullptr) {
    figure.placement = *transform;
    figure.reference = PCBPoint{transform->orgx, transform->orgy};
  }
  list->figures.push_back(figure);
  flags |= PCB_RUBBER_BAND;
}

void PCBConnection::AddSelectedShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr || (flags & PCB_RUBBER_BAND)) return;
  const bool first = (end1Flags & PCB_SELECTED) != 0;
  const bool second = (end2Flags & PCB_SELECTED) != 0;
  const PCBPoint end1{x1, y1};
  const PCBPoint end2{x2, y2};
  if (first || second) {
    PCBShapeFigure figure;
    figure.reference = transform != nullptr ? PCBPoint{transform->orgx, transform->orgy} : PCBPoint{};
    if (first && second) {
      figure.kind = PCB_FIGURE_MOVING_LINE;
      figure.first = end1;
      figure.second = end2;
    } else {
      // The selected end follows the cursor; the other stays at its pin.
      figure.kind = PCB_FIGURE_RUBBER_LINE;
      figure.first = first ? end1 : end2;
      figure.second = first ? end2 : end1;
    }
    list->figures.push_back(figure);
  }
  // Marked even when no end was selected and no figure was added, so later calls return at the top
  // until the mark is cleared.
  flags |= PCB_RUBBER_BAND;
}

// The end words decide: both ends are moved as local points, but just the selected ones are
// stored. A shift of 5 in x with the second end alone selected turns (0, 0)-(10, 0) into (0,
// 0)-(15, 0).
void PCBConnection::Transform(const PCBPlacement* transform) {
  PCBPoint end1{x1, y1};
  PCBPoint end2{x2, y2};
  end1.Transform(transform);
  end2.Transform(transform);
  if (end1Flags & PCB_SELECTED) {
    x1 = end1.x;
    y1 = end1.y;
  }
  if (end2Flags & PCB_SELECTED) {
    x2 = end2.x;
    y2 = end2.y;
  }
}

// The copy inherits the end selection, so Transform moves only its selected ends; the original
// stays put. On -1 nothing is written to out, and on 0 the caller owns the copy.
int PCBConnection::Duplicate(int, const PCBPlacement* transform, PCBItem** out) {
  if (transform == nullptr || out == nullptr) return -1;
  PCBItem* copy = Clone();
  copy->Transform(transform);
  *out = copy;
  return 0;
}

// --- flags -----------------------------------------------------------------

void PCBConnection::SetSelected(int on) {
  // A negative value leaves the selection alone and just takes the move mark off.
  if (on >= 0) {
    SetBits(&flags, PCB_SELECTED, on);
    SetBits(&end1Flags, PCB_SELECTED, on);
    SetBits(&end2Flags, PCB_SELECTED, on);
  }
  flags &= ~PCB_RUBBER_BAND;
}

void PCBConnection::ClearPicked() {
  flags &= ~PCB_PICKED;
  end1Flags &= ~PCB_PICKED;
  end2Flags &= ~PCB_PICKED;
}

// A pick at one end selects the connection with both ends; without a pick the selection stays as
// it was. ClearPicked must come last, since it wipes what IsPicked reads.
int PCBConnection::SelectPicked(PCBItemContext*) {
  if (IsPicked()) SetSelected(1);
  ClearPicked();
  return 0;
}

// Clears the bits directly and not through SetSelected(0), so the move mark stays. The answer is
// the selection after the change.
int PCBConnection::DeselectIfCurrent(PCBItemContext* ctx) {
  if (ctx != nullptr && ctx->hitItem == this) {
    flags &= ~PCB_SELECTED;
    end1Flags &= ~PCB_SELECTED;
    end2Flags &= ~PCB_SELECTED;
  }
  return IsSelected();
}

// Counts newly selected ends, 0 to 2. With pins 7 and 9 in the list and unselected ends on 9 and
// 12, the first end is selected and 1 comes back.
int PCBConnection::SelectAtPins(PCBItemList* pins) {
  if (pins == nullptr) return 0;
  int count = 0;
  for (CPtrDListNode* node = pins->GetHead(); node != nullptr; node = node->next) {
    if ((end1Flags & PCB_SELECTED) && (end2Flags & PCB_SELECTED)) break;
    auto* pin = static_cast<PCBItem*>(node->data);
    if (pin == nullptr) continue;
    const std::int32_t id = pin->GetPinId();
    if (!(end1Flags & PCB_SELECTED) && id == pinId1) {
      end1Flags |= PCB_SELECTED;
      ++count;
    }
    if (!(end2Flags & PCB_SELECTED) && id == pinId2) {
      end2Flags |= PCB_SELECTED;
      ++count;
    }
  }
  // IsSelected reads the item's word, so one selected end has to raise it too.
  if (count > 0) flags |= PCB_SELECTED;
  return count;
}

// --- files -----------------------------------------------------------------

int PCBConnection::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  PCBDesign* design = ctx != nullptr ? ctx->design : nullptr;
  if (design == nullptr) return kPCBConnectionPinMissing;
  PCBItem* component1 = nullptr;
  PCBItem* terminal1 = nullptr;
  PCBItem* component2 = nullptr;
  PCBItem* terminal2 = nullptr;
  // Goes by id, since pin1 and pin2 may be null, and resolves both ends before the write, so a
  // missing pin leaves no half line in the file.
  if (design->FindPinById(pinId1, &component1, &terminal1) != 0 ||
      design->FindPinById(pinId2, &component2, &terminal2) != 0)
    return kPCBConnectionPinMissing;
  const std::string refdes1 = AttributeText(component1, PCBKey::REFDES, design);
  const std::string number1 = AttributeText(terminal1, PCBKey::PINNUMBER, design);
  const std::string refdes2 = AttributeText(component2, PCBKey::REFDES, design);
  const std::string number2 = AttributeText(terminal2, PCBKey::PINNUMBER, design);
  // ConnectionIter::Read takes this line apart again: the plus sign, a blank, then each name split
  // at its first dot. A change of format has to be made in both places.
  return file->Printf("+ %s.%s %s.%s\n", refdes1.c_str(), number1.c_str(), refdes2.c_str(), number2.c_str()) != 0 ? 1
                                                                                                               : 0;
}

void PCBConnection::GetDisplayName(PCBItemContext* ctx, PCBItem* owner) {
  // A connection has no name of its own and passes the request to its owner; without an owner
  // nothing happens.
  if (owner != nullptr) owner->GetDisplayName(ctx, nullptr);
}
