// The gathered nets and components that whole-board outputs walk: the
// copy the designator numbering works on, the split by side, the padstacks
// and test points of the components, the pin count and the testpoint
// report's lines.
#include <cstdio>
#include <string>
#include <vector>

#include "board/model/board_settings.h"
#include "board/model/component.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pad_item.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_query.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/test_point_record.h"
#include "board/model/via.h"

namespace {

// A pad can carry either mark or both, so the flag word is masked with this pair before it is
// tested; a result of zero means the pad is no test point.
constexpr std::uint32_t kTestpointMarks = PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM;

// Expects masked marks with at least one bit set, as its callers have checked: anything that is
// neither both bits nor the top bit reads as "back", zero included.
const char* SideText(std::uint32_t marks) {
  if ((marks & kTestpointMarks) == kTestpointMarks) return "both";
  return (marks & PCB_PAD_TESTPOINT_TOP) != 0 ? "front" : "back";
}

// Formats twice: the first pass, with no buffer, only returns the length, and the second writes
// into a string of that size.
std::string TestpointLine(const char* net, const char* kind, double x, double y, std::uint32_t marks) {
  // The widest number a double prints in %.6f stays far below this.
  const int size = std::snprintf(nullptr, 0, " net %s  \t%s %.6f %.6f %s\n", net, kind, x, y, SideText(marks));
  std::string line(static_cast<std::size_t>(size), '\0');
  // The extra one lets snprintf place its terminator on the string's own closing null; without it
  // the final newline would be cut off.
  std::snprintf(line.data(), line.size() + 1, " net %s  \t%s %.6f %.6f %s\n", net, kind, x, y, SideText(marks));
  return line;
}

// Null for a gathered item of another class, so callers test the result before use. The untyped
// node data has to pass through PCBItem for the dynamic_cast to work.
PCBComponent* ComponentOf(CPtrDListNode* node) {
  return dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(node->data));
}

// Every gathered component from the first to the end, the query's cursor
// on its node while it is visited and past the end afterwards.
template <typename Visit>
void EachGatheredComponent(PCBItemQuery* query, Visit visit) {
  // The cursor is the query's own, held by reference, so whatever reads it during a visit sees the
  // node being visited. The next node is read after the visit returns, so a visit must not take
  // its node out of the list.
  CPtrDListCursor& cursor = query->Cursor(PCBItemQuery::kFirstScratch);
  for (CPtrDListNode* node = query->List(PCBItemQuery::kFirstScratch).GetHead(); node != nullptr;
       node = node->next) {
    cursor.node = node;
    if (PCBComponent* component = ComponentOf(node)) visit(component);
  }
  cursor.node = nullptr;
}

}  // namespace

// With out holding A, B and X, Y gathered, the result is A, X, Y, B; an empty out becomes X, Y.
// Components already in out are not looked for, so a repeated call inserts them again.
void PCBDesign::CopyGatheredComponents(PCBItemQuery* query, std::vector<PCBComponent*>* out) {
  if (query == nullptr || out == nullptr) return;
  // Behind the list's first entry, each after the one put in before it.
  std::size_t at = out->empty() ? 0 : 1;
  EachGatheredComponent(query, [&](PCBComponent* component) {
    out->insert(out->begin() + static_cast<std::ptrdiff_t>(at), component);
    ++at;
  });
}

void PCBDesign::SplitGatheredBySide(PCBItemQuery* query, PCBItemList* top, PCBItemList* bottom) {
  if (query == nullptr) return;
  EachGatheredComponent(query, [&](PCBComponent* component) { component->AddToSideList(top, bottom); });
}

// Answers zero only if every component did. A failure does not stop the walk, so the list still
// receives what the other components contributed. Without a list the components are still asked,
// for the status alone.
int PCBDesign::AddGatheredPadstacks(PCBItemQuery* query, CPtrDList* padstacks) {
  if (query == nullptr) return 0;
  int answer = 0;
  CPtrDListCursor& cursor = query->Cursor(PCBItemQuery::kFirstScratch);
  for (CPtrDListNode* node = query->List(PCBItemQuery::kFirstScratch).GetHead(); node != nullptr;
       node = node->next) {
    cursor.node = node;
    // The component adds every pin's padstack (its item operation); the
    // gathered list keeps each once.
    PCBItemList pins;
    answer |= static_cast<PCBItem*>(node->data)->CollectPadstacks(&pins);
    if (padstacks == nullptr) continue;
    for (CPtrDListNode* p = pins.GetHead(); p != nullptr; p = p->next) {
      CPtrDListNode* held = nullptr;
      // Find answers 0 when the padstack is not held yet. Each component fills a fresh list, so
      // this test is what keeps a padstack shared by two components from being added twice.
      if (padstacks->Find(p->data, held) == 0) padstacks->AddTail(p->data);
    }
  }
  cursor.node = nullptr;
  return answer;
}

