// The area fill and the area void: their copies, properties, pick filter,
// find-list line, records and the fill's plane in the autorouter file.
#include "board/model/area_fill.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/geometry/kernel.h"
#include "board/model/area_fill_maker.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/via.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// Names and texts run in enum order from PCB_FILL_DRAFT. The first entry of both arrays also
// serves PCBFillModeValue as the answer for a value outside the table.
const char* const kModeNames[] = {"DRAFT", "OUTLINE", "SOLID", "HATCH45", "HATCH90"};
const UINT kModeTexts[] = {27020, 27021, 27022, 27023, 27024};
const PCBEnumTable kModeTable = {PCB_FILL_DRAFT, 5, kModeNames, kModeTexts, 27020};

// The longest layer name a record may give (the layer names' limit).
constexpr int kLayerNameRoom = 100;
// The kinds an outline item answers the pick filter for.
constexpr std::uint32_t kFillPickKinds = PCB_PICK_ALL_KINDS | PCB_PICK_FILLS;
// The buffer the find-list line is built in.
constexpr int kDescribeRoom = 2048;

// Marks every boundary segment of outline pickable or not.
void MarkSegmentsPickable(SegmentIter* outline, int on) {
  if (outline == nullptr) return;
  for (CPtrDListNode* node = outline->Items()->GetHead(); node != nullptr; node = node->next)
    SetBits(&static_cast<PCBSegment*>(node->data)->state, PCB_PICKABLE, on);
}

// The pick filter of the outline items: kinds are the filter-word bits of
// the item's kind.
int OutlinePassesFilter(PCBPolygon* polygon, const PCBPickFilter* filter, std::uint32_t kinds) {
  // The marks of the polygon and its segments are cleared first, so a null filter or a refusal
  // leaves the whole outline unpickable and nothing stays marked from an earlier filter.
  polygon->state &= ~PCB_PICKABLE;
  MarkSegmentsPickable(polygon->Outline(), 0);
  if (filter == nullptr) return 0;
  const std::uint32_t word = filter->word;
  int passes = 1;
  // The current-layer bit outranks the active bit, and the kind bits count in the active case
  // alone. With neither bit set the item passes whatever its layer.
  if (word & PCB_PICK_CURRENT_LAYER) {
    passes = polygon->layer != nullptr && polygon->layer == filter->currentLayer;
  } else if (word & PCB_PICK_ACTIVE) {
    passes = LayerShows(polygon->layer) &&
             !((word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) && polygon->layer != filter->currentLayer) &&
             (word & kinds) != 0;
  }
  if (!passes) return 0;
  polygon->state |= PCB_PICKABLE;
  MarkSegmentsPickable(polygon->Outline(), 1);
  return 1;
}

// An outline of clones of every segment of source (owned).
SegmentIter* CloneOutline(SegmentIter* source) {
  auto* copy = new SegmentIter;
  if (source != nullptr)
    for (CPtrDListNode* node = source->Items()->GetHead(); node != nullptr; node = node->next)
      copy->AddOwned(static_cast<PCBSegment*>(node->data)->Copy());
  return copy;
}

// Appends name to out (room bytes, terminator included).
void AppendName(char* out, int room, const char* name) {
  if (out == nullptr || room <= 0) return;
  const std::size_t used = std::strlen(out);
  // With room 8 and "net" in out, used is 3 and five bytes are left, so "areaFill" goes in as
  // "area". A full buffer is left alone.
  if (used + 1 >= static_cast<std::size_t>(room)) return;
  std::snprintf(out + used, static_cast<std::size_t>(room) - used, "%s", name);
}

// Reads the head line's layer name (token 2): 0, BOARD_MSG_AREA_END_OF_LINE
// when the line ends before it, tooLong for a name past the names' limit.
int ReadLayerToken(const char* line, int* position, std::string* name, int tooLong) {
  char word[kLayerNameRoom];
  const int length = GetToken(word, kLayerNameRoom, line, position);
  if (length == 0) return BOARD_MSG_AREA_END_OF_LINE;
  // A length of 100 or more is taken as a name that did not fit word, and it is refused rather
  // than looked up in a cut form. name is set on success alone.
  if (length >= kLayerNameRoom) return tooLong;
  *name = word;
  return 0;
}

PCBLayer* FindLayer(PCBItemContext* ctx, const std::string& name) {
  PCBLayerTable* table = LayersOf(ctx);
  return table != nullptr ? table->FindByName(name.c_str(), 1) : nullptr;
}

// The vertices of a polygon's walk on its layer, one line each with indent.
int WriteVertices(CManagedFile* file, const PCBShapeList& walk, const char* indent) {
  for (const PCBPoint& v : walk.vertices)
    if (int r = file->Printf("%s%.6f %.6f\n", indent, v.x, v.y)) return r;
  return 0;
}

}  // namespace

