// What every free graphic does: drawing, picking, selection, moves and
// copies, versions, attributes and the record reader, each doing the
// item's own work and then handing the request to the attributes.
#include <strings.h>

#include <algorithm>
#include <cmath>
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
#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_pin.h"
#include "board/model/graphic_items.h"
#include "board/model/graphic_parts.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_units.h"
#include "board/model/placeholder_item.h"
#include "board/model/pick_filter.h"
#include "board/model/shape_records.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "platform/window/window.h"

using namespace graphic_parts;

namespace graphic_parts {


// Without units of its own the text is read in the board units, and null text is parsed as an
// empty string.
double ParseWith(PCBUnits* units, const char* text) {
  return (units != nullptr ? units : GetBoardUnits())->ParseLength(text != nullptr ? text : "");
}

// Marks an attribute as consumed by a property. It wipes the value, so the caller must have read
// that first.
void TookProperty(PCBAttribute* attr) {
  attr->SetValue("");
  attr->SetName("");
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
}

// The shared fallback for setters. A return of 1 means the item changed. The layer key is marked
// as a property although it returns 0, while an unknown key has that mark cleared, which tells the
// two refusals apart.
int SetWidthOrLayer(PCBGraphicItem* item, PCBUnits* units, PCBAttribute* attr) {
  switch (attr->GetKey()) {
    case PCBKey::GRPH_LINE_WIDTH:
      item->width = ParseWith(units, attr->GetValue());
      TookProperty(attr);
      return 1;
    case PCBKey::GRPH_LAYER:
      // The layer of a graphic is not changed through its attributes.
      attr->SetName("");
      attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
      return 0;
    default:
      attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
      return 0;
  }
}

// Points on the edges count as inside. The rectangle must have left <= right and bottom <= top, as
// BoxOf produces, or nothing matches.
int InRect(const PCBRect& rect, double x, double y) {
  return x >= rect.left && x <= rect.right && y >= rect.bottom && y <= rect.top ? 1 : 0;
}

PCBRect BoxOf(double ax, double ay, double bx, double by) {
  PCBRect box;
  box.left = std::min(ax, bx);
  box.right = std::max(ax, bx);
  box.bottom = std::min(ay, by);
  box.top = std::max(ay, by);
  return box;
}

// False is returned only for a number too large for a double; text without a number gives true and
// 0. So "1.5e3mm" reads as 1500, "abc" as 0, and "1e999" fails with the output left at 0.
bool ParseNumber(const char* text, double* out) {
  // Only the leading decimal part counts: sign, digits, a point and digits,
  // an exponent; what does not start so reads as 0.
  *out = 0.0;
  const char* p = text;
  std::string prefix;
  // The accepted characters are copied into a prefix so that strtod never sees forms it would take
  // by itself, such as "inf", "nan" or hexadecimal; "0x10" reads as 0.
  if (*p == '+' || *p == '-') prefix += *p++;
  int digits = 0;
  while (*p >= '0' && *p <= '9') prefix += *p++, ++digits;
  if (*p == '.') {
    prefix += *p++;
    while (*p >= '0' && *p <= '9') prefix += *p++, ++digits;
  }
  if (digits == 0) return true;
  if (*p == 'e' || *p == 'E') {
    // The exponent is collected aside and joined only if a digit follows, so "2e" or "2e+" reads
    // as 2.
    const char* q = p + 1;
    std::string exponent = "e";
    if (*q == '+' || *q == '-') exponent += *q++;
    if (*q >= '0' && *q <= '9') {
      while (*q >= '0' && *q <= '9') exponent += *q++;
      prefix += exponent;
    }
  }
  const double value = std::strtod(prefix.c_str(), nullptr);
  // A number beyond the range of a double can be neither kept nor written
  // back: the caller refuses the record rather than change the value.
  if (!std::isfinite(value)) return false;
  *out = value;
  return true;
}

}  // namespace graphic_parts

PCBGraphicItem::PCBGraphicItem() : m_attributes(std::make_shared<PCBAttributeList>()) {}

