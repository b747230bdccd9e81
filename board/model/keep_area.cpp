// The keep-in and the keep-out: their records, copies, properties, pick
// filter, rule box, rule shape and the keep-out's autorouter output.
#include "board/model/keep_area.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/model/area_fill.h"
#include "board/model/attribute_keys.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/layer.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// The longest layer name a record may give, terminator included (the
// layer names' limit).
constexpr int kLayerNameRoom = 100;

// Gives the outline's segments the same pick mark as the area itself, set for a nonzero on and
// cleared for 0. Without an outline nothing happens.
void MarkSegmentsPickable(SegmentIter* outline, int on) {
  if (outline == nullptr) return;
  for (CPtrDListNode* node = outline->Items()->GetHead(); node != nullptr; node = node->next)
    SetBits(&static_cast<PCBSegment*>(node->data)->state, PCB_PICKABLE, on);
}

// Reports a bad head line with the line and answers the line after it.
char* FailHead(int code, CManagedFile* file, char* line, int size) {
  // The report comes before the read because ReadLine reuses the same buffer, and the bad text
  // would be gone. The read's own code is dropped, so the caller keeps the head line's error.
  BoardDiagReporter().ReportInContext(static_cast<UINT>(code), line);
  if (file == nullptr) return nullptr;
  int readCode = 0;
  return file->ReadLine(line, size, &readCode);
}

}  // namespace

// --- what both kinds share ---------------------------------------------------------

PCBKeepArea::~PCBKeepArea() { FreePadShapes(); }

// Ends the tie to the linked item and answers 0 in every case. A shared outline is replaced by a
// list of copied segments, since editing the shared ones would change the other item too. An
// outline that is not shared stays and only has its ownership taken over. Without a link nothing
// is done.
int PCBKeepArea::Unshare() {
  if (m_link == nullptr) return 0;
  if (SharesOutline()) {
    auto* own = new SegmentIter;
    for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next)
      own->AddOwned(static_cast<PCBSegment*>(node->data)->Copy());
    m_outline = own;
  } else if (m_outline != nullptr) {
    m_outline->TakeOwnership();
  }
  // Cleared last, so a second call returns at the top and does not copy the segments again.
  m_link = nullptr;
  return 0;
}

// Answers 1 only for the layer key of this kind, as LayerKey gives it; a null attribute or another
// key gets 0 and is left untouched.
int PCBKeepArea::GetProperty(PCBAttribute* attr) {
  if (attr == nullptr || attr->GetKey() != LayerKey()) return 0;
  // Clearing comes first, since done later it would wipe the two marks set below.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  // An item without a layer shows an empty value, even when its record named a layer that was not
  // found.
  attr->SetValue(layer != nullptr ? layer->GetName() : "");
  attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
  attr->SetName(nullptr);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

// Each output is optional. The key table is picked by KindKeysIndex, and list is set to null
// because these keys come from the table alone.
int PCBKeepArea::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  const PCBKindKeys& table = KindKeys(KindKeysIndex());
  if (keys != nullptr) *keys = table.keys;
  if (count != nullptr) *count = table.count;
  if (list != nullptr) *list = nullptr;
  return 0;
}

int PCBKeepArea::PassesFilterIn(PCBItemContext*, const PCBPickFilter* filter) {
  // The old mark goes first, so a null filter or a failed test below leaves the item not pickable.
  state &= ~PCB_PICKABLE;
  if (filter == nullptr) return 0;
  const std::uint32_t word = filter->word;
  if (word & PCB_PICK_CURRENT_LAYER) {
    // Only the item's own mark follows the current layer.
    const int on = layer != nullptr && layer == filter->currentLayer ? 1 : 0;
    SetBits(&state, PCB_PICKABLE, on);
    return on;
  }
  // Cleared before the tests for the same reason: a rejected area must not keep segments marked by
  // an earlier filter.
  MarkSegmentsPickable(m_outline, 0);
  // Unlike a fill, a keep area on a layer taken out or hidden is never
  // picked, filter active or not.
  int passes = LayerShows(layer);
  // An active filter adds two conditions. If it is limited to the current layer, the item must lie
  // on that layer, and the word must hold at least one bit of PickKinds: the all-kinds bit or the
  // bit of this kind.
  if (passes && (word & PCB_PICK_ACTIVE))
    passes = !((word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) && layer != filter->currentLayer) &&
             (word & PickKinds()) != 0;
  if (!passes) return 0;
  state |= PCB_PICKABLE;
  MarkSegmentsPickable(m_outline, 1);
  return 1;
}

