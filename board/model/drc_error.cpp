// The rule-check error item: its marker, its texts, its re-check, and the
// error list's operations.
#include "board/model/drc_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "board/geometry/kernel.h"
#include "board/model/attribute_keys.h"
#include "board/model/check_shape.h"
#include "board/model/pcb_item_context.h"
#include "board/model/drc_rules.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_units.h"
#include "board/model/pad_item.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pick_filter.h"
#include "board/model/segment.h"
#include "platform/kernel/strings.h"

namespace {

// The texts (drc_errors.kres).
enum : UINT {
  // Ids of string table texts. Those with "%s" places go through Fill, so the number and order of
  // the fields given there must match the text.
  kShortText = 26802,
  kClearanceText = 26803,
  kAreaText = 26804,  // keep-in and keep-out
  kTraceWidthText = 26805,
  kDrillText = 26806,
  kAnnularRingText = 26807,
  kSpokeText = 26808,
  kZeroDrillText = 26809,
  kTextOverPinText = 26810,
  kPinNoPadstackText = 26811,
  kNoPadstackText = 26812,
  kTextsTooCloseText = 26813,
  kRequirementText = 26814,
  kMinimumsViolatedText = 26815,
  kCheckMinimumsText = 26816,
  kTextNameText = 26817,
  kUnknownTextText = 26836,
  kTextPinRowText = 26839,
};

// The short names of types 1-17, in type order.
constexpr UINT kShortNames[PCB_DRC_TYPE_COUNT] = {26818, 26819, 26820, 26821, 26822, 26822, 26822, 26823, 26824,
                                                  26825, 26826, 26827, 26827, 26827, 26828, 26828, 26819};

// A width counts as below its minimum by more than this.
constexpr double kRuleTolerance = 1e-6;
// The room of one name.
constexpr int kNameRoom = 1024;

// The text of id with each "%s" replaced by the next field, in order.
std::string Fill(UINT id, std::initializer_list<std::string> fields) {
  const std::string format = StringTableText(id, kNameRoom);
  std::string out;
  auto field = fields.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Only "%s" is replaced; any other percent sign is copied as it stands. Inserted fields are
    // not searched again, so a name that happens to contain "%s" comes out unchanged.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      // A place without a field left becomes empty, and surplus fields are ignored: "%s near %s"
      // with the single field "A" gives "A near ".
      if (field != fields.end()) out += *field++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}


// Copies text into out (size bytes), cut to fit.
void Put(char* out, int size, const std::string& text) {
  if (out == nullptr || size <= 0) return;
  // One byte is kept for the terminator: "ABCDE" into a buffer of 4 becomes "ABC".
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The first object's width (inches): a segment's own width, which neither
// needs a board window nor goes through the display units' rounding; any
// other kind as its SEG_WIDTH property gives it.
double ObjectWidth(PCBItem* object) {
  if (object == nullptr) return 0.0;
  if (auto* segment = dynamic_cast<PCBSegment*>(object)) return segment->width;
  PCBAttribute attr(PCBKey::SEG_WIDTH);
  // An object without the property counts as 0 wide, so a trace width error naming it stays below
  // any real minimum and remains listed.
  if (object->GetAttribute(&attr) == 0) return 0.0;
  return GetBoardUnits()->ParseLength(attr.GetValue());
}

double Minimum(PCBDesign* design, int which) {
  // Without a design the minimums of a freshly constructed PCBDrcRules stand in.
  if (design != nullptr) return design->GetRuleCheck().rules.Get(which);
  return PCBDrcRules().Get(which);
}

// The padstack of a pad item (a pin or a via): the one it resolved, else
// the design's of its id; null for another kind or none.
const PCBPadstack* PadstackOf(PCBItem* object, PCBDesign* design) {
  // The cast decides the kind: anything that is not a pad item, null included, yields no padstack
  // here.
  auto* pad = dynamic_cast<PCBPadItem*>(object);
  if (pad == nullptr) return nullptr;
  if (pad->GetPadstackDef() != nullptr) return pad->GetPadstackDef();
  return design != nullptr ? design->GetPadstackDefinitions().FindById(pad->GetPadstack()) : nullptr;
}

// What a drill, annular ring or spoke error measures of its first object
// and the minimum it is held against; false when the object has no
// padstack or no pad on the error's layer to measure.
bool PadMeasure(std::int32_t type, PCBItem* object, PCBLayer* layer, PCBDesign* design, double* value,
                double* minimum) {
  const PCBPadstack* padstack = PadstackOf(object, design);
  if (padstack == nullptr) return false;
  // The drill belongs to the padstack as a whole, so this case needs no layer; the other two
  // measure the pad on the error's layer.
  if (type == PCB_DRC_DRILL_DIAMETER) {
    *value = padstack->drillDiameter;
    *minimum = Minimum(design, PCB_MIN_DRILL_DIAMETER);
    return true;
  }
  const PCBPadShape* pad = padstack->GetPads() != nullptr ? padstack->GetPads()->FindForLayer(layer) : nullptr;
  if (pad == nullptr) return false;
  // The ring is taken at the pad's narrower side: a 0.060 by 0.080 pad with a 0.032 drill leaves
  // 0.030 - 0.016 = 0.014. A drill wider than the pad gives a negative value, which is below any
  // minimum.
  if (type == PCB_DRC_ANNULAR_RING) {
    *value = std::min(pad->width, pad->height) / 2.0 - padstack->drillDiameter / 2.0;
    *minimum = Minimum(design, PCB_MIN_ANNULAR_RING);
  } else {
    *value = pad->spokeWidth;
    *minimum = Minimum(design, PCB_MIN_SPOKE_WIDTH);
  }
  return true;
}

// Tells GetRow which error types have a layer to show; for the others it does not touch the layer
// column.
bool NamesLayer(std::int32_t type) {
  return (type >= 1 && type <= 5) || type == 9 || type == 10 || (type >= 12 && type <= 14) || type == 17;
}

}  // namespace

// --- the marker

int PCBDrcError::Draw(PCBCanvas* canvas, const PCBPickFilter* clip) {
  // Returns 0 when the filter or the layer hides the marker, otherwise the sum of what the two
  // lines returned.
  if (!PassesFilter(clip)) return 0;
  if (canvas == nullptr) canvas = GetBoardCanvas();
  PCBLayerTable* layers = canvas->design != nullptr ? canvas->design->GetLayerTable() : nullptr;
  PCBLayer* drc = layers != nullptr ? layers->GetDrcLayer() : nullptr;
  if (drc == nullptr || drc->IsDeleted() || !drc->IsDisplayed()) return 0;
  // Counts the changes to the pen so that it is created anew only when its width or colour really
  // differs.
  int changes = 0;
  if (canvas->pen.width != kPenWidth) {
    canvas->pen.width = kPenWidth;
    ++changes;
  }
  PCBLayerPenState state;
  state.coloursOverridden = canvas->fixedColours;
  // The colour is packed with red in the lowest byte, then green, then blue, and unpacked the same
  // way below; both places must keep this order.
  state.colour = static_cast<std::uint32_t>(canvas->pen.red) | (static_cast<std::uint32_t>(canvas->pen.green) << 8) |
                 (static_cast<std::uint32_t>(canvas->pen.blue) << 16);
  std::uint32_t colour = 0;
  // A positive result means the layer supplied a colour to switch to; otherwise the pen keeps the
  // one it has.
  if (drc->GetDrawStyle(&state, &colour) > 0) {
    canvas->pen.red = static_cast<std::uint8_t>(colour & 0xFF);
    canvas->pen.green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    canvas->pen.blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
    ++changes;
  }
  if (changes > 0) canvas->CreatePen();
  const double h = halfSize;
  // The marker is a cross of two diagonals around the error's point; PickDistance measures to the
  // same two lines.
  return canvas->DrawLine(x - h, y - h, x + h, y + h) + canvas->DrawLine(x - h, y + h, x + h, y - h);
}

// The distance to the nearer diagonal, not to the centre. A point level with the centre and h to
// its right is about 0.71 h from the marker, and one on an arm's tip is at 0.
double PCBDrcError::PickDistance(const PCBPoint* point, PCBItemContext*) {
  if (point == nullptr) return kPCBNoDistance;
  const double h = halfSize;
  PCBSegShape rising;
  rising.x1 = x - h;
  rising.y1 = y - h;
  rising.x2 = x + h;
  rising.y2 = y + h;
  PCBSegShape falling;
  falling.x1 = x - h;
  falling.y1 = y + h;
  falling.x2 = x + h;
  falling.y2 = y - h;
  return std::min(PointSegDistance(point, &rising), PointSegDistance(point, &falling));
}

int PCBDrcError::CountInRect(const PCBRect* rect) {
  if (rect == nullptr) return 0;
  // The vertical edges are put in order first, because a rectangle may come with bottom above top.
  const double low = std::min(rect->bottom, rect->top), high = std::max(rect->bottom, rect->top);
  // Only the marker's centre is tested, borders included; an arm reaching into the rectangle is
  // not enough.
  return x >= rect->left && x <= rect->right && y >= low && y <= high ? 1 : 0;
}

int PCBDrcError::HandleSelect(PCBItemList* errorSelection) {
  // An error already in the selection is not added twice. The result is 1 either way.
  if (errorSelection != nullptr && !errorSelection->Contains(this)) errorSelection->AddTail(this);
  return 1;
}

int PCBDrcError::PassesFilter(const PCBPickFilter* filter) {
  if (filter == nullptr) return 1;
  // All errors share one bit of the filter word, so a filter shows or hides them together.
  return (filter->word & kFilterBit) ? 1 : 0;
}

// --- the texts

std::string PCBDrcError::ObjectName(const PCBDrcObject& which) const {
  // The text kinds name a label: the text's value, or the owner's refdes or type name. Any other
  // kind falls through to the owner's description.
  switch (which.textKind) {
    case PCB_DRC_TEXT_PLAIN:
      return Fill(kTextNameText, {which.text != nullptr ? std::string(which.text->GetValue())
                                                        : StringTableText(kUnknownTextText, kNameRoom)});
    case PCB_DRC_TEXT_REFDES:
      return AttributeValueOf(which.owner, nullptr, PCBKey::REFDES);
    case PCB_DRC_TEXT_TYPE_NAME:
      return AttributeValueOf(which.owner, nullptr, PCBKey::TYPE_NAME);
    default:
      break;
  }
  if (which.owner == nullptr) return "";
  char name[kNameRoom] = {};
  // The object goes along so that the name can tell which part of the owner is meant; the buffer
  // starts empty because the call appends.
  which.owner->AppendTypeName(name, sizeof name, which.object);
  return name;
}

namespace {

// The text that stands for the first object in the pin overlap texts.
std::string OverlapText(const PCBDrcError& error) {
  // Unlike ObjectName this gives the bare value of a free text, without the kTextNameText wording,
  // since the overlap texts supply their own. Any type other than the first two is taken as a type
  // name.
  switch (error.type) {
    case PCB_DRC_TEXT_OVER_PIN:
      return error.first.text != nullptr ? std::string(error.first.text->GetValue())
                                         : StringTableText(kUnknownTextText, kNameRoom);
    case PCB_DRC_REFDES_OVER_PIN:
      return AttributeValueOf(error.first.owner, nullptr, PCBKey::REFDES);
    default:
      return AttributeValueOf(error.first.owner, nullptr, PCBKey::TYPE_NAME);
  }
}

}  // namespace

// Appends to buffer instead of overwriting it, so it must already hold a terminated string, at
// least an empty one.
void PCBDrcError::Describe(PCBDesign* design, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  // An error without a layer leaves its place in the sentence empty.
  const std::string layerName = layer != nullptr ? layer->GetName() : "";
  std::string text;
  switch (type) {
    case PCB_DRC_SHORT:
      text = Fill(kShortText, {ObjectName(first), ObjectName(second), layerName});
      break;
    case PCB_DRC_CLEARANCE: {
      // The measures as the objects stand now; those found by the check
      // stand in when an object cannot be measured any more.
      double required = this->required, actual = this->actual;
      double firstClearance = this->firstClearance, secondClearance = this->secondClearance;
      // On failure the call leaves all four variables alone, which is what keeps the stored values
      // in place.
      ComputeClearance(design, &required, &actual, &firstClearance, &secondClearance);
      text = Fill(kClearanceText, {ObjectName(first), ObjectName(second), layerName, LengthText(nullptr, required),
                                   LengthText(nullptr, actual)});
      // The single requirements are worth naming only when they differ. With clearances 0.008 and
      // 0.012 and an actual 0.010, only the second object's 0.012 is added; the first object is
      // satisfied.
      if (std::fabs(firstClearance - secondClearance) > kRuleTolerance) {
        if (firstClearance > actual)
          text += Fill(kRequirementText, {ObjectName(first), LengthText(nullptr, firstClearance)});
        if (secondClearance > actual)
          text += Fill(kRequirementText, {ObjectName(second), LengthText(nullptr, secondClearance)});
      }
      // Two texts grade the result: one when the distance is below both minimums, the other when
      // it is below just one of them.
      const bool belowCopper = actual < Minimum(design, PCB_MIN_COPPER_CLEARANCE);
      const bool belowDrill = actual < Minimum(design, PCB_MIN_DRILL_CLEARANCE);
      if (belowCopper && belowDrill)
        text += StringTableText(kMinimumsViolatedText, kNameRoom);
      else if (belowCopper || belowDrill)
        text += StringTableText(kCheckMinimumsText, kNameRoom);
      break;
    }
    case PCB_DRC_KEEPIN:
    case PCB_DRC_KEEPOUT:
      text = Fill(kAreaText, {ObjectName(first), ObjectName(second), layerName});
      break;
    case PCB_DRC_TRACE_WIDTH:
      text = Fill(kTraceWidthText, {ObjectName(first), LengthText(nullptr, ObjectWidth(first.object)),
                                    LengthText(nullptr, Minimum(design, PCB_MIN_TRACE_WIDTH))});
      break;
    case PCB_DRC_DRILL_DIAMETER:
    case PCB_DRC_ANNULAR_RING:
    case PCB_DRC_SPOKE_WIDTH: {
      double value = 0.0;
      // The minimum is fetched before measuring, so that the text still shows it when PadMeasure
      // fails and the measured place stays empty.
      double minimum = Minimum(design, type == PCB_DRC_DRILL_DIAMETER ? PCB_MIN_DRILL_DIAMETER
                                       : type == PCB_DRC_ANNULAR_RING ? PCB_MIN_ANNULAR_RING
                                                                      : PCB_MIN_SPOKE_WIDTH);
      const std::string measured =
          PadMeasure(type, first.object, layer, design, &value, &minimum) ? LengthText(nullptr, value) : std::string();
      if (type == PCB_DRC_DRILL_DIAMETER)
        text = Fill(kDrillText, {ObjectName(first), measured, LengthText(nullptr, minimum)});
      else
        text = Fill(type == PCB_DRC_ANNULAR_RING ? kAnnularRingText : kSpokeText,
                    {ObjectName(first), layerName, measured, LengthText(nullptr, minimum)});
      break;
    }
    case PCB_DRC_ZERO_DRILL:
      text = Fill(kZeroDrillText, {ObjectName(first)});
      break;
    case PCB_DRC_TEXT_OVER_PIN:
    case PCB_DRC_REFDES_OVER_PIN:
    case PCB_DRC_TYPE_NAME_OVER_PIN:
      text = Fill(kTextOverPinText, {OverlapText(*this), ObjectName(second), layerName});
      break;
    case PCB_DRC_PIN_NO_PADSTACK:
      text = Fill(kPinNoPadstackText, {ObjectName(first)});
      break;
    case PCB_DRC_NO_PADSTACK:
      text = Fill(kNoPadstackText, {ObjectName(first)});
      break;
    case PCB_DRC_TEXTS_TOO_CLOSE:
      text = Fill(kTextsTooCloseText, {ObjectName(first), ObjectName(second), layerName});
      break;
    default:
      // Types 5 and 6 have no description.
      break;
  }
  // What the buffer already holds stays in front. With size 10 and 6 characters used, Put gets 4
  // bytes and adds at most 3 characters; a full buffer is left unchanged.
  const std::size_t used = std::strlen(buffer);
  if (used + 1 >= static_cast<std::size_t>(size)) return;
  Put(buffer + used, size - static_cast<int>(used), text);
}

// Fills the five columns of one error; each buffer must have room for size bytes. The board check
// builds its log lines from them.
void PCBDrcError::GetRow(char* errorName, char* layerName, char* xText, char* yText, char* objectsText, int size) {
  if (type >= 1 && type <= PCB_DRC_TYPE_COUNT)
    Put(errorName, size, StringTableText(kShortNames[type - 1], kNameRoom));
  else
    Put(errorName, size, "");
  // For a type without a layer the buffer keeps what it held, so the caller has to clear it first,
  // as LogErrors does.
  if (NamesLayer(type)) Put(layerName, size, layer != nullptr ? layer->GetName() : "");
  Put(xText, size, LengthText(nullptr, x));
  Put(yText, size, LengthText(nullptr, y));
  std::string objects;
  // Errors between two objects list both, separated by a comma; the pin overlaps have their own
  // wording, and the rest name the first object only.
  if ((type >= 1 && type <= 4) || type == PCB_DRC_TEXTS_TOO_CLOSE) {
    objects = ObjectName(first) + ", " + ObjectName(second);
  } else if (type >= PCB_DRC_TEXT_OVER_PIN && type <= PCB_DRC_TYPE_NAME_OVER_PIN) {
    objects = Fill(kTextPinRowText, {OverlapText(*this)}) + ObjectName(second);
  } else {
    objects = ObjectName(first);
  }
  Put(objectsText, size, objects);
}

namespace {

// The object's rule shape on layer: an item's own shape, or a pad's copper
// resolved on that layer; placed through the owner's placement (a
// component's pins and labels).
std::unique_ptr<PCBCheckShape> ShapeOnLayer(const PCBDrcObject& which, PCBLayer* layer, PCBDesign* design) {
  // A label has no shape to measure here, so a clearance error with a text on either side always
  // falls back on its stored values.
  if (which.object == nullptr || layer == nullptr || design == nullptr || which.text != nullptr) return nullptr;
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  // The placement must be in the context before the shape is filled, or a component's pin would be
  // measured at its unplaced position.
  TakeOwnerPlacement(which.owner, &ctx);
  auto shape = std::make_unique<PCBCheckShape>();
  shape->KeepOwnSegment();
  // Both ends are set to the error's layer, which limits the measurement to what lies on that one
  // layer.
  shape->startLayer = layer;
  shape->endLayer = layer;
  shape->owner = which.owner;
  if (!which.object->FillRuleShape(shape.get(), &ctx)) return nullptr;
  // A segment or circle filled by the object itself is final. A pad leaves both null, and its
  // copper has to be resolved from the padstack below.
  if (shape->segment != nullptr || shape->circle != nullptr) return shape;
  auto* pad = dynamic_cast<PCBPadItem*>(which.object);
  if (pad == nullptr) return nullptr;
  std::vector<std::unique_ptr<PCBCheckShape>> resolved;
  if (pad->ResolveRuleShapes(*shape, &ctx, design, &resolved) == 0) return nullptr;
  // If the pad resolves to several shapes, the first one stands for it.
  return std::move(resolved.front());
}

// The distance between two shapes' edges; false when the kernel measures
// none for the pair.
bool ShapeDistance(const PCBCheckShape& a, const PCBCheckShape& b, double* out) {
  // The two helpers copy a check shape's geometry into the kernel's own structures, coordinates
  // and width or radius included.
  auto seg = [](const PCBCheckShape& s) {
    return PCBSegShape{s.segment->x1, s.segment->y1, s.segment->x2, s.segment->y2, s.segment->width,
                       s.segment->endStyle};
  };
  auto circle = [](const PCBCheckShape& s) { return PCBCircleShape{s.circle->x, s.circle->y, s.circle->radius}; };
  if (a.segment != nullptr && b.segment != nullptr) {
    const PCBSegShape sa = seg(a), sb = seg(b);
    return SegSegClearance(&sa, &sb, out) != 0;
  }
  if (a.circle != nullptr && b.circle != nullptr) {
    const PCBCircleShape ca = circle(a), cb = circle(b);
    return CircleCircleClearance(&ca, &cb, out) != 0;
  }
  if (a.segment != nullptr && b.circle != nullptr) {
    const PCBSegShape sa = seg(a);
    const PCBCircleShape cb = circle(b);
    return SegCircleClearance(&sa, &cb, out) != 0;
  }
  // The kernel call takes the segment first, so this pair is swapped; the second call ends in the
  // branch above and does not recurse further.
  if (a.circle != nullptr && b.segment != nullptr) return ShapeDistance(b, a, out);
  return false;
}

}  // namespace

// Measures the two objects as they are now, on the error's layer. It returns 0 without writing any
// output if one has no shape or the pair has no distance; Describe and Recheck both rely on that.
int PCBDrcError::ComputeClearance(PCBDesign* design, double* requiredOut, double* actualOut, double* firstOut,
                                  double* secondOut) const {
  std::unique_ptr<PCBCheckShape> a = ShapeOnLayer(first, layer, design);
  std::unique_ptr<PCBCheckShape> b = ShapeOnLayer(second, layer, design);
  if (a == nullptr || b == nullptr) return 0;
  double distance = 0.0;
  if (!ShapeDistance(*a, *b, &distance)) return 0;
  // The larger clearance applies. If they differ by no more than the tolerance the first one is
  // used, so the result does not flicker with rounding.
  if (requiredOut != nullptr)
    *requiredOut = b->clearance - a->clearance > kRuleTolerance ? b->clearance : a->clearance;
  // Overlapping shapes can give a negative distance; it is reported as 0.
  if (actualOut != nullptr) *actualOut = std::max(distance, 0.0);
  if (firstOut != nullptr) *firstOut = a->clearance;
  if (secondOut != nullptr) *secondOut = b->clearance;
  return 1;
}

// Returns 1 if the error still stands and 0 if it is cured. Nothing in the error or the list is
// changed here.
int PCBDrcError::Recheck(PCBDesign* design) {
  if (type == PCB_DRC_CLEARANCE) {
    double needed = 0.0, measured = 0.0;
    // What cannot be measured any more stays listed for the user to see.
    if (!ComputeClearance(design, &needed, &measured, nullptr, nullptr)) return 1;
    // A gap short by no more than the tolerance counts as cured: needing 0.010 and measuring
    // 0.0099995 leaves 0.0000005, below 0.000001.
    return needed - measured > kRuleTolerance ? 1 : 0;
  }
  if (type == PCB_DRC_TRACE_WIDTH)
    return ObjectWidth(first.object) < Minimum(design, PCB_MIN_TRACE_WIDTH) - kRuleTolerance ? 1 : 0;
  if (type == PCB_DRC_DRILL_DIAMETER || type == PCB_DRC_ANNULAR_RING || type == PCB_DRC_SPOKE_WIDTH) {
    double value = 0.0;
    double minimum = 0.0;
    // What cannot be measured any more stays listed for the user to see.
    if (!PadMeasure(type, first.object, layer, design, &value, &minimum)) return 1;
    return value < minimum - kRuleTolerance ? 1 : 0;
  }
  // The remaining types have no measure to repeat, so they stay listed until a new check replaces
  // them.
  return 1;
}

void PCBDrcError::SelectObjects(PCBItemList* selection) {
  // Both owners are deselected before any object is selected. In a single pass, two objects of one
  // owner would clash: deselecting the owner for the second could undo the selection of the first.
  for (PCBDrcObject* which : {&first, &second})
    if (which->owner != nullptr) which->owner->SetSelected(0);
  for (PCBDrcObject* which : {&first, &second})
    if (which->object != nullptr) which->object->SetSelected(1);
  if (selection == nullptr) return;
  // The selection receives the owners, not the parts, and each only once, even if both objects
  // belong to the same one.
  for (PCBDrcObject* which : {&first, &second})
    if (which->owner != nullptr && !selection->Contains(which->owner)) selection->AddTail(which->owner);
}

// --- the error list

namespace {
void Unpick(PCBCanvas* canvas, PCBDrcError* error) {
  CPtrDListNode* node = nullptr;
  // An error that was never picked is the normal case and leaves the list as it is.
  if (canvas == nullptr || !canvas->pickedErrors.Find(error, node)) return;
  CPtrDListCursor at{node};
  canvas->pickedErrors.RemoveAt(at);
}
}  // namespace

// Call this before deleting an error: the picked lists hold plain pointers and would keep a dead
// one.
void UnpickError(PCBCanvas* canvas, PCBDrcError* error) {
  if (error == nullptr) return;
  Unpick(canvas, error);
  PCBCanvas* window = GetBoardCanvas();
  // The board window is searched as well, because the error may have been picked there; the test
  // avoids searching the same canvas twice.
  if (window != canvas) Unpick(window, error);
}

DRCErrorIter& DRCErrorIter::Attach(CPtrDList* list) {
  m_list = list;
  // Attaching already places the iterator on the first error, so Current may be used without
  // calling First.
  m_at = list != nullptr ? list->GetHead() : nullptr;
  return *this;
}

PCBDrcError* DRCErrorIter::First() {
  m_at = m_list != nullptr ? m_list->GetHead() : nullptr;
  return Current();
}

PCBDrcError* DRCErrorIter::Next() {
  // Once past the end the position stays null: further calls to Next, and to Prev as well, return
  // null until First or Last sets it again.
  if (m_at != nullptr) m_at = m_at->next;
  return Current();
}

PCBDrcError* DRCErrorIter::Prev() {
  if (m_at != nullptr) m_at = m_at->prev;
  return Current();
}

PCBDrcError* DRCErrorIter::Last() {
  m_at = m_list != nullptr ? m_list->GetTail() : nullptr;
  return Current();
}

PCBDrcError* DRCErrorIter::Current() const { return m_at != nullptr ? static_cast<PCBDrcError*>(m_at->data) : nullptr; }

void DRCErrorIter::Append(PCBDrcError* error) {
  if (m_list == nullptr || error == nullptr) return;
  // The iterator moves to the new error, so a walk in progress on the same iterator continues from
  // the end of the list.
  m_at = m_list->AddTail(error);
}

int DRCErrorIter::Count() const { return m_list != nullptr ? m_list->GetCount() : 0; }

void DRCErrorIter::DeleteAll() {
  if (m_list == nullptr) return;
  // Deleting the error does not touch its node, so node->next is still valid here; the nodes
  // themselves go with RemoveAll afterwards.
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBDrcError*>(node->data);
  m_list->RemoveAll();
  m_at = nullptr;
}

// Counts only the errors that drew something. Inactive ones are not left out here, unlike in
// PCBRuleCheck::DrawErrors.
int DRCErrorIter::DrawAll(PCBCanvas* canvas) {
  int drawn = 0;
  if (m_list == nullptr) return 0;
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next)
    if (static_cast<PCBDrcError*>(node->data)->Draw(canvas, nullptr) != 0) ++drawn;
  return drawn;
}

