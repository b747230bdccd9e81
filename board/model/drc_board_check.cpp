// The rule check's walks over the design (the whole board, one item, the
// on-line check after an edit), its logging to the message list and the
// minimums' "*DRC" record.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/environment.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/member_list.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/shape_records.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/numbers.h"
#include "platform/window/window.h"

namespace {

enum : unsigned {
  // The status ReadDrcLine gives back for a null line or one without a single word; ReadDrcRecord
  // passes it on to its caller.
  kUnexpectedEnd = 10258,
  kLogLineText = 26829,     // "DRC Error"
  kLogStoppedText = 26830,  // "Too Many DRC errors logging stopped"
  kProgressText = 26831,    // "DRC: Processing %s"
  kNoKeepinText = 27426,    // "No board keepin was found. ..."
};

// Used both for coordinates and clearances and, in SetMfgRules, to decide whether a minimum has
// changed at all.
constexpr double kTolerance = 1e-6;
// The distance NearestError starts from and reports when nothing was found; an error this far away
// or farther is never picked.
constexpr double kNoDistance = 1e6;
constexpr int kTextRoom = 1024;

// Extent kinds.
constexpr int kPlainExtent = 0;
// The extent kinds are compared with PCBItemExtent::state. A keep-in paired with a net is the one
// combination for which the box tests are left out.
constexpr int kKeepinExtent = 1;
constexpr int kNetExtent = 2;

// The -1 for a null layer never decides an overlap, because SpansMeet returns before it gets here
// when a layer is missing.
int LayerIndex(const PCBLayer* layer) { return layer != nullptr ? layer->GetIndex() : -1; }

// Two layer spans overlap (a span without layers reaches everywhere).
bool SpansMeet(const PCBLayer* lowA, const PCBLayer* highA, const PCBLayer* lowB, const PCBLayer* highB) {
  // One missing end is enough to make the pair meet, so an unknown span costs a geometry test
  // instead of losing an error.
  if (lowA == nullptr || highA == nullptr || lowB == nullptr || highB == nullptr) return true;
  // Both ends are inclusive: spans 1-4 and 4-8 share layer 4 and meet (8 >= 1 and 4 >= 4), while
  // 1-3 and 4-8 do not.
  return LayerIndex(highA) >= LayerIndex(lowB) && LayerIndex(highB) >= LayerIndex(lowA);
}

// Two boxes widened by the larger clearance overlap. The test only spares
// the exact ones, so boxes that meet within the tolerance pass and the
// geometry decides: boxes overlapping by a micro-inch, which the sums of
// their coordinates can make a hair less, still reach it.
bool BoxesMeet(double minXA, double maxXA, double minYA, double maxYA, double clearanceA, double minXB, double maxXB,
               double minYB, double maxYB, double clearanceB) {
  // Differences below the tolerance count as 0.
  const double c = DiffBeyondTolerance(clearanceA, clearanceB, kTolerance) > 0.0 ? clearanceA : clearanceB;
  // The larger clearance is applied once, to box A only; the two are not added. With A ending at
  // 1.000, B starting at 1.010 and clearances 0.008 and 0.012, c is 0.012 and 1.012 reaches 1.010.
  // With 0.006 and 0.008 it ends at 1.008, 0.002 short, and the pair is dropped.
  auto reaches = [](double a, double b) { return a - b > -kTolerance; };
  return reaches(maxXA + c, minXB) && reaches(maxXB, minXA - c) && reaches(maxYA + c, minYB) &&
         reaches(maxYB, minYA - c);
}

// The coarse test on two whole items. It uses extents only, so that most pairs can be dropped
// before any shape has been collected.
bool ExtentsMayMeet(const PCBItemExtent* a, const PCBItemExtent* b) {
  return SpansMeet(a->lowest, a->highest, b->lowest, b->highest) &&
         BoxesMeet(a->left, a->right, a->bottom, a->top, a->clearance, b->left, b->right, b->bottom, b->top,
                   b->clearance);
}

// The middle test, one shape against the whole other item; a shape that fails it is spared the
// walk over all shapes of that item.
bool ShapeMayMeetExtent(const PCBCheckShape* s, const PCBItemExtent* e) {
  return SpansMeet(s->startLayer, s->endLayer, e->lowest, e->highest) &&
         BoxesMeet(s->xMin, s->xMax, s->yMin, s->yMax, s->clearance, e->left, e->right, e->bottom, e->top,
                   e->clearance);
}

// A keep-in and a keep-out are treated alike when pairs are chosen; the two differ only later, in
// how a pair is judged.
bool IsKeepArea(const PCBCheckShape* s) { return s->kind == PCB_CHECK_KEEPIN || s->kind == PCB_CHECK_KEEPOUT; }
// This is a range test, so it depends on the text categories being numbered without a gap from the
// refdes text to the free text.
bool IsText(const PCBCheckShape* s) {
  return s->category >= PCB_CATEGORY_REFDES_TEXT && s->category <= PCB_CATEGORY_FREE_TEXT;
}

// Whether the outer shape p and the inner shape q are compared at all.
bool ShouldCompare(const PCBCheckShape* p, const PCBCheckShape* q) {
  // Copper meets copper and keep areas, the rest meets the rest; a text
  // meets copper too, or a text on a trace would never be found.
  const bool pCopper = p->category == PCB_CATEGORY_COPPER;
  const bool qCopper = q->category == PCB_CATEGORY_COPPER;
  // Read from p's side: a copper p takes copper or a keep area, any other p takes what is not
  // copper, and a keep area takes everything. A silkscreen line against a trace therefore fails
  // here and is rejected unless one of the two is a text.
  const bool categories = pCopper ? (qCopper || IsKeepArea(q)) : (!qCopper || IsKeepArea(p));
  if (!categories && !((pCopper && IsText(q)) || (qCopper && IsText(p)))) return false;
  // The exemption is read from the shape facing the keep area, never from the area itself. When
  // both are keep areas, only q's flag counts.
  if (IsKeepArea(p)) {
    if (q->keepExempt) return false;
  } else if (IsKeepArea(q) && p->keepExempt) {
    return false;
  }
  // Shapes of one net may touch. Id 0 means no net, so two shapes that both have 0 are still
  // compared instead of being taken for one net.
  if (p->netId != 0 && p->netId == q->netId) return false;
  // This spares shapes of one owner when that owner carries a net, even if their net ids did not
  // match above. Shapes of an owner without a net go on to be compared.
  if (p->owner != nullptr && p->owner == q->owner && p->owner->GetNet() != nullptr) return false;
  return true;
}

// The context an item builds its rule extent and shapes in.
PCBItemContext ContextFor(PCBDesign* design, PCBCanvas* canvas) {
  // The layer table is looked up here once, so the item calls that get this context need not fetch
  // it from the design.
  PCBItemContext ctx;
  ctx.design = design;
  ctx.canvas = canvas;
  ctx.layers = design != nullptr ? design->GetLayerTable() : nullptr;
  return ctx;
}

// The live items of the design that are not superseded, in list order.
std::vector<PCBItem*> LiveItems(PCBDesign* design) {
  // The walk is copied into a vector so that CheckBoard can pair items by index. Flagged items are
  // left out, and the edit checks use this: they flag an item to keep it out of its own partners.
  std::vector<PCBItem*> items;
  PCBLiveWalk walk(*design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (!item->IsFlagged()) items.push_back(item);
  return items;
}

void ShowProgress(PCBDesign* design, PCBItem* item) {
  char name[kTextRoom] = {};
  // AppendTypeName adds to what the buffer holds, which is why name has to start out empty.
  item->AppendTypeName(name, sizeof name, nullptr);
  const std::string format = StringTableText(kProgressText, kTextRoom);
  char text[kTextRoom * 2];
  std::snprintf(text, sizeof text, format.c_str(), name);
  design->ShowStatusText(text);
}

// The own rules of an item go to the design's list; moved on to list when
// that is another one.
void RunOwnRules(PCBItem* item, PCBItemContext* ctx, PCBDesign* design, CPtrDList* list) {
  // DrawRuleMarks is not told about list, so what it finds lands in the design's own list. The
  // count taken before the call is the only way to tell the new errors from the old ones.
  CPtrDList& own = design->GetErrors();
  const int before = DRCErrorIter(&own).Count();
  item->DrawRuleMarks(ctx);
  if (list == &own) return;
  // The errors the item added are the last ones of the design's list.
  int added = DRCErrorIter(&own).Count() - before;
  std::vector<PCBDrcError*> moved;
  // Errors come off the tail, newest first, and are put at the front of moved, which restores
  // their order. With 4 errors before and 6 after, added is 2: the sixth is taken, then the fifth,
  // and moved ends as fifth, sixth.
  while (added-- > 0 && own.GetTail() != nullptr) {
    // The error is read before its node goes; RemoveAt drops the list entry only, and the error
    // itself lives on in the other list.
    moved.insert(moved.begin(), static_cast<PCBDrcError*>(own.GetTail()->data));
    CPtrDListCursor last{own.GetTail()};
    own.RemoveAt(last);
  }
  DRCErrorIter into(list);
  for (PCBDrcError* error : moved) into.Append(error);
}

}  // namespace

// The finest of the three box tests, one shape against another. It runs after ShouldCompare and
// just before the exact geometry.
bool ShapesMayMeet(const PCBCheckShape* a, const PCBCheckShape* b) {
  return SpansMeet(a->startLayer, a->endLayer, b->startLayer, b->endLayer) &&
         BoxesMeet(a->xMin, a->xMax, a->yMin, a->yMax, a->clearance, b->xMin, b->xMax, b->yMin, b->yMax,
                   b->clearance);
}

int PCBRuleCheck::Aborted() {
  // A poll that has been set replaces the built-in test completely; its answer is reduced to 0 or
  // 1.
  if (abortPoll) return abortPoll() != 0 ? 1 : 0;
  return MemberWalkAborted();
}

// Returns how many errors this pair added to list, not the length of list. Both extents must
// belong to the items in the order given, extentA to a and extentB to b.
int PCBRuleCheck::CheckItemPair(PCBItem* a, PCBItem* b, PCBCanvas* canvas, CPtrDList* list, PCBItemExtent* extentA,
                                PCBItemExtent* extentB) {
  if (a == nullptr || b == nullptr || canvas == nullptr || list == nullptr || extentA == nullptr ||
      extentB == nullptr)
    return 0;
  PCBItemContext ctx = ContextFor(m_design, canvas);
  // A net's shapes go outside: each is tested against the other item's
  // extent before its shapes are walked.
  const bool netOutside = b->GetNet() != nullptr;
  PCBItem* outer = netOutside ? b : a;
  PCBItem* inner = netOutside ? a : b;
  PCBItemExtent* innerExtent = netOutside ? extentA : extentB;
  std::vector<PCBCheckShape*> outerShapes, innerShapes;
  outer->CollectRuleShapes(&ctx, &outerShapes);
  // The inner item's shapes are not even built when the outer one has none.
  if (outerShapes.empty()) return 0;
  inner->CollectRuleShapes(&ctx, &innerShapes);
  if (innerShapes.empty()) return 0;
  const int before = DRCErrorIter(list).Count();
  for (PCBCheckShape* p : outerShapes) {
    // With m_skipBox set by the caller, this test and the one between two shapes are both left
    // out, and every comparable pair reaches CheckShapePair.
    if (!m_skipBox && !ShapeMayMeetExtent(p, innerExtent)) continue;
    // The poll runs once for each outer shape that passed the extent test, not for each pair.
    // Errors found so far stay in list. The flag is left set here, and the caller that ends the
    // run has to clear it.
    if (Aborted()) {
      abortFlag = 1;
      break;
    }
    for (PCBCheckShape* q : innerShapes) {
      if (!ShouldCompare(p, q)) continue;
      if (!m_skipBox && !ShapesMayMeet(p, q)) continue;
      CheckShapePair(p, q, list);
    }
  }
  return DRCErrorIter(list).Count() - before;
}

// Checks every pair of live items once and returns the length of list, including what it held
// before. On a stopped run the errors found until then are kept.
int PCBRuleCheck::CheckBoard(PCBDesign* design, PCBCanvas* canvas, CPtrDList* list) {
  if (design == nullptr || canvas == nullptr || list == nullptr) return 0;
  CPtrDList* into = list;
  // Nothing was edited since the last complete run, so its errors still hold and the walk is
  // skipped.
  if (design->GetEditLevel() == lastCheckedLevel) return DRCErrorIter(into).Count();
  // Cleared before the work starts: a run that is stopped halfway leaves -1 here, so the next call
  // does not mistake its partial list for a complete result.
  lastCheckedLevel = -1;
  // This has to come before the deletion below, while the errors it is to erase still exist.
  EraseErrors(design, canvas);
  // The design's errors go; the new ones are appended to list, which may
  // be a list of the caller's that it then adopts.
  DRCErrorIter(&design->GetErrors()).DeleteAll();
  // The picked list holds pointers to the errors just deleted, so it has to be emptied together
  // with them.
  if (canvas != nullptr) canvas->pickedErrors.RemoveAll();
  m_design = design;
  m_canvas = canvas;
  PCBItemContext ctx = ContextFor(design, canvas);
  const std::vector<PCBItem*> items = LiveItems(design);
  std::vector<PCBItemExtent*> extents;
  extents.reserve(items.size());
  // Extents are fetched once and kept in step with items, extents[i] belonging to items[i]. A null
  // stays in its place so that the indexes keep matching.
  for (PCBItem* item : items) extents.push_back(item->GetExtent(&ctx));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // An item without an extent is left out altogether here, its own rules included; CheckItem
    // runs the own rules first and looks at the extent afterwards.
    if (extents[i] == nullptr) continue;
    RunOwnRules(items[i], &ctx, design, into);
    ShowProgress(design, items[i]);
    // Starting at i + 1 meets each pair once and never an item with itself: 4 items give 3 + 2 + 1
    // = 6 pairs.
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (extents[j] == nullptr) continue;
      const int kindA = extents[i]->state, kindB = extents[j]->state;
      // A net that lies wholly outside a keep-in is a violation, yet their boxes would not meet.
      // For this pair, in either order, the boxes must not decide. The member is set anew for each
      // pair because CheckItemPair reads it too.
      m_skipBox = (kindA == kKeepinExtent && kindB == kNetExtent) || (kindA == kNetExtent && kindB == kKeepinExtent);
      if (m_skipBox || ExtentsMayMeet(extents[i], extents[j]))
        CheckItemPair(items[i], items[j], canvas, into, extents[i], extents[j]);
      // The stop leaves through here so that the cached shapes are released and both flags are
      // back at 0 for the next run. lastCheckedLevel is not set on this path.
      if (abortFlag) {
        ReleaseCachedShapes(design);
        abortFlag = 0;
        m_skipBox = 0;
        return DRCErrorIter(into).Count();
      }
    }
  }
  m_skipBox = 0;
  ReleaseCachedShapes(design);
  // Set only after the last pair, which marks the list as complete for this edit level.
  lastCheckedLevel = design->GetEditLevel();
  return DRCErrorIter(into).Count();
}

