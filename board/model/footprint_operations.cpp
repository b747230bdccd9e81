// What a footprint does beyond its record: its copy and the footprint made
// up from a list of pin numbers, the board item operations it answers for
// its graphics, its checks and look-ups, the hand-over of its pins and
// templates to a placed component, its editable form in the footprint
// editor, the package made for it, and the design's footprint lists.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_pin.h"
#include "board/model/hole.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/shape_records.h"
#include "board/model/style_lists.h"
#include "board/model/text_item.h"
#include "common/managedfile.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"

namespace {

// The caller owns the entry and has to set kOwnsEntry beside it, as the copy constructor and
// DetachFromLibrary do, so that it is known to be the footprint's to delete.
CLibEntry* FreshEntry(const char* name) {
  auto* made = new FPLibEntry();
  made->SetName(name != nullptr ? name : "");
  return made;
}

PCBPin* PinOf(CPtrDListNode* node) { return static_cast<PCBPin*>(node->data); }

// A template length is never 0: an empty text counts as one character, and one that is too long is
// cut to kMaxTemplateLength. The clamp comes before the narrowing cast, so a huge length cannot
// wrap.
std::int32_t Clamped(std::size_t length) {
  return static_cast<std::int32_t>(
      std::clamp<std::size_t>(length, 1, static_cast<std::size_t>(PCBFootprint::kMaxTemplateLength)));
}

// Appends copies to whatever target already holds; a caller that wants to replace the displays has
// to empty target first, as TakeTemplate does. If either list is null, nothing happens.
void CopyDisplays(PCBAttributeDisplayList* source, PCBAttributeDisplayList* target) {
  if (source == nullptr || target == nullptr) return;
  for (CPtrDListNode* node = source->Items().GetHead(); node != nullptr; node = node->next)
    target->Add(new PCBAttributeDisplay(*static_cast<PCBAttributeDisplay*>(node->data)));
}

// A template display of the made-up footprint.
PCBAttributeDisplay* TemplateDisplay(double x, double y, double rotation, const TextStyle& text, PCBLayer* top,
                                     PCBLayer* bottom) {
  auto* display = new PCBAttributeDisplay();
  display->x = x;
  display->y = y;
  display->rotation = rotation;
  display->height = text.height;
  display->size = text.width;
  display->lineWidth = text.lineWidth;
  display->justification = text.justification;
  display->layers[0] = top;
  display->layers[1] = bottom;
  return display;
}

}  // namespace

// --- making -------------------------------------------------------------------------------------

PCBFootprint::PCBFootprint(const PCBFootprint& source)
    : CLibraryObject(source.m_name.c_str(), FreshEntry(source.m_name.c_str())),
      PCBItem(),
      refdesLength(source.refdesLength),
      typeNameLength(source.typeNameLength),
      m_name(source.m_name) {
  // The base was given a fresh entry of the same name rather than the source's, so the copy has to
  // be marked as its owner.
  flags |= kOwnsEntry;
  for (const auto& attr : source.m_attributes) {
    auto copy = std::make_unique<PCBAttribute>();
    // An attribute that refuses to be copied is left out without a report, so the copy can hold
    // fewer attributes than its source.
    if (attr->CopyTo(copy.get()) == 0) m_attributes.push_back(std::move(copy));
  }
  // The const is cast away only because the helper takes a plain pointer; the source list is just
  // walked.
  CopyDisplays(const_cast<PCBAttributeDisplayList*>(&source.m_refdesTemplate), &m_refdesTemplate);
  CopyDisplays(const_cast<PCBAttributeDisplayList*>(&source.m_typeNameTemplate), &m_typeNameTemplate);
  // The pins are rebuilt from their values, so later changes to a pin of the copy, such as
  // ApplyPadstacks makes, do not reach the source.
  for (CPtrDListNode* node = source.m_pins.GetHead(); node != nullptr; node = node->next) {
    const PCBPin* pin = PinOf(node);
    m_pins.AddTail(
        new PCBPin(pin->GetX(), pin->GetY(), pin->GetName(), pin->GetPadstack(), pin->GetSide(), pin->GetAngle()));
  }
  // The design is shared by both footprints, not copied.
  m_design = source.m_design;
  // What it holds is all it has: there is no record to read.
  m_loaded = 1;
}

