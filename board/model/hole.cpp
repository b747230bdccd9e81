// The hole: its record in both forms, its autorouter keepouts, its pick and
// move answers, its clearance octagon and its rule-check shapes.
#include "board/model/hole.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "board/geometry/kernel.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drag_outlines.h"
#include "board/model/drc_rules.h"
#include "board/model/drill_tools.h"
#include "board/model/footprint.h"
#include "board/model/graphic_parts.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_item_list.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_units.h"
#include "board/model/pick_filter.h"
#include "board/model/placeholder_item.h"
#include "board/model/shape_records.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"

namespace {

// A record word: a layer name or a number.
constexpr int kWordSize = 128;
constexpr double kPi = 3.14159265358979323846;
// A diameter no larger than this drills nothing.
constexpr double kHoleDiameterTolerance = 0.000001;

}  // namespace

PCBHole::PCBHole(double x, double y, double angle, double diameter, double clearance, PCBLayer* start,
                 PCBLayer* end)
    : PCBPadItem(x, y, 0, start, end, angle), diameter(diameter), clearance(clearance) {}

// The check shapes point at circles held in m_circles, so they are deleted here, before the
// members are destroyed.
PCBHole::~PCBHole() { FreeCheckShapes(); }

// Turns the position by the context's sine and cosine, then mirrors x, then adds the origin; the
// order matters. For a hole at (0, 1), a quarter turn (sine 1, cosine 0) gives (-1, 0), the mirror
// (1, 0), and an origin of (5, 5) puts it at (6, 5). Without a context the stored position is the
// answer.
PCBPoint PCBHole::PositionIn(const PCBItemContext* ctx) const {
  if (ctx == nullptr) return PCBPoint{m_x, m_y};
  const double c = ctx->cosine;
  const double s = ctx->sine;
  return PCBPoint{(c * m_x - s * m_y) * (ctx->mirror ? -1.0 : 1.0) + ctx->originX, c * m_y + s * m_x + ctx->originY};
}

// Finds the layer by identity, not by name; the answer is its position in the table's list, or -1
// when the table or the layer is missing or the layer is not listed.
int PCBHole::OrderOf(const PCBLayerTable* table, const PCBLayer* layer) {
  if (table == nullptr || layer == nullptr) return -1;
  for (int i = 0; i < table->GetListCount(); ++i)
    if (table->GetListAt(i) == layer) return i;
  return -1;
}

// Start and end may be named in either order, and both end layers belong to the span. A layer or
// an end that the table does not list makes the answer 0.
int PCBHole::WithinSpan(const PCBLayerTable* table, const PCBLayer* layer) const {
  const int at = OrderOf(table, layer);
  const int first = OrderOf(table, m_startLayer);
  const int last = OrderOf(table, m_endLayer);
  return at >= 0 && first >= 0 && last >= 0 && std::min(first, last) <= at && at <= std::max(first, last);
}

// --- the record ------------------------------------------------------------------------------

char* PCBHole::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  // Callers may pass no status; the code then goes to a local, so the rest can test and set it
  // without asking.
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (line == nullptr || size <= 0) return nullptr;
  char word[kWordSize];
  int position = 0;
  // A word too long for its buffer is the record's fault like a missing one.
  auto token = [&]() -> bool {
    int got = GetToken(word, sizeof word, line, &position);
    return got > 0 && got < kWordSize;
  };
  // The first word picks the form: "*hole" in any case is a board record, another word a
  // footprint's. This decides how the layer names are looked up below and how WriteRecord writes
  // the hole back.
  if (token()) inFootprint = strcasecmp(word, "*hole") == 0 ? 0 : 1;
  std::string names[2];
  // The first missing name sets the code, and every later step is skipped once it is set, so one
  // fault gives one message.
  for (std::string& name : names) {
    if (code == 0 && token())
      name = word;
    else
      code = BOARD_MSG_END_OF_LINE;
  }
  double numbers[4] = {0, 0, 0, 0};
  // Position and diameter are required and the clearance is optional: "*hole A B 1.5 2 0.125"
  // gives a hole at (1.5, 2) with diameter 0.125 and clearance 0.
  for (int i = 0; i < 4 && code == 0; ++i) {
    if (token())
      numbers[i] = std::atof(word);
    else if (i < 3)
      code = BOARD_MSG_END_OF_LINE;
    else
      break;
  }
  if (code == 0) {
    // The numbers are stored before the layers are looked up; when a layer is not found the hole
    // has its new geometry but SetLayers is not called.
    m_x = numbers[0];
    m_y = numbers[1];
    diameter = numbers[2];
    clearance = numbers[3];
    PCBLayerTable* table = LayersOf(ctx);
    PCBLayer* found[2] = {nullptr, nullptr};
    for (int i = 0; i < 2 && table != nullptr; ++i) {
      if (!inFootprint) {
        found[i] = table->FindByName(names[i].c_str(), 1);
        continue;
      }
      // A footprint names a layer by its kind's bracketed name ("[Top]").
      const int index = table->IndexOfKeyword(names[i].c_str());
      found[i] = index >= 0 ? table->GetListAt(index) : nullptr;
    }
    // Both ends must be found. A context without a layer table ends here too, since nothing was
    // looked up.
    if (found[0] == nullptr || found[1] == nullptr)
      code = BOARD_MSG_HOLE_NO_LAYERS;
    else
      SetLayers(found[0], found[1]);
  }
  if (code != 0) {
    // A hole that cannot be read is named with its line, in the message
    // list and in the read's error list, before its reader drops it: the
    // board's reader the record, a footprint's the hole alone.
    BoardDiagReporter().ReportInContext(static_cast<UINT>(code), line);
    if (PCBDesign* design = DesignOf(ctx)) design->AddReadError(code, line);
  }
  // The next line is fetched after a fault as well, so the caller can go on with the following
  // record. It overwrites the buffer, which is why the message above has to use line first.
  if (file == nullptr) return nullptr;
  // The result of this read is kept apart from the status, which speaks for the hole's own record.
  int readCode = 0;
  return file->ReadLine(line, size, &readCode);
}