// Checks one item against all live ones and returns the number of errors added. It neither clears
// abortFlag nor releases cached shapes; CheckEditedItem and CheckEach do both after it, once for
// the whole run.
int PCBRuleCheck::CheckItem(PCBItem* item, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list) {
  if (item == nullptr || design == nullptr || canvas == nullptr || list == nullptr) return 0;
  m_design = design;
  m_canvas = canvas;
  PCBItemContext ctx = ContextFor(design, canvas);
  const int before = DRCErrorIter(list).Count();
  // The own rules need no partner, so they run even for an item that turns out to have no extent.
  RunOwnRules(item, &ctx, design, list);
  PCBItemExtent* own = item->GetExtent(&ctx);
  if (own == nullptr) return DRCErrorIter(list).Count() - before;
  for (PCBItem* other : LiveItems(design)) {
    // Needed for a caller that has not flagged the item; a flagged one is already missing from
    // LiveItems.
    if (other == item) continue;
    PCBItemExtent* theirs = other->GetExtent(&ctx);
    if (theirs == nullptr) continue;
    m_skipBox = (own->state == kKeepinExtent && theirs->state == kNetExtent) ||
                (own->state == kNetExtent && theirs->state == kKeepinExtent);
    if (m_skipBox || ExtentsMayMeet(own, theirs)) CheckItemPair(item, other, canvas, list, own, theirs);
    // The flag stays set on purpose: the calling method reads it to end its loop and to hold back
    // the beep.
    if (abortFlag) break;
  }
  m_skipBox = 0;
  return DRCErrorIter(list).Count() - before;
}