PCBGraphicItem::PCBGraphicItem(double w, PCBLayer* on)
    : width(w), layer(on), m_attributes(std::make_shared<PCBAttributeList>()) {}

// Adds up what the callback returns for the attributes, so callers can count with it or return 0
// when only the side effect matters. An item without a list gives 0.
template <typename Fn>
int PCBGraphicItem::ForEachAttribute(Fn fn) const {
  int total = 0;
  if (m_attributes == nullptr) return 0;
  // The walk has a position of its own: a caller's walk of the same list
  // stays where it is.
  for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next()) total += fn(attr);
  return total;
}

// The canvas passed in wins; otherwise the one found through the item's own context is used, which
// Draw and PassesFilterIn keep up to date.
PCBCanvas* PCBGraphicItem::CanvasOf(PCBCanvas* canvas) {
  return canvas != nullptr ? canvas : ::CanvasOf(&m_context);
}

// --- drawing -------------------------------------------------------------------

int PCBGraphicItem::SelectPen(PCBPen* pen, PCBBrush*) {
  if (pen == nullptr) return 0;
  int changes = 0;
  // The return value counts the changes made to the pen, and Draw rebuilds the pen only when it is
  // not 0. Widths within the tolerance are treated as equal to avoid needless rebuilding.
  if (std::fabs(pen->width - width) > kTolerance) {
    pen->width = width;
    ++changes;
  }
  return changes + LayerColourChanges(layer, pen, CanvasOf(nullptr)->fixedColours);
}

int PCBGraphicItem::Draw(PCBCanvas* canvas, const PCBPickFilter* filter) {
  // The test comes before the lit flag is cleared, because the filter may ask whether the item was
  // lit by the previous drawing. An item that fails keeps its old flag. One passing attribute is
  // enough to continue.
  if (filter != nullptr && !PassesFilterIn(&m_context, filter)) return 0;
  PCBCanvas* surface = CanvasOf(canvas);
  m_context.canvas = surface;
  flags &= ~PCB_LIT;
  // A hidden layer suppresses only the item's own shape. The attributes are drawn regardless of
  // this test, and the lit flag stays clear.
  if (LayerShows(layer)) {
    if (SelectPen(&surface->pen, &surface->brush) != 0) surface->CreatePen();
    if (DrawShape(surface) != 0) flags |= PCB_LIT;
  }
  AttributeIter(m_attributes.get()).DrawLit(&m_context, nullptr);
  return IsLit();
}

int PCBGraphicItem::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  return Draw(ctx != nullptr ? ctx->canvas : nullptr, filter);
}

// Redraws the item's own shape only if it is selected, while the attributes are asked to redraw in
// either case. The result is 0 whatever was drawn.
int PCBGraphicItem::DrawPlain(PCBCanvas* canvas) {
  if (IsSelected()) Draw(canvas, nullptr);
  m_context.canvas = CanvasOf(canvas);
  AttributeIter(m_attributes.get()).Redraw(&m_context);
  return 0;
}

void PCBGraphicItem::GrowExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  // The restriction to selected items can come from the context or from its canvas; either one is
  // enough.
  const bool selectedOnly = ctx->highlightOnly || (ctx->canvas != nullptr && ctx->canvas->highlightOnly);
  if (IsSelected() || !selectedOnly) ctx->GrowExtentBy(OwnBox());
  // Under the restriction a selected item contributes its own box alone, while an unselected one
  // still passes the request on, since it may carry selected attributes.
  if (IsSelected() && selectedOnly) return;
  AttributeIter(m_attributes.get()).AddExtent(ctx);
}

// --- picking -------------------------------------------------------------------