int PCBHole::WriteRecord(PCBItemContext*, CManagedFile* file) {
  if (file == nullptr || m_startLayer == nullptr || m_endLayer == nullptr) return -1;
  // Each form names its layers the way ReadRecord looks them up: a footprint by the kind's
  // keyword, the board by the layer's own name.
  auto name = [this](const PCBLayer* layer) { return inFootprint ? layer->KindKeyword() : layer->GetName(); };
  return file->Printf("%shole %s %s %g %g %g %g\n", inFootprint ? "" : "*", name(m_startLayer), name(m_endLayer), m_x,
                      m_y, diameter, clearance);
}

// Writes one circular keepout for each routing layer of the span. A hole without such a layer,
// like a missing table or file, writes nothing and answers 0.
int PCBHole::WriteDsnShape(PCBItemContext* ctx, CManagedFile* file) {
  PCBLayerTable* table = LayersOf(ctx);
  if (table == nullptr || file == nullptr) return 0;
  const char* prefix = inFootprint ? "      " : "    ";
  // The span from its upper layer down, whichever way the record names it.
  const bool upward = OrderOf(table, m_startLayer) > OrderOf(table, m_endLayer);
  PCBLayer* first = upward ? m_endLayer : m_startLayer;
  // An end on a layer that is not a signal layer is drawn inwards: the upper end moves down to the
  // next routable layer, the lower end up to the previous one.
  if (first != nullptr && !first->IsSignal()) first = table->NextRoutable(first, 1, 1);
  PCBLayer* last = upward ? m_startLayer : m_endLayer;
  if (last != nullptr && !last->IsSignal()) last = table->PrevRoutable(last, 1, 1);
  // A span with no routing layer inside it (the next one after its upper
  // layer lies beyond its lower one) keeps nothing out.
  if (first == nullptr || last == nullptr || OrderOf(table, first) > OrderOf(table, last)) return 0;
  // The circle is given by its diameter, so the clearance counts on both sides: diameter 0.125,
  // clearance 0.01 and a drill rule of 0.02 make 0.125 + 2 * 0.02 = 0.165.
  const double size = diameter + 2.0 * std::max(clearance, RuleMinimum(DesignOf(ctx), PCB_MIN_DRILL_CLEARANCE));
  int rc = 0;
  for (PCBLayer* layer = first; layer != nullptr; layer = table->NextRoutable(layer, 1, 1)) {
    rc = file->Printf("%s(keepout (circle %s %.6f  %.6f %.6f))\n", prefix, layer->GetName(), size, m_x, m_y);
    // A failed write ends the walk and its code is returned; otherwise the walk stops after the
    // lower end, before NextRoutable can leave the span.
    if (rc != 0 || layer == last) break;
  }
  return rc;
}

// --- geometry --------------------------------------------------------------------------------

double PCBHole::PickDistance(const PCBPoint* point, PCBItemContext* ctx) {
  // The caller's context is required but the distance is taken in the hole's own one, whose
  // earlier pick result is reset first.
  if (point == nullptr || ctx == nullptr) return kPCBNoDistance;
  m_context.ResetPick();
  m_context.hitItem = this;
  return PickDistanceIn(&m_context, point);
}

double PCBHole::PickDistanceIn(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr) return kPCBNoDistance;
  const PCBPoint at = PositionIn(ctx);
  // The distance runs to the rim, not the centre: with diameter 0.2, a point 0.5 from the centre
  // is 0.4 away. Inside the circle the distance is 0.
  const double d = std::max(0.0, std::hypot(point->x - at.x, point->y - at.y) - diameter / 2.0);
  if (ctx != nullptr) ctx->OfferHit(this, d);
  return d;
}

int PCBHole::PickInRect(const PCBPickFilter*, const PCBRect* rect) {
  // The old mark goes first, so a hole that the new rectangle misses does not stay picked. Whether
  // it is pickable was settled by the last PassesFilterIn.
  ClearPicked();
  if (!IsPickable()) return 0;
  return PickInRectIn(&m_context, rect);
}

