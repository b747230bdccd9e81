// What an item does for every operation its kind does not override, and the
// attribute algorithms every kind shares: they work through the kind's key
// table (GetAttributeKeys), its property operations and its attribute list.
#include "board/model/pcb_item.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "common/textops.h"

namespace {

// 1 when key is one of the count keys of table.
int TableHasKey(const int* table, int count, int key) {
  // A kind without a key table knows no keys, so the answer is 0 whatever count says;
  // SetAttributeIn then refuses a request that carries a key.
  if (table == nullptr) return 0;
  for (int i = 0; i < count; ++i)
    if (table[i] == key) return 1;
  return 0;
}

// Adds a collected attribute to list: with merge, an entry of the same key
// or name whose value differs ignoring case loses its value (and gets mark 9
// when found carries mark 8); an entry with the same value stays as it is.
// Without such an entry a copy of found is appended. -1 when the copy
// fails.
int MergeCollected(PCBAttributeList* list, const PCBAttribute& found, int merge) {
  if (merge) {
    // FindLike pairs found with an entry already collected, so at most one entry per match grows
    // out of several items' lists.
    PCBAttribute* entry = list->FindLike(&found);
    if (entry != nullptr) {
      if (strcasecmp(entry->GetValue(), found.GetValue()) != 0) {
        // The blank stands for "the values differ". With "10k" collected first, "10K" leaves it
        // alone and "22k" blanks it; a later "10k" differs from the blank and so cannot bring the
        // old value back.
        entry->SetValue("");
        // The cast is there only because Flag is one method for testing and setting and therefore
        // not const; with PCB_MARK_TEST it is used as a question. The mark is asked of found, the
        // newcomer, not of the entry already in the list.
        if (const_cast<PCBAttribute&>(found).Flag(PCB_MARK_TEST, PCB_MARK_DIFFERENCES_MATTER))
          entry->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
      }
      return 0;
    }
  }
  // The copy stays owned here until CopyTo has succeeded, so a failed copy is freed on return and
  // the list never receives a half-filled entry.
  auto copy = std::make_unique<PCBAttribute>();
  if (found.CopyTo(copy.get()) != 0) return -1;
  list->Append(copy.release());
  return 0;
}

}  // namespace

void PCBItem::SetReportContext() { BoardDiagReporter().SetContext(" "); }

int PCBItem::Draw(PCBCanvas*, const PCBPickFilter*) { return 0; }
int PCBItem::DrawLit(PCBItemContext*, const PCBPickFilter*) { return 0; }
// Goes through the virtual Draw, so a kind that overrides Draw alone is drawn here too, with no
// filter to clip it.
int PCBItem::DrawPlain(PCBCanvas* canvas) { return Draw(canvas, nullptr); }
int PCBItem::Redraw(PCBItemContext*) { return 0; }
int PCBItem::SelectPen(PCBPen*, PCBBrush*) { return 0; }
void PCBItem::GrowExtent(PCBItemContext*) {}
void PCBItem::AddExtent(PCBItemContext*) {}
int PCBItem::IsLit() { return 0; }

double PCBItem::PickDistance(const PCBPoint*, PCBItemContext*) { return kPCBNoDistance; }
double PCBItem::DistanceToPoint(PCBItemContext*, const PCBPoint*) { return kPCBNoDistance; }
int PCBItem::CountInRect(const PCBRect*) { return 0; }
int PCBItem::PickInRect(const PCBPickFilter*, const PCBRect*) { return 0; }
int PCBItem::IsShown() { return 1; }
void PCBItem::PickNearest(PCBPoint*, PCBItemContext*) {}
void PCBItem::NearestPoint(int, PCBPoint*) {}
std::unique_ptr<PCBPoint> PCBItem::SplitAt(const PCBPoint*, PCBItemContext*) { return nullptr; }
int PCBItem::ContainsPoint(double, double) { return 0; }
// Permissive like IsShown: a kind that must refuse edits or hide itself has to override these,
// because the base never says no.
int PCBItem::IsEditable(PCBItemContext*) { return 1; }

void PCBItem::PlaceAt(const PCBPoint*) {}
void PCBItem::TransformPrimitive(int, const PCBPlacement*) {}
int PCBItem::IsMarked() { return 0; }
int PCBItem::SetMarked() { return 0; }
int PCBItem::ClearMarked() { return 0; }