double PCBGraphicItem::PickDistance(const PCBPoint* point, PCBItemContext* ctx) {
  if (point == nullptr) return kPCBNoDistance;
  PCBItemContext local;
  PCBItemContext* pick = ctx != nullptr ? ctx : &local;
  const bool selectedOnly = pick->highlightOnly || (pick->canvas != nullptr && pick->canvas->highlightOnly);
  double own = kPCBNoDistance;
  // The pickable flag is the one PassesFilterIn left behind, so the filter has to run before
  // picking. An item ruled out here is offered at kPCBNoDistance.
  if (IsPickable() && (IsSelected() || !selectedOnly)) own = OwnDistance(*point);
  pick->OfferHit(this, own);
  // A selected item lets its attribute texts answer even when only the
  // selected ones count.
  const int keep = pick->highlightOnly;
  if (IsSelected()) pick->highlightOnly = 0;
  AttributeIter(m_attributes.get()).Distance(pick, point);
  pick->highlightOnly = keep;
  // The best distance belongs to the context, so it can come from this item, one of its
  // attributes, or an earlier item measured with the same context.
  return pick->bestDistance;
}

// Marks what lies in the rectangle as picked and returns how many were marked, counting the item
// as one. SelectPicked later turns these marks into a selection.
int PCBGraphicItem::PickInRect(const PCBPickFilter* filter, const PCBRect* rect) {
  if (rect == nullptr) return 0;
  int count = 0;
  if (IsPickable() && OwnInRect(*rect)) {
    flags |= PCB_PICKED;
    count = 1;
  }
  return count + ForEachAttribute([filter, rect](PCBAttribute* attr) { return attr->PickInRect(filter, rect); });
}

void PCBGraphicItem::NearestPoint(int flag, PCBPoint* point) {
  if (point == nullptr) return;
  const PCBPoint asked = *point;
  PCBPoint result = asked;
  if (IsSelected()) {
    result = OwnSnap(asked);
    // DeselectIfCurrent falls back on this context when it is given none, and finds the item
    // through this entry.
    m_context.hitItem = this;
  }
  // An attribute that takes the snap moves the point; its point wins.
  ForEachAttribute([&](PCBAttribute* attr) {
    // Each attribute starts from the point asked for, not from an earlier answer, so the
    // comparison shows whether this one moved it. If several do, the last wins.
    PCBPoint p = asked;
    attr->NearestPoint(flag, &p);
    if (p.x != asked.x || p.y != asked.y) result = p;
    return 0;
  });
  *point = result;
}

// --- drag outlines ---------------------------------------------------------------

void PCBGraphicItem::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr) return;
  PCBPoint origin;
  // Only the origin of the placement goes to the item's own outlines; with no placement they get
  // null. The attributes receive the placement whole.
  if (transform != nullptr) origin = PCBPoint{transform->orgx, transform->orgy};
  AddOwnOutlines(list, transform != nullptr ? &origin : nullptr);
  AttributeIter(m_attributes.get()).AddShapes(list, transform);
}

// The item's own outline is added only if it is selected, but the attributes are asked in either
// case, so a selected text can be dragged without its graphic.
void PCBGraphicItem::AddSelectedShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr) return;
  PCBPoint origin;
  if (transform != nullptr) origin = PCBPoint{transform->orgx, transform->orgy};
  if (IsSelected()) AddOwnOutlines(list, transform != nullptr ? &origin : nullptr);
  AttributeIter(m_attributes.get()).AddSelectedShapes(list, transform);
}

// --- moves and copies ------------------------------------------------------------

void PCBGraphicItem::Transform(const PCBPlacement* transform) {
  if (transform != nullptr) TransformOwn(transform);
}

void PCBGraphicItem::Translate(double dx, double dy) {
  // A move by (dx, dy), as every kind moves: a placement lands its origin
  // at minus its translation.
  PCBPlacement shift;
  shift.dx = -dx;
  shift.dy = -dy;
  Transform(&shift);
}

// The copy starts without a source, at level 0 and with the graphic mark cleared. No new attribute
// list is made here, so callers that need a separate one must install it, as DuplicateDetached
// does.
PCBItem* PCBGraphicItem::Clone() {
  PCBGraphicItem* copy = CloneKind();
  if (copy == nullptr) return nullptr;
  copy->flags &= ~PCB_GRAPHIC_MARK;
  copy->m_source = nullptr;
  copy->m_level = 0;
  return copy;
}

