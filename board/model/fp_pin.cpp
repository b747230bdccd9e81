// The footprint editor's pin item.
#include <memory>
#include "board/model/fp_pin.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "board/geometry/angles.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/footprint.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_units.h"
#include "board/model/pick_filter.h"
#include "board/model/placeholder_item.h"
#include "board/model/pin.h"
#include "board/model/shape_records.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/textops.h"

namespace {

// The pin's mark: a circle of 0.01 inch across.
constexpr double kMarkRadius = 0.005;
constexpr double kPi = 3.14159265358979323846;
// Positions closer to the origin than this count as on it.
constexpr double kOriginTolerance = 1e-6;
// The longest pin number that is advanced.
constexpr int kPinNumberSize = 100;
constexpr int kTokenSize = 200;

const char* LayerName(const PCBLayer* layer) { return layer != nullptr ? layer->GetName() : ""; }

PCBUnits* UnitsIn(const PCBItemContext* ctx) {
  return ctx != nullptr && ctx->units != nullptr ? ctx->units : GetBoardUnits();
}

// Writes value into attr as the item's property (marks cleared, then the
// given one and FROM_PROPERTY set): 1.
int Answer(PCBAttribute* attr, const std::string& value, int mark) {
  // Old marks go first, so that an attribute reused for several properties does not carry, say,
  // the length mark from PIN_X into the answer for PIN_ANGLE.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  attr->SetValue(value.c_str());
  if (mark != 0) attr->Flag(PCB_MARK_SET, mark);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

}  // namespace

FPPin::FPPin() : m_attributes(std::make_shared<PCBAttributeList>()) {}

// The number attribute is made even for a null pinNumber, then with an empty value, so a pin built
// here has a number to edit. The padstack is bound last because the lookup needs both the design
// and the padstack id.
FPPin::FPPin(PCBDesign* design, double x, double y, std::int32_t padstack, double angle, PCBLayer* start,
             PCBLayer* end, const char* pinNumber)
    : PCBPadItem(x, y, padstack, start, end, NormalizeAngle(angle)),
      m_attributes(std::make_shared<PCBAttributeList>()),
      m_design(design) {
  PCBAttribute number(PCBKey::PINNUMBER);
  number.SetValue(pinNumber != nullptr ? pinNumber : "");
  number.Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
  SetAttribute(&number);
  BindPadstack();
}

// The list is shared with the source through the shared pointer: the last
// holder frees it.
FPPin::~FPPin() = default;

// Null means the pin has no number attribute, which differs from an empty number. Callers choose
// their own substitute: "1" in AddToFootprint, kNoPinNumber in the check, an empty text in the
// property.
const char* FPPin::GetPinNumber() const { return m_pinNumberAttr != nullptr ? m_pinNumberAttr->GetValue() : nullptr; }

PCBDesign* FPPin::DesignOf(const PCBItemContext* ctx) const {
  return ctx != nullptr && ctx->design != nullptr ? ctx->design : m_design;
}

// A pin is surface mount only when it starts and ends on the same layer and that layer is the
// design's first top or first bottom layer. Everything else answers through-hole, including a pin
// without layers, one on a single inner layer, and one whose design or layer table is missing.
std::int32_t FPPin::PinType() const {
  if (m_startLayer == nullptr || m_startLayer != m_endLayer || m_design == nullptr) return PCB_PIN_THRU;
  const PCBLayerTable* table = m_design->GetLayerTable();
  if (table == nullptr) return PCB_PIN_THRU;
  if (m_startLayer == table->FirstOfKind(PCB_KIND_TOP)) return PCB_PIN_SMT_TOP;
  if (m_startLayer == table->FirstOfKind(PCB_KIND_BOTTOM)) return PCB_PIN_SMT_BOTTOM;
  return PCB_PIN_THRU;
}

// The definitions, not the name registry: a registry entry has no pads, and
// a library loaded into the design replaces the definitions.
void FPPin::BindPadstack() {
  m_padstackDef = m_design != nullptr ? m_design->GetPadstackDefinitions().FindById(m_padstack) : nullptr;
}

// The padstack is looked up again even when the design stays the same, since its definitions may
// have been replaced in the meantime. A context without a design keeps the pin's present one.
void FPPin::BindToDesign(PCBItemContext* ctx) {
  PCBDesign* design = DesignOf(ctx);
  if (design != nullptr) m_design = design;
  BindPadstack();
}

// The design is taken over before the pin is made, because PinType reads the layer table through
// m_design. The footprint gets a new PCBPin with the type worked out from the layers; the layers
// themselves and the other attributes are not passed on.
int FPPin::AddToFootprint(PCBDesign* design, PCBFootprint* footprint) {
  if (footprint == nullptr) return -1;
  if (design != nullptr) m_design = design;
  const char* number = GetPinNumber();
  footprint->Pins()->AddTail(
      new PCBPin(m_x, m_y, number != nullptr ? number : "1", m_padstack, PinType(), m_angle));
  return 0;
}

// Findings add up in check over all pins of the walk: flags are only set here, never cleared.
// PCBDesign::CheckFootprint clears the padstack bits after reporting each pin, so that one pin's
// finding is not put down to the next.
int FPPin::AddToPinCheck(PCBDesign* design, FPPinCheck* check) {
  if (check == nullptr) return -1;
  if (design != nullptr) m_design = design;
  if (m_padstackDef != nullptr && m_design != nullptr && m_design->GetLayerTable() != nullptr) {
    const PCBLayerTable* table = m_design->GetLayerTable();
    int findings = 0;
    const int startOrder = m_startLayer != nullptr ? m_startLayer->GetOrder() : 0;
    const int endOrder = m_endLayer != nullptr ? m_endLayer->GetOrder() : 0;
    // A result of 0 means the padstack does not suit the layers, and findings says how. The mask
    // keeps other bits from being taken for the check's own flags.
    if (m_padstackDef->CheckLayers(table, startOrder, endOrder, &findings) == 0)
      check->flags |= static_cast<std::uint32_t>(findings) & FPPinCheck::PADSTACK_FINDINGS;
  }
  // Both coordinates must lie within the tolerance: (0.0000005, 0) counts as on the origin,
  // (0.000002, 0) does not.
  if (std::fabs(m_x) <= kOriginTolerance && std::fabs(m_y) <= kOriginTolerance) check->flags |= FPPinCheck::PIN_AT_ORIGIN;
  ++check->pinCount;
  const char* value = GetPinNumber();
  std::string number;
  if (value == nullptr) {
    check->flags |= FPPinCheck::NO_PIN_NUMBER;
    number = kNoPinNumber;
  } else {
    number = value;
  }
  // The set refuses a number it already holds, so the first pin of a number passes and each later
  // one is reported at its own position. Pins without a number all enter as kNoPinNumber, so a
  // second such pin counts as a repeat as well.
  if (!check->pinNumbers.insert(number).second) {
    BoardDiagReporter().ReportId(BOARD_MSG_FP_DUPLICATE_PIN, 0, number.c_str(), nullptr, -1, m_x, m_y, m_x, m_y,
                                 nullptr, 0, nullptr);
    check->flags |= FPPinCheck::DUPLICATE_NUMBER;
  }
  return 0;
}

// The comparison is natural rather than by character, so among 2, 9 and 10 the highest is 10. Any
// live item with a PINNUMBER attribute takes part, whatever its class. Without a numbered item, or
// without a design, the answer is "0", the value numbering starts from.
std::string HighestPinNumber(PCBDesign* design) {
  std::string highest = "0";
  if (design == nullptr) return highest;
  PCBLiveWalk walk(*design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    PCBAttributeList* list = nullptr;
    if (item->GetAttributeKeys(nullptr, nullptr, &list) != 0 || list == nullptr) continue;
    const PCBAttribute* number = list->FindByKey(PCBKey::PINNUMBER);
    if (number == nullptr || number->GetValue()[0] == '\0') continue;
    if (CompareNatural(number->GetValue(), highest.c_str()) > 0) highest = number->GetValue();
  }
  return highest;
}

// The answer is 0 only for a null design. When the highest number has 100 characters or more the
// pin keeps the number it has and the answer is still 1. The buffer is twice the limit, which
// leaves room for the number to grow when it is advanced.
int FPPin::AssignNextPinNumber(PCBDesign* design) {
  if (design == nullptr) return 0;
  const std::string highest = HighestPinNumber(design);
  if (static_cast<int>(highest.size()) < kPinNumberSize) {
    char next[kPinNumberSize * 2] = "";
    std::snprintf(next, sizeof next, "%s", highest.c_str());
    IncrementName(next, sizeof next);
    if (m_pinNumberAttr != nullptr) {
      m_pinNumberAttr->SetValue(next);
      return 1;
    }
    PCBAttribute attr(PCBKey::PINNUMBER);
    attr.SetValue(next);
    attr.Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
    SetAttribute(&attr);
  }
  return 1;
}

// The copy shares the attribute list and points at the same number attribute, so a value changed
// in place shows in both pins until Unshare gives one its own list. m_source records where the
// list came from, and Unshare copies the list only when it is set.
PCBItem* FPPin::Clone() {
  auto* copy = new FPPin();
  CopyPadFieldsTo(copy);
  copy->m_attributes = m_attributes;
  copy->m_pinNumberAttr = m_pinNumberAttr;
  copy->m_source = this;
  copy->m_editLevel = m_editLevel;
  copy->m_design = m_design;
  return copy;
}

void FPPin::Transform(const PCBPlacement* transform) {
  if (transform == nullptr) return;
  PCBPoint at{m_x, m_y};
  at.Transform(transform);
  m_x = at.x;
  m_y = at.y;
  // The sum is brought back into the angle range: 270 turned by 180 gives 450, kept as 90.
  m_angle = NormalizeAngle(m_angle + transform->a);
}

void FPPin::Translate(double dx, double dy) {
  // A move by (dx, dy), as every kind moves: a placement lands its origin
  // at minus its translation.
  PCBPlacement shift;
  // For a move by (2, 1) the shift is (-2, -1), which puts a pin from (0, 0) at (2, 1).
  shift.dx = -dx;
  shift.dy = -dy;
  Transform(&shift);
}

int FPPin::Duplicate(int, const PCBPlacement* transform, PCBItem** out) {
  if (out == nullptr) return -1;
  // A selected pin's copy goes where the selection goes, sharing the list
  // until one of them changes it; any other copy stays with its own list.
  if (!IsSelected()) return DuplicateDetached(out);
  // A null transform leaves the copy where the pin is. For an unselected pin the transform is not
  // used at all.
  auto* copy = static_cast<FPPin*>(Clone());
  copy->Transform(transform);
  *out = copy;
  return 0;
}

int FPPin::MakeGroup(PCBItem** out, int) {
  if (out == nullptr) return -1;
  *out = new (std::nothrow) PCBPlaceholderItem();
  return *out != nullptr ? 0 : -1;
}

int FPPin::DuplicateDetached(PCBItem** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  // The copy is held here until its list is complete, so a failed attribute copy frees it and
  // leaves *out null.
  std::unique_ptr<FPPin> copy(static_cast<FPPin*>(Clone()));
  auto list = std::make_shared<PCBAttributeList>();
  if (m_attributes != nullptr && m_attributes->CopyAllTo(list.get()) != 0) return -1;
  copy->m_attributes = list;
  copy->m_source = nullptr;
  // The cloned pointer still leads into the source's list, so the number has to be found again in
  // the new one.
  copy->m_pinNumberAttr = list->FindByKey(PCBKey::PINNUMBER);
  *out = copy.release();
  return 0;
}

// Attributes are placed relative to their pin, so this context has the pin's position as origin
// and its angle as rotation: 90 degrees gives sine 1 and cosine 0. The hit and extent values are
// carried in to let the attributes continue from them. As the result is a copy, callers must take
// those values back themselves.
PCBItemContext FPPin::AttributeContext(const PCBItemContext* ctx) const {
  PCBItemContext placed;
  if (ctx != nullptr) {
    placed.canvas = ctx->canvas;
    placed.design = ctx->design;
    placed.layers = ctx->layers;
    placed.units = ctx->units;
    placed.hitItem = ctx->hitItem;
    placed.bestDistance = ctx->bestDistance;
    placed.highlightOnly = ctx->highlightOnly;
    placed.extent = ctx->extent;
    placed.hasExtent = ctx->hasExtent;
  }
  if (placed.design == nullptr) placed.design = m_design;
  if (placed.layers == nullptr && placed.design != nullptr) placed.layers = placed.design->GetLayerTable();
  placed.originX = m_x;
  placed.originY = m_y;
  const double radians = m_angle * kPi / 180.0;
  placed.sine = std::sin(radians);
  placed.cosine = std::cos(radians);
  placed.mirror = 0;
  return placed;
}

// The lit state records whether anything of the pin was drawn, attributes included, so a pin
// hidden by the filter loses it.
int FPPin::Draw(PCBCanvas* canvas, const PCBPickFilter* filter) {
  PCBItemContext ctx;
  ctx.canvas = canvas != nullptr ? canvas : GetBoardCanvas();
  ctx.design = m_design != nullptr ? m_design : ctx.canvas->design;
  if (ctx.design != nullptr) ctx.layers = ctx.design->GetLayerTable();
  const int drawn = DrawLit(&ctx, filter);
  if (drawn != 0)
    m_state |= PCB_LIT;
  else
    m_state &= ~static_cast<std::uint32_t>(PCB_LIT);
  return drawn;
}

// A null filter draws without testing, while a given one also refreshes the pickable state as a
// side effect. Each attribute that draws adds one to the result, as does the pad or mark.
int FPPin::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (filter != nullptr && PassesFilterIn(ctx, filter) == 0) return 0;
  PCBCanvas* canvas = ctx != nullptr && ctx->canvas != nullptr ? ctx->canvas : GetBoardCanvas();
  int drawn = 0;
  if (m_padstackDef != nullptr) {
    // The missing design and layer table are filled in on a copy, so the caller's context stays as
    // it was.
    PCBItemContext view;
    if (ctx != nullptr) view = *ctx;
    view.canvas = canvas;
    if (view.design == nullptr) view.design = m_design;
    if (view.layers == nullptr && view.design != nullptr) view.layers = view.design->GetLayerTable();
    if (m_padstackDef->DrawPad(&view, this, PCBPoint{m_x, m_y}, m_angle, 0) != 0) ++drawn;
  } else if (LayerShows(m_startLayer)) {
    // Only a pin without a padstack definition gets the plain mark. The pen is made again only
    // when the layer's colour differs from the one in use.
    if (LayerColourChanges(m_startLayer, &canvas->pen, canvas->fixedColours) != 0) canvas->CreatePen();
    if (canvas->DrawCircle(m_x, m_y, kMarkRadius) != 0) ++drawn;
  }
  if (m_attributes != nullptr) {
    PCBItemContext placed = AttributeContext(ctx);
    placed.canvas = canvas;
    for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next())
      drawn += attr->DrawLit(&placed, filter) != 0 ? 1 : 0;
  }
  return drawn;
}