// Reads the head line (keyword, layer name, optional clearance), then leaves the outline to
// ReadPolygonOutline, which also supplies the returned line. A bad head line is reported and the
// item's layer, clearance and outline stay as they were.
char* PCBKeepArea::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (line == nullptr || size <= 0) return nullptr;
  // As long as the line buffer, so a token of the line fits whole.
  std::string word(static_cast<std::size_t>(size), '\0');
  int position = 0;
  GetToken(word.data(), size, line, &position);  // the keyword
  char name[kLayerNameRoom];
  const int length = GetToken(name, kLayerNameRoom, line, &position);
  if (length == 0) {
    code = BOARD_MSG_END_OF_LINE;
    return FailHead(code, file, line, size);
  }
  // No syntax text names a keep area's record: a name no layer can have
  // is the reader's general error.
  if (length >= kLayerNameRoom) {
    code = BOARD_MSG_READ_ERROR;
    return FailHead(code, file, line, size);
  }
  code = 0;
  // A head line without a third token keeps the clearance the item already has; a token that is
  // not a number gives 0.
  if (GetToken(word.data(), size, line, &position) > 0) clearance = std::atof(word.c_str());
  PCBLayerTable* table = LayersOf(ctx);
  layer = table != nullptr ? table->FindByName(name, 1) : nullptr;
  // A name the table does not know is no error: the text is kept here and layer stays null.
  unknownLayer = layer != nullptr ? "" : name;
  SegmentIter* outline = nullptr;
  char* next = ReadPolygonOutline(ctx, file, line, size, &code, &outline);
  SetOutline(outline);
  return next;
}

// Answers 1 at the first failed write, else 0. The clearance is written with %g, so six
// significant digits survive: 0.01234567 becomes 0.0123457.
int PCBKeepArea::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  if (file->Printf("%s %s %g\n", Keyword(), LayerName(), clearance) != 0) return 1;
  if (m_outline != nullptr && m_outline->WriteRecords(ctx, file) != 0) return 1;
  return 0;
}

void PCBKeepArea::AppendTypeName(char* out, int room, PCBItem*) {
  if (out == nullptr || room <= 0) return;
  const std::size_t used = std::strlen(out);
  // No room for even one more character. Otherwise the name is cut to fit: with room 10 and "abc"
  // already there, 7 bytes remain, which is 6 characters and the terminator.
  if (used + 1 >= static_cast<std::size_t>(room)) return;
  std::snprintf(out + used, static_cast<std::size_t>(room) - used, "%s", TypeName());
}

// Built on the first call and then kept, so later changes to the outline or layer show only after
// m_ruleBox is reset. The item owns the box; callers must not delete it.
PCBItemExtent* PCBKeepArea::GetExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return nullptr;
  if (m_ruleBox != nullptr) return m_ruleBox.get();
  // Started inside out (right and top at -1e6, not at 1e-6), so that an
  // outline lying wholly at negative coordinates gets its own box.
  auto box = std::make_unique<PCBItemExtent>();
  if (m_outline != nullptr)
    for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next) {
      PCBClearanceBox side;
      // A segment that answers 0 has no box to add and is passed over.
      if (static_cast<PCBSegment*>(node->data)->GetClearanceBox(ctx, &side) == 0) continue;
      // The box grows to enclose each side: segments spanning x -5 to -2 and -3 to 1 give left -5
      // and right 1. Without any segment it stays inside out.
      if (side.left < box->left) box->left = side.left;
      if (side.bottom < box->bottom) box->bottom = side.bottom;
      if (side.right > box->right) box->right = side.right;
      if (side.top > box->top) box->top = side.top;
    }
  box->clearance = 0.0;
  RuleSpan(ctx, &box->lowest, &box->highest);
  box->state = BoxKind();
  m_ruleBox = std::move(box);
  return m_ruleBox.get();
}

// Makes one polygon shape for the rule check and answers the number of shapes held. Existing
// shapes are reused until FreePadShapes; without a design nothing is built and the answer is 0.
int PCBKeepArea::BuildPadShapes(PCBItemContext* ctx) {
  if (m_ruleShapes != nullptr) return CheckShapeIter(m_ruleShapes.get()).Count();
  if (DesignOf(ctx) == nullptr) return 0;
  PCBItemExtent* box = GetExtent(ctx);
  auto shape = std::make_unique<PCBCheckShape>();
  shape->canvas = ctx->canvas;
  RuleSpan(ctx, &shape->startLayer, &shape->endLayer);
  shape->owner = this;
  shape->item = this;
  shape->netId = 0;
  shape->kind = CheckKind();
  shape->clearance = 0.0;
  shape->subKind = 1;
  shape->keepExempt = 1;
  shape->active = 1;
  shape->xMin = box->left;
  shape->xMax = box->right;
  shape->yMin = box->bottom;
  shape->yMax = box->top;
  // The outline's edges: the walk's corners in order, the last joined to
  // the first.
  PCBShapeList walk;
  GetVertices(layer, nullptr, &walk, ctx);
  shape->SetPolygon(new PCBCheckPolygon(walk.vertices));
  m_ruleShapes = std::make_unique<CPtrDList>();
  // The list takes a plain pointer, so from here on FreePadShapes has to delete the shape.
  m_ruleShapes->AddTail(shape.release());
  return CheckShapeIter(m_ruleShapes.get()).Count();
}

