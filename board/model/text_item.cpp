// The board text: its attribute forwarded through the identity placement,
// its properties, copies and the "*text" record.
#include "board/model/text_item.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/geometry/placement.h"
#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/item_texts.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_units.h"
#include "board/model/placeholder_item.h"
#include "board/model/snap_grids.h"
#include "board/model/style_lists.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// An item answers just one of these three keys, the one in m_textKey, so callers that care compare
// with it as well.
bool IsTextKey(int key) {
  return key == PCBKey::TEXT || key == PCBKey::CTN_TEMPLATE || key == PCBKey::REFDES_TEMPLATE;
}

// The pointer is borrowed from the attribute. The first display stands for the whole text wherever
// one position or one layer is asked for. No attribute, no display list and an empty list all give
// null.
PCBAttributeDisplay* FirstDisplay(const PCBAttribute* attr) {
  if (attr == nullptr || attr->GetDisplays() == nullptr) return nullptr;
  CPtrDListNode* node = attr->GetDisplays()->Items().GetHead();
  return node != nullptr ? static_cast<PCBAttributeDisplay*>(node->data) : nullptr;
}

// A line with no character at all (a line of blanks has a first word
// missing instead).
bool IsEmptyLine(const char* line) { return line[0] == '\0' || line[0] == '\r' || line[0] == '\n'; }

}  // namespace

PCBTextItem::PCBTextItem() : m_textKey(PCBKey::TEXT) {}

// Builds the attribute and its one display by hand. Ownership passes from the display to the list,
// from the list to the attribute, and from there to m_text.
PCBTextItem::PCBTextItem(double x, double y, const char* text, const TextStyle* style, PCBLayer* layer,
                         PCBDesign* design)
    : m_layer(layer), m_textKey(PCBKey::TEXT) {
  auto attr = std::make_shared<PCBAttribute>(PCBKey::TEXT);
  attr->SetValue(text != nullptr ? text : "");
  auto display = std::make_unique<PCBAttributeDisplay>();
  display->x = x;
  display->y = y;
  // Without a style the display keeps the height, line width, angle and justification it was
  // created with.
  if (style != nullptr) {
    display->height = style->height;
    display->lineWidth = style->lineWidth;
    display->rotation = style->angle;
    display->justification = style->justification;
  }
  // The layer table supplies the mirror layer. With no design or no table both entries become the
  // given layer. Entry 0 is the one later read back as the item's own layer.
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  if (table != nullptr)
    table->GetMirrorPair(layer, display->layers);
  else
    display->layers[0] = display->layers[1] = layer;
  auto* list = new PCBAttributeDisplayList;
  list->Add(display.release());
  attr->SetDisplays(list);
  m_text = std::move(attr);
  // The design's default is copied here, so a later change of it does not alter this value. The
  // rule and obstacle methods compare with the current default again.
  m_clearance = design != nullptr ? design->GetDefaultClearance() : 0.0;
  m_placement.design = design;
  m_placement.layers = table;
}

// The list holds the rule shapes as plain pointers, so they have to be deleted through it before
// the members go.
PCBTextItem::~PCBTextItem() { FreePadShapes(); }

// The string belongs to the attribute, so do not keep the pointer across a call that replaces or
// changes the text.
const char* PCBTextItem::GetText() const { return m_text != nullptr ? m_text->GetValue() : ""; }

int PCBTextItem::Unshare() {
  m_link = nullptr;
  return 0;
}

void PCBTextItem::AddToLists(PCBItemList* lists) {
  if (lists != nullptr) lists->AddTail(this);
}

void PCBTextItem::AppendTypeName(char* out, int room, PCBItem*) {
  AppendText(out, room, (std::string("Text ") + GetText()).c_str());
}

int PCBTextItem::GetOrigin(PCBPoint* out) {
  PCBAttributeDisplay* display = FirstDisplay(m_text.get());
  if (display == nullptr || out == nullptr) return 0;
  *out = {display->x, display->y};
  return 1;
}