// --- the display mode ---------------------------------------------------------

PCBFillModeValue::PCBFillModeValue(std::int32_t value) : PCBEnumValue(kModeTable, value) {}

// A value outside the table is written as DRAFT, so the record still carries a known mode. Get
// gives the stored value all the same, so a comparison with PCB_FILL_DRAFT does not see it as
// draft.
const char* PCBFillModeValue::Name() const { return IsValid() ? PCBEnumValue::Name() : kModeNames[0]; }

UINT PCBFillModeValue::TextId() const { return IsValid() ? PCBEnumValue::TextId() : kModeTexts[0]; }

// --- the outline of a record ----------------------------------------------------

char* ReadPolygonOutline(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status,
                         SegmentIter** out) {
  // The outline reaches the caller before the first return, so there is one to own, perhaps an
  // empty one, even after a failed read. status must not be null here; both record readers see to
  // that.
  auto* outline = new SegmentIter;
  *out = outline;
  if (file == nullptr) return nullptr;
  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  if (readCode != 0 && *status == 0) *status = readCode;
  if (next == nullptr || *status != 0) return next;
  return outline->ReadRecords(ctx, file, next, size, status);
}

// --- the area fill ----------------------------------------------------------------

PCBAreaFill::PCBAreaFill(const std::vector<PCBPoint>* vertices, double width, double clear, PCBLayer* on)
    : PCBPolygon(vertices, on, clear), hatchWidth(width), hatchSpacing(4.0 * width) {}

PCBAreaFill::PCBAreaFill() = default;

// With detach the copy starts without box and copper and works out its own box when
// GetClearanceBox is first asked. Without it both are copied into objects of its own, so
// DiscardCopper and FreeExtent on one fill leave the other's alone.
PCBAreaFill::PCBAreaFill(const PCBAreaFill& source, int detach)
    : PCBPolygon(source),
      displayMode(source.displayMode),
      hatchWidth(source.hatchWidth),
      hatchSpacing(source.hatchSpacing),
      fillNumber(source.fillNumber) {
  if (!detach) {
    if (source.m_box != nullptr) m_box = std::make_unique<PCBClearanceBox>(*source.m_box);
    if (source.m_copper != nullptr) {
      m_copper = std::make_unique<PCBFillCopper>();
      m_copper->CopyFrom(*source.m_copper);
    }
  }
}

PCBAreaFill::~PCBAreaFill() { DiscardCopper(); }

int PCBAreaFill::DiscardCopper() {
  const int had = m_copper != nullptr ? 1 : 0;
  m_copper.reset();
  // Dropping the copper clears the stale mark as well, so code that wants the fill stale has to
  // set the mark afterwards, as Invalidate does.
  state &= ~PCB_FILL_STALE;
  return had;
}

void PCBAreaFill::SetCopper(std::unique_ptr<PCBFillCopper> copper) { m_copper = std::move(copper); }

// 0 asks whether the fill is stale and 1 whether it is in draft mode, the latter without regard to
// other. Other values ask whether other means this fill, with null standing for it.
int PCBAreaFill::TestState(int which, PCBItem* other) {
  const bool mine = other == nullptr || other == this;
  if (which == 0) return (state & PCB_FILL_STALE) && mine ? 1 : 0;
  if (which == 1) return displayMode.Get() == PCB_FILL_DRAFT ? 1 : 0;
  return mine ? 1 : 0;
}

// Cloning changes the source too: its copper goes, and its stale mark with it. The copy gets no
// copper, and its link and edit level are reset so that it starts as an item of its own.
PCBItem* PCBAreaFill::Clone() {
  auto* copy = new PCBAreaFill(*this, 1);
  DiscardCopper();
  copy->ClearFlagged();
  copy->m_link = nullptr;
  copy->m_editLevel = 0;
  return copy;
}

int PCBAreaFill::CopyWithOwnOutline(PCBItem** out) {
  if (out == nullptr) return -1;
  auto* copy = static_cast<PCBAreaFill*>(Clone());
  // The segments are cloned, so a change to the copy's corners leaves the source alone;
  // ApplyAttributesIn borrows them instead.
  copy->m_outline = CloneOutline(m_outline);
  *out = copy;
  return 0;
}

void PCBAreaFill::UnshareOutline() {
  if (m_outline != nullptr) m_outline->TakeOwnership();
}