// A selected item is copied and transformed. If only attributes are selected, the copied shape
// stays in place and gets a list built from the duplicated attributes. With nothing selected the
// copy is unchanged. On failure -1 is returned and the output is not written.
int PCBGraphicItem::Duplicate(int flag, const PCBPlacement* transform, PCBItem** out) {
  if (transform == nullptr || out == nullptr) return -1;
  std::unique_ptr<PCBGraphicItem> copy(static_cast<PCBGraphicItem*>(Clone()));
  if (copy == nullptr) return -1;
  if (IsSelected()) {
    copy->Transform(transform);
  } else if (m_attributes != nullptr && m_attributes->AnySelected()) {
    auto moved = std::make_shared<PCBAttributeList>();
    for (AttributeIter walk(m_attributes.get()); PCBAttribute* attr = walk.Current(); walk.Next()) {
      PCBItem* made = nullptr;
      if (attr->Duplicate(flag, transform, &made) < 0 || made == nullptr) return -1;
      moved->Append(static_cast<PCBAttribute*>(made));
    }
    copy->m_attributes = moved;
  }
  *out = copy.release();
  return 0;
}

// Gives the copy an attribute list of its own, so later edits to one do not show in the other.
// Running out of memory is reported as -1 like the other failures, with the output untouched.
int PCBGraphicItem::DuplicateDetached(PCBItem** out) {
  if (out == nullptr) return -1;
  try {
    std::unique_ptr<PCBGraphicItem> copy(static_cast<PCBGraphicItem*>(Clone()));
    if (copy == nullptr) return -1;
    auto own = std::make_shared<PCBAttributeList>();
    if (m_attributes != nullptr && m_attributes->CopyAllTo(own.get()) != 0) return -1;
    copy->m_attributes = own;
    *out = copy.release();
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

int PCBGraphicItem::DuplicateForPaste(PCBItem** out, PCBCanvas* canvas) {
  int status = DuplicateDetached(out);
  if (status != 0) return status;
  // Ctrl held drops the pasted graphics on the layer being worked on
  // instead of the layers they were copied from.
  PCBLayer* current = canvas != nullptr ? canvas->currentLayer : nullptr;
  // The high bit of GetAsyncKeyState tells that the key is down at this moment. The current layer
  // must also accept placement, or the copy keeps its own layer.
  if (current != nullptr && current->CheckPlacement(1, 0) != 0 &&
      (GetAsyncKeyState(static_cast<int>(VK_CONTROL)) & 0x8000) != 0)
    static_cast<PCBGraphicItem*>(*out)->layer = current;
  return 0;
}

// --- versions ------------------------------------------------------------------------

int PCBGraphicItem::SetFlagged() {
  flags |= PCB_FLAGGED;
  return 0;
}

int PCBGraphicItem::ClearFlagged() {
  flags &= ~PCB_FLAGGED;
  return 0;
}

// Ends the tie to the source item. The attributes are copied only if both still hold the same
// list; if that copy fails, the source link stays and -1 is returned, so the call can be repeated.
int PCBGraphicItem::Unshare() {
  auto* source = dynamic_cast<PCBGraphicItem*>(m_source);
  if (source != nullptr && source->m_attributes == m_attributes) {
    auto own = std::make_shared<PCBAttributeList>();
    if (m_attributes != nullptr && m_attributes->CopyAllTo(own.get()) != 0) return -1;
    m_attributes = own;
  }
  m_source = nullptr;
  return 0;
}

int PCBGraphicItem::MakeGroup(PCBItem** out, int) {
  if (out == nullptr) return -1;
  *out = new PCBPlaceholderItem();
  return 0;
}

// --- attributes ------------------------------------------------------------------------

int PCBGraphicItem::ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx) {
  if (out == nullptr) return -1;
  *out = this;
  if (list == nullptr) return 0;
  std::unique_ptr<PCBGraphicItem> copy(static_cast<PCBGraphicItem*>(Clone()));
  if (copy == nullptr) return -1;
  auto own = std::make_shared<PCBAttributeList>();
  if (m_attributes != nullptr && m_attributes->CopyAllTo(own.get()) != 0) return -1;
  copy->m_attributes = own;
  // One accepted attribute is enough to make the copy the result; those that were refused do not
  // cancel it.
  int taken = 0;
  for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next())
    taken += copy->SetAttributeIn(ctx, attr) != 0 ? 1 : 0;
  if (taken == 0) {
    copy->SetLink(this);
    return 0;
  }
  *out = copy.release();
  return 0;
}