// The pin becomes pickable when the final count is not zero, so a passing attribute can be enough
// even if the pin's own layers fail. A null filter answers 0 and leaves the state alone.
int FPPin::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (filter == nullptr) return 0;
  int count = 0;
  if (m_attributes != nullptr) {
    PCBItemContext placed = AttributeContext(ctx);
    for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next())
      count += attr->PassesFilterIn(&placed, filter);
  }
  int currentOnly = 0;
  const int span = SpanPassesFilter(filter, &currentOnly);
  // When only the current layer counts, the pin's span decides alone. With two attributes
  // answering 1 each and a span of 1 the count is 3, but 1 under this rule; with a span of 0 it is
  // 0, whatever the attributes said.
  if (currentOnly) count = span;
  else count += span;
  if (count != 0)
    m_state |= PCB_PICKABLE;
  else
    m_state &= ~static_cast<std::uint32_t>(PCB_PICKABLE);
  return count;
}

// The pin adds its centre as a box of no size; neither the pad nor the mark widens the extent.
void FPPin::AddExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  PCBRect box;
  box.left = box.right = m_x;
  box.top = box.bottom = m_y;
  ctx->GrowExtentBy(box);
  if (m_attributes == nullptr) return;
  PCBItemContext placed = AttributeContext(ctx);
  AttributeIter(m_attributes.get()).AddExtent(&placed);
  // The attributes grew the extent of the local context, so it is copied back; otherwise their
  // share would be lost.
  ctx->extent = placed.extent;
  ctx->hasExtent = placed.hasExtent;
}