int DRCErrorIter::Contains(const PCBDrcError* error) const {
  if (m_list == nullptr) return 0;
  // Compares addresses only and never reads the error, so it can also be asked about a pointer
  // that may already be deleted.
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next)
    if (node->data == error) return 1;
  return 0;
}

void DRCErrorIter::ReplaceOwner(PCBItem* from, PCBItem* to) {
  if (m_list == nullptr) return;
  // Both sides are looked at separately, since an error may name the same owner twice.
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next) {
    auto* error = static_cast<PCBDrcError*>(node->data);
    if (error->first.owner == from) error->first.owner = to;
    if (error->second.owner == from) error->second.owner = to;
  }
}

int DRCErrorIter::RemoveNaming(PCBItem* object, PCBCanvas* view) {
  if (m_list == nullptr || object == nullptr) return 0;
  int removed = 0;
  CPtrDListCursor cursor{m_list->GetHead()};
  while (cursor.node != nullptr) {
    auto* error = static_cast<PCBDrcError*>(cursor.node->data);
    if (error->first.owner != object && error->second.owner != object && error->first.object != object) {
      // The cursor is moved by hand only when the error stays; after a removal the loop counts on
      // RemoveAt having set it to the next node.
      cursor.node = cursor.node->next;
      continue;
    }
    // Drawing and unpicking both need a living error, so they come before the deletion. A null
    // view skips the drawing only; the board window's picked list is searched all the same.
    if (view != nullptr) view->DrawItem(error);
    UnpickError(view, error);
    // If the iterator stands on the node about to go, its position is cleared, as it would
    // otherwise point into a removed node.
    if (m_at == cursor.node) m_at = nullptr;
    m_list->RemoveAt(cursor);
    delete error;
    ++removed;
  }
  return removed;
}