int PCBGraphicItem::GetProperty(PCBAttribute* attr) { return GetPropertyIn(nullptr, attr); }

int PCBGraphicItem::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  // Old marks are cleared first, so that what the attribute carries afterwards comes from this
  // request.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  return GetPropertyWith(ctx != nullptr ? ctx->units : nullptr, attr);
}

int PCBGraphicItem::SetProperty(PCBAttribute* attr) { return SetPropertyIn(nullptr, attr); }

int PCBGraphicItem::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  return SetPropertyWith(ctx != nullptr ? ctx->units : nullptr, attr);
}

// Null outputs are skipped. The list is handed out as a plain pointer still owned by the item and
// must not be freed. The return is -1 if there is no list, though the keys are filled in even
// then.
int PCBGraphicItem::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  int n = 0;
  const int* table = Keys(&n);
  if (keys != nullptr) *keys = table;
  if (count != nullptr) *count = n;
  if (list != nullptr) *list = m_attributes.get();
  return m_attributes != nullptr ? 0 : -1;
}

// --- flags ----------------------------------------------------------------------------------

void PCBGraphicItem::SetSelected(int on) {
  if (on)
    flags |= PCB_SELECTED;
  else
    flags &= ~PCB_SELECTED;
  AttributeIter(m_attributes.get()).SetSelected(on);
}

void PCBGraphicItem::ClearPicked() {
  flags &= ~PCB_PICKED;
  AttributeIter(m_attributes.get()).ClearPicked();
}

// Turns a pick into a selection and uses up the mark. Unpicked items keep the selection they had,
// so repeated picks add up.
int PCBGraphicItem::SelectPicked(PCBItemContext*) {
  if (IsPicked()) flags |= PCB_SELECTED;
  AttributeIter(m_attributes.get()).SelectPicked(&m_context);
  flags &= ~PCB_PICKED;
  return 0;
}

int PCBGraphicItem::DeselectIfCurrent(PCBItemContext* ctx) {
  PCBItemContext* pick = ctx != nullptr ? ctx : &m_context;
  if (pick->hitItem == this) flags &= ~PCB_SELECTED;
  // The result counts what is still selected here, so 0 tells the caller that neither the item nor
  // its attributes remain selected.
  return IsSelected() + ForEachAttribute([pick](PCBAttribute* attr) { return attr->DeselectIfCurrent(pick); });
}

// Decides the pickable flag afresh and returns how many parts pass, the item and its attributes
// together. A null filter acts as one with no bits set: the item passes if its layer shows.
int PCBGraphicItem::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  const std::uint32_t word = filter != nullptr ? filter->word : 0;
  const PCBLayer* current = filter != nullptr ? filter->currentLayer : nullptr;
  if (ctx != nullptr && ctx->canvas != nullptr) m_context.canvas = ctx->canvas;
  flags &= ~PCB_PICKABLE;
  // In this mode the layer alone decides. Visibility is not checked, the attributes are not asked,
  // and an item without a layer fails even if the filter has none either.
  if (word & PCB_PICK_CURRENT_LAYER) {
    if (layer != nullptr && layer == current) flags |= PCB_PICKABLE;
    return IsPickable();
  }
  if ((word & kFilterSelectedOnly) && !IsLit()) {
    // Not drawn: only the attribute texts may still be picked.
    ForEachAttribute([&](PCBAttribute* attr) { return attr->PassesFilterIn(&m_context, filter); });
    return 0;
  }
  if (LayerShows(layer)) {
    // Without the active bit a visible item passes at once. With it, the filter must also name all
    // kinds or graphics, and may further limit the pick to the current layer.
    bool passes = !(word & PCB_PICK_ACTIVE);
    if (!passes && (word & (PCB_PICK_ALL_KINDS | kFilterGraphics)) != 0)
      passes = !(word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) || layer == current;
    if (passes) flags |= PCB_PICKABLE;
  }
  return IsPickable() + ForEachAttribute([&](PCBAttribute* attr) { return attr->PassesFilterIn(&m_context, filter); });
}