int PCBItem::CollectShapes(PCBShapeList*, const PCBPlacement*) { return 0; }
int PCBItem::CollectSelectedShapes(PCBShapeList*, const PCBPlacement*) { return 0; }
void PCBItem::AddShapes(int, PCBShapeList*, const PCBPlacement*) {}
void PCBItem::AddSelectedShapes(int, PCBShapeList*, const PCBPlacement*) {}

void PCBItem::Transform(const PCBPlacement*) {}
// The base answers -1 here but 0 in Duplicate and DuplicateDetached, and none of the three touches
// out. A caller should set its pointer to null first, since a 0 does not prove that a copy was
// made.
int PCBItem::DuplicateInto(const PCBPlacement*, PCBItem**, PCBItemContext*) { return -1; }
void PCBItem::DuplicateParts(const PCBPlacement*, PCBItemContext*) {}
int PCBItem::Duplicate(int, const PCBPlacement*, PCBItem**) { return 0; }
PCBItem* PCBItem::Clone() { return nullptr; }
int PCBItem::DuplicateDetached(PCBItem**) { return 0; }
// A kind that overrides only DuplicateDetached gets a working paste through this call; canvas is
// dropped, so taking over the current layer needs an override of its own.
int PCBItem::DuplicateForPaste(PCBItem** out, PCBCanvas*) { return DuplicateDetached(out); }
void PCBItem::Translate(double, double) {}

void PCBItem::SetEditLevel(std::int32_t) {}
std::int32_t PCBItem::GetEditLevel() { return 0; }
int PCBItem::ClearLinkedMarks(PCBItemContext*) { return 0; }
int PCBItem::SetLinkedMarks(PCBItemContext*) { return 0; }

// The flag methods reach the word through the virtual GetFlagWord, so a kind need only supply the
// word to make them all work; without a word the item counts as not flagged.
int PCBItem::IsFlagged() {
  std::uint32_t* flags = GetFlagWord();
  return flags != nullptr && (*flags & PCB_FLAGGED) ? 1 : 0;
}
// Answers the state of the flag afterwards: 1 once it is set, 0 when there is no word to set it
// in. ClearFlagged follows the same rule and so answers 0 on both of its paths.
int PCBItem::SetFlagged() {
  std::uint32_t* flags = GetFlagWord();
  if (flags == nullptr) return 0;
  *flags |= PCB_FLAGGED;
  return 1;
}
int PCBItem::ClearFlagged() {
  std::uint32_t* flags = GetFlagWord();
  if (flags == nullptr) return 0;
  *flags &= ~static_cast<std::uint32_t>(PCB_FLAGGED);
  return 0;
}

void PCBItem::SetLink(PCBItem*) {}
PCBItem* PCBItem::GetLink() { return nullptr; }
int PCBItem::Unshare() { return 1; }
int PCBItem::MergeIntoLink(int) { return 0; }

// Passing a null context selects GetProperty instead of GetPropertyIn below. The call is virtual,
// so an override of GetAttributeIn serves both entry points.
int PCBItem::GetAttribute(PCBAttribute* attr) { return GetAttributeIn(nullptr, attr); }

// Looks in two places in a fixed order: the kind's property, asked only for a keyed request, then
// the attribute list. A property therefore hides a list entry of the same key.
int PCBItem::GetAttributeIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  if (attr->GetKey() != 0) {
    int result = ctx != nullptr ? GetPropertyIn(ctx, attr) : GetProperty(attr);
    // The property's own code is passed on unchanged rather than folded to 1, because
    // CollectAttributesIn treats an answer of 2 differently.
    if (result != 0) return result;
  }
  const int* keys = nullptr;
  int count = 0;
  PCBAttributeList* list = nullptr;
  if (GetAttributeKeys(&keys, &count, &list) < 0 || list == nullptr) return 0;
  // By name, any entry counts (a keyed one answers to its key's name), and
  // the copy then tells the caller the key.
  PCBAttribute* found = attr->GetKey() != 0 ? list->FindByKey(attr->GetKey()) : list->FindByName(attr->GetName());
  // When the request is itself the list's entry there is nothing to fetch, and copying it onto
  // itself is avoided; it still counts as found.
  if (found == nullptr || found == attr) return found != nullptr ? 1 : 0;
  // CopyTo overwrites the request with the entry, not just its value. A copy that fails is
  // reported as not found.
  return found->CopyTo(attr) == 0 ? 1 : 0;
}