int PCBHole::PickInRectIn(PCBItemContext* ctx, const PCBRect* rect) {
  if (rect == nullptr) return 0;
  const PCBPoint at = PositionIn(ctx);
  const double r = diameter / 2.0;
  // Bottom and top may come in either order; left and right are taken as they are.
  const double lo = std::min(rect->bottom, rect->top);
  const double hi = std::max(rect->bottom, rect->top);
  // The whole circle has to lie in the rectangle, touching its edges allowed. A hole of diameter
  // 0.2 at x = 1 needs left <= 0.9 and right >= 1.1.
  const bool inside = at.x + r <= rect->right && at.x - r >= rect->left && at.y + r <= hi && at.y - r >= lo;
  if (!inside) return 0;
  *GetFlagWord() |= PCB_PICKED;
  return 1;
}

// The centre is the one snap point of a hole, whatever point came in.
void PCBHole::NearestPoint(int, PCBPoint* point) {
  if (point == nullptr) return;
  *point = PositionIn(&m_context);
}

namespace {

// Filter bits only holes read: holes are admitted, and layers that are not
// displayed count as shown.
constexpr std::uint32_t kPickHoles = 0x80;
constexpr std::uint32_t kPickHiddenLayers = 0x8000;

}  // namespace

int PCBHole::PassesFilter(const PCBPickFilter* filter) { return PassesFilterIn(&m_context, filter); }

// Besides answering, this stores the answer in PCB_PICKABLE, which PickInRect relies on; a filter
// test therefore has to come before a rectangle pick. A missing filter counts as a word of 0.
int PCBHole::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  const std::uint32_t word = filter != nullptr ? filter->word : 0;
  const PCBLayer* current = filter != nullptr ? filter->currentLayer : nullptr;
  // A filter without a current layer falls back on the one of the context's canvas.
  if (current == nullptr && ctx != nullptr && ctx->canvas != nullptr) current = ctx->canvas->currentLayer;
  const int a = TableIndexOf(current);
  const int b = TableIndexOf(m_startLayer);
  const int c = TableIndexOf(m_endLayer);
  bool pickable = false;
  if (word & PCB_PICK_CURRENT_LAYER) {
    // In this mode the current layer has to be one of the two end layers; a layer merely passed
    // through does not count. A current layer without an index fails.
    pickable = a >= 0 && (a == b || a == c);
  } else {
    const PCBLayerTable* table = LayersOf(ctx != nullptr ? ctx : &m_context);
    // The span shows when it overlaps the range of displayed layers: indexes 0 to 3 against
    // displayed 2 to 5 pass, as 0 <= 5 and 3 >= 2.
    const bool shows = table != nullptr && table->FirstDisplayed() >= 0 && b <= table->LastDisplayed() &&
                       c >= table->FirstDisplayed();
    const bool byKind = (word & PCB_PICK_ACTIVE) != 0;
    // The hidden-layer bit counts only together with PCB_PICK_ACTIVE. Without that bit the kind
    // tests are skipped and the displayed range alone decides.
    const bool seen = (byKind && (word & kPickHiddenLayers)) || shows;
    const bool admitted = !byKind || ((word & (PCB_PICK_ALL_KINDS | kPickHoles)) &&
                                      (!(word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) || (b <= a && a <= c)));
    pickable = seen && admitted;
  }
  if (pickable)
    m_state |= PCB_PICKABLE;
  else
    m_state &= ~static_cast<std::uint32_t>(PCB_PICKABLE);
  return pickable ? 1 : 0;
}

void PCBHole::GrowExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  // Either the context or its canvas can limit the extent to the selection; holes that are not
  // selected then leave it as it was.
  const bool selectedOnly = ctx->highlightOnly || (ctx->canvas != nullptr && ctx->canvas->highlightOnly);
  if (selectedOnly && !IsSelected()) return;
  const PCBPoint at = PositionIn(ctx);
  const double r = diameter / 2.0;
  PCBRect box;
  box.left = at.x - r;
  box.right = at.x + r;
  box.bottom = at.y - r;
  box.top = at.y + r;
  ctx->GrowExtentBy(box);
}

int PCBHole::Duplicate(int, const PCBPlacement* transform, PCBItem** out) {
  if (out == nullptr) return -1;
  *out = Clone();
  // A selected hole goes where the selection goes (a move, a turn, a new
  // footprint origin).
  if (*out != nullptr && transform != nullptr && IsSelected()) (*out)->Transform(transform);
  return 0;
}

// A hole has no attribute list to separate, so a plain clone is enough. When memory runs out, out
// keeps its former value.
int PCBHole::DuplicateDetached(PCBItem** out) {
  if (out == nullptr) return -1;
  try {
    *out = Clone();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

void PCBHole::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr) return;
  PCBPoint origin;
  // Without a placement there is no drag origin, and the outline is given a null one.
  if (transform != nullptr) origin = PCBPoint{transform->orgx, transform->orgy};
  PCBArcShape circle;
  const PCBPoint at = PositionIn(&m_context);
  circle.cx = at.x;
  circle.cy = at.y;
  circle.r = diameter / 2.0;
  // The circle is described as an arc over the full turn, 0 to 360 degrees, about the position in
  // the hole's own context.
  circle.startAngle = 0.0;
  circle.endAngle = 360.0;
  list->outlines.push_back(std::make_unique<PCBDragArc>(circle, transform != nullptr ? &origin : nullptr, 1));
}