int PCBRuleCheck::CheckEditedItem(PCBItem* item, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list) {
  if (item == nullptr || design == nullptr || canvas == nullptr || list == nullptr) return 0;
  // Returning 0 here means that nothing was checked, and the errors already listed for the item
  // stay as they are.
  if (!design->GetEnvironment().IsOnLineDrc() || item->IsFlagged()) return 0;
  // The item's old errors go first, otherwise each edit would list the same violation once more.
  RemoveErrorsOf(design, canvas, item);
  if (list != &design->GetErrors()) DRCErrorIter(list).RemoveNaming(item, nullptr);
  RefreshErrors(design, canvas, design->GetEditLevel());
  // The flag takes the item out of LiveItems for the length of the check. It has to be cleared
  // again afterwards, or later checks would treat the item as superseded.
  item->SetFlagged();
  CheckItem(item, design, canvas, list);
  item->ClearFlagged();
  // A check the user stopped with Shift does not beep.
  const int aborted = abortFlag;
  abortFlag = 0;
  ReleaseCachedShapes(design);
  // The item itself was out of the walk: its own cached shapes go too.
  item->FreePadShapes();
  item->FreeExtent();
  // This counts the whole list, so errors of other items already in it count towards the result
  // and the beep as well.
  const int count = DRCErrorIter(list).Count();
  if (!aborted && count > 0) WarnAfterCheck(design);
  return count;
}