int PCBItem::GetAttributeValue(PCBAttribute* attr, const char** text) {
  return GetAttributeValueIn(nullptr, attr, text);
}

// On return text holds the pointer attr itself answers, not a duplicate, so it must not be used
// after attr changes or is gone. It is filled in even when the result is 0, so test the result
// before relying on the text. With a null argument, text is not written at all.
int PCBItem::GetAttributeValueIn(PCBItemContext* ctx, PCBAttribute* attr, const char** text) {
  if (attr == nullptr || text == nullptr) return 0;
  int result = GetAttributeIn(ctx, attr);
  *text = attr->GetValue();
  return result;
}

int PCBItem::CollectAttributes(PCBAttributeList* list, int merge) {
  return CollectAttributesIn(nullptr, list, merge);
}

// Collects in two passes: first the keys of the kind's table, asked through GetAttributeIn so that
// properties are included, then the list entries the table does not cover. A failure part way
// answers -1 and leaves in list what was merged before it.
int PCBItem::CollectAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, int merge) {
  if (list == nullptr) return -1;
  const int* keys = nullptr;
  int count = 0;
  PCBAttributeList* own = nullptr;
  // The outputs of a failed call are not relied on; with all three reset, both passes are skipped
  // and the answer is 0 with nothing collected.
  if (GetAttributeKeys(&keys, &count, &own) < 0) {
    keys = nullptr;
    count = 0;
    own = nullptr;
  }
  for (int i = 0; keys != nullptr && i < count; ++i) {
    PCBAttribute found(keys[i]);
    int result = GetAttributeIn(ctx, &found);
    // An answer of 2 means found but not to be collected. As the second pass skips table keys as
    // well, such an attribute stays out of the result altogether.
    if (result == 0 || result == 2) continue;
    if (MergeCollected(list, found, merge) != 0) return -1;
  }
  if (own == nullptr) return 0;
  for (AttributeIter walk(own); PCBAttribute* attr = walk.Current(); walk.Next()) {
    // The first pass has already dealt with the table's keys, list entries included. Taking them
    // again would append duplicates, or with merge compare an item's entry with its own property.
    // Entries known only by name have key 0 and always go through.
    if (attr->GetKey() != 0 && TableHasKey(keys, count, attr->GetKey())) continue;
    if (MergeCollected(list, *attr, merge) != 0) return -1;
  }
  return 0;
}

int PCBItem::ApplyAttributes(PCBAttributeList*, PCBItem**, PCBItemContext*) { return 0; }
int PCBItem::ApplyAttributesIn(PCBItemContext*, PCBAttributeList*, PCBItem**, int*) { return 0; }
int PCBItem::MarkMatching(PCBAttributeList*) { return 0; }

int PCBItem::SetAttribute(PCBAttribute* attr) { return SetAttributeIn(nullptr, attr); }

// Offers the request to the property and to the list, and adds up who took it: 0 for neither, 1
// for one of them, 2 for both. A property that accepts and a list that stores the copy give 1 + 1
// = 2, so callers should test for non-zero, not for 1.
int PCBItem::SetAttributeIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  const int* keys = nullptr;
  int count = 0;
  PCBAttributeList* list = nullptr;
  if (GetAttributeKeys(&keys, &count, &list) < 0) {
    keys = nullptr;
    count = 0;
    list = nullptr;
  }
  // A keyed attribute is accepted only by a kind whose table lists the key; when the table could
  // not be had, that refuses all keyed requests. A request by name alone passes.
  if (attr->GetKey() != 0 && !TableHasKey(keys, count, attr->GetKey())) return 0;

  // The work is done on a copy, so the caller's request keeps its blank value even when one is
  // derived below.
  auto copy = std::make_unique<PCBAttribute>();
  if (attr->CopyTo(copy.get()) != 0) return 0;
  // Only the value is derived: the request's displays and marks are what
  // gets stored (asked on a scratch attribute, since a list entry found
  // there would be copied over it whole).
  if (copy->Flag(PCB_MARK_TEST, PCB_MARK_DERIVE_VALUE) && *copy->GetValue() == '\0') {
    PCBAttribute derived(copy->GetKey());
    if (copy->GetKey() == 0) derived.SetName(copy->GetName());
    if (GetAttributeIn(ctx, &derived) != 0) {
      // Nothing has been stored yet at this point, so giving up here leaves the item unchanged.
      if (copy->SetValue(derived.GetValue()) != 0) return 0;
      if (derived.Flag(PCB_MARK_TEST, PCB_MARK_FROM_PROPERTY)) copy->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
    }
  }

  // The property's answer is folded to 0 or 1 so that the list's share can be added to it.
  int result = (ctx != nullptr ? SetPropertyIn(ctx, copy.get()) : SetProperty(copy.get())) != 0 ? 1 : 0;
  // A request may be the very entry the list replaces: then the entry is
  // gone afterwards and the change is told with the copy instead.
  PCBAttribute* told = attr;
  PCBAttribute* stored = nullptr;
  if (list != nullptr) {
    // This has to be asked before AddOrReplace, since afterwards the replaced entry can no longer
    // be looked at. The copy outlives the notification either way: the list holds it, or this
    // function still does.
    if (list->FindLike(copy.get()) == attr) told = copy.get();
    int offered = list->AddOrReplace(copy.get());
    // With 1 the list has kept the pointer, so ownership must be released or the entry would be
    // freed twice. With 2 the list changed without keeping it, and the copy is freed on return.
    // Other answers count as no change.
    if (offered == 1) {
      stored = copy.release();
      ++result;
      PCBPoint origin;
      // A newly stored entry has its displays placed from the item's origin; kinds without one, as
      // in the base, leave them as the request had them.
      if (GetOrigin(&origin)) stored->PlaceDisplays(&origin, 0);
    } else if (offered == 2) {
      ++result;
    }
  }
  // Told once, after both stores are done, even when the result is 2; a refused request tells
  // nothing.
  if (result != 0) AttributeChanged(told);
  return result;
}