int PCBAreaFill::ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) {
  if (out == nullptr) return -1;
  auto* copy = static_cast<PCBAreaFill*>(Clone());
  // The copy borrows the source's segments until UnshareOutline.
  copy->m_outline = new SegmentIter;
  if (m_outline != nullptr)
    for (CPtrDListNode* node = m_outline->Items()->GetTail(); node != nullptr; node = node->prev)
      copy->m_outline->AddBorrowed(static_cast<PCBSegment*>(node->data));
  int accepted = 0;
  if (list != nullptr)
    for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next())
      accepted += copy->SetAttributeIn(ctx, attr);
  // The count is added to, not set, so one counter can run over several items; the caller gives it
  // its start value.
  if (count != nullptr) *count += accepted;
  // New widths or clearances do not fit copper made for the old ones. The mark is set after the
  // last attribute, and even when none was accepted.
  copy->Invalidate();
  *out = copy;
  return 0;
}

// The answer is 1 when there was copper to drop. The stale mark goes too, so CollectByKind with
// kind 1 passes over the fill afterwards.
int PCBAreaFill::SetLinkedMarks(PCBItemContext*) { return DiscardCopper(); }

int PCBAreaFill::Invalidate() {
  const int had = DiscardCopper();
  // The mark is set after DiscardCopper, which clears it. m_box is kept; FreeExtent is what drops
  // it.
  state |= PCB_FILL_STALE;
  return had;
}

// There are three answers: 1 with the value filled in, 0 for a key this switch does not know, and
// 2 for the two hatch lengths, with attr left as it was.
int PCBAreaFill::GetPropertyWith(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBUnits* units = ctx != nullptr ? ctx->units : nullptr;
  int kind = 0;
  std::string text;
  switch (attr->GetKey()) {
    case PCBKey::FILL_LAYER:
      text = layer != nullptr ? layer->GetName() : "";
      kind = PCB_MARK_VALUES_DIFFER;
      break;
    case PCBKey::FILL_HATCH_WIDTH:
    case PCBKey::FILL_HATCH_SPACING:
      return 2;
    case PCBKey::FILL_CLEARANCE:
      text = LengthText(units, clearance).substr(0, 99);
      kind = PCB_MARK_LENGTH;
      break;
    case PCBKey::FILL_DISPLAY_MODE:
      text = StringTableText(displayMode.TextId(), 100);
      break;
    case PCBKey::FILL_SHOW_ISLANDS:
      text = (state & PCB_FILL_ISLANDS_HIDDEN) ? "NO" : "YES";
      break;
    default:
      return 0;
  }
  // Old marks are cleared before the value goes in, and the mark of its kind and
  // PCB_MARK_FROM_PROPERTY are set after it. In another order the clearing would wipe them out.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  attr->SetValue(text.c_str());
  if (kind != 0) attr->Flag(PCB_MARK_SET, kind);
  attr->SetName(nullptr);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

int PCBAreaFill::SetPropertyWith(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  PCBUnits* units = ctx != nullptr && ctx->units != nullptr ? ctx->units : GetBoardUnits();
  const char* value = attr->GetValue();
  switch (attr->GetKey()) {
    // The layer is not changed through here: the attribute is marked as a property, so it is
    // recognised, but the answer 0 says that nothing was accepted.
    case PCBKey::FILL_LAYER:
      attr->SetName(nullptr);
      attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
      return 0;
    case PCBKey::FILL_HATCH_WIDTH:
      hatchWidth = units->ParseLength(value);
      break;
    case PCBKey::FILL_HATCH_SPACING:
      hatchSpacing = units->ParseLength(value);
      break;
    case PCBKey::FILL_CLEARANCE:
      clearance = units->ParseLength(value);
      break;
    case PCBKey::FILL_DISPLAY_MODE:
      displayMode.SetFromDisplayName(value);
      break;
    case PCBKey::FILL_SHOW_ISLANDS:
      // The flag is the reverse of the property: "no" in upper or lower case hides the islands,
      // and another text, "YES" or not, shows them.
      SetBits(&state, PCB_FILL_ISLANDS_HIDDEN, strcasecmp(value, "NO") == 0);
      break;
    default:
      attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
      return 0;
  }
  attr->SetValue(nullptr);
  attr->SetName(nullptr);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

int PCBAreaFill::GetProperty(PCBAttribute* attr) { return GetPropertyWith(nullptr, attr); }
int PCBAreaFill::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) { return GetPropertyWith(ctx, attr); }
int PCBAreaFill::SetProperty(PCBAttribute* attr) { return SetPropertyWith(nullptr, attr); }
int PCBAreaFill::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) { return SetPropertyWith(ctx, attr); }

int PCBAreaFill::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  const PCBKindKeys& table = KindKeys(PCB_KEYS_AREA_FILL);
  if (keys != nullptr) *keys = table.keys;
  if (count != nullptr) *count = table.count;
  if (list != nullptr) *list = nullptr;
  return 0;
}