int PCBRuleCheck::CheckEach(PCBItemList* items, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list, int online) {
  if (items == nullptr || design == nullptr || canvas == nullptr || list == nullptr) return 0;
  if (online && !design->GetEnvironment().IsOnLineDrc()) return 0;
  // The pointers are copied first and null entries dropped, so the loops below do not depend on
  // the caller's list staying unchanged.
  std::vector<PCBItem*> members;
  for (CPtrDListNode* node = items->GetHead(); node != nullptr; node = node->next)
    if (node->data != nullptr) members.push_back(static_cast<PCBItem*>(node->data));
  // All members lose their old errors before the first one is checked. Done one by one inside the
  // checking loop, removing B's errors would also delete the A-B error that checking A had just
  // found.
  for (PCBItem* item : members) {
    RemoveErrorsOf(design, canvas, item);
    if (list != &design->GetErrors()) DRCErrorIter(list).RemoveNaming(item, nullptr);
  }
  RefreshErrors(design, canvas, design->GetEditLevel());
  std::vector<PCBItem*> checked;
  for (PCBItem* item : members) {
    // This passes over superseded items and also an item listed twice, which is already flagged
    // when its second entry comes up.
    if (item->IsFlagged()) continue;
    ShowProgress(design, item);
    // Each member stays flagged until the run ends, so later members do not meet it again. Of A, B
    // and C, A is checked against B and C, B against C, and each pair is reported once.
    item->SetFlagged();
    checked.push_back(item);
    CheckItem(item, design, canvas, list);
    if (abortFlag) break;
  }
  const int aborted = abortFlag;
  abortFlag = 0;
  // This must run while the members are still flagged or not at all for them: it passes flagged
  // items over, so the loop below frees what the checked members built.
  ReleaseCachedShapes(design);
  for (PCBItem* item : checked) {
    item->ClearFlagged();
    item->FreePadShapes();
    item->FreeExtent();
  }
  const int count = DRCErrorIter(list).Count();
  if (online && !aborted && count > 0) WarnAfterCheck(design);
  return count;
}