int PCBItem::GetProperty(PCBAttribute*) { return 0; }
int PCBItem::GetPropertyIn(PCBItemContext*, PCBAttribute*) { return 0; }
int PCBItem::SetProperty(PCBAttribute*) { return 0; }
int PCBItem::SetPropertyIn(PCBItemContext*, PCBAttribute*) { return 0; }
int PCBItem::GetOrigin(PCBPoint*) { return 0; }

// Answers 0 with all outputs null rather than -1. The algorithms above therefore run on such a
// kind but find no table and no list. Any output pointer may be null.
int PCBItem::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  if (keys != nullptr) *keys = nullptr;
  if (count != nullptr) *count = 0;
  if (list != nullptr) *list = nullptr;
  return 0;
}

int PCBItem::AttributeChanged(PCBAttribute*) { return 0; }

// Replays AttributeChanged for the table's keys, so that a kind can rebuild whatever it derives
// from them. Only the key is filled in, and the attribute lives on the stack for one call, so an
// override must read the current value from the item and must not keep the pointer.
void PCBItem::RefreshAttributes() {
  const int* keys = nullptr;
  int count = 0;
  PCBAttributeList* list = nullptr;
  if (GetAttributeKeys(&keys, &count, &list) < 0 || keys == nullptr) return;
  for (int i = 0; i < count; ++i) {
    PCBAttribute empty(keys[i]);
    AttributeChanged(&empty);
  }
}

const double* PCBItem::GetPlacement() { return nullptr; }
int PCBItem::GetFootprintRef(const char**, const char**) { return 0; }

int PCBItem::Describe(int, char**) { return 0; }

// Here the line must be followed by a blank; text that ends right after it does not match.
int PCBItem::MatchDescription(const char* text, int, PCBItem** out) { return MatchDescribedLine(text, out, false); }

int PCBItem::MatchDescribedLine(const char* text, PCBItem** out, bool lineMayEnd) {
  if (text == nullptr || out == nullptr) return 0;
  char* line = nullptr;
  if (!Describe(0, &line) || line == nullptr) {
    // Describe hands over a line that is released with free, so overrides must allocate it with
    // malloc or its kin. Freeing here also covers an override that allocated and then answered 0;
    // free accepts null.
    std::free(line);
    return 0;
  }
  const std::size_t length = std::strlen(line);
  // The character after the line decides. For a line "U1", the text "U1 x" matches, "U12 x" does
  // not, and a bare "U1" does only with lineMayEnd. Reading text[length] stays within the text,
  // because it is reached only when the first length characters agreed.
  const bool matches =
      std::strncmp(text, line, length) == 0 && (text[length] == ' ' || (lineMayEnd && text[length] == '\0'));
  std::free(line);
  if (!matches) return 0;
  *out = this;
  return 1;
}