void PCBHole::AddSelectedShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) {
  if (IsSelected()) AddShapes(unused, list, transform);
}

// Only the centre is moved: diameter, clearance and the stored angle stay as they are, even when
// the placement turns.
void PCBHole::Transform(const PCBPlacement* transform) {
  if (transform == nullptr) return;
  PCBPoint at{m_x, m_y};
  at.Transform(transform);
  m_x = at.x;
  m_y = at.y;
}

void PCBHole::Translate(double dx, double dy) {
  // A move by (dx, dy), as every kind moves: a placement lands its origin
  // at minus its translation.
  PCBPlacement shift;
  shift.dx = -dx;
  shift.dy = -dy;
  Transform(&shift);
}

PCBItem* PCBHole::Clone() {
  auto* copy = new PCBHole(m_x, m_y, m_angle, diameter, clearance, m_startLayer, m_endLayer);
  // The copy keeps the other state bits, the selection among them, but starts unflagged. The link
  // to a source and the cached check shapes are not handed over, so a copy builds its own shapes
  // when asked.
  copy->m_state = m_state & ~static_cast<std::uint32_t>(PCB_FLAGGED);
  copy->inFootprint = inFootprint;
  copy->m_context = m_context;
  copy->m_owner = m_owner;
  return copy;
}

// --- drawing ----------------------------------------------------------------------------------

int PCBHole::Draw(PCBCanvas* canvas, const PCBPickFilter* filter) {
  // Works on a copy of the context with the placement set to identity, so the stored position is
  // drawn as it stands and the hole's own placement is left untouched.
  PCBItemContext ctx = m_context;
  ctx.originX = ctx.originY = ctx.sine = 0.0;
  ctx.cosine = 1.0;
  ctx.mirror = 0;
  ctx.canvas = canvas != nullptr ? canvas : GetBoardCanvas();
  if (ctx.design == nullptr) ctx.design = ctx.canvas->design;
  // The canvas is remembered in the hole's own context, where SelectPen and PassesFilterIn look
  // for it later.
  m_context.canvas = ctx.canvas;
  const int drawn = DrawLit(&ctx, filter);
  // PCB_LIT records whether this call drew something; IsLit answers from it.
  if (drawn != 0)
    m_state |= PCB_LIT;
  else
    m_state &= ~static_cast<std::uint32_t>(PCB_LIT);
  return drawn;
}

int PCBHole::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  // Without a filter no pick or layer test is made here. With one, the test also refreshes
  // PCB_PICKABLE.
  if (filter != nullptr && !PassesFilterIn(ctx, filter)) return 0;
  // Written as a negated comparison so that a diameter that is not a number is turned away
  // together with zero and negative ones.
  if (!(diameter > 0.0)) return 0;
  PCBCanvas* canvas = CanvasOf(ctx);
  const PCBLayerTable* table = LayersOf(ctx != nullptr ? ctx : &m_context);
  const PCBPoint at = PositionIn(ctx);
  int drawings = 0;
  // The drill shows on the screen only; the outputs take it from the pads'
  // drill hole below.
  if (!canvas->outputDevice && canvas->currentLayer != nullptr) {
    const int a = canvas->currentLayer->GetIndex();
    const int b = TableIndexOf(m_startLayer);
    const int c = TableIndexOf(m_endLayer);
    // The circle is drawn while the current layer lies anywhere in the span, ends included and in
    // either order.
    if (b >= 0 && c >= 0 && std::min(b, c) <= a && a <= std::max(b, c)) {
      PCBCanvas* own = m_context.canvas;
      // SelectPen takes its canvas from m_context, so the drawing canvas is put there for the call
      // and the former one is restored after it. A new pen is made only when something about it
      // changed.
      m_context.canvas = canvas;
      if (SelectPen(&canvas->pen, &canvas->brush) != 0) canvas->CreatePen();
      m_context.canvas = own;
      if (canvas->DrawCircle(at.x, at.y, diameter / 2.0) != 0) ++drawings;
    }
  }
  // The drill drawing counts what it shows.
  PCBLayer* drillSymbols = table != nullptr ? table->GetDrill() : nullptr;
  PCBDesign* design = DesignOf(ctx != nullptr ? ctx : &m_context);
  if (design != nullptr && drillSymbols != nullptr && drillSymbols->TestFlag(PCB_LFLAG_DISPLAYED))
    design->RegisterDrillHit(ctx, at.x, at.y, diameter, 0);
  // A copy again, so that setting the canvas does not alter the caller's context.
  PCBItemContext view = ctx != nullptr ? *ctx : m_context;
  view.canvas = canvas;
  // The pad is drawn through a temporary padstack that lives for this call. Its pad is smaller
  // than the drill: a diameter of 0.125 gives 0.8 * 0.125 = 0.1 for width and height.
  PCBPadstack padstack("HOLE");
  padstack.drillDiameter = diameter;
  padstack.padTemplate.width = 0.8 * diameter;
  padstack.padTemplate.height = 0.8 * diameter;
  if (table != nullptr && padstack.ResolveLayers(&view) == 1 &&
      padstack.DrawPad(&view, this, at, m_angle, view.mirror) != 0)
    ++drawings;
  return drawings;
}