// The answer turns non-zero as soon as one component yields a new version. The versions are only
// handed out here, in the order of the gathered components; none is put into the design.
int PCBDesign::TakeGatheredTestpoints(PCBItemQuery* query, const std::vector<PCBTestPointRecord>& records,
                                      std::vector<PCBItem*>* versions) {
  if (query == nullptr) return 0;
  int answer = 0;
  EachGatheredComponent(query, [&](PCBComponent* component) {
    // Starts null so that a component which makes no version is recognised afterwards and left
    // out.
    PCBComponent* version = nullptr;
    answer |= component->ApplyTestpointList(records, &version);
    if (version == nullptr) return;
    answer = 1;
    if (versions != nullptr) versions->push_back(version);
  });
  return answer;
}

// Counts from what the query already holds, so the query must have been filled first, by
// GatherItems for instance. It leaves the query's cursor alone, unlike the walks above.
int PCBDesign::CountGatheredPins(PCBItemQuery* query) {
  if (query == nullptr) return 0;
  int count = 0;
  for (CPtrDListNode* node = query->List(PCBItemQuery::kFirstScratch).GetHead(); node != nullptr;
       node = node->next) {
    PCBComponent* component = ComponentOf(node);
    if (component != nullptr && component->Pins() != nullptr) count += component->Pins()->Count();
  }
  return count;
}

// Appends to lines without clearing them: first the vias net by net, then the pins component by
// component. It fills a query of its own, so the caller needs none.
void PCBDesign::ListTestpoints(std::vector<std::string>* lines) {
  if (lines == nullptr) return;
  PCBItemQuery query;
  GatherItems(&query);
  // The nets' names by id, for the pins below.
  std::vector<std::pair<std::int32_t, const char*>> names;
  for (CPtrDListNode* node = query.List(PCBItemQuery::kMatches).GetHead(); node != nullptr; node = node->next) {
    PCBNet* net = static_cast<PCBItem*>(node->data)->GetNet();
    if (net == nullptr) continue;
    const char* name = net->GetNameText() != nullptr ? net->GetNameText() : "";
    // Recorded before the test for vias, because a net without vias can still have pins marked as
    // test points. Only the pointer is kept, so the nets' names must not change until the pins are
    // done.
    names.emplace_back(net->GetNetId(), name);
    if (net->Vias() == nullptr) continue;
    for (PCBVia* via = net->Vias()->First(); via != nullptr; via = net->Vias()->Next()) {
      const std::uint32_t marks = *via->GetFlagWord() & kTestpointMarks;
      if (marks != 0) lines->push_back(TestpointLine(name, "via", via->GetX(), via->GetY(), marks));
    }
  }
  for (CPtrDListNode* node = query.List(PCBItemQuery::kFirstScratch).GetHead(); node != nullptr;
       node = node->next) {
    PCBComponent* component = ComponentOf(node);
    if (component == nullptr || component->Pins() == nullptr) continue;
    // Taken once per component and used for each of its pins, whose reported positions are worked
    // out under this placement.
    const PCBItemContext placement = component->PlacementFor(nullptr);
    PCBItemList* pins = component->Pins()->GetList();
    for (CPtrDListNode* p = pins->GetHead(); p != nullptr; p = p->next) {
      auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(p->data));
      const std::uint32_t marks = *pin->GetFlagWord() & kTestpointMarks;
      if (marks == 0) continue;
      const char* net = "";
      const std::int32_t id = pin->GetNetId();
      // The search does not stop at a match, so the last net recorded under an id gives the name.
      // A pin with id 0 is on no net and keeps the empty name.
      for (const auto& [netId, name] : names)
        if (id != 0 && netId == id) net = name;
      const PCBPoint at = pin->PositionIn(&placement);
      lines->push_back(TestpointLine(net, "pin", at.x, at.y, marks));
    }
  }
}

// Counts up from 1, which is also the answer without a layer table or top layer. With an extent of
// 200 and a setting of 25 the threshold is 50; layers holding 60, 30 and 10 of copper then give 1
// + 2 = 3.
int PCBDesign::CountSparseLayers(PCBCanvas* canvas) {
  PCBItemQuery query;
  GatherItems(&query);
  const double threshold = BoardKeepinExtent(canvas) * g_qdtPlanePercent.m_value * 0.01;
  int count = 1;
  PCBLayerTable* table = GetLayerTable();
  if (table == nullptr || table->GetTop() == nullptr) return count;
  PCBItemContext ctx;
  ctx.design = this;
  ctx.canvas = canvas;
  ctx.layers = table;
  for (PCBLayer* layer = table->NextRoutable(table->GetTop(), 1, 1); layer != nullptr;
       layer = table->NextRoutable(layer, 1, 1)) {
    double copper = 0.0;
    for (CPtrDListNode* node = query.List(PCBItemQuery::kMatches).GetHead(); node != nullptr; node = node->next)
      if (PCBNet* net = static_cast<PCBItem*>(node->data)->GetNet()) copper += net->FillAreaOnLayer(layer, &ctx);
    // Strictly less: a layer whose copper, summed over all gathered nets, equals the threshold is
    // not counted.
    if (copper < threshold) ++count;
    // Tested after the layer has been measured, so the bottom layer still counts and the walk ends
    // with it.
    if (layer == table->GetBottom()) break;
  }
  return count;
}