int PCBAreaFill::Describe(int room, char** text) {
  if (text == nullptr) return 0;
  std::string line = "AREAFILL ";
  line += LayerName();
  if (m_outline != nullptr)
    for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next) {
      auto* s = static_cast<PCBSegment*>(node->data);
      char part[160];
      std::snprintf(part, sizeof part, " %f %f %f %f", s->x1, s->y1, s->x2, s->y2);
      line += part;
    }
  // The line is built in a buffer of its own size.
  if (line.size() >= static_cast<std::size_t>(kDescribeRoom)) line.resize(kDescribeRoom - 1);
  // With *text null the line is allocated with malloc and passes to the caller, who releases it
  // with free; room does not count then. Otherwise *text must hold room bytes, and a longer line
  // is cut.
  if (*text == nullptr) {
    auto* copy = static_cast<char*>(std::malloc(line.size() + 1));
    if (copy == nullptr) return 0;
    std::memcpy(copy, line.c_str(), line.size() + 1);
    *text = copy;
    return 1;
  }
  if (room <= 0) return 0;
  std::snprintf(*text, static_cast<std::size_t>(room), "%s", line.c_str());
  return 1;
}

int PCBAreaFill::MatchDescription(const char* text, int, PCBItem** out) {
  if (text == nullptr || out == nullptr) return 0;
  char* line = nullptr;
  if (!Describe(0, &line)) return 0;
  // The comparison covers the length of this fill's own line, so text may go on after it. That
  // line came from the allocating case of Describe and is freed before the answer is looked at.
  const bool matches = std::strncmp(text, line, std::strlen(line)) == 0;
  std::free(line);
  if (!matches) return 0;
  *out = this;
  return 1;
}

int PCBAreaFill::PassesFilterIn(PCBItemContext*, const PCBPickFilter* filter) {
  return OutlinePassesFilter(this, filter, kFillPickKinds);
}

int PCBAreaFill::CollectByKind(PCBItemList* list, int kind) {
  if (list == nullptr) return 0;
  // Kind 0 takes a fill in either state and kind 1 just a stale one; kind 2, which the voids
  // answer to, gives 0.
  if (kind == 0 || (kind == 1 && (state & PCB_FILL_STALE))) {
    list->AddTail(static_cast<PCBItem*>(this));
    return 1;
  }
  return 0;
}

char* PCBAreaFill::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (line == nullptr || size <= 0) return nullptr;
  std::string word(static_cast<std::size_t>(size), '\0');
  int position = 0;
  GetToken(word.data(), size, line, &position);  // "@areaFill"
  std::string layerName;
  // The fill's line is a line of its net's record: a name no layer can
  // have is that record's syntax error.
  code = ReadLayerToken(line, &position, &layerName, BOARD_MSG_NET_SYNTAX);
  // For "@areaFill TOP 0.01 0.04 45 1 0.02 SOLID -" the five numbers give hatch width 0.01,
  // spacing 0.04 and clearance 0.02. The third and fourth, which WriteRecord sets to 45 and 1, are
  // read and not kept.
  double numbers[5] = {0, 0, 0, 0, 0};
  int count = 0;
  for (; code == 0 && count < 5; ++count) {
    if (GetToken(word.data(), size, line, &position) == 0) break;
    numbers[count] = std::atof(word.c_str());
  }
  // Every number up to the clearance is needed.
  if (code == 0 && count < 5) code = BOARD_MSG_AREA_END_OF_LINE;
  // The fill's own fields are still unchanged here. The bad line is reported before ReadLine
  // overwrites it, and the line after it becomes the answer.
  if (code != 0) {
    BoardDiagReporter().ReportInContext(static_cast<UINT>(code), line);
    if (file == nullptr) return nullptr;
    int readCode = 0;
    return file->ReadLine(line, size, &readCode);
  }
  hatchWidth = numbers[0];
  hatchSpacing = numbers[1];
  clearance = numbers[4];
  if (GetToken(word.data(), size, line, &position) > 0) {
    displayMode.SetFromName(word.c_str());
    // The presence of a further token hides the islands, whatever it says; WriteRecord puts "-"
    // there. Without one the flag stays as it was.
    if (GetToken(word.data(), size, line, &position) > 0) state |= PCB_FILL_ISLANDS_HIDDEN;
  }
  layer = FindLayer(ctx, layerName);
  unknownLayer = layer != nullptr ? "" : layerName;
  SegmentIter* outline = nullptr;
  // line is overwritten from here on, so the tokens of the head line have to be used up before.
  // The outline is handed over below even when code tells of a failure.
  char* next = ReadPolygonOutline(ctx, file, line, size, &code, &outline);
  SetOutline(outline);
  return next;
}