// Prepares the placement before a call into the attribute. A null ctx keeps the canvas, design,
// tables and units of the last call and resets just the position to the identity.
void PCBTextItem::Enter(const PCBItemContext* ctx) {
  if (ctx != nullptr) {
    m_placement.canvas = ctx->canvas;
    // Design and tables are overwritten only by real ones, so those given by the constructor or a
    // clone survive a sparse context. The canvas, units and extent are taken over even when empty.
    if (ctx->design != nullptr) m_placement.design = ctx->design;
    if (ctx->layers != nullptr) m_placement.layers = ctx->layers;
    m_placement.units = ctx->units;
    m_placement.extent = ctx->extent;
    m_placement.hasExtent = ctx->hasExtent;
    m_placement.highlightOnly = ctx->highlightOnly;
  }
  m_placement.originX = 0.0;
  m_placement.originY = 0.0;
  m_placement.sine = 0.0;
  m_placement.cosine = 1.0;
  m_placement.mirror = 0;
}

// Only the extent travels back. A pick hit is offered to the caller separately, in PickDistance.
void PCBTextItem::Leave(PCBItemContext* ctx) const {
  if (ctx == nullptr) return;
  ctx->extent = m_placement.extent;
  ctx->hasExtent = m_placement.hasExtent;
}

// With no display left the old layer stays.
void PCBTextItem::TakeLayerFromDisplay() {
  PCBAttributeDisplay* display = FirstDisplay(m_text.get());
  if (display != nullptr) m_layer = display->layers[0];
}

// Copy on write: a use count of 1 means no other version holds the attribute and it may be changed
// in place. The copy is complete before m_text is replaced, so a failure leaves the shared text
// intact.
int PCBTextItem::OwnText() {
  if (m_text == nullptr || m_text.use_count() == 1) return 0;
  auto copy = std::make_shared<PCBAttribute>();
  if (m_text->CopyTo(copy.get()) != 0) return -1;
  m_text = std::move(copy);
  return 0;
}

int PCBTextItem::Draw(PCBCanvas* canvas, const PCBPickFilter* clip) {
  // Cleared first, so a text that is filtered out or draws nothing ends up unlit.
  m_state &= ~static_cast<std::uint32_t>(PCB_LIT);
  if (m_text == nullptr) return 0;
  Enter(nullptr);
  // Set after Enter, which leaves the canvas alone when given null. The second Enter inside
  // PassesFilter therefore keeps this canvas too.
  m_placement.canvas = canvas;
  if (clip != nullptr && !PassesFilter(clip)) return 0;
  int drawn = m_text->DrawLit(&m_placement, nullptr) != 0 ? 1 : 0;
  if (drawn) m_state |= PCB_LIT;
  return drawn;
}

int PCBTextItem::DrawPlain(PCBCanvas* canvas) { return Draw(canvas, nullptr); }

void PCBTextItem::GrowExtent(PCBItemContext* ctx) {
  if (m_text == nullptr || ctx == nullptr) return;
  // Enter brings in the extent gathered so far, the attribute widens it, and Leave hands it back.
  // Skipping either step would lose the other items' share or this one's.
  Enter(ctx);
  m_text->AddExtent(&m_placement);
  Leave(ctx);
}

double PCBTextItem::PickDistance(const PCBPoint* point, PCBItemContext* ctx) {
  if (m_text == nullptr || point == nullptr) return kPCBNoDistance;
  Enter(ctx);
  // Without the reset a hit left from an earlier pick could be offered again below.
  m_placement.ResetPick();
  // The placement keeps the display that was hit; the caller's pick sees
  // the text, the item of the design's list.
  double distance = m_text->DistanceToPoint(&m_placement, point);
  if (ctx != nullptr && m_placement.hitItem != nullptr) ctx->OfferHit(this, m_placement.bestDistance);
  return distance;
}

int PCBTextItem::CountInRect(const PCBRect* rect) {
  if (m_text == nullptr) return 0;
  // Marks of an earlier rectangle are dropped first, so that they do not mix with the new ones.
  // SelectPickedAll later turns the marks into a selection.
  m_text->ClearPicked();
  return m_text->PickInRect(nullptr, rect);
}