// Lays the pins in a row along the x axis, 0.1 apart from (0, 0), inside a boundary box with a
// centroid. The result comes from new and is not entered in any list here. Without a design or
// layer table it is still made, only with null layers.
PCBFootprint* PCBFootprint::Synthesize(PCBDesign* design, std::int32_t padstack, const char* name,
                                       const std::vector<std::string>& pinNumbers, const TextStyle* textDefaults) {
  auto* fp = new PCBFootprint(name);
  fp->synthesized = 1;
  fp->m_loaded = 1;
  fp->m_design = design;
  PCBItemContext ctx;
  ctx.design = design;
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  ctx.layers = table;
  // Three pins give d = 0.3: they sit at 0, 0.1 and 0.2, so the box from -0.1 to 0.3 leaves 0.1
  // free at both ends. With no pins d is 0 and the box still has a width of 0.1.
  const double d = static_cast<double>(pinNumbers.size()) * 0.1;
  PCBLayer* boundary = table != nullptr ? table->GetBoundaryTop() : nullptr;
  // Each row is one side as x1, y1, x2, y2. Neighbouring sides name their shared corner with the
  // very same values, which the exact comparison in PCBOutlinePoints::Add needs to find only four
  // points.
  const double box[4][4] = {{-0.1, -0.1, d, -0.1}, {-0.1, -0.1, -0.1, 0.1}, {-0.1, 0.1, d, 0.1}, {d, -0.1, d, 0.1}};
  for (const auto& l : box) fp->m_graphics.push_back(std::make_unique<PCBLine>(&ctx, l[0], l[1], l[2], l[3], 0.005, boundary));
  const PCBPoint centre{d / 2.0, 0.0};
  fp->m_graphics.push_back(std::make_unique<PCBCentroid>(&ctx, &centre));
  const TextStyle builtIn;
  const TextStyle& text = textDefaults != nullptr ? *textDefaults : builtIn;
  PCBLayer* silkTop = table != nullptr ? table->FirstOfKind(PCB_KIND_SILK_TOP) : nullptr;
  PCBLayer* silkBottom = table != nullptr ? table->GetSilkBottom() : nullptr;
  PCBLayer* assyTop = table != nullptr ? table->GetAssemblyTop() : nullptr;
  PCBLayer* smtAssyBottom = table != nullptr ? table->GetSmtAssemblyBottom() : nullptr;
  // The reference text stands upright just left of the box edge at -0.1, and the type name lies
  // below the box, whose lower edge is also at -0.1.
  fp->m_refdesTemplate.Add(TemplateDisplay(-0.105, 0.0, 90.0, text, silkTop, silkBottom));
  fp->m_typeNameTemplate.Add(TemplateDisplay(d / 2.0, -0.2, text.angle, text, assyTop, smtAssyBottom));
  fp->refdesLength = 1;
  fp->typeNameLength = 1;
  double x = 0.0;
  for (const std::string& number : pinNumbers) {
    // The pins keep the order of pinNumbers, and PinIndex and MakePackageType later count them by
    // that order.
    fp->m_pins.AddTail(new PCBPin(x, 0.0, number.c_str(), padstack, PCB_PIN_THRU, 0.0));
    x += 0.1;
  }
  return fp;
}

// --- the board item ----------------------------------------------------------------------------

int PCBFootprint::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  // One graphic that passes lets the footprint through, but each one is tested again in its own
  // DrawLit, so only those that pass are drawn.
  if (filter != nullptr && !PassesFilterIn(ctx, filter)) return 0;
  int drawn = 0;
  for (const auto& item : m_graphics)
    if (item->DrawLit(ctx, filter) != 0) drawn = 1;
  return drawn;
}

// One passing graphic is enough, so a footprint without graphics never passes.
int PCBFootprint::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  for (const auto& item : m_graphics)
    if (item->PassesFilterIn(ctx, filter) != 0) return 1;
  return 0;
}

void PCBFootprint::AddExtent(PCBItemContext* ctx) {
  for (const auto& item : m_graphics) item->AddExtent(ctx);
}