// The pin offers itself by its distance to its centre, not to the edge of the pad. When only
// selected items may be hit an unselected pin does not, but its attributes are still asked.
double FPPin::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr) return kPCBNoDistance;
  PCBItemContext local;
  PCBItemContext* pick = ctx != nullptr ? ctx : &local;
  const bool selectedOnly = pick->highlightOnly || (pick->canvas != nullptr && pick->canvas->highlightOnly);
  if (IsPickable() && (IsSelected() || !selectedOnly))
    pick->OfferHit(this, std::hypot(point->x - m_x, point->y - m_y));
  if (m_attributes != nullptr) {
    PCBItemContext placed = AttributeContext(pick);
    AttributeIter(m_attributes.get()).Distance(&placed, point);
    // A changed hit item means an attribute beat the best hit so far, and only then is it passed
    // on to the caller's context.
    if (placed.hitItem != pick->hitItem) pick->OfferHit(placed.hitItem, placed.bestDistance);
  }
  return pick->bestDistance;
}

// The borders count as inside, and top is the larger y, so a rectangle with top below bottom picks
// no pin. Attributes are tested even when the pin is not pickable, and the result adds their
// counts to the pin's 1.
int FPPin::PickInRect(const PCBPickFilter* filter, const PCBRect* rect) {
  if (rect == nullptr) return 0;
  int count = 0;
  if (IsPickable() && m_x >= rect->left && m_x <= rect->right && m_y >= rect->bottom && m_y <= rect->top) {
    m_state |= PCB_PICKED;
    count = 1;
  }
  if (m_attributes != nullptr)
    for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next())
      count += attr->PickInRect(filter, rect);
  return count;
}