void PCBTextItem::PickNearest(PCBPoint* point, PCBItemContext* ctx) {
  if (m_text == nullptr || point == nullptr) return;
  Enter(ctx);
  m_text->NearestPoint(1, point);
}

int PCBTextItem::CollectShapes(PCBShapeList* list, const PCBPlacement* transform) {
  if (m_text != nullptr) m_text->AddShapes(0, list, transform);
  return 0;
}

int PCBTextItem::CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) {
  if (m_text != nullptr) m_text->AddSelectedShapes(0, list, transform);
  return 0;
}

void PCBTextItem::Translate(double dx, double dy) {
  // The older version keeps its text where it was.
  if (m_text == nullptr || OwnText() != 0 || m_text->GetDisplays() == nullptr) return;
  for (CPtrDListNode* node = m_text->GetDisplays()->Items().GetHead(); node != nullptr; node = node->next) {
    auto* display = static_cast<PCBAttributeDisplay*>(node->data);
    // Each display shifts by the same amount, so their spacing stays: with dx 2, displays at x 1
    // and 4 go to 3 and 6.
    display->x += dx;
    display->y += dy;
  }
}

// Duplicate builds a new attribute with the transform applied. The reset gives up only this item's
// share of the old one, which lives on in the versions that still use it.
int PCBTextItem::TakeTransformedText(const PCBPlacement* transform) {
  if (m_text == nullptr) return 0;
  PCBItem* moved = nullptr;
  if (m_text->Duplicate(0, transform, &moved) != 0 || moved == nullptr) return -1;
  m_text.reset(static_cast<PCBAttribute*>(moved));
  TakeLayerFromDisplay();
  return 0;
}

void PCBTextItem::Transform(const PCBPlacement* transform) {
  if (transform == nullptr || m_text == nullptr) return;
  // On failure the text has not moved, so the kept shapes still fit and are left alone.
  if (TakeTransformedText(transform) != 0) return;
  // The rule shapes and the extent lay where the text lay.
  FreePadShapes();
}

int PCBTextItem::PassesFilter(const PCBPickFilter* filter) {
  if (m_text == nullptr) return 0;
  Enter(nullptr);
  return m_text->PassesFilterIn(&m_placement, filter) != 0 ? 1 : 0;
}

int PCBTextItem::IsSelected() { return m_text != nullptr ? m_text->IsSelected() : 0; }

void PCBTextItem::SetSelected(int on) {
  if (m_text != nullptr) m_text->SetSelected(on);
}

void PCBTextItem::ClearPicked() {
  if (m_text != nullptr) m_text->ClearPicked();
}

int PCBTextItem::SelectPickedAll() {
  if (m_text == nullptr) return 0;
  Enter(nullptr);
  // The picked marks are the input of this step, so they can be cleared only after it.
  m_text->SelectPicked(&m_placement);
  m_text->ClearPicked();
  return 0;
}

int PCBTextItem::CountSelected() {
  if (m_text == nullptr) return 0;
  Enter(nullptr);
  return m_text->DeselectIfCurrent(&m_placement);
}

int PCBTextItem::WriteDsnShape(PCBItemContext* ctx, CManagedFile* file) {
  if (m_text == nullptr || m_text->GetDisplays() == nullptr) return 0;
  Enter(ctx);
  return m_text->GetDisplays()->WriteKeepouts(&m_placement, file, m_text->GetValue());
}

int PCBTextItem::CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  if (m_text == nullptr || out == nullptr) return 0;
  Enter(ctx);
  // The design may come from ctx or from an earlier call. Without one there is no default
  // clearance to compare with, and no obstacles are added.
  if (m_placement.design == nullptr) return 0;
  const double rule = m_placement.design->GetDefaultClearance();
  // Example: own clearance 0.2, design default 0.3 and a caller's clearance of 0.1 give 0.3 here
  // and 0.4 for the outlines.
  const double inForce = m_clearance > rule ? m_clearance : rule;
  return m_text->AddObstacles(&m_placement, layer, clearance + inForce, out);
}