// The on-line form: it does nothing when on-line checking is off, and it may beep.
int PCBRuleCheck::CheckItemList(PCBItemList* items, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list) {
  return CheckEach(items, design, canvas, list, 1);
}

// The form for an explicit request: it runs whatever the on-line setting is, and never beeps.
int PCBRuleCheck::CheckSelection(PCBItemList* selection, PCBDesign* design, PCBCanvas* canvas, CPtrDList* list) {
  return CheckEach(selection, design, canvas, list, 0);
}

int PCBRuleCheck::DiscardNewerErrors(PCBDesign* design, std::int32_t level) {
  if (design == nullptr) return 0;
  CPtrDList& errors = design->GetErrors();
  int removed = 0;
  CPtrDListCursor cursor{errors.GetHead()};
  while (cursor.node != nullptr) {
    auto* error = static_cast<PCBDrcError*>(cursor.node->data);
    auto newer = [level](const PCBDrcObject& which) {
      // The owner's edit level counts where there is one, since the object may be just a part of
      // it; a side with neither is never newer.
      PCBItem* item = which.owner != nullptr ? which.owner : which.object;
      return item != nullptr && item->GetEditLevel() > level;
    };
    if (!newer(error->first) && !newer(error->second)) {
      cursor.node = cursor.node->next;
      continue;
    }
    // Unpicking comes before the deletion so that no picked list keeps a pointer to a dead error.
    // With a null canvas only the board window's list is searched.
    UnpickError(nullptr, error);
    // The loop does not advance after a removal; it relies on RemoveAt leaving the cursor on the
    // following node.
    errors.RemoveAt(cursor);
    delete error;
    ++removed;
  }
  return removed;
}