int PCBAreaFill::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  // The order is that of ReadRecord, with the mode and the islands mark last because they may be
  // left out there. The mark brings its own blank, so a fill that shows its islands gets no token
  // after the mode.
  if (file->Printf("%s %s %g %g %d %d %g %s%s\n", "@areaFill", LayerName(), hatchWidth,
                   hatchSpacing, 45, 1, clearance, displayMode.Name(),
                   (state & PCB_FILL_ISLANDS_HIDDEN) ? " -" : "") != 0)
    return 1;
  if (m_outline != nullptr && m_outline->WriteRecords(ctx, file) != 0) return 1;
  return 0;
}

int PCBAreaFill::GetClearanceBox(PCBItemContext* ctx, PCBClearanceBox* out) {
  PCBDesign* design = DesignOf(ctx);
  if (design == nullptr) return 0;
  // The box is worked out once and kept until FreeExtent. A later change of the outline, the
  // clearance or the design's default shows in it after that call.
  if (m_box == nullptr) {
    auto box = std::make_unique<PCBClearanceBox>();
    PCBRect bounds;
    PCBShapeList walk;
    GetVertices(layer, &bounds, &walk, ctx);
    box->left = bounds.left;
    box->top = bounds.top;
    box->right = bounds.right;
    box->bottom = bounds.bottom;
    box->clearance = std::max(clearance, design->GetDefaultClearance());
    box->startLayer = box->endLayer = layer;
    box->kind = 0;
    m_box = std::move(box);
  }
  if (out != nullptr) *out = *m_box;
  return 1;
}

void PCBAreaFill::FreeExtent() { m_box.reset(); }

void PCBAreaFill::AppendTypeName(char* out, int room, PCBItem*) { AppendName(out, room, "areaFill"); }

int PCBAreaFill::FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) {
  if (shape == nullptr || layer == nullptr || shape->startLayer == nullptr || shape->endLayer == nullptr) return 0;
  // The shape's layers may come in either order: start 6 and end 2 give the range 2..6, and a fill
  // on layer 4 goes on.
  const int from = std::min(shape->startLayer->GetIndex(), shape->endLayer->GetIndex());
  const int to = std::max(shape->startLayer->GetIndex(), shape->endLayer->GetIndex());
  if (layer->GetIndex() < from || layer->GetIndex() > to) return 0;
  PCBClearanceBox box;
  if (GetClearanceBox(ctx, &box) == 0) return 0;
  auto corners = std::make_unique<PCBCheckPolygon>();
  PCBShapeList walk;
  GetVertices(layer, nullptr, &walk, ctx);
  *corners = walk.vertices;
  // shape is written after the last refusal, so an answer of 0 leaves it as it came. Its layer
  // range shrinks to the fill's layer, and its net is that of the item in shape, or 0 when there
  // is none.
  shape->startLayer = layer;
  shape->endLayer = layer;
  shape->owner = this;
  shape->kind = PCB_CHECK_PLAIN_FIRST;
  shape->subKind = 1;
  shape->clearance = box.clearance;
  shape->netId = shape->item != nullptr ? shape->item->GetNetId() : 0;
  shape->xMin = box.left;
  shape->xMax = box.right;
  shape->yMin = box.bottom;
  shape->yMax = box.top;
  shape->SetPolygon(corners.release());
  return 1;
}

int PCBAreaFill::SegmentTouches(const PCBPoint* points, PCBLayer* on, PCBItemContext* ctx) {
  if (points == nullptr || on != layer || m_outline == nullptr) return 0;
  for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next)
    if (static_cast<PCBSegment*>(node->data)->CrossesLine(&points[0], &points[1], on)) return 1;
  // A segment that lies wholly inside crosses no side of the outline, so its two ends are tested
  // as well.
  return ContainsPointOn(&points[0], on, ctx) || ContainsPointOn(&points[1], on, ctx) ? 1 : 0;
}

int PCBAreaFill::ContainsPointOn(const PCBPoint* point, PCBLayer* on, PCBItemContext* ctx) {
  return on == layer ? ContainsPointIn(ctx, point) : 0;
}

int PCBAreaFill::SelectPen(PCBPen* pen, PCBBrush*) {
  if (pen == nullptr) return 0;
  int changes = 0;
  if (std::fabs(pen->width - kPCBOutlineWidth) > 1e-6) {
    pen->width = kPCBOutlineWidth;
    ++changes;
  }
  return changes + LayerColourChanges(layer, pen, 0);
}