// With no word here, the queries built on it answer 0 and the setters do nothing.
std::uint32_t* PCBItem::GetFlagWord() { return nullptr; }

namespace {
int FlagBit(std::uint32_t* flags, std::uint32_t bit) {
  // Folds the bit to 1 or 0, so that callers never see the raw mask, such as 0x800.
  return flags != nullptr && (*flags & bit) ? 1 : 0;
}
void SetBit(std::uint32_t* flags, std::uint32_t bit, int on) {
  // Unlike SetBits in the header, this accepts a null word, which the setters below rely on for
  // kinds without flags.
  if (flags == nullptr) return;
  if (on)
    *flags |= bit;
  else
    *flags &= ~bit;
}
}  // namespace

PCBSelectionGroup* PCBItem::GetSelectionGroup() { return nullptr; }
int PCBItem::HandleSelect(PCBItemList* errorSelection) {
  (void)errorSelection;
  return 0;
}
// An item without parts selects itself alone.
void PCBItem::SelectWithParts() { SetSelected(1); }
// Only components and nets have a name the schematic editor knows.
void PCBItem::AppendCrossZovadName(PCBCanvas*, int) {}
// An item without parts keeps none selected.
int PCBItem::KeepsGroupSelection() {
  SetSelected(0);
  return 0;
}
// For a word of 0x4804 (0x4000 + 0x800 + 0x4), IsSelected, IsFlag4000 and IsFlag4 answer 1 while
// IsPicked and IsPickable answer 0.
int PCBItem::IsSelected() { return FlagBit(GetFlagWord(), PCB_SELECTED); }
int PCBItem::IsPicked() { return FlagBit(GetFlagWord(), PCB_PICKED); }
int PCBItem::IsPickable() { return FlagBit(GetFlagWord(), PCB_PICKABLE); }
int PCBItem::IsFlag8() { return FlagBit(GetFlagWord(), PCB_FLAG8); }
int PCBItem::IsFlag4000() { return FlagBit(GetFlagWord(), PCB_POINT_INSIDE); }
int PCBItem::IsFlag4() { return FlagBit(GetFlagWord(), PCB_FIXED); }
void PCBItem::SetSelected(int on) { SetBit(GetFlagWord(), PCB_SELECTED, on); }
void PCBItem::ClearPicked() { SetBit(GetFlagWord(), PCB_PICKED, 0); }
void PCBItem::SetFlag8() { SetBit(GetFlagWord(), PCB_FLAG8, 1); }
void PCBItem::ClearFlag8() { SetBit(GetFlagWord(), PCB_FLAG8, 0); }
void PCBItem::SetFlag4000() { SetBit(GetFlagWord(), PCB_POINT_INSIDE, 1); }
void PCBItem::ClearFlag4000() { SetBit(GetFlagWord(), PCB_POINT_INSIDE, 0); }

// Answers the state before the change, so a caller can restore it or see whether anything changed.
// It must be read before SetBit overwrites it; an item without a flag word answers 0.
int PCBItem::SetHighlighted(PCBItemContext*, int on) {
  std::uint32_t* flags = GetFlagWord();
  int previous = FlagBit(flags, PCB_HIGHLIGHTED);
  SetBit(flags, PCB_HIGHLIGHTED, on);
  return previous;
}

int PCBItem::NotifyEdit(PCBItemContext*) { return 0; }
int PCBItem::SelectPickedAll() { return 0; }
int PCBItem::SelectPicked(PCBItemContext*) { return 0; }
int PCBItem::RebuildConnections(const PCBPoint*) { return 0; }
int PCBItem::CountSelected() { return 0; }
int PCBItem::DeselectIfCurrent(PCBItemContext*) { return 0; }

int PCBItem::CloneInto(PCBItemContext*, PCBItem**) { return 0; }
int PCBItem::CloneIntoIn(PCBItemContext*, PCBItem*, PCBItem**) { return 0; }
int PCBItem::CloneWithMembers(PCBItemContext*, PCBItem**) { return 0; }
int PCBItem::AddToDesign(PCBItemContext*) { return 0; }
int PCBItem::RemoveFromDesign(PCBItemContext*) { return 0; }
int PCBItem::MergeInto(PCBItemContext*, PCBItem*) { return 0; }
int PCBItem::NearestMember(PCBItemList*, int*, const PCBPoint*) { return 0; }
int PCBItem::IsInDesign(PCBItemContext*) { return 0; }
int PCBItem::SelectAtPins(PCBItemList*) { return 0; }
int PCBItem::UpdateEndMarks() { return 0; }
int PCBItem::Invalidate() { return 0; }
int PCBItem::MakeGroup(PCBItem**, int) { return 0; }
int PCBItem::MakeGroupIn(PCBItemContext*, PCBItem**) { return 0; }
int PCBItem::SplitOff(PCBItem**, PCBItemContext*) { return 0; }
int PCBItem::SplitOffIn(PCBItemContext*, PCBItem**) { return 0; }
int PCBItem::TakeNewIdentity(PCBItemContext*) { return 0; }
int PCBItem::IsNet() { return 0; }