// --- the record ------------------------------------------------------------------------------

char* PCBGraphicItem::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (line == nullptr || size <= 0) return nullptr;
  auto nextLine = [&]() -> char* {
    if (file == nullptr) return nullptr;
    int readCode = 0;
    return file->ReadLine(line, size, &readCode);
  };
  // ReadLine reuses the same buffer, so the record's text is saved here for the messages sent
  // after reading on.
  const std::string recordLine(line);
  std::string word(static_cast<std::size_t>(size) + 1, '\0');
  int position = 0;
  // Each token is read whole and must fit the record's token buffer.
  auto token = [&]() -> int {
    // The result is the token length, 0 at the end of the line, or -1 for a token that is too
    // long. The position carries over between calls.
    int stored = GetToken(word.data(), size + 1, line, &position);
    return stored >= kTokenSize ? -1 : stored;
  };
  // The first token, the keyword, is read only to step over it; the kind of item was settled
  // before this call.
  int ok = token() > 0;
  std::string layerName;
  if (ok && token() > 0)
    layerName = word.c_str();
  else
    ok = 0;
  // Unread slots stay 0, which is what TakeNumbers sees for them. AllowedNumbers must not exceed
  // the eight slots here.
  double numbers[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int count = 0;
  while (ok && count < AllowedNumbers()) {
    const int got = token();
    if (got < 0) ok = 0;
    // Running out of tokens is no error yet, as optional numbers may be left out; the count is
    // checked against RequiredNumbers below.
    if (got <= 0) break;
    // The last number allowed is the trailing integer, which is dropped.
    if (!ParseNumber(word.c_str(), &numbers[count]) && count < AllowedNumbers() - 1) {
      ok = 0;
      break;
    }
    ++count;
  }
  if (!ok || count < RequiredNumbers()) {
    code = BOARD_MSG_END_OF_LINE;
    BoardDiagReporter().ReportInContext(BOARD_MSG_END_OF_LINE, recordLine.c_str());
    return nextLine();
  }
  // The numbers are stored before the layer is looked up, so after an unknown layer the item
  // already holds its new geometry but has a null layer.
  TakeNumbers(numbers, count);

  PCBLayerTable* table = LayersOf(ctx);
  layer = table != nullptr ? table->FindByName(layerName.c_str(), 1) : nullptr;
  if (layer == nullptr) {
    code = NoLayerMessage();
    BoardDiagReporter().ReportInContext(static_cast<UINT>(code),
                                        NoLayerNamesLayer() ? layerName.c_str() : recordLine.c_str());
    return nextLine();
  }

  // With no file there can be no attribute lines, so the record is complete and the status stays
  // 0.
  if (file == nullptr) return nullptr;
  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  if (readCode != 0) {
    code = readCode;
    BoardDiagReporter().ReportInContext(static_cast<UINT>(readCode), recordLine.c_str());
    return next;
  }
  while (next != nullptr) {
    // A new line is being scanned, so the token position has to go back to its start.
    position = 0;
    // A line without tokens is reported as an early end and skipped, while a line starting with
    // some other word is handed back unread to the caller.
    if (GetToken(word.data(), size + 1, next, &position) == 0) {
      code = BOARD_MSG_END_OF_LINE;
      BoardDiagReporter().ReportInContext(BOARD_MSG_END_OF_LINE, next);
      return nextLine();
    }
    if (strcasecmp(word.c_str(), "@attribute") != 0) break;
    auto attr = std::make_unique<PCBAttribute>();
    int attrStatus = 0;
    // The attribute reader returns the line after its own, which drives the loop. On failure its
    // status is passed on and the attributes taken so far remain.
    next = attr->ReadLine(ctx, file, next, size, &attrStatus);
    if (attrStatus != 0) {
      code = attrStatus;
      return next;
    }
    // The item keeps a copy of what it takes.
    SetAttributeIn(ctx, attr.get());
  }
  return next;
}