int PCBFootprint::PickInRect(const PCBPickFilter* filter, const PCBRect* rect) {
  // Without this test an empty footprint would count as inside any rectangle, because no item
  // could refuse.
  if (m_graphics.empty()) return 0;
  for (const auto& item : m_graphics)
    if (item->PickInRect(filter, rect) == 0) return 0;
  return 1;
}

// PickInRect knows no placement, and the placed variants are not part of the common item
// interface, so the kind of each graphic is found by cast. A centroid goes the arc's way because
// it derives from PCBArc.
int PCBFootprint::PickInRectAt(PCBItemContext* ctx, const PCBRect* rect) {
  if (m_graphics.empty() || rect == nullptr) return 0;
  for (const auto& item : m_graphics) {
    int inside = 0;
    if (auto* arc = dynamic_cast<PCBArc*>(item.get())) {
      inside = arc->PickInRectAt(ctx, rect);
    } else if (auto* line = dynamic_cast<PCBLine*>(item.get())) {
      inside = line->PickInRectAt(ctx, rect);
    } else if (auto* hole = dynamic_cast<PCBHole*>(item.get())) {
      inside = hole->PickInRectIn(ctx, rect);
    } else {
      // Any other kind is tested without the placement, in its own coordinates.
      inside = item->PickInRect(nullptr, rect);
    }
    if (inside == 0) return 0;
  }
  return 1;
}

void PCBFootprint::AddShapes(int unused, PCBShapeList* list, const PCBPlacement* transform) {
  for (const auto& item : m_graphics) item->AddShapes(unused, list, transform);
}

double PCBFootprint::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (ctx == nullptr) return kPCBNoDistance;
  // The returned distances are dropped because arcs and lines offer themselves to ctx as hits. The
  // context may have held a nearer hit before this call, so the answer need not belong to this
  // footprint.
  for (const auto& item : m_graphics) item->DistanceToPoint(ctx, point);
  return ctx->bestDistance;
}

namespace {

// Keeps the proposal nearest to the asked point; the first on a tie.
struct NearestProposal {
  PCBPoint asked;
  PCBPoint best;
  double distance = 0.0;
  bool any = false;

  void Offer(const PCBPoint& at, PCBItem* item) {
    // A marked item counts as lying on the asked point while its real position is kept as the
    // answer. A marked centroid 0.5 away thus beats a line end 0.02 away.
    const double d = item->IsFlag4000() != 0 ? 0.0 : std::hypot(at.x - asked.x, at.y - asked.y);
    // The first offer is taken at any distance; after that only a strictly smaller one replaces
    // it. A second item at distance 0 therefore does not displace the first, even if it is marked.
    if (any && d >= distance) return;
    best = at;
    distance = d;
    any = true;
  }
};

}  // namespace

void PCBFootprint::NearestPoint(int flag, PCBPoint* point) {
  if (point == nullptr) return;
  NearestProposal nearest{*point, *point};
  // Every kind of footprint graphic answers with a point of its own: one
  // that falls on the asked point is the nearest there is, not a refusal.
  for (const auto& item : m_graphics) {
    // Each graphic starts from the asked point again. Passing on the previous answer would make
    // later items measure from a place nobody asked for.
    PCBPoint proposal = *point;
    item->NearestPoint(flag, &proposal);
    nearest.Offer(proposal, item.get());
  }
  if (nearest.any) *point = nearest.best;
}

// The placed counterpart of NearestPoint: point is in board coordinates on the way in and out. A
// graphic that is neither arc, line nor hole proposes nothing, and with no proposal the point
// stays unchanged.
void PCBFootprint::NearestPointAt(PCBItemContext* ctx, PCBPoint* point) {
  if (point == nullptr) return;
  NearestProposal nearest{*point, *point};
  for (const auto& item : m_graphics) {
    if (auto* arc = dynamic_cast<PCBArc*>(item.get())) {
      // The proposal is worked out before Offer runs, so a centroid that marks itself inside
      // NearestPointAt is already marked when Offer looks at the flag.
      nearest.Offer(arc->NearestPointAt(ctx, *point), item.get());
    } else if (auto* line = dynamic_cast<PCBLine*>(item.get())) {
      nearest.Offer(line->NearestPointAt(ctx, *point), item.get());
    } else if (auto* hole = dynamic_cast<PCBHole*>(item.get())) {
      nearest.Offer(hole->PositionIn(ctx), item.get());
    }
  }
  if (nearest.any) *point = nearest.best;
}