PCBLayer* PCBItem::GetLayer() { return nullptr; }
PCBLayer* PCBItem::GetStartLayer() { return nullptr; }
PCBLayer* PCBItem::GetEndLayer() { return nullptr; }
int PCBItem::IsSurfacePad() { return 0; }
// Filters let an item through unless its kind objects, so a kind with a layer or type to test must
// override both forms; neither calls the other.
int PCBItem::PassesFilter(const PCBPickFilter*) { return 1; }
int PCBItem::PassesFilterIn(PCBItemContext*, const PCBPickFilter*) { return 1; }
void PCBItem::BindToDesign(PCBItemContext*) {}
void PCBItem::ResolvePadstack(PCBItemContext*) {}
int PCBItem::CollectObstacles(PCBItemContext*, PCBLayer*, double, PCBShapeList*) { return 0; }
int PCBItem::AddObstacles(PCBItemContext*, PCBLayer*, double, PCBShapeList*) { return 0; }
int PCBItem::IsHole() { return 0; }
int PCBItem::CollectPadstacks(PCBItemList*) { return 0; }

PCBNet* PCBItem::GetNet() { return nullptr; }
void PCBItem::SetNetId(std::int32_t) {}
std::int32_t PCBItem::GetNetId() { return 0; }
int PCBItem::AddConnectionsTo(std::int32_t, PCBItemList*) { return 0; }
// Not found is -1 here, unlike the 0 of most defaults, and neither output is written.
int PCBItem::FindPinById(std::int32_t, PCBItem**, PCBItem**) { return -1; }
std::int32_t PCBItem::GetComponentId() { return 0; }
std::int32_t PCBItem::GetPinId() { return 0; }
std::int32_t PCBItem::GetViaId() { return 0; }
int PCBItem::CopyWithPinsDisconnected(PCBItemContext*, PCBItem**) { return 0; }
int PCBItem::CopyWithPinsMoved(PCBItemContext*, PCBItem**) { return 0; }
void PCBItem::Reconnect(PCBItemContext*, int) {}
int PCBItem::CollectByKind(PCBItemList*, int) { return 0; }
void PCBItem::SetPinList(PCBItemList*) {}
PCBItemList* PCBItem::GetPinList() { return nullptr; }
void PCBItem::SetConnectionList(PCBItemList*) {}
PCBItemList* PCBItem::GetConnectionList() { return nullptr; }
PCBItemList* PCBItem::GetSegmentList() { return nullptr; }
PCBItemList* PCBItem::GetViaList() { return nullptr; }
int PCBItem::CheckConnectivity(PCBItemContext*) { return 0; }
int PCBItem::GetVertices(PCBLayer*, PCBRect*, PCBShapeList*, PCBItemContext*) { return 0; }
double PCBItem::ComputeArea() { return 0.0; }

// Reads nothing: the null answer gives the caller no next line, and status keeps the value it had.
char* PCBItem::ReadRecord(PCBItemContext*, CManagedFile*, char*, int, int*) { return nullptr; }
// 0 is the success code, so a kind without a record of its own is passed over without stopping the
// writing of a file.
int PCBItem::WriteRecord(PCBItemContext*, CManagedFile*) { return 0; }
int PCBItem::WriteDsnImage(PCBItemContext*, CManagedFile*) { return 0; }
int PCBItem::WriteDsnShape(PCBItemContext*, CManagedFile*) { return 0; }
void PCBItem::GetDisplayName(PCBItemContext*, PCBItem*) {}