// A selected pin answers its own position and asks no attribute.
void FPPin::NearestPoint(int flag, PCBPoint* point) {
  if (point == nullptr) return;
  if (IsSelected()) {
    point->x = m_x;
    point->y = m_y;
    return;
  }
  if (m_attributes == nullptr) return;
  const PCBPoint asked = *point;
  for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next()) {
    // Each attribute starts from the point asked about, not from the previous answer. When several
    // move it, the last one in the list decides, not the nearest.
    PCBPoint p = asked;
    attr->NearestPoint(flag, &p);
    if (p.x != asked.x || p.y != asked.y) *point = p;
  }
}

void FPPin::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  AddCircleShape(list, PCBPoint{m_x, m_y}, kMarkRadius, transform);
  AttributeIter(m_attributes.get()).AddShapes(list, transform);
}

// Pin and attributes are tested separately, so a selected attribute gives its shapes even when its
// pin is not selected.
void FPPin::AddSelectedShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (IsSelected()) AddCircleShape(list, PCBPoint{m_x, m_y}, kMarkRadius, transform);
  AttributeIter(m_attributes.get()).AddSelectedShapes(list, transform);
}

int FPPin::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  AnswerKindKeys(PCB_KEYS_FOOTPRINT_PIN, m_attributes.get(), keys, count, list);
  return 0;
}