// Enters ctx as well, so GetExtent and BuildPadShapes call it before they use the placement.
double PCBTextItem::ClearanceForRules(PCBItemContext* ctx) {
  Enter(ctx);
  PCBUnits* units = m_placement.units != nullptr ? m_placement.units : GetBoardUnits();
  double clearance = 0.0;
  PCBAttribute asked(PCBKey::TEXT_CLEARANCE);
  // The item asks itself through its property, so the clearance passes through text in the same
  // units both ways. A template text does not answer this key and falls through to the grid.
  if (GetPropertyWith(units, &asked) != 0 && asked.GetValue()[0] != '\0') {
    clearance = units->ParseLength(asked.GetValue());
  } else if (SnapGridSettings* grids = units->GetGridSettings()) {
    // The fraction is cut off: a grid of 1.7 gives 1 and one of 0.5 gives 0, which leaves the
    // design default to decide below.
    clearance = std::trunc(grids->current);
  }
  const double rule = m_placement.design != nullptr ? m_placement.design->GetDefaultClearance() : 0.0;
  return std::max(clearance, rule);
}

// The first successful result is kept, so ctx and the clearance count only then. Later calls
// ignore them until FreePadShapes drops the extent. The pointer stays owned by the item.
PCBItemExtent* PCBTextItem::GetExtent(PCBItemContext* ctx) {
  if (m_extent != nullptr) return m_extent.get();
  if (m_text == nullptr) return nullptr;
  const double inForce = ClearanceForRules(ctx);
  auto extent = std::make_unique<PCBItemExtent>();
  // The clearance is lent to the placement for this one walk and taken out again, because the same
  // placement serves drawing, picking and the other walks.
  m_placement.clearance = inForce;
  const int grown = m_text->CheckRulesIn(&m_placement, extent.get());
  m_placement.clearance = 0.0;
  // A null answer is not kept, so the next call tries again.
  if (grown == 0) return nullptr;
  extent->state = 2;
  m_extent = std::move(extent);
  return m_extent.get();
}

int PCBTextItem::BuildPadShapes(PCBItemContext* ctx) {
  // Even an empty list counts as built. Only FreePadShapes makes the next call look at the
  // displays again.
  if (m_ruleShapes != nullptr) return CheckShapeIter(m_ruleShapes.get()).Count();
  const double inForce = ClearanceForRules(ctx);
  auto shapes = std::make_unique<CPtrDList>();
  // A display takes part when its layer lies within the layer table.
  PCBLayer* lowest = nullptr;
  // Null entries in the table are skipped, and an empty or absent table leaves both ends null. For
  // table indexes 3, 0 and 5 the range runs from 0 to 5.
  PCBLayer* highest = nullptr;
  if (PCBLayerTable* table = m_placement.layers)
    for (int i = 0; i < table->GetCount(); ++i) {
      PCBLayer* layer = table->GetAt(i);
      if (layer == nullptr) continue;
      if (lowest == nullptr || TableIndexOf(layer) < TableIndexOf(lowest)) lowest = layer;
      if (highest == nullptr || TableIndexOf(layer) > TableIndexOf(highest)) highest = layer;
    }
  PCBAttributeDisplayList* displays = m_text != nullptr ? m_text->GetDisplays() : nullptr;
  if (displays != nullptr)
    for (CPtrDListNode* node = displays->Items().GetHead(); node != nullptr; node = node->next) {
      auto shape = std::make_unique<PCBCheckShape>();
      shape->KeepOwnSegment();
      shape->canvas = m_placement.canvas;
      shape->startLayer = lowest;
      shape->endLayer = highest;
      shape->owner = this;
      // A plain pointer that takes no share in the attribute, so the shape is usable only while
      // that attribute lives.
      shape->attribute = m_text.get();
      // A display that fills no shape is passed over, and the unique_ptr frees the unused shape.
      if (static_cast<PCBAttributeDisplay*>(node->data)->FillRuleShape(shape.get(), &m_placement) == 0) continue;
      // Only ever raised: a shape filled with 0.2 becomes 0.3 when 0.3 is in force, while one with
      // 0.5 stays.
      if (inForce > shape->clearance) shape->clearance = inForce;
      shape->category = PCB_CATEGORY_FREE_TEXT;
      // The list now holds the only pointer to the shape, and it is deleted in FreePadShapes.
      shapes->AddTail(shape.release());
    }
  m_ruleShapes = std::move(shapes);
  return CheckShapeIter(m_ruleShapes.get()).Count();
}