int PCBFootprint::CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) {
  int sum = 0;
  for (const auto& item : m_graphics) sum += item->CheckRulesIn(ctx, record);
  return sum;
}

// Only holes take part; arcs, lines and centroids are passed over. The return value is the number
// of holes handed on, not a success code.
int PCBFootprint::AddCheckExtents(const PCBDrcRules* rules, PCBClearanceBox* box) {
  if (box == nullptr) return 0;
  int count = 0;
  for (const auto& item : m_graphics) {
    const auto* hole = dynamic_cast<const PCBHole*>(item.get());
    if (hole == nullptr) continue;
    hole->AddCheckExtents(rules, box);
    ++count;
  }
  return count;
}

// Works through the holes in the same way as AddCheckExtents; owner is passed on to each hole as
// its context.
int PCBFootprint::AddCheckShapes(CPtrDList* list, PCBDesign* design, PCBItemContext* owner) {
  if (list == nullptr) return 0;
  int count = 0;
  for (const auto& item : m_graphics) {
    auto* hole = dynamic_cast<PCBHole*>(item.get());
    if (hole == nullptr) continue;
    hole->AddCheckShapeIn(list, design, owner);
    ++count;
  }
  return count;
}

void PCBFootprint::CollectDrills(PCBDrillToolTable* drills) {
  if (drills == nullptr) return;
  for (const auto& item : m_graphics) item->CollectDrills(drills);
}

// --- queries ------------------------------------------------------------------------------------

int PCBFootprint::FindCentroid(PCBPoint* at) const {
  int count = 0;
  for (const auto& item : m_graphics) {
    const auto* centroid = dynamic_cast<const PCBCentroid*>(item.get());
    if (centroid == nullptr) continue;
    ++count;
    // With several centroids the last one's point remains, so a caller that needs one clear point
    // should check that the count is 1. At 0 the output is not touched. The coordinates are the
    // footprint's own.
    if (at != nullptr) *at = PCBPoint{centroid->cx, centroid->cy};
  }
  return count;
}

// Positions count from 1, and -1 means not found. Case is ignored here, so "a1" finds "A1", and
// the first match wins.
int PCBFootprint::PinIndex(const char* number) const {
  if (number == nullptr) return -1;
  int index = 1;
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next, ++index)
    if (strcasecmp(PinOf(node)->GetName(), number) == 0) return index;
  return -1;
}

int PCBFootprint::CountHoles() const {
  int count = 0;
  for (const auto& item : m_graphics)
    if (item->IsHole() != 0) ++count;
  return count;
}

int PCBFootprint::MatchGraphics(const char* description, int flag) {
  for (const auto& item : m_graphics) {
    PCBItem* found = nullptr;
    const int answer = item->MatchDescription(description, flag, &found);
    // The first graphic with a non-zero answer ends the search. The item it reports in found is
    // not passed on to the caller.
    if (answer != 0) return answer;
  }
  return 0;
}

// Selects each graphic that carries all the wanted attributes with equal values. Graphics that
// fail keep the selection state they had, and an empty attribute list selects all of them.
int PCBFootprint::MarkGraphicsWithAttributes(PCBAttributeList* attributes, PCBDesign* design) {
  if (attributes == nullptr) return 0;
  PCBItemContext ctx;
  ctx.design = design;
  if (design != nullptr) ctx.layers = design->GetLayerTable();
  int count = 0;
  for (const auto& item : m_graphics) {
    bool all = true;
    // Once one attribute fails to match, the condition yields null and the walk ends; the
    // remaining attributes cannot change the result.
    for (AttributeIter walk(attributes); PCBAttribute* wanted = all ? walk.Current() : nullptr; walk.Next()) {
      PCBAttribute own(wanted->GetKey());
      // Key 0 says nothing about which attribute is meant, so the name has to identify it.
      if (wanted->GetKey() == 0) own.SetName(wanted->GetName());
      const char* value = nullptr;
      const int found = item->GetAttributeValueIn(&ctx, &own, &value);
      // A graphic without the attribute, or with a null value, does not match. The values are
      // compared with their case.
      all = found != 0 && value != nullptr && std::strcmp(value, wanted->GetValue()) == 0;
    }
    if (!all) continue;
    item->SetSelected(1);
    ++count;
  }
  return count;
}