void PCBHole::CollectDrills(PCBDrillToolTable* drills) {
  // Diameters up to the tolerance are not counted as drills. A missing end layer is reported to
  // the table as order 0.
  if (drills == nullptr || !(diameter > kHoleDiameterTolerance)) return;
  drills->CountHole(diameter, 0, m_startLayer != nullptr ? m_startLayer->GetOrder() : 0,
                    m_endLayer != nullptr ? m_endLayer->GetOrder() : 0);
}

// The new placeholder belongs to the caller. A failed allocation leaves null in out and answers -1
// instead of throwing.
int PCBHole::MakeGroup(PCBItem** out, int) {
  if (out == nullptr) return -1;
  *out = new (std::nothrow) PCBPlaceholderItem();
  return *out != nullptr ? 0 : -1;
}

void PCBHole::AddToLists(PCBItemList* lists) {
  if (lists != nullptr) lists->AddTail(this);
}

// Built from the geometry and the layers alone: unlike Clone, it takes over no state bits,
// context, owner or footprint form.
PCBItem* PCBHole::MakeEditorItem(PCBItemContext*) {
  return new PCBHole(m_x, m_y, m_angle, diameter, clearance, m_startLayer, m_endLayer);
}

void PCBHole::AddToFootprint(PCBItem* footprint, PCBItemContext*) {
  auto* target = dynamic_cast<PCBFootprint*>(footprint);
  if (target == nullptr) return;
  auto copy = std::make_unique<PCBHole>(m_x, m_y, m_angle, diameter, clearance, m_startLayer, m_endLayer);
  // The copy has to write itself in the footprint's form, with keyword layer names. It takes the
  // stored position, not one placed by a context, and belongs to the footprint's graphics from
  // here on.
  copy->inFootprint = 1;
  target->Graphics().push_back(std::move(copy));
}

int PCBHole::IsMarked() { return (m_state & PCB_FIXED) ? 1 : 0; }

// The answer is the number of pen settings that changed, which DrawLit uses to decide on a new
// pen. The width becomes 0, and the colour comes from the canvas's current layer rather than from
// the hole's end layers.
int PCBHole::SelectPen(PCBPen* pen, PCBBrush*) {
  if (pen == nullptr) return 0;
  int changes = 0;
  if (pen->width != 0.0) {
    pen->width = 0.0;
    ++changes;
  }
  PCBCanvas* canvas = m_context.canvas != nullptr ? m_context.canvas : GetBoardCanvas();
  return changes + LayerColourChanges(canvas->currentLayer, pen, canvas->fixedColours);
}

int PCBHole::IsLit() { return (m_state & PCB_LIT) ? 1 : 0; }

// With no attribute list to copy, dropping the source is all that is needed.
int PCBHole::Unshare() {
  m_source = nullptr;
  return 0;
}

// The picked bit is left set; ClearPicked takes it away separately.
int PCBHole::SelectPicked(PCBItemContext*) {
  if (m_state & PCB_PICKED) m_state |= PCB_SELECTED;
  return 0;
}

// The selection is dropped in every case; the context is not consulted.
int PCBHole::DeselectIfCurrent(PCBItemContext*) {
  m_state &= ~static_cast<std::uint32_t>(PCB_SELECTED);
  return 0;
}

int PCBHole::GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out) {
  if (out == nullptr) return 0;
  // The context serves just to find the design's rules; the position comes from the hole's own
  // context.
  PCBDesign* design = DesignOf(ctx);
  const PCBPoint at = PositionIn(&m_context);
  const double r = diameter / 2.0;
  out->left = at.x - r;
  out->right = at.x + r;
  out->top = at.y + r;
  out->bottom = at.y - r;
  // The box is that of the bare circle. The clearance is handed over beside it and not added to
  // the edges.
  out->clearance = LargestClearance(design);
  out->startLayer = m_startLayer;
  out->endLayer = m_endLayer;
  out->kind = 0;
  return 1;
}

// The box only ever grows, so one box can be passed from item to item. Its span widens likewise: a
// box over indexes 2 to 3 and a hole over 0 to 2 give 0 to 3.
void PCBHole::AddCheckExtents(const PCBDrcRules* rules, PCBClearanceBox* box) const {
  if (box == nullptr) return;
  const PCBPoint at = PositionIn(&m_context);
  const double r = diameter / 2.0;
  box->left = std::min(box->left, at.x - r);
  box->right = std::max(box->right, at.x + r);
  box->bottom = std::min(box->bottom, at.y - r);
  box->top = std::max(box->top, at.y + r);
  // The copper rule is the one that counts here, not the drill rule that LargestClearance also
  // takes in.
  const double c = std::max(clearance, rules != nullptr ? rules->Get(PCB_MIN_COPPER_CLEARANCE) : 0.0);
  if (c > box->clearance) box->clearance = c;
  if (m_startLayer != nullptr &&
      (box->startLayer == nullptr || m_startLayer->GetIndex() < box->startLayer->GetIndex()))
    box->startLayer = m_startLayer;
  if (m_endLayer != nullptr && (box->endLayer == nullptr || m_endLayer->GetIndex() > box->endLayer->GetIndex()))
    box->endLayer = m_endLayer;
}