void PCBTextItem::FreePadShapes() {
  // The shapes are deleted before the list that leads to them. Both caches go together and are
  // rebuilt on demand, and calling this with nothing built does nothing.
  if (m_ruleShapes != nullptr) CheckShapeIter(m_ruleShapes.get()).DeleteAll();
  m_ruleShapes.reset();
  m_extent.reset();
}

PCBItem* PCBTextItem::Clone() {
  auto* copy = new PCBTextItem;
  CopyInto(copy);
  return copy;
}

// The link, edit level, extent and rule shapes are not copied. The clone starts without them, so
// two items never own the same shapes.
void PCBTextItem::CopyInto(PCBTextItem* copy) const {
  copy->m_layer = m_layer;
  copy->m_state = m_state & ~static_cast<std::uint32_t>(PCB_FLAGGED);
  // This raises the use count, which is what makes OwnText copy before a later change in either
  // version.
  copy->m_text = m_text;
  copy->m_clearance = m_clearance;
  copy->m_textKey = m_textKey;
  // Only design and tables carry over, since the canvas, units and extent belong to a single call.
  copy->m_placement.design = m_placement.design;
  copy->m_placement.layers = m_placement.layers;
}

int PCBTextItem::DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext*) {
  if (out == nullptr) return -1;
  // Held in a unique_ptr so that a failed copy frees the clone and leaves out untouched.
  std::unique_ptr<PCBTextItem> copy(static_cast<PCBTextItem*>(Clone()));
  // Without a transform the text still goes through the identity, because that is what gives the
  // duplicate an attribute of its own instead of a shared one.
  const PCBPlacement identity;
  if (copy->TakeTransformedText(transform != nullptr ? transform : &identity) != 0) return -1;
  *out = copy.release();
  return 0;
}

int PCBTextItem::MakeGroup(PCBItem** out, int) {
  if (out == nullptr) return -1;
  // What a delete or a cut leaves: the text without its selected displays.
  // With none selected the version shares the attribute; with all of them
  // gone the text goes, and an empty stand-in takes its place.
  PCBAttributeDisplayList* displays = m_text != nullptr ? m_text->GetDisplays() : nullptr;
  std::shared_ptr<PCBAttribute> left = m_text;
  if (displays != nullptr && displays->AnySelected()) {
    std::unique_ptr<PCBAttributeDisplayList> kept(displays->CopyUnselected());
    if (kept == nullptr) return -1;
    // From here null means that no display is left. Only a non-empty remainder brings an attribute
    // back.
    left.reset();
    if (kept->Count() > 0) {
      left = std::make_shared<PCBAttribute>();
      if (m_text->CopyTo(left.get()) != 0) return -1;
      // The copy carries the selected displays too, so its list is deleted and replaced by the
      // kept one. Of three displays with one selected, two remain.
      delete left->GetDisplays();
      left->SetDisplays(kept.release());
    }
  }
  // Also reached when nothing was selected but the text had no display to begin with.
  if (FirstDisplay(left.get()) == nullptr) {
    *out = new PCBPlaceholderItem(nullptr);
    return 0;
  }
  auto* copy = static_cast<PCBTextItem*>(Clone());
  // Replaces the attribute shared by Clone. The layer is then read again, since the display that
  // set it may be among those removed.
  copy->m_text = left;
  copy->TakeLayerFromDisplay();
  *out = copy;
  return 0;
}