void PCBFootprint::DetachFromLibrary() {
  // The name is copied into a string of its own because the entry it may come from can be deleted
  // two lines below.
  const std::string name = entry != nullptr && entry->name != nullptr ? entry->name : m_name;
  DetachFromEntry();
  // Only an entry the footprint made for itself is deleted; one that belongs to a library must
  // survive. The detaching comes first because it still needs the entry.
  if ((flags & kOwnsEntry) != 0) delete entry;
  entry = FreshEntry(name.c_str());
  flags |= kOwnsEntry;
  library = nullptr;
}

void PCBFootprint::ApplyPadstacks(PolyItemIter* componentPins) {
  if (componentPins == nullptr) return;
  for (CPtrDListNode* node = componentPins->GetList()->GetHead(); node != nullptr; node = node->next) {
    // The list node holds an untyped pointer to a PCBItem, so the cast goes through that type
    // first; a direct cast could give a wrong address if the bases are laid out differently. The
    // list must hold nothing but net terminals.
    const auto* terminal = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data));
    // The walk does not stop at a match: all pins with that name take the padstack, and a later
    // terminal of the same name overrides an earlier one. Unlike PinIndex, this comparison
    // respects case.
    for (CPtrDListNode* own = m_pins.GetHead(); own != nullptr; own = own->next)
      if (std::strcmp(PinOf(own)->GetName(), terminal->GetPinNumber()) == 0)
        PinOf(own)->SetPadstack(terminal->GetPadstack());
  }
}

// --- hand-over to a placed component -------------------------------------------------------------

void PCBFootprint::CopyRefdesTemplate(PCBAttributeDisplayList* target) { CopyDisplays(&m_refdesTemplate, target); }

void PCBFootprint::CopyTypeNameTemplate(PCBAttributeDisplayList* target) {
  CopyDisplays(&m_typeNameTemplate, target);
}

// Makes one terminal for each pin, in pin order and still at the footprint's own coordinates, and
// appends it to what the list already holds.
int PCBFootprint::MakeComponentPins(PolyItemIter* componentPins, PCBDesign* design) {
  if (componentPins == nullptr || design == nullptr) return 0;
  PCBLayerTable* table = design->GetLayerTable();
  PCBLayer* top = table != nullptr ? table->GetTop() : nullptr;
  PCBLayer* bottom = table != nullptr ? table->GetBottom() : nullptr;
  int made = 0;
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next) {
    const PCBPin* pin = PinOf(node);
    // The side decides the layer span: an SMT top pin runs from top to top, an SMT bottom pin from
    // bottom to bottom, and any other from top to bottom.
    PCBLayer* start = pin->GetSide() == PCB_PIN_SMT_BOTTOM ? bottom : top;
    PCBLayer* end = pin->GetSide() == PCB_PIN_SMT_TOP ? top : bottom;
    componentPins->Append(new PCBNetTerminal(pin->GetX(), pin->GetY(), pin->GetPadstack(), pin->GetName(), start, end,
                                             design->NewItemId(), pin->GetAngle()));
    ++made;
  }
  return made;
}

// --- the footprint editor ------------------------------------------------------------------------

namespace {

// Every editable item of PutIntoDesign enters the design through here, so none gets into the item
// list unstamped.
void AddStamped(PCBDesign* design, PCBItem* item) {
  design->StampItem(item);
  design->GetItems().AddTail(item);
}

// The template as an editable text: an attribute of key whose value is
// letter once per character of the template (at most 100), holding a copy
// of the displays.
PCBItem* TemplateText(PCBItemContext* ctx, int key, char letter, std::int32_t length,
                      PCBAttributeDisplayList* displays) {
  PCBAttribute attr(key);
  attr.SetValue(std::string(static_cast<std::size_t>(std::clamp(length, 1, 100)), letter).c_str());
  attr.SetDisplays(displays->Copy());
  attr.Flag(1, 1);
  return attr.MakeEditorItem(ctx);
}

}  // namespace