int PCBHole::ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext*) {
  if (out == nullptr) return -1;
  *out = this;
  if (list == nullptr) return 0;
  // The attributes are tried on a clone and the hole itself stays unchanged. When at least one is
  // taken, out receives the clone and the caller owns it; otherwise the clone is deleted and out
  // stays the hole itself.
  std::unique_ptr<PCBItem> copy(Clone());
  PCBItemContext* own = static_cast<PCBHole*>(copy.get())->GetContext();
  int taken = 0;
  for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next())
    taken += copy->SetAttributeIn(own, attr) != 0 ? 1 : 0;
  if (taken != 0) *out = copy.release();
  return 0;
}

int PCBHole::AddOutlinePolygonIn(PCBItemContext* ctx, const PCBLayer* layer, std::vector<PCBPoint>* polygon,
                                 double extra) {
  if (polygon == nullptr || !WithinSpan(LayersOf(ctx), layer)) return 0;
  const PCBPoint at = PositionIn(ctx);
  // The larger of the hole's clearance and the copper rule applies: diameter 0.2, clearance 0.01,
  // rule 0.02 and extra 0 give 0.1 + 0.02 = 0.12 before the octagon factor.
  const double r =
      (diameter / 2.0 + std::max(clearance, RuleMinimum(DesignOf(ctx), PCB_MIN_COPPER_CLEARANCE)) + extra) * kPCBOctagonOverCircle;
  // The polygon may already hold points, so the first corner is kept as an index, which stays
  // valid when the vector grows.
  const std::size_t firstCorner = polygon->size();
  for (int i = 0; i < 8; ++i) {
    // Starting at 22.5 degrees puts corners on both sides of each axis, so four of the sides run
    // parallel to the axes.
    const double a = (22.5 + 45.0 * i) * kPi / 180.0;
    polygon->push_back(PCBPoint{at.x + r * std::cos(a), at.y + r * std::sin(a)});
  }
  // The first corner is repeated to close the outline, which makes nine points for eight corners.
  polygon->push_back((*polygon)[firstCorner]);
  return 1;
}

int PCBHole::AddObstacles(PCBItemContext* ctx, PCBLayer* layer, double extra, PCBShapeList* out) {
  if (out == nullptr) return 0;
  std::vector<PCBPoint> octagon;
  // The outline starts in an empty vector and has nine points; the closing one is left out below.
  // The answer is the number of corners added, 0 when the layer is outside the span.
  if (AddOutlinePolygonIn(ctx, layer, &octagon, extra) == 0 || octagon.size() < 8) return 0;
  // The pour takes open groups of eight corners.
  out->vertices.insert(out->vertices.end(), octagon.begin(), octagon.begin() + 8);
  return 8;
}

// --- rule check ------------------------------------------------------------------------------

void PCBHole::FillCircleShape(PCBCheckShape* shape, const PCBPoint& at, double shapeClearance) {
  const double r = diameter / 2.0;
  shape->SetCircle(at.x, at.y, r);
  shape->xMin = at.x - r;
  shape->xMax = at.x + r;
  shape->yMin = at.y - r;
  shape->yMax = at.y + r;
  shape->kind = PCB_CHECK_PLAIN_SECOND;
  shape->active = 1;
  shape->subKind = 0;
  shape->owner = this;
  shape->clearance = shapeClearance;
}

// The strictest of three values: a clearance of 0.01 with a copper rule of 0.008 and a drill rule
// of 0.015 gives 0.015.
double PCBHole::LargestClearance(PCBDesign* design) const {
  return std::max({clearance, RuleMinimum(design, PCB_MIN_COPPER_CLEARANCE),
                   RuleMinimum(design, PCB_MIN_DRILL_CLEARANCE)});
}

PCBCheckShape* PCBHole::NewCircleShape(const PCBPoint& at, double shapeClearance) {
  auto* shape = new PCBCheckShape();
  // The hole keeps the circle while the shape goes to the caller, so the hole has to outlive the
  // shapes made here. Holding each circle by pointer keeps its address when the vector grows.
  m_circles.push_back(std::make_unique<PCBCheckCircle>());
  shape->circle = m_circles.back().get();
  shape->startLayer = m_startLayer;
  shape->endLayer = m_endLayer;
  FillCircleShape(shape, at, shapeClearance);
  return shape;
}

CPtrDList* PCBHole::GetCheckShapes(PCBItemContext* ctx) {
  // The shapes are built once and kept: later calls return the same list whatever context they
  // pass, until FreeCheckShapes drops it. The list remains the hole's.
  if (m_checkShapes != nullptr) return m_checkShapes.get();
  PCBDesign* design = DesignOf(ctx);
  m_checkShapes = std::make_unique<CPtrDList>();
  PCBCheckShape* shape = NewCircleShape(PositionIn(&m_context), LargestClearance(design));
  shape->canvas = ctx != nullptr ? ctx->canvas : nullptr;
  shape->item = this;
  m_checkShapes->AddTail(shape);
  return m_checkShapes.get();
}