int PCBTextItem::SplitOff(PCBItem** out, PCBItemContext* ctx) {
  if (m_textKey != PCBKey::TEXT) return 0;
  return DuplicateInto(nullptr, out, ctx);
}

int PCBTextItem::ApplyAttributes(PCBAttributeList* list, PCBItem** out, PCBItemContext* ctx) {
  if (out == nullptr) return -1;
  PCBItem* duplicate = nullptr;
  // The attributes are tried on a duplicate, so the original stays unchanged however the walk
  // ends.
  if (DuplicateInto(nullptr, &duplicate, ctx) != 0) return -1;
  int taken = 0;
  if (list != nullptr) {
    for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next()) {
      const int key = attr->GetKey();
      if (IsTextKey(key) || key == PCBKey::TEXT_CLEARANCE)
        if (duplicate->SetAttribute(attr) != 0) ++taken;
    }
  }
  if (taken > 0) {
    *out = duplicate;
  } else {
    // When nothing was taken the answer is the item itself, so a caller must compare it with the
    // original before freeing it.
    delete duplicate;
    *out = this;
  }
  return 0;
}

int PCBTextItem::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  const PCBKindKeys& table = KindKeys(PCB_KEYS_TEXT);
  if (keys != nullptr) *keys = table.keys;
  if (count != nullptr) *count = table.count;
  if (list != nullptr) *list = &m_list;
  return 0;
}

// Answers 1 when attr was filled and 0 when not. Marks from an earlier use are cleared first, so
// those set below describe this answer alone.
int PCBTextItem::GetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  const int key = attr->GetKey();
  if (IsTextKey(key)) {
    if (key != m_textKey) {
      // One of the other text keys: marked as a property, yet not answered.
      attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
      return 0;
    }
    if (m_text != nullptr) {
      if (m_text->CopyTo(attr) != 0) return 0;
      // The copy brings the held attribute's own key along, which can differ from the key asked
      // for after SetTextKey, so the asked one is put back.
      attr->SetKey(key);
    } else {
      attr->SetValue("");
    }
    attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
    attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
    return 1;
  }
  if (key == PCBKey::TEXT_CLEARANCE && m_textKey == PCBKey::TEXT) {
    // Written as text in the caller's units. SetPropertyWith parses it back, so both sides must
    // use the same units.
    attr->SetValue(LengthText(units, m_clearance).c_str());
    attr->Flag(PCB_MARK_SET, PCB_MARK_LENGTH);
    attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
    return 1;
  }
  return 0;
}

int PCBTextItem::SetPropertyWith(PCBUnits* units, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  const int key = attr->GetKey();
  if (key == PCBKey::TEXT_CLEARANCE && m_textKey == PCBKey::TEXT) {
    m_clearance = (units != nullptr ? units : GetBoardUnits())->ParseLength(attr->GetValue());
    return 1;
  }
  // The string is not stored here. The attribute is only accepted and marked, and AttributeChanged
  // later moves the one held in m_list into m_text.
  if (IsTextKey(key) && key == m_textKey) {
    attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
    return 1;
  }
  // Not a property of this text, so the mark that would call it one is taken off.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
  return 0;
}

int PCBTextItem::GetProperty(PCBAttribute* attr) { return GetPropertyWith(nullptr, attr); }
int PCBTextItem::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  return GetPropertyWith(ctx != nullptr ? ctx->units : nullptr, attr);
}
int PCBTextItem::SetProperty(PCBAttribute* attr) { return SetPropertyWith(nullptr, attr); }
int PCBTextItem::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  return SetPropertyWith(ctx != nullptr ? ctx->units : nullptr, attr);
}

int PCBTextItem::AttributeChanged(PCBAttribute* attr) {
  if (attr != nullptr && IsTextKey(attr->GetKey())) {
    PCBAttribute* held = m_list.FindByKey(attr->GetKey());
    if (held != nullptr) {
      // It must leave the list before m_text takes ownership, or the DeleteAll below would free an
      // attribute still in use. Versions sharing the old text keep it.
      m_list.Remove(held);
      m_text.reset(held);
      TakeLayerFromDisplay();
    }
  }
  // The list is only a holding place between offer and change, so whatever was not taken over is
  // deleted.
  m_list.DeleteAll();
  return 0;
}