// Returns 0 on success and 1 on failure. The attributes must follow the item's own line, because
// ReadRecord collects them from the lines right after it.
int PCBGraphicItem::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr || layer == nullptr) return 1;
  if (WriteOwnLine(file) != 0) return 1;
  if (m_attributes != nullptr && m_attributes->WriteAll(ctx, file) != 0) return 1;
  return 0;
}

// Adds this graphic to the counter for its layer kind: top boundary, bottom boundary or top silk.
// Graphics on other kinds of layer are not counted.
void PCBGraphicItem::GetPinNumber(FPPinCheck* check, PCBItemContext*) {
  if (check == nullptr || layer == nullptr) return;
  switch (layer->GetKind()) {
    case PCB_KIND_BOUNDARY_TOP:
      ++check->counters[FPPinCheck::BOUNDARY_TOP_GRAPHICS];
      break;
    case PCB_KIND_BOUNDARY_BOTTOM:
      ++check->counters[FPPinCheck::BOUNDARY_BOTTOM_GRAPHICS];
      break;
    case PCB_KIND_SILK_TOP:
      ++check->counters[FPPinCheck::SILK_TOP_GRAPHICS];
      break;
    default:
      break;
  }
}

// --- the line ----------------------------------------------------------------------------------

namespace {
const int kLineKeys[] = {PCBKey::GRPH_LINE_WIDTH, PCBKey::GRPH_LAYER, PCBKey::LINE_X1,
                         PCBKey::LINE_Y1,         PCBKey::LINE_X2,    PCBKey::LINE_Y2};
}  // namespace

PCBGraphicLine::PCBGraphicLine(double ax1, double ay1, double ax2, double ay2, double w, PCBLayer* on)
    : PCBGraphicItem(w, on), x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}

int PCBGraphicLine::GetOrigin(PCBPoint* out) {
  if (out == nullptr) return 0;
  *out = PCBPoint{x1, y1};
  return 1;
}

// Adds an equivalent line to the footprint, which owns it from then on; this item is left as it
// is. A target that is not a footprint is ignored.
void PCBGraphicLine::AddToFootprint(PCBItem* footprint, PCBItemContext* ctx) {
  auto* target = dynamic_cast<PCBFootprint*>(footprint);
  if (target == nullptr) return;
  target->Graphics().push_back(std::make_unique<PCBLine>(ctx, x1, y1, x2, y2, width, layer));
}

int PCBGraphicLine::DrawShape(PCBCanvas* canvas) { return canvas->DrawLine(x1, y1, x2, y2) != 0 ? 1 : 0; }

double PCBGraphicLine::OwnDistance(const PCBPoint& point) const {
  PCBSegShape segment;
  segment.x1 = x1;
  segment.y1 = y1;
  segment.x2 = x2;
  segment.y2 = y2;
  return PointSegDistance(&point, &segment);
}

// Both ends must be inside. A rectangle is convex, so the whole centre line is then inside as
// well; a line that merely crosses does not count.
int PCBGraphicLine::OwnInRect(const PCBRect& rect) const { return InRect(rect, x1, y1) && InRect(rect, x2, y2); }