// Unlike GetCheckShapes, nothing is cached: the new shape goes to the caller's list, is placed by
// the owner's context and takes the copper clearance without the drill rule.
void PCBHole::AddCheckShapeIn(CPtrDList* list, PCBDesign* design, PCBItemContext* owner) {
  if (list == nullptr) return;
  const double c = std::max(clearance, RuleMinimum(design, PCB_MIN_COPPER_CLEARANCE));
  PCBCheckShape* shape = NewCircleShape(PositionIn(owner), c);
  shape->canvas = owner != nullptr ? owner->canvas : nullptr;
  shape->item = this;
  list->AddTail(shape);
}

int PCBHole::FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) {
  if (shape == nullptr || shape->canvas == nullptr || shape->kind == PCB_CHECK_KEEPIN ||
      shape->kind == PCB_CHECK_KEEPOUT || m_startLayer == nullptr || m_endLayer == nullptr)
    return 0;
  // The shape keeps to the layers both it and the hole span: a wider span
  // would find the hole where it is not drilled.
  const int low = std::min(m_startLayer->GetIndex(), m_endLayer->GetIndex());
  const int high = std::max(m_startLayer->GetIndex(), m_endLayer->GetIndex());
  PCBLayer* lowLayer = m_startLayer->GetIndex() == low ? m_startLayer : m_endLayer;
  PCBLayer* highLayer = m_startLayer->GetIndex() == low ? m_endLayer : m_startLayer;
  // A shape without an end layer takes the hole's, so the comparisons below have both.
  if (shape->startLayer == nullptr) shape->startLayer = lowLayer;
  if (shape->endLayer == nullptr) shape->endLayer = highLayer;
  // For a hole over indexes 0 to 3 and a shape over 2 to 5, from is 2 and to is 3: the shape's
  // start stays and its end becomes the hole's layer 3. A hole over 0 to 1 gives from 2 and to 1,
  // no common layer, and the answer 0.
  const int from = std::max(low, std::min(shape->startLayer->GetIndex(), shape->endLayer->GetIndex()));
  const int to = std::min(high, std::max(shape->startLayer->GetIndex(), shape->endLayer->GetIndex()));
  if (to < from) return 0;
  if (shape->startLayer->GetIndex() < from) shape->startLayer = lowLayer;
  if (shape->endLayer->GetIndex() > to) shape->endLayer = highLayer;
  PCBDesign* design = DesignOf(ctx) != nullptr ? DesignOf(ctx) : shape->canvas->design;
  // FillCircleShape writes into the shape's circle, so a shape that came without one gets its own
  // first.
  if (shape->circle == nullptr) shape->KeepOwnCircle();
  FillCircleShape(shape, PositionIn(ctx), LargestClearance(design));
  // A context that turns, mirrors or shifts means that the hole is seen through something placed.
  // An item already entered in the shape is then kept; in an unplaced context the hole enters
  // itself.
  const bool placed = ctx != nullptr && (ctx->originX != 0.0 || ctx->originY != 0.0 || ctx->sine != 0.0 ||
                                         ctx->cosine != 1.0 || ctx->mirror != 0);
  if (shape->item == nullptr || !placed) shape->item = this;
  return 1;
}

void PCBHole::FreeCheckShapes() {
  if (m_checkShapes == nullptr) return;
  // The list holds plain pointers, so the shapes are deleted before the list goes. The next
  // GetCheckShapes builds them anew from the geometry of that time.
  CheckShapeIter(m_checkShapes.get()).DeleteAll();
  m_checkShapes.reset();
}