// Adds in a fixed order: graphics, pins, the two templates, then the attributes. The footprint
// keeps all its own parts; the count covers only the items that were really added.
int PCBFootprint::PutIntoDesign(PCBDesign* design) {
  if (design == nullptr) return 0;
  PCBItemContext ctx;
  ctx.design = design;
  ctx.layers = design->GetLayerTable();
  int added = 0;
  for (const auto& item : m_graphics) {
    PCBItem* editable = item->MakeEditorItem(&ctx);
    // The footprint keeps its own graphics: only a separate editable form
    // goes into the design.
    if (editable == nullptr || editable == item.get()) continue;
    AddStamped(design, editable);
    ++added;
  }
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next) {
    PCBItem* editable = PinOf(node)->MakeEditorItem(&ctx);
    if (editable == nullptr) continue;
    AddStamped(design, editable);
    ++added;
  }
  // The length travels as the text's own length: refdesLength 3 becomes "RRR", and TakeTemplate
  // reads the 3 back from the string when the edited text returns.
  const struct {
    int key;
    char letter;
    std::int32_t length;
    PCBAttributeDisplayList* displays;
  } templates[] = {
      {PCBKey::REFDES_TEMPLATE, 'R', refdesLength, &m_refdesTemplate},
      {PCBKey::CTN_TEMPLATE, 'C', typeNameLength, &m_typeNameTemplate},
  };
  for (const auto& t : templates) {
    // A template without a display has nowhere to be shown, so no text is made for it.
    if (t.displays->Count() == 0) continue;
    if (PCBItem* text = TemplateText(&ctx, t.key, t.letter, t.length, t.displays)) {
      AddStamped(design, text);
      ++added;
    }
  }
  for (const auto& attr : m_attributes) {
    if (PCBItem* text = attr->MakeEditorItem(&ctx)) {
      AddStamped(design, text);
      ++added;
    }
  }
  return added;
}

// The way back from the editor: replaces one template and its length by those of attr. Any key but
// the two template keys, or a null attribute, answers -1 and changes nothing.
int PCBFootprint::TakeTemplate(std::int32_t key, PCBAttribute* attr) {
  if (attr == nullptr || (key != PCBKey::REFDES_TEMPLATE && key != PCBKey::CTN_TEMPLATE)) return -1;
  PCBAttributeDisplayList* target = key == PCBKey::REFDES_TEMPLATE ? &m_refdesTemplate : &m_typeNameTemplate;
  // CopyDisplays only appends, so without this the old displays would stay beside the new ones.
  target->DeleteAll();
  CopyDisplays(attr->GetDisplays(), target);
  const char* value = attr->GetValue();
  // "RRR" gives 3, while a null or empty value gives 1.
  const std::int32_t length = Clamped(value != nullptr ? std::strlen(value) : 0);
  if (key == PCBKey::REFDES_TEMPLATE)
    refdesLength = length;
  else
    typeNameLength = length;
  return 0;
}

// Accepts either a text item that carries an attribute or a bare attribute. A template key
// replaces the template; anything else is appended as a copy, without looking for one of the same
// key. The item itself stays with the caller.
int PCBFootprint::TakeAttributeItem(PCBItem* item) {
  auto* text = dynamic_cast<PCBTextItem*>(item);
  PCBAttribute* attr = text != nullptr ? text->GetTextAttribute() : dynamic_cast<PCBAttribute*>(item);
  if (attr == nullptr) return -1;
  const int key = attr->GetKey();
  if (key == PCBKey::REFDES_TEMPLATE || key == PCBKey::CTN_TEMPLATE) return TakeTemplate(key, attr);
  auto copy = std::make_unique<PCBAttribute>();
  if (attr->CopyTo(copy.get()) != 0) return -1;
  m_attributes.push_back(std::move(copy));
  return 0;
}

// --- packages -----------------------------------------------------------------------------------