int FPPin::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBDesign* design = DesignOf(ctx);
  switch (attr->GetKey()) {
    case PCBKey::PINNUMBER:
      return Answer(attr, GetPinNumber() != nullptr ? GetPinNumber() : "", 0);
    case PCBKey::PIN_TYPE: {
      const std::int32_t type = design != nullptr ? PinType() : PCB_PIN_THRU;
      return Answer(attr, type == PCB_PIN_SMT_TOP ? "smtTop" : type == PCB_PIN_SMT_BOTTOM ? "smtBot" : "thru", 0);
    }
    case PCBKey::PIN_PADSTACK: {
      std::string name;
      // The bound definition's name comes first; the design's name table serves a pin whose
      // padstack id has no definition.
      if (m_padstackDef != nullptr) {
        name = m_padstackDef->GetName();
      } else if (design != nullptr) {
        name = design->GetPadstackTable().NameOfId(m_padstack);
      }
      return Answer(attr, name, 0);
    }
    case PCBKey::PIN_X:
    case PCBKey::PIN_Y: {
      char text[100] = "";
      UnitsIn(ctx)->FormatLength(attr->GetKey() == PCBKey::PIN_X ? m_x : m_y, text, sizeof text);
      return Answer(attr, text, PCB_MARK_LENGTH);
    }
    case PCBKey::PIN_ANGLE: {
      char text[64];
      std::snprintf(text, sizeof text, "%g", NormalizeAngle(m_angle));
      return Answer(attr, text, 0);
    }
    default:
      return 0;
  }
}