// Tests the centre alone by counting the polygon's edges to its right: an odd number means inside.
// The diameter plays no part, and a layer outside the span answers 0.
int PCBHole::InsidePolygon(int flag, const PCBLayer* layer, const std::vector<PCBPoint>* polygon) {
  if (!flag || layer == nullptr || polygon == nullptr || polygon->size() < 3) return 0;
  if (!WithinSpan(LayersOf(&m_context), layer)) return 0;
  const PCBPoint at = PositionIn(&m_context);
  bool inside = false;
  const std::size_t n = polygon->size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const PCBPoint& a = (*polygon)[i];
    const PCBPoint& b = (*polygon)[j];
    // The first condition skips edges that do not cross the centre's height, horizontal ones
    // included, so the division cannot be by zero. In a square from (0, 0) to (2, 2), the centre
    // (1, 1) has the edge x = 2 to its right but not x = 0: one crossing, inside.
    if ((a.y > at.y) != (b.y > at.y) && at.x < (b.x - a.x) * (at.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? 1 : 0;
}

// --- properties ----------------------------------------------------------------------------

namespace {

const int kHoleKeys[] = {PCBKey::HOLE_DIAMETER, PCBKey::HOLE_CLEARANCE,   PCBKey::HOLE_X,
                         PCBKey::HOLE_Y,        PCBKey::HOLE_START_LAYER, PCBKey::HOLE_END_LAYER};

}  // namespace

int PCBHole::GetProperty(PCBAttribute* attr) { return GetPropertyIn(nullptr, attr); }

int PCBHole::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBUnits* units = ctx != nullptr ? ctx->units : nullptr;
  // The marks are cleared even for a key that the hole does not answer.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  // The coordinates are the board's, through the hole's own context.
  PCBItemContext own = m_context;
  own.canvas = nullptr;
  const PCBPoint at = PositionIn(&own);
  // The last argument is 1 for the position and the layers, the properties that SetPropertyIn
  // leaves unchanged, and 0 for the two lengths it takes.
  switch (attr->GetKey()) {
    case PCBKey::HOLE_DIAMETER: FillProperty(attr, LengthText(units, diameter).c_str(), 1, 0); return 1;
    case PCBKey::HOLE_CLEARANCE: FillProperty(attr, LengthText(units, clearance).c_str(), 1, 0); return 1;
    case PCBKey::HOLE_X: FillProperty(attr, LengthText(units, at.x).c_str(), 1, 1); return 1;
    case PCBKey::HOLE_Y: FillProperty(attr, LengthText(units, at.y).c_str(), 1, 1); return 1;
    case PCBKey::HOLE_START_LAYER:
      FillProperty(attr, m_startLayer != nullptr ? m_startLayer->GetName() : "", 0, 1);
      return 1;
    case PCBKey::HOLE_END_LAYER:
      FillProperty(attr, m_endLayer != nullptr ? m_endLayer->GetName() : "", 0, 1);
      return 1;
    default: return 0;
  }
}

int PCBHole::SetProperty(PCBAttribute* attr) { return SetPropertyIn(nullptr, attr); }

int PCBHole::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBUnits* units = ctx != nullptr ? ctx->units : nullptr;
  const int key = attr->GetKey();
  // Points at the member to change; null for the keys that are recognised but not changed.
  double* length = key == PCBKey::HOLE_DIAMETER ? &diameter : key == PCBKey::HOLE_CLEARANCE ? &clearance : nullptr;
  const bool holeKey = length != nullptr || key == PCBKey::HOLE_X || key == PCBKey::HOLE_Y ||
                       key == PCBKey::HOLE_START_LAYER || key == PCBKey::HOLE_END_LAYER;
  // A foreign key loses the property mark and keeps its name and value.
  if (!holeKey) {
    attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
    return 0;
  }
  // Every hole key is marked and loses its name, but the answer is 1 only when a length was
  // stored. ApplyAttributes therefore has to look at the answer, not at the mark.
  attr->SetName("");
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  // The layers and the position are not changed through properties.
  if (length == nullptr) return 0;
  const char* text = attr->GetValue();
  *length = (units != nullptr ? units : GetBoardUnits())->ParseLength(text != nullptr ? text : "");
  // Emptied last, because the text parsed above is the attribute's own value.
  attr->SetValue("");
  return 1;
}

int PCBHole::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  if (keys != nullptr) *keys = kHoleKeys;
  if (count != nullptr) *count = static_cast<int>(sizeof kHoleKeys / sizeof kHoleKeys[0]);
  // A hole carries no attribute list, so the caller gets null beside the fixed keys.
  if (list != nullptr) *list = nullptr;
  return 0;
}

// --- find list -------------------------------------------------------------------------------

int PCBHole::Describe(int room, char** text) {
  if (text == nullptr) return 0;
  const char* format = "%s %f %f %f %f";
  // A first pass without a buffer measures the text, for example "HOLE 1.000000 2.000000 0.125000
  // 0.000000"; one byte more holds the terminator.
  int needed = std::snprintf(nullptr, 0, format, "HOLE", m_x, m_y, diameter, clearance);
  if (needed < 0) return 0;
  // With no buffer given, one is allocated with malloc and the caller has to release it with free.
  if (*text == nullptr) {
    char* line = static_cast<char*>(std::malloc(static_cast<std::size_t>(needed) + 1));
    if (line == nullptr) return 0;
    std::snprintf(line, static_cast<std::size_t>(needed) + 1, format, "HOLE", m_x, m_y, diameter, clearance);
    *text = line;
    return 1;
  }
  if (room <= 0) return 0;
  // A given buffer is filled up to room bytes with the terminator included; a longer text is cut
  // and the answer is still 1.
  std::snprintf(*text, static_cast<std::size_t>(room), format, "HOLE", m_x, m_y, diameter, clearance);
  return 1;
}

int PCBHole::MatchDescription(const char* text, int, PCBItem** out) {
  if (text == nullptr) return 0;
  char* line = nullptr;
  if (!Describe(0, &line)) return 0;
  // The comparison is on the exact text, so holes that agree to six decimals in position, diameter
  // and clearance match the same description. Layers are not part of it.
  const bool matches = std::strcmp(text, line) == 0;
  std::free(line);
  if (!matches) return 0;
  if (out != nullptr) *out = this;
  return 1;
}