namespace {
// The errors show only on a live, displayed rule-check layer.
bool ErrorsShown(PCBDesign* design) {
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : nullptr;
  PCBLayer* layer = table != nullptr ? table->GetDrcLayer() : nullptr;
  return layer != nullptr && !layer->IsDeleted() && layer->IsDisplayed();
}
}  // namespace

int PCBRuleCheck::DrawErrors(PCBDesign* design, PCBCanvas* canvas, const PCBPickFilter* context) {
  if (canvas == nullptr || !ErrorsShown(design)) return 0;
  int drawn = 0;
  DRCErrorIter walk(&design->GetErrors());
  for (PCBDrcError* error = walk.First(); error != nullptr; error = walk.Next()) {
    // Inactive errors stay in the list but are neither drawn, collected nor picked; the three
    // methods below this test share that rule.
    if (!error->active) continue;
    if (context == nullptr) {
      // Without a context the canvas draws the error its own way; with one, the filter is asked
      // first and the error draws itself. The result counts errors handed over, whatever the
      // drawing call returns.
      canvas->DrawItem(error);
    } else {
      if (!error->PassesFilter(context)) continue;
      error->Draw(canvas, context);
    }
    ++drawn;
  }
  return drawn;
}

int PCBRuleCheck::CollectErrorsInArea(PCBDesign* design, const PCBRect* area, PCBItemList* out) {
  if (area == nullptr || out == nullptr || !ErrorsShown(design)) return 0;
  int found = 0;
  DRCErrorIter walk(&design->GetErrors());
  for (PCBDrcError* error = walk.First(); error != nullptr; error = walk.Next())
    if (error->active && error->CountInRect(area)) {
      // out receives the same pointers the design's list holds and is not emptied first. Deleting
      // an error later leaves its entry in out behind.
      out->AddTail(error);
      ++found;
    }
  return found;
}

int PCBRuleCheck::NearestError(PCBDesign* design, const PCBPoint* point, PCBDrcError** error, double* distance) {
  PCBDrcError* best = nullptr;
  double bestDistance = kNoDistance;
  if (point != nullptr && ErrorsShown(design)) {
    DRCErrorIter walk(&design->GetErrors());
    for (PCBDrcError* e = walk.First(); e != nullptr; e = walk.Next()) {
      if (!e->active) continue;
      const double d = e->PickDistance(point, nullptr);
      // The strict comparison lets the earlier error in the list win when two are equally near.
      if (d < bestDistance) {
        bestDistance = d;
        best = e;
      }
    }
  }
  // Both outputs are written even when nothing was found, as null and kNoDistance, so a caller may
  // read them without testing the result.
  if (error != nullptr) *error = best;
  if (distance != nullptr) *distance = bestDistance;
  return best != nullptr ? 1 : 0;
}

int PCBRuleCheck::CountActiveErrors(CPtrDList* list) {
  if (list == nullptr) return 0;
  int count = 0;
  DRCErrorIter walk(list);
  for (PCBDrcError* error = walk.First(); error != nullptr; error = walk.Next())
    if (error->active) ++count;
  return count;
}

void PCBRuleCheck::AdoptErrors(PCBDesign* design, CPtrDList* from) {
  // The design's own list is refused because the loop below would never end: each error taken from
  // the head would be appended at the tail again.
  if (design == nullptr || from == nullptr || from == &design->GetErrors()) return;
  DRCErrorIter into(&design->GetErrors());
  while (from->GetHead() != nullptr) {
    auto* error = static_cast<PCBDrcError*>(from->GetHead()->data);
    CPtrDListCursor head{from->GetHead()};
    // Each error leaves one list before it enters the other, so it has a single owner; from ends
    // up empty.
    from->RemoveAt(head);
    into.Append(error);
  }
}