// Takes the texts that GetPropertyIn gives. 1 means the property was taken and 0 that the key is
// not a pin's or the design it needs is missing. The attribute is marked as coming from the
// property only after the value has been stored.
int FPPin::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBDesign* design = DesignOf(ctx);
  switch (attr->GetKey()) {
    case PCBKey::PINNUMBER:
      // The attribute itself is the pin number.
      return 1;
    case PCBKey::PIN_TYPE: {
      if (design == nullptr || design->GetLayerTable() == nullptr) return 0;
      const PCBLayerTable* table = design->GetLayerTable();
      PCBLayer* top = table->FirstOfKind(PCB_KIND_TOP);
      PCBLayer* bottom = table->FirstOfKind(PCB_KIND_BOTTOM);
      m_design = design;
      // The type is stored purely as layers: the same layer at both ends for surface mount, top to
      // bottom for any other text. PinType derives the type from them again.
      if (strcasecmp(attr->GetValue(), "smtTop") == 0) {
        SetLayers(top, top);
      } else if (strcasecmp(attr->GetValue(), "smtBot") == 0) {
        SetLayers(bottom, bottom);
      } else {
        SetLayers(top, bottom);
      }
      break;
    }
    case PCBKey::PIN_PADSTACK:
      if (design == nullptr) return 0;
      m_design = design;
      m_padstack = design->PadstackIdByName(attr->GetValue());
      m_padstackDef = nullptr;
      BindPadstack();
      break;
    case PCBKey::PIN_X:
      m_x = UnitsIn(ctx)->ParseLength(attr->GetValue());
      break;
    case PCBKey::PIN_Y:
      m_y = UnitsIn(ctx)->ParseLength(attr->GetValue());
      break;
    case PCBKey::PIN_ANGLE:
      // A text that is not a number reads as 0 degrees.
      m_angle = NormalizeAngle(std::atof(attr->GetValue()));
      break;
    default:
      return 0;
  }
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

int FPPin::AttributeChanged(PCBAttribute* attr) {
  if (attr == nullptr || m_attributes == nullptr) return -1;
  // The cached pointer must follow the list, since a changed attribute may be a different object
  // from the one it replaced.
  PCBAttribute* number = m_attributes->FindByKey(PCBKey::PINNUMBER);
  if (number != nullptr) m_pinNumberAttr = number;
  return 0;
}

int FPPin::Unshare() {
  // The list is rebuilt as the pin's own: the same entries, no longer the
  // source's, so that a later change of either stays with it.
  if (m_source != nullptr && m_attributes != nullptr && m_attributes.use_count() > 1) {
    auto own = std::make_shared<PCBAttributeList>();
    // A failed copy returns before anything is replaced, so the pin still shares its list and
    // keeps its source.
    if (m_attributes->CopyAllTo(own.get()) != 0) return -1;
    m_attributes = own;
    m_pinNumberAttr = own->FindByKey(PCBKey::PINNUMBER);
  }
  // The ties to the source are cut even when no copy was needed, as for a pin that is already the
  // sole holder of its list.
  m_source = nullptr;
  m_link = nullptr;
  return 0;
}

// Answers 0 when all was written and 1 for a missing file or a failed write. The line has the
// seven words ReadRecord expects, as in "@fpPin 0.1 0.25 90 PAD Top Top", with numbers to eight
// significant digits.
int FPPin::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  PCBDesign* design = DesignOf(ctx);
  std::string padstack;
  if (m_padstackDef != nullptr) {
    padstack = m_padstackDef->GetName();
  } else if (design != nullptr) {
    padstack = design->GetPadstackTable().NameOfId(m_padstack);
  }
  if (file->Printf("%s %.8g %.8g %.8g %s %s %s\n", "@fpPin", m_x, m_y, m_angle, padstack.c_str(),
                   LayerName(m_startLayer), LayerName(m_endLayer)) != 0)
    return 1;
  // The pin number and the other attributes follow as the pin's own
  // "@attribute" lines: the number (when the pin has one) is written
  // here, as the attribute list writes only the keys a board file keeps.
  if (m_pinNumberAttr != nullptr && *m_pinNumberAttr->GetValue() != '\0' &&
      file->Printf("@attribute %s=%s\n", m_pinNumberAttr->GetName(), m_pinNumberAttr->GetValue()) != 0)
    return 1;
  if (m_attributes != nullptr && m_attributes->WriteAll(ctx, file) != 0) return 1;
  return 0;
}