int PCBAreaFill::DrawBody(PCBCanvas* canvas) {
  if (canvas == nullptr || canvas->suppressBodies || (state & PCB_FLAG8)) return 0;
  const std::int32_t mode = displayMode.Get();
  // The copper shows in the solid and hatch modes; the other modes, and a
  // fill without copper, show the outline.
  if (m_copper != nullptr && mode >= PCB_FILL_SOLID && mode <= PCB_FILL_HATCH90) {
    canvas->pen.width = kPCBOutlineWidth;
    canvas->CreatePen();
    canvas->BeginLines();
    for (CPtrDListNode* at = m_copper->pieces.GetHead(); at != nullptr; at = at->next) {
      const auto* island = static_cast<const PCBFillPiece*>(at->data);
      // A piece with touched 0 is passed over when the islands are hidden; with the flag off it is
      // drawn like the others.
      if ((state & PCB_FILL_ISLANDS_HIDDEN) && island->touched == 0) continue;
      for (CPtrDListNode* line = island->segments.GetHead(); line != nullptr; line = line->next) {
        const PCBFillSegment* run = island->SegmentAt(line);
        canvas->DrawLine(run->x1, run->y1, run->x2, run->y2);
      }
    }
    return 1;
  }
  if (m_outline != nullptr)
    for (CPtrDListNode* node = m_outline->Items()->GetHead(); node != nullptr; node = node->next)
      static_cast<PCBSegment*>(node->data)->Draw(canvas, nullptr);
  return 1;
}

int PCBAreaFill::HoldsVoid(PCBPolygon* hole) {
  if (hole == nullptr || hole == this || layer == nullptr) return 0;
  std::vector<PCBSegShape> mine, its;
  // Both outlines are taken on the fill's layer, so a hole that gives no edges there is not held.
  // Its edges go in as the first outline, the one that is tested for lying inside.
  if (!MakeEdgeList(layer, &mine) || !hole->MakeEdgeList(layer, &its)) return 0;
  // The kernel answers "inside" only when every side of the first outline
  // lies inside the second and none crosses or touches it.
  PCBPoint at;
  return OutlineOutlineOverlap(its.data(), static_cast<int>(its.size()), mine.data(), static_cast<int>(mine.size()),
                               &at) == PCB_OVERLAP_INSIDE
             ? 1
             : 0;
}

int PCBAreaFill::WriteDsnPlane(PCBItemContext* ctx, const char* netName, CManagedFile* file) {
  PCBDesign* design = DesignOf(ctx);
  if (design == nullptr) return 1;
  if (file == nullptr) return 803;
  const char* layerName = layer != nullptr ? layer->GetName() : "";
  PCBShapeList walk;
  GetVertices(layer, nullptr, &walk, ctx);
  // From here a Printf result other than 0 is returned at once, and the brackets opened so far
  // stay open in the file. Besides such a code the answers are 1 without a design, 803 without a
  // file and 0 when all is written.
  if (int r = file->Printf("    (plane %s \n", netName != nullptr ? netName : "")) return r;
  if (int r = file->Printf("      (polygon %s 0\n", layerName)) return r;
  if (int r = WriteVertices(file, walk, "      ")) return r;
  if (int r = file->Printf("      )\n")) return r;
  PCBItemList voids;
  // Kind 2 is the one the voids answer to. The list comes from the whole design and not from this
  // fill, so HoldsVoid picks those that lie inside it, and they become windows within the plane's
  // brackets.
  design->CollectByKind(&voids, 2);
  for (CPtrDListNode* node = voids.GetHead(); node != nullptr; node = node->next) {
    auto* hole = dynamic_cast<PCBPolygon*>(static_cast<PCBItem*>(node->data));
    if (hole == nullptr || !HoldsVoid(hole)) continue;
    PCBShapeList corners;
    hole->GetVertices(layer, nullptr, &corners, ctx);
    if (int r = file->Printf("      (window\n")) return r;
    if (int r = file->Printf("        (polygon %s 0\n", hole->layer != nullptr ? hole->layer->GetName() : "")) return r;
    if (int r = WriteVertices(file, corners, "        ")) return r;
    if (int r = file->Printf("        )\n")) return r;
    if (int r = file->Printf("      )\n")) return r;
  }
  if (int r = file->Printf("    )\n")) return r;
  // On a mixed layer the same polygon follows as a wire_keepout next to the plane, so that the
  // autorouter keeps its wires out of the fill's area.
  if (layer != nullptr && layer->TestFlag(PCB_LFLAG_MIXED)) {
    if (int r = file->Printf("    (wire_keepout\n")) return r;
    if (int r = file->Printf("      (polygon %s 0\n", layerName)) return r;
    if (int r = WriteVertices(file, walk, "      ")) return r;
    if (int r = file->Printf("      )\n")) return r;
    if (int r = file->Printf("    )\n")) return r;
  }
  return 0;
}