void PCBRuleCheck::ReleaseCachedShapes(PCBDesign* design) {
  if (design == nullptr) return;
  PCBLiveWalk walk(*design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    // Superseded and deleted items are out of every check (and of the
    // board's drawing): they built nothing to release. The items a run
    // keeps marked while it checks them free their own afterwards.
    if (item->IsFlagged()) continue;
    item->FreePadShapes();
    item->FreeExtent();
  }
}

int PCBRuleCheck::WarnAfterCheck(PCBDesign* design) {
  if (design == nullptr) return 0;
  const PCBEnvironment& env = design->GetEnvironment();
  // Two settings have to agree, on-line checking and its warning. The result tells whether it
  // beeped.
  if (!env.IsOnLineDrc() || !env.IsDrcWarning()) return 0;
  MessageBeep(static_cast<UINT>(-1));
  return 1;
}

int PCBRuleCheck::LogErrors(PCBDesign* design, int maxCount, const PCBDrcLogSink& sink) {
  if (design == nullptr || !sink) return 0;
  // Counts every line given to sink, the notes about the keep-in and the stop included, so it can
  // exceed the number of errors logged.
  int sent = 0;
  // Only the board's signal keep-in bounds the board: a keep-in drawn on
  // another layer does not.
  const bool keepin = design->BoardKeepinExtent(nullptr) > 0.0;
  // Sends a line that has neither detail nor position; ReportDrcLogLine then takes its branch
  // without coordinates.
  auto plain = [&](unsigned id) {
    PCBDrcLogLine line;
    line.stringId = id;
    line.text = StringTableText(id, kTextRoom);
    sink(line);
    ++sent;
  };
  if (!keepin) plain(kNoKeepinText);
  const std::string lead = StringTableText(kLogLineText, kTextRoom);
  int lastKind = -1;
  double lastX = 1e6, lastY = 1e6;
  std::string lastLayer, lastObjects;
  int walked = 0;
  DRCErrorIter walk(&design->GetErrors());
  PCBDrcError* error = walk.First();
  for (; error != nullptr && walked < maxCount; error = walk.Next()) {
    // Repeated errors count towards maxCount although they are not sent, so the limit is on errors
    // looked at, not on lines written.
    ++walked;
    char name[kTextRoom] = {}, layer[kTextRoom] = {}, x[kTextRoom] = {}, y[kTextRoom] = {}, objects[kTextRoom] = {};
    error->GetRow(name, layer, x, y, objects, kTextRoom);
    // Only an error equal to the last one sent is dropped; the same error further down, with
    // another in between, is logged again.
    if (error->type == lastKind && error->x == lastX && error->y == lastY && lastLayer == layer &&
        lastObjects == objects)
      continue;
    PCBDrcLogLine line;
    line.stringId = kLogLineText;
    line.detail = std::string(name) + " " + layer + " " + x + "," + y + " " + objects;
    line.text = lead + " " + line.detail;
    // The numbers go along unrounded beside the formatted text, so a jump to the error does not
    // depend on the display units.
    line.x = error->x;
    line.y = error->y;
    line.positioned = 1;
    sink(line);
    ++sent;
    lastKind = error->type;
    lastX = error->x;
    lastY = error->y;
    lastLayer = layer;
    lastObjects = objects;
  }
  // At the end of the loop error is the first one not looked at. With maxCount 3 and exactly 3
  // errors it is null and no note appears; with 4 it is the fourth and the note is sent.
  if (walked == maxCount && error != nullptr) plain(kLogStoppedText);
  return sent;
}

int PCBRuleCheck::LogErrors(PCBDesign* design, int maxCount) {
  if (design == nullptr) return 0;
  // The previous list is emptied first, so repeated calls do not pile up the same messages.
  BoardDiagReporter().Clear(nullptr);
  return LogErrors(design, maxCount, ReportDrcLogLine);
}

void ReportDrcLogLine(const PCBDrcLogLine& line) {
  PCBDiagReporter& reporter = BoardDiagReporter();
  // The reporter gets the string id and the detail, not line.text, which serves sinks that want
  // the finished sentence.
  if (line.positioned)
    reporter.ReportAt(line.stringId, line.x, line.y, line.detail.c_str());
  else {
    // An error without a position, and without a blank after its text.
    const double none = std::numeric_limits<double>::max();
    reporter.ReportId(line.stringId, 0, line.detail.empty() ? nullptr : line.detail.c_str(), nullptr, -1, none, none,
                      none, none, nullptr, 0, nullptr);
  }
}