namespace {

// The gate type the footprint's pins form in a package made for it.
constexpr char kFootprintGateType[] = "1";

// One package for the whole run of the program, created empty on first use. The reference lets
// MakePackageType fill the pointer in place.
std::unique_ptr<CPackageDef>& SharedFootprintPackage() {
  static std::unique_ptr<CPackageDef> shared;
  return shared;
}

}  // namespace

std::unique_ptr<CPackageDef> PCBFootprint::MakePackage() {
  auto package = std::make_unique<CPackageDef>(m_name.c_str(), nullptr, nullptr);
  // A package without its type is of no use, so a failure there discards the package and answers
  // null.
  if (MakePackageType(package.get()) == nullptr) return nullptr;
  return package;
}

// Builds a package type named after the footprint, in package or, when that is null, in the shared
// one. The type is looked up in the package, which keeps it; the caller must not delete it.
CPkgType* PCBFootprint::MakePackageType(CPackageDef* package) {
  if (package == nullptr) {
    std::unique_ptr<CPackageDef>& shared = SharedFootprintPackage();
    // The shared package takes its name from the first footprint that asks; later ones add their
    // types to it under their own names.
    if (!shared) shared = std::make_unique<CPackageDef>(m_name.c_str(), nullptr, nullptr);
    package = shared.get();
  }
  if (package->FindGateType(kFootprintGateType) == nullptr && package->AddGateType(kFootprintGateType) == nullptr)
    return nullptr;
  // A type name may occur only once in a package, so a second call for the same footprint and
  // package answers null instead of the existing type.
  if (package->FindPkgType(m_name.c_str()) != nullptr || package->AddPkgType(m_name.c_str()) != 0) return nullptr;
  CPkgType* type = package->FindPkgType(m_name.c_str());
  if (type == nullptr) return nullptr;
  int index = 1;
  // The gate's pins are named by position and the footprint's pin names become their numbers. Pins
  // "A" and "K" give gate pin "1" the number "A" and gate pin "2" the number "K".
  for (CPtrDListNode* node = m_pins.GetHead(); node != nullptr; node = node->next, ++index) {
    char pin[16];
    std::snprintf(pin, sizeof pin, "%d", index);
    CGatePinout* block = type->BlockOf(kFootprintGateType);
    if (block == nullptr) return nullptr;
    // A gate pin that already exists is used as it is, so it is not entered twice.
    if (block->FindPin(pin) == nullptr) package->AddPin(pin, kFootprintGateType);
    const char* number = PinOf(node)->GetName();
    // A pin without a name still takes up its position but gets no number.
    if (number[0] != '\0') package->SetPinNumbers(pin, StringList{number}, kFootprintGateType, m_name.c_str());
  }
  return type;
}

// --- the design's footprint lists ---------------------------------------------------------------

int FootprintList::IndexOf(const PCBFootprint* footprint) const {
  // Compares addresses, not names, and counts from 1; -1 stands for a missing footprint, a missing
  // list or a null argument.
  if (footprint == nullptr || m_list == nullptr) return -1;
  int index = 1;
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next, ++index)
    if (node->data == footprint) return index;
  return -1;
}

// Ignores case, so two footprints whose names differ only in case count as the same.
int FootprintList::HasName(const char* name) const {
  if (name == nullptr || m_list == nullptr) return 0;
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next)
    if (strcasecmp(static_cast<PCBFootprint*>(node->data)->GetFootprintName(), name) == 0) return 1;
  return 0;
}

void FootprintList::DeleteAll() {
  if (m_list == nullptr) return;
  // Deletes the footprints but not the nodes, so node->next can still be read. RemoveAll must
  // follow, or the list would be left with pointers to deleted objects.
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBFootprint*>(node->data);
  m_list->RemoveAll();
}

int FootprintList::WriteAll(PCBItemContext* ctx, CManagedFile* file) {
  if (m_list == nullptr) return 0;
  // The first record that answers non-zero ends the writing, and its code is returned; what was
  // written before it stays in the file. A missing list counts as success.
  for (CPtrDListNode* node = m_list->GetHead(); node != nullptr; node = node->next)
    if (const int code = static_cast<PCBFootprint*>(node->data)->WriteRecord(ctx, file)) return code;
  return 0;
}