void PCBKeepArea::FreePadShapes() {
  // The shapes are deleted through the iterator before the list goes, as afterwards nothing would
  // point to them.
  if (m_ruleShapes != nullptr) CheckShapeIter(m_ruleShapes.get()).DeleteAll();
  m_ruleShapes.reset();
}

int PCBKeepArea::DrawBody(PCBCanvas* canvas) {
  // The outline is a guide on the screen: films, drill and DXF files and
  // the aperture collection never get it.
  if (canvas == nullptr || canvas->suppressBodies || canvas->outputDevice || m_outline == nullptr) return 0;
  // A context of its own that carries just the canvas; the other members keep their defaults.
  PCBItemContext fresh;
  fresh.canvas = canvas;
  return m_outline->DrawLitMembers(&fresh, nullptr);
}

// --- the keep-in ----------------------------------------------------------------------

PCBItem* PCBKeepin::Clone() {
  auto* copy = new PCBKeepin;
  ShareInto(copy);
  return copy;
}

// This and the next three overrides are what the shared methods ask to tell a keep-in from a
// keep-out.
int PCBKeepin::LayerKey() const { return PCBKey::KEEPIN_LAYER; }
int PCBKeepin::KindKeysIndex() const { return PCB_KEYS_KEEPIN; }
std::uint32_t PCBKeepin::PickKinds() const { return PCB_PICK_ALL_KINDS | PCB_PICK_KEEPINS; }
int PCBKeepin::CheckKind() const { return PCB_CHECK_KEEPIN; }

// A keep-in's rule spans the whole table, whatever its own layer: with four layers, from index 0
// to index 3. Both ends are null when there is no table or it is empty.
void PCBKeepin::RuleSpan(PCBItemContext* ctx, PCBLayer** from, PCBLayer** to) {
  // The design is noted in the item's own context even when no layers are found below.
  if (ctx != nullptr) m_context.design = ctx->design;
  *from = *to = nullptr;
  PCBLayerTable* table = LayersOf(ctx);
  if (table == nullptr || table->GetCount() == 0) return;
  *from = table->GetAt(0);
  *to = table->GetAt(table->GetCount() - 1);
}

// --- the keep-out ---------------------------------------------------------------------

PCBItem* PCBKeepout::Clone() {
  auto* copy = new PCBKeepout;
  ShareInto(copy);
  return copy;
}

int PCBKeepout::LayerKey() const { return PCBKey::KEEPOUT_LAYER; }
int PCBKeepout::KindKeysIndex() const { return PCB_KEYS_KEEPOUT; }
std::uint32_t PCBKeepout::PickKinds() const { return PCB_PICK_ALL_KINDS | PCB_PICK_KEEPOUTS; }
int PCBKeepout::CheckKind() const { return PCB_CHECK_KEEPOUT; }

// A keep-out applies to its own layer alone; both ends are null when it has none.
void PCBKeepout::RuleSpan(PCBItemContext*, PCBLayer** from, PCBLayer** to) { *from = *to = layer; }

// Makes the next GetExtent measure the outline again. The rule shapes are separate and stay until
// FreePadShapes.
void PCBKeepout::FreeExtent() { m_ruleBox.reset(); }

int PCBKeepout::WriteDsnShape(PCBItemContext* ctx, CManagedFile* file) {
  // Tested before the file, so a keep-out without a signal layer counts as done, with nothing
  // written, even when file is null.
  if (layer == nullptr || layer->TestFlag(PCB_LFLAG_SIGNAL) == 0) return 0;
  if (file == nullptr) return 803;
  PCBShapeList walk;
  GetVertices(layer, nullptr, &walk, ctx);
  if (int r = file->Printf("    (keepout (polygon %s .001\n", layer->GetName())) return r;
  // One corner a line with six decimals, so (1.5, -2) becomes "1.500000 -2.000000". The first
  // nonzero Printf result ends the output and is answered unchanged.
  for (const PCBPoint& v : walk.vertices)
    if (int r = file->Printf("      %.6f %.6f\n", v.x, v.y)) return r;
  return file->Printf("    ))\n");
}

void PCBKeepout::AddToLists(PCBItemList* lists) {
  if (lists != nullptr) lists->AddTail(static_cast<PCBItem*>(this));
}

// --- the board file's maker -----------------------------------------------------------

PCBItem* NewKeepAreaForRecord(const char* line) {
  // Makes an empty item that the caller owns, or null for another record. ReadRecord fills it
  // later and skips the keyword unchecked, so the kind is settled here.
  if (line == nullptr) return nullptr;
  if (FirstWordIs(line, "*keepIn")) return new PCBKeepin;
  if (FirstWordIs(line, "*keepOut")) return new PCBKeepout;
  return nullptr;
}

int PCBKeepArea::CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out) {
  if (out == nullptr) return 0;
  // Builds only when no shapes are held yet. Its count is not needed, since the list itself is
  // passed on, null if nothing was built.
  BuildPadShapes(ctx);
  return AppendCheckShapes(m_ruleShapes.get(), out);
}