// --- the minimums and their record

int PCBRuleCheck::GetMfgRules(double out[PCB_MIN_COUNT]) const {
  if (out == nullptr) return 0;
  rules.GetMinimums(out);
  return 1;
}

// Returns 1 if the minimums changed and 0 if not. Values that all lie within the tolerance of the
// present ones are ignored, so errors and extents are kept.
int PCBRuleCheck::SetMfgRules(const double values[PCB_MIN_COUNT], PCBDesign* design) {
  if (values == nullptr) return 0;
  bool same = true;
  for (int i = 0; i < PCB_MIN_COUNT; ++i)
    if (std::fabs(values[i] - rules.Get(i)) >= kTolerance) same = false;
  if (same) return 0;
  Invalidate();
  if (design == nullptr) {
    rules.SetMinimums(values);
    return 1;
  }
  ApplyRules(design, values);
  // What the items derived under the old minimums (their rule extents
  // grow by the clearances) is built again when next asked for.
  PCBLiveWalk walk(*design);
  // Unlike ReleaseCachedShapes this includes flagged items, since their extents also rest on the
  // old clearances.
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) item->FreeExtent();
  return 1;
}

namespace {
// The record's order: drill clearance first, then copper clearance.
constexpr int kRecordOrder[PCB_MIN_COUNT] = {PCB_MIN_DRILL_CLEARANCE, PCB_MIN_COPPER_CLEARANCE,
                                             PCB_MIN_TRACE_WIDTH,     PCB_MIN_ANNULAR_RING,
                                             PCB_MIN_DRILL_DIAMETER,  PCB_MIN_SPOKE_WIDTH};
}  // namespace

int PCBRuleCheck::ReadDrcLine(const char* line) {
  if (line == nullptr) return kUnexpectedEnd;
  const char* separators = " \t\r\n";
  char word[256];
  int position = 0;
  // The first word is the record's keyword. It is stepped over without being compared, so the
  // caller must have recognised the line already.
  if (GetToken(word, sizeof word, line, &position, separators) == 0) return kUnexpectedEnd;
  double read[PCB_MIN_COUNT] = {};
  int count = 0;
  while (count < PCB_MIN_COUNT && GetToken(word, sizeof word, line, &position, separators) > 0)
    read[count++] = std::atof(word);
  // One value fewer than the full set is accepted, and the last in kRecordOrder, the spoke width,
  // then keeps its present minimum. A shorter record changes nothing and is still no error.
  if (count < PCB_MIN_COUNT - 1) return 0;
  double values[PCB_MIN_COUNT];
  // The present minimums are the starting point: a value that is zero, negative or not a number
  // (atof gives 0) leaves its own one untouched.
  rules.GetMinimums(values);
  for (int i = 0; i < count; ++i)
    if (read[i] > 0.0) values[kRecordOrder[i]] = read[i];
  rules.SetMinimums(values);
  return 0;
}

char* PCBRuleCheck::ReadDrcRecord(CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (line == nullptr || size <= 0) return line;
  // The line is parsed before ReadLine reuses the same buffer for the next one.
  code = ReadDrcLine(line);
  if (file == nullptr) return nullptr;
  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  // An error in the record itself takes precedence over one from reading the next line.
  if (readCode != 0 && code == 0) code = readCode;
  return next;
}

std::string PCBRuleCheck::DrcRecordLine() const {
  char text[512];
  // The values follow kRecordOrder, the same table ReadDrcLine uses, so both must change together.
  // %g keeps six significant digits: 0.0078740157 is written as 0.00787402.
  std::snprintf(text, sizeof text, "%s %g %g %g %g %g %g", "*DRC", rules.Get(kRecordOrder[0]),
                rules.Get(kRecordOrder[1]), rules.Get(kRecordOrder[2]), rules.Get(kRecordOrder[3]),
                rules.Get(kRecordOrder[4]), rules.Get(kRecordOrder[5]));
  return text;
}

int PCBRuleCheck::WriteDrcRecord(CManagedFile* file) const {
  // A missing file counts as a failure with status 1; otherwise the result is that of Printf.
  if (file == nullptr) return 1;
  return file->Printf("%s\n", DrcRecordLine().c_str());
}