PCBItemExtent* PCBItem::GetExtent(PCBItemContext*) { return nullptr; }
int PCBItem::ComputeExtent() { return 0; }
void PCBItem::FreeExtent() {}
int PCBItem::GetClearanceBox(PCBItemContext*, PCBClearanceBox*) { return 0; }
int PCBItem::FillRuleShape(PCBCheckShape*, PCBItemContext*) { return 0; }
int PCBItem::CollectRuleShapes(PCBItemContext*, std::vector<PCBCheckShape*>*) { return 0; }
int PCBItem::CheckRulesIn(PCBItemContext*, PCBItemExtent*) { return 0; }
int PCBItem::CountRuleErrors(PCBItemContext*) { return 0; }
int PCBItem::DrawRuleMarks(PCBItemContext*) { return 0; }
void PCBItem::AppendTypeName(char*, int, PCBItem*) {}
int PCBItem::BuildPadShapes(PCBItemContext*) { return 0; }
void PCBItem::FreePadShapes() {}
int PCBItem::AddToTextList(PCBTextList*) { return 0; }
void PCBItem::CollectDrills(PCBDrillToolTable*) {}
int PCBItem::ClosestApproach(PCBItemContext*, PCBItem*, std::vector<PCBOverlapRecord>*, PCBItem*) { return 0; }
int PCBItem::IntersectsPolygon(const PCBShapeList*, PCBLayer*, PCBItemContext*) { return 0; }
int PCBItem::SegmentTouches(const PCBPoint*, PCBLayer*, PCBItemContext*) { return 0; }
int PCBItem::ContainsPointOn(const PCBPoint*, PCBLayer*, PCBItemContext*) { return 0; }

// Hands back the item itself, not a copy, so a caller must compare the result with the item before
// it frees either one.
PCBItem* PCBItem::MakeEditorItem(PCBItemContext*) { return this; }
void PCBItem::AddToFootprint(PCBItem*, PCBItemContext*) {}
void PCBItem::GetPinNumber(FPPinCheck*, PCBItemContext*) {}
void PCBItem::AddToLists(PCBItemList*) {}
void PCBItem::GetPadGeometry(PCBItemContext*, PCBPoint*) {}

void PCBItem::AddPlacementRecord(PCBReportList*) {}
void PCBItem::AddCounts(PCBReportCounts*) {}
void PCBItem::CollectUserAttributes(PCBReportList*) {}
int PCBItem::WriteConnections(PCBReportList*, PCBItemContext*) { return 0; }
int PCBItem::GetPlacementPoint(PCBPoint*) { return 0; }
double PCBItem::OffsetBy(PCBItem*) { return 0.0; }
int PCBItem::AcceptsLayer(PCBLayer*, PCBItemContext*) { return 1; }
int PCBItem::ReportDiagnosis(PCBItemContext*) { return 0; }
int PCBItem::DiagnoseFootprint(PCBItemContext*) { return 0; }
void PCBItem::ClearDiagnosisFlags() {}

// Sorts the wanted attributes into those the item answers itself, which must all match, and those
// it does not know, which are left for its parts. The first mismatch answers 0 at once and leaves
// the selection mark as it was.
int PCBItem::SelectIfAttributesMatch(PCBItemList* scope, PCBAttributeList* list) {
  if (list == nullptr) return 0;
  PCBAttributeList unanswered;
  for (AttributeIter walk(list); PCBAttribute* wanted = walk.Current(); walk.Next()) {
    // The question is asked on a scratch attribute, because GetAttribute overwrites its argument
    // and the wanted pattern is still needed for the comparison.
    PCBAttribute found(wanted->GetKey());
    if (wanted->GetKey() == 0) found.SetName(wanted->GetName());
    if (GetAttribute(&found)) {
      // The wanted value is the pattern and the item's value the text; the order of the arguments
      // matters.
      if (!WildcardMatch(wanted->GetValue(), found.GetValue())) return 0;
      continue;
    }
    // A copy goes into the second list, since wanted still belongs to the caller's list.
    auto copy = std::make_unique<PCBAttribute>();
    if (wanted->CopyTo(copy.get()) != 0) return 0;
    unanswered.Append(copy.release());
  }
  // An empty list also ends up here, so it selects the item: no condition means nothing to fail.
  if (unanswered.Count() == 0) {
    SetSelected(1);
    return 1;
  }
  // The item could not answer everything, so it is deselected in favour of its parts, unless scope
  // holds it and its mark is to stay. The result is then whatever MarkMatching reports, 0 in the
  // base.
  if (scope == nullptr || !scope->Contains(this)) SetSelected(0);
  return MarkMatching(&unanswered);
}