namespace {

// Whether the fill's clearance box and a box grown by its clearance meet.
bool BoxesMeet(const PCBClearanceBox& fill, const PCBRect& other, double otherClearance) {
  // The two clearances are added: with 0.01 for the fill and 0.02 for the other, the boxes are
  // tested for lying within 0.03.
  const PCBRect mine{fill.left, fill.top, fill.right, fill.bottom};
  return mine.NearRect(&other, fill.clearance + otherClearance) != 0;
}

}  // namespace

int PCBAreaFill::AffectedBy(PCBItemContext* ctx, PCBItem* item, PCBNet* net) {
  if (state & PCB_FILL_STALE) return 1;
  if (item == nullptr || item == this) return 0;
  int result = 0;
  PCBItemExtent* extent = item->GetExtent(ctx);
  // An item without an extent is looked at for voids: one of their corners inside the fill is
  // enough.
  if (extent == nullptr) {
    PCBItemList voids;
    if (item->CollectByKind(&voids, 2)) {
      PCBShapeList corners;
      item->GetVertices(layer, nullptr, &corners, ctx);
      for (const PCBPoint& corner : corners.vertices)
        if (ContainsPointIn(ctx, &corner)) {
          result = 1;
          break;
        }
    }
  } else {
    PCBClearanceBox box;
    const PCBRect reach{extent->left, extent->top, extent->right, extent->bottom};
    if (GetClearanceBox(ctx, &box) && BoxesMeet(box, reach, extent->clearance)) {
      PCBShapeList walk;
      GetVertices(layer, nullptr, &walk, ctx);
      PCBNet* itemNet = item->GetNet();
      auto selectedCrosses = [&](auto* members) {
        if (members == nullptr) return false;
        for (CPtrDListNode* node = members->Items()->GetHead(); node != nullptr; node = node->next) {
          auto* member = static_cast<PCBItem*>(node->data);
          if (member->IsSelected() && member->IntersectsPolygon(&walk, layer, ctx) == 1) return true;
        }
        return false;
      };
      // An item with a pin list is settled by its own test. Otherwise the cases are tried in turn,
      // and a net without a selected crossing still reaches the layer test. Selected vias count
      // whatever their net, while selected segments count when the item's net is not the one
      // given.
      if (item->GetPinList() != nullptr)
        result = item->IntersectsPolygon(&walk, layer, ctx);
      else if (itemNet != nullptr && selectedCrosses(itemNet->Vias()))
        result = 1;
      else if (itemNet != nullptr && itemNet != net && selectedCrosses(itemNet->Segments()))
        result = 1;
      else if (item->GetStartLayer() != nullptr && item->GetEndLayer() != nullptr)
        result = item->IntersectsPolygon(&walk, layer, ctx);
    }
  }
  if (result == 1) Invalidate();
  return result;
}

int PCBAreaFill::RecordOverlap(PCBItemContext* ctx, PCBItem* other, PCBOverlapList* list, PCBItem* owner) {
  if (other == nullptr || other == this) return 0;
  PCBClearanceBox mine;
  if (GetClearanceBox(ctx, &mine) == 0) return 0;
  PCBRect reach;
  double reachClearance = 0.0;
  // The extent is preferred, and the clearance box stands in for an item without one; with neither
  // there is no overlap to record.
  if (PCBItemExtent* extent = other->GetExtent(ctx)) {
    reach = PCBRect{extent->left, extent->top, extent->right, extent->bottom};
    reachClearance = extent->clearance;
  } else {
    PCBClearanceBox box;
    if (other->GetClearanceBox(ctx, &box) == 0) return 0;
    reach = PCBRect{box.left, box.top, box.right, box.bottom};
    reachClearance = box.clearance;
  }
  if (!BoxesMeet(mine, reach, reachClearance)) return 0;
  PCBShapeList walk;
  GetVertices(layer, nullptr, &walk, ctx);
  if (other->IntersectsPolygon(&walk, layer, ctx) != 1) return 0;
  // Both sides are invalidated even when list is null. The record holds plain pointers, so the
  // items have to outlive its use.
  Invalidate();
  other->Invalidate();
  if (list != nullptr) list->push_back(PCBOverlapRecord{this, other, owner});
  return 1;
}

// --- the area void ------------------------------------------------------------------

PCBAreaVoid::PCBAreaVoid(const std::vector<PCBPoint>* vertices, PCBLayer* on) : PCBPolygon(vertices, on, 0.0) {}

PCBItem* PCBAreaVoid::Clone() {
  auto* copy = new PCBAreaVoid;
  // The copy keeps the list; linked to this void, it leaves it to it.
  ShareInto(copy);
  return copy;
}