// Takes the pin's line and the attribute lines after it, and returns the first line that is not
// the pin's, or null at the end of the file or without a file. The outcome goes to *status, where
// 0 means the pin was read. The returned text may lie in the caller's line buffer, which each
// further read overwrites.
char* FPPin::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (line == nullptr || size <= 0) return nullptr;
  PCBDesign* design = DesignOf(ctx);
  if (design != nullptr) m_design = design;
  char word[kTokenSize];
  int position = 0;
  auto next = [&]() { return GetToken(word, kTokenSize, line, &position) > 0; };
  double values[3] = {0.0, 0.0, 0.0};
  std::string names[3];
  // Once a word is missing, complete stays false and both loops stop, so a line with six of its
  // seven words is treated as cut short.
  bool complete = next();  // the keyword
  for (int i = 0; complete && i < 3; ++i) {
    complete = next();
    if (complete) values[i] = std::atof(word);
  }
  for (int i = 0; complete && i < 3; ++i) {
    complete = next();
    if (complete) names[i] = word;
  }
  const PCBLayerTable* table = m_design != nullptr ? m_design->GetLayerTable() : nullptr;
  // The names come in the order padstack, start layer, end layer.
  PCBLayer* start = complete && table != nullptr ? table->FindByName(names[1].c_str(), 0) : nullptr;
  PCBLayer* end = complete && table != nullptr ? table->FindByName(names[2].c_str(), 0) : nullptr;
  if (!complete) {
    code = BOARD_MSG_FP_PIN_END_OF_LINE;
  } else if (start == nullptr || end == nullptr) {
    // Kept without a layer, the pin would be written with empty names and
    // be lost on the next paste: the line is refused, as a short one is.
    code = BOARD_MSG_FP_PIN_NO_LAYER;
  } else {
    // The fields are set only after the whole line has proved usable, so a refused line leaves the
    // pin's position, layers and attributes as they were.
    m_x = values[0];
    m_y = values[1];
    m_angle = NormalizeAngle(values[2]);
    if (m_design != nullptr) m_padstack = m_design->PadstackIdByName(names[0].c_str());
    m_startLayer = start;
    m_endLayer = end;
    // A new list is made rather than the old one emptied, because a clone may still share the old
    // one.
    m_attributes = std::make_shared<PCBAttributeList>();
    m_pinNumberAttr = nullptr;
    m_source = nullptr;
    // WriteRecord leaves out an empty number, so a pin may come without a number line; this empty
    // attribute then stands for it.
    PCBAttribute number(PCBKey::PINNUMBER);
    number.Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
    SetAttribute(&number);
    BindPadstack();
  }
  if (file == nullptr) return nullptr;
  char* following = file->ReadLine(line, size, nullptr);
  // After a refused pin its attribute lines are not consumed: the caller gets the very next line
  // and has to pass over them.
  if (code != 0) return following;
  // The "@attribute" lines that follow are the pin's: its number among
  // them.
  while (following != nullptr) {
    int at = 0;
    // Any other keyword ends the pin, and its line is returned unread for the caller to handle.
    if (GetToken(word, kTokenSize, following, &at) == 0 || strcasecmp(word, "@attribute") != 0) break;
    PCBAttribute attr;
    int attrStatus = 0;
    // Reading an attribute also fetches the line after it, which moves the loop on. If the
    // attribute fails, the pin keeps those already set and the attribute's code becomes the
    // status.
    following = attr.ReadLine(ctx, file, following, size, &attrStatus);
    if (attrStatus != 0) {
      code = attrStatus;
      return following;
    }
    SetAttribute(&attr);
  }
  return following;
}