PCBPoint PCBGraphicLine::OwnSnap(const PCBPoint& point) const {
  const double toFirst = Distance(point.x, point.y, x1, y1);
  const double toSecond = Distance(point.x, point.y, x2, y2);
  // The nearer end wins, and a point equally far from both gets the second.
  return toFirst < toSecond ? PCBPoint{x1, y1} : PCBPoint{x2, y2};
}

PCBRect PCBGraphicLine::OwnBox() const { return BoxOf(x1, y1, x2, y2); }

int PCBGraphicLine::AddOwnOutlines(PCBShapeList* list, const PCBPoint* origin) {
  list->outlines.push_back(std::make_unique<PCBDragLine>(PCBPoint{x1, y1}, PCBPoint{x2, y2}, origin));
  return 0;
}

// Only the ends are transformed; the line width stays the same even if the placement scales.
void PCBGraphicLine::TransformOwn(const PCBPlacement* transform) {
  PCBPoint first{x1, y1};
  PCBPoint second{x2, y2};
  first.Transform(transform);
  second.Transform(transform);
  x1 = first.x;
  y1 = first.y;
  x2 = second.x;
  y2 = second.y;
}

PCBGraphicItem* PCBGraphicLine::CloneKind() const { return new PCBGraphicLine(*this); }

const int* PCBGraphicLine::Keys(int* count) const {
  *count = static_cast<int>(sizeof kLineKeys / sizeof kLineKeys[0]);
  return kLineKeys;
}

int PCBGraphicLine::GetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  switch (attr->GetKey()) {
    case PCBKey::GRPH_LAYER:
      FillProperty(attr, layer != nullptr ? layer->GetName() : "", 0, 1);
      return 1;
    case PCBKey::GRPH_LINE_WIDTH:
      FillProperty(attr, LengthText(units, width).c_str(), 1, 0);
      return 1;
    case PCBKey::LINE_X1:
      // The fourth argument is 1 for the layer and the endpoints, which SetPropertyWith refuses,
      // and 0 for the line width, which it accepts.
      FillProperty(attr, LengthText(units, x1).c_str(), 1, 1);
      return 1;
    case PCBKey::LINE_Y1:
      FillProperty(attr, LengthText(units, y1).c_str(), 1, 1);
      return 1;
    case PCBKey::LINE_X2:
      FillProperty(attr, LengthText(units, x2).c_str(), 1, 1);
      return 1;
    case PCBKey::LINE_Y2:
      FillProperty(attr, LengthText(units, y2).c_str(), 1, 1);
      return 1;
    default:
      return 0;
  }
}

// Endpoint keys fall into the default case of the helper, so they can be read as properties but
// not set.
int PCBGraphicLine::SetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  return SetWidthOrLayer(this, units, attr);
}

// The count is ignored, so the width is taken from the fifth slot even if it was not read;
// ReadRecord zeroes its array beforehand.
void PCBGraphicLine::TakeNumbers(const double* numbers, int) {
  x1 = numbers[0];
  y1 = numbers[1];
  x2 = numbers[2];
  y2 = numbers[3];
  width = numbers[4];
}

// The number order must match TakeNumbers, and the closing 0 fills the trailing integer. With %g a
// value keeps six significant digits, so 1234.5678 is written as 1234.57.
int PCBGraphicLine::WriteOwnLine(CManagedFile* file) {
  return file->Printf("*line %s %g %g %g %g %g %d\n", layer->GetName(), x1, y1, x2, y2, width, 0);
}

// Keywords match in any case, and an unknown or null one gives null. The caller owns the new item,
// which is still empty until ReadRecord fills it.
PCBGraphicItem* NewGraphicForKeyword(const char* keyword) {
  if (keyword == nullptr) return nullptr;
  if (strcasecmp(keyword, "*line") == 0) return new PCBGraphicLine();
  if (strcasecmp(keyword, "*arc") == 0) return new PCBGraphicArc();
  if (strcasecmp(keyword, "*oblong") == 0) return new PCBGraphicOblong();
  if (strcasecmp(keyword, "*rect") == 0) return new PCBGraphicRect();
  return nullptr;
}