int PCBAreaVoid::Unshare() {
  if (m_link == nullptr) return 0;
  // An outline shared with the linked void is cloned; one that is the void's own takes ownership
  // of its segments instead. Either way the link can then be cleared.
  if (SharesOutline()) m_outline = CloneOutline(m_outline);
  else if (m_outline != nullptr)
    m_outline->TakeOwnership();
  m_link = nullptr;
  return 0;
}

int PCBAreaVoid::GetProperty(PCBAttribute* attr) {
  if (attr == nullptr || attr->GetKey() != PCBKey::VOID_LAYER) return 0;
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  attr->SetValue(layer != nullptr ? layer->GetName() : "");
  attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
  attr->SetName(nullptr);
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

int PCBAreaVoid::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  const PCBKindKeys& table = KindKeys(PCB_KEYS_AREA_VOID);
  if (keys != nullptr) *keys = table.keys;
  if (count != nullptr) *count = table.count;
  if (list != nullptr) *list = nullptr;
  return 0;
}

int PCBAreaVoid::PassesFilterIn(PCBItemContext*, const PCBPickFilter* filter) {
  // Voids are picked under the same filter bits as fills, so these bits do not tell the two apart.
  return OutlinePassesFilter(this, filter, kFillPickKinds);
}

int PCBAreaVoid::CollectByKind(PCBItemList* list, int kind) {
  if (list == nullptr || kind != 2) return 0;
  list->AddTail(static_cast<PCBItem*>(this));
  return 1;
}

char* PCBAreaVoid::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (line == nullptr || size <= 0) return nullptr;
  std::string word(static_cast<std::size_t>(size), '\0');
  int position = 0;
  GetToken(word.data(), size, line, &position);  // "*areaVoid"
  std::string layerName;
  // No syntax-error text names a void record: the reader's general one.
  code = ReadLayerToken(line, &position, &layerName, BOARD_MSG_READ_ERROR);
  if (code != 0) {
    BoardDiagReporter().ReportInContext(static_cast<UINT>(code), line);
    if (file == nullptr) return nullptr;
    int readCode = 0;
    return file->ReadLine(line, size, &readCode);
  }
  // The clearance may be left out, and the void then keeps the one it had.
  if (GetToken(word.data(), size, line, &position) > 0) clearance = std::atof(word.c_str());
  layer = FindLayer(ctx, layerName);
  unknownLayer = layer != nullptr ? "" : layerName;
  SegmentIter* outline = nullptr;
  char* next = ReadPolygonOutline(ctx, file, line, size, &code, &outline);
  SetOutline(outline);
  return next;
}

int PCBAreaVoid::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  if (file->Printf("%s %s %g\n", "*areaVoid", LayerName(), clearance) != 0) return 1;
  if (m_outline != nullptr && m_outline->WriteRecords(ctx, file) != 0) return 1;
  return 0;
}

void PCBAreaVoid::AppendTypeName(char* out, int room, PCBItem*) { AppendName(out, room, "areaVoid"); }

int PCBAreaVoid::DrawBody(PCBCanvas* canvas) {
  if (canvas == nullptr || canvas->suppressBodies || m_outline == nullptr) return 0;
  PCBItemContext fresh;
  fresh.canvas = canvas;
  return m_outline->DrawLitMembers(&fresh, nullptr);
}

// --- what the net's fill list asks of a fill member -----------------------------

namespace {

PCBItem* MakeAreaFill() { return new PCBAreaFill; }

}  // namespace

PCBAreaFillMaker AreaFillKindMaker() { return MakeAreaFill; }

int DiscardFillCopper(PCBItem* fill) {
  // Null or an item of another kind gives a null cast and the answer 0, the same as a fill that
  // had no copper.
  auto* own = dynamic_cast<PCBAreaFill*>(fill);
  return own != nullptr ? own->DiscardCopper() : 0;
}

int UnshareFillOutline(PCBItem* fill) {
  if (auto* own = dynamic_cast<PCBAreaFill*>(fill)) own->UnshareOutline();
  return 0;
}

int CopyFillWithOwnOutline(PCBItem* fill, PCBItem** out) {
  if (fill == nullptr || out == nullptr) return -1;
  // A fill gets segments of its own; another kind gets whatever its Clone makes, and a null from
  // it is answered with -1.
  if (auto* own = dynamic_cast<PCBAreaFill*>(fill)) return own->CopyWithOwnOutline(out);
  *out = fill->Clone();
  return *out != nullptr ? 0 : -1;
}

int WriteFillDsnPlane(PCBItem* fill, PCBItemContext* ctx, const char* netName, CManagedFile* file) {
  auto* own = dynamic_cast<PCBAreaFill*>(fill);
  // An item that is no fill also gives 0, with nothing written, so the answer does not tell it
  // from a written plane.
  return own != nullptr ? own->WriteDsnPlane(ctx, netName, file) : 0;
}