// Answers the first line that does not belong to the record, or null at the end of the file. The
// status is written only on failure, so the caller must set it to 0 beforehand.
char* PCBTextItem::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (file == nullptr || line == nullptr || size <= 0) return nullptr;
  // As large as the line buffer, so a word taken from the line has room.
  std::string word(static_cast<std::size_t>(size), '\0');
  int position = 0;
  GetToken(word.data(), size, line, &position);
  if (strcasecmp(word.c_str(), "*text") != 0) {
    code = BOARD_MSG_TEXT_SYNTAX;
    BoardDiagReporter().ReportInContext(BOARD_MSG_TEXT_SYNTAX, line);
    int readCode = 0;
    // After a bad line the next one is answered, so the caller can go on reading.
    return file->ReadLine(line, size, &readCode);
  }
  // The clearance is optional and a missing one keeps the current value. A word that is no number
  // reads as 0.
  if (GetToken(word.data(), size, line, &position) > 0) m_clearance = std::atof(word.c_str());

  // The next read overwrites line, so the record's first line is copied for the later messages.
  const std::string recordLine(line);
  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  if (readCode != 0) {
    code = readCode;
    BoardDiagReporter().ReportInContext(static_cast<UINT>(readCode), recordLine.c_str());
  }
  // The record may end here without an attribute. An empty line leaves the status as it was and
  // gives no message.
  if (next == nullptr || readCode != 0 || IsEmptyLine(next)) return next;

  position = 0;
  if (GetToken(word.data(), size, next, &position) == 0) {
    code = BOARD_MSG_TEXT_SYNTAX;
    BoardDiagReporter().ReportInContext(BOARD_MSG_TEXT_SYNTAX, next);
    return file->ReadLine(line, size, &readCode);
  }
  // Any other word starts something else, so its line is answered unread for the caller to handle.
  if (strcasecmp(word.c_str(), "@attribute") != 0) return next;

  auto attr = std::make_unique<PCBAttribute>();
  int attrStatus = 0;
  next = attr->ReadLine(ctx, file, next, size, &attrStatus);
  if (attrStatus != 0) {
    code = attrStatus;
  } else {
    // The attribute read here is freed when the method returns. The text keeps the one that
    // arrives through m_list and AttributeChanged.
    SetAttribute(attr.get());
  }
  PCBAttributeDisplay* display = FirstDisplay(m_text.get());
  if (display == nullptr) {
    // An error already recorded is not overwritten or followed by a second message.
    if (code == 0) {
      code = BOARD_MSG_TEXT_SYNTAX;
      BoardDiagReporter().ReportInContext(BOARD_MSG_TEXT_SYNTAX, recordLine.c_str());
    }
    return next;
  }
  m_layer = display->layers[0];
  if (m_layer == nullptr) {
    BoardDiagReporter().ReportInContext(BOARD_MSG_READ_ERROR, recordLine.c_str());
    code = BOARD_MSG_TEXT_SYNTAX;
  }
  return next;
}

// Answers 0 on success and 1 without a file or when the first line cannot be written. A text
// without characters leaves no record and counts as success.
int PCBTextItem::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  if (m_text == nullptr || *m_text->GetValue() == '\0') return 0;
  // Eight significant digits are kept, so 0.123456789 is written as 0.12345679. The attribute has
  // to follow directly, as ReadRecord expects it on the next line.
  if (file->Printf("*text %.8g\n", m_clearance) != 0) return 1;
  return m_text->WriteLine(ctx, file);
}

int PCBTextItem::CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out) {
  if (out == nullptr) return 0;
  // Builds the shapes on the first call only. The pointers appended to out stay owned by this item
  // and end with FreePadShapes.
  BuildPadShapes(ctx);
  return AppendCheckShapes(m_ruleShapes.get(), out);
}
