// The design's side lists (apertures and drill tools), its questions
// whether to save, and its broadcasts over the live items. Expected values
// are worked by hand at each case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/document_link.h"
#include "board/model/drill_tools.h"
#include "board/model/find_criteria.h"
#include "board/model/hole.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_query.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/model/shape_records.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/tests/support/test_items.h"
#include "common/msgbox.h"
#include "platform/kernel/strings.h"

namespace design_side_lists_test {
namespace {

// --- drill tools ---------------------------------------------------------------------

// An item with holes: each is counted into the drill list it is given.
class DrilledItem : public TestItem {
 public:
  explicit DrilledItem(std::vector<double> holes) : TestItem("drilled"), holes(std::move(holes)) {}
  void CollectDrills(PCBDrillToolTable* drills) override {
    for (double d : holes) drills->CountHole(d, 1, 1, 4);
  }
  std::vector<double> holes;
};

TEST(DesignDrillList, HitsOfOneDiameterWithinAMillionthShareATool) {
  PCBDesign design;
  const PCBLayerTable* layers = design.GetLayerTable();
  ASSERT_LT(layers->FirstSignal(), layers->LastSignal());
  EXPECT_EQ(design.RegisterDrillHit(nullptr, 0, 0, 0.0, 1), nullptr);  // no hole, no tool
  EXPECT_EQ(design.GetDrillList()->GetCount(), 0);
  PCBDrillTool* a = design.RegisterDrillHit(nullptr, 1, 2, 0.0350, 1);
  PCBDrillTool* b = design.RegisterDrillHit(nullptr, 3, 4, 0.0350000004, 0);
  PCBDrillTool* c = design.RegisterDrillHit(nullptr, 5, 6, 0.036, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(design.GetDrillList()->GetCount(), 2);
  EXPECT_EQ(a->hitCount, 2);
  EXPECT_EQ(a->platedCount, 1);
  EXPECT_EQ(a->tCode, 0);
  // The hits span the board from top to bottom, by layer number (as a
  // hole's own count would), not by display position.
  ASSERT_EQ(a->GetPairCounts().size(), 1u);
  EXPECT_EQ(a->GetPairCounts()[0].firstLayer, layers->GetTop()->GetOrder());
  EXPECT_EQ(a->GetPairCounts()[0].lastLayer, layers->GetBottom()->GetOrder());
  EXPECT_EQ(a->GetPairCounts()[0].hits, 2);
  ASSERT_EQ(design.GetDrillList()->Pairs().size(), 1u);
  EXPECT_EQ(design.GetDrillList()->Pairs()[0].hits, 3);
  // A drawing that shows no signal layer counts on the same pair, and so
  // does a hole through the board registering itself.
  design.GetLayerTable()->ClearFlag7All();
  design.GetLayerTable()->RebuildDisplayOrder(1);
  ASSERT_EQ(layers->FirstSignal(), -1);
  design.RegisterDrillHit(nullptr, 7, 8, 0.036, 0);
  PCBHole through(0.0, 0.0, 0.0, 0.036, 0.0, layers->GetTop(), layers->GetBottom());
  through.CollectDrills(design.GetDrillList());
  ASSERT_EQ(design.GetDrillList()->Pairs().size(), 1u);
  EXPECT_EQ(design.GetDrillList()->Pairs()[0].hits, 5);
  EXPECT_EQ(c->hitCount, 3);
}

TEST(DesignDrillList, CopiesAreTheirOwnAndARebuildKeepsTheToolsSettings) {
  PCBDesign design;
  PCBDrillTool* tool = design.RegisterDrillHit(nullptr, 0, 0, 0.02, 1);
  tool->tCode = 7;
  tool->SetSymbol("B");
  std::unique_ptr<PCBDrillToolTable> copy(design.GetDrillListCopy());
  ASSERT_EQ(copy->GetCount(), 1);
  EXPECT_NE(copy->GetAt(0), tool);
  EXPECT_EQ(copy->GetAt(0)->tCode, 7);
  EXPECT_STREQ(copy->GetAt(0)->GetSymbol(), "B");
  EXPECT_EQ(copy->GetAt(0)->hitCount, 1);
  copy->GetAt(0)->tCode = 9;
  copy->CountHole(0.05, 0, 1, 2);
  EXPECT_EQ(tool->tCode, 7);
  EXPECT_EQ(design.GetDrillList()->GetCount(), 1);

  // The edited copy replaces the tools; the design keeps no tie to it.
  design.SetDrillList(copy.get());
  copy.reset();
  ASSERT_EQ(design.GetDrillList()->GetCount(), 2);
  EXPECT_EQ(design.GetDrillList()->GetAt(0)->tCode, 9);
  // Its own table given back stays whole.
  design.SetDrillList(design.GetDrillList());
  ASSERT_EQ(design.GetDrillList()->GetCount(), 2);
  EXPECT_EQ(design.GetDrillList()->GetAt(1)->diameter, 0.05);

  PCBDrillTool* unused = design.GetDrillList()->GetAt(1);
  EXPECT_EQ(design.RemoveDrillTool(unused), 1);
  EXPECT_EQ(design.RemoveDrillTool(unused), 0);
  EXPECT_EQ(design.GetDrillList()->GetCount(), 1);

  // A rebuild counts the live, current items' holes afresh.
  design.AddToHistory(new DrilledItem({0.02, 0.02, 0.04}));
  auto* superseded = new DrilledItem({0.02});
  superseded->SetFlagged();
  design.AddToHistory(superseded);
  auto* undone = new DrilledItem({0.02});
  undone->level = 1;
  design.AddToHistory(undone);
  design.RebuildDrillList();
  PCBDrillToolTable* drills = design.GetDrillList();
  ASSERT_EQ(drills->GetCount(), 2);
  EXPECT_EQ(drills->GetAt(0)->tCode, 9);
  EXPECT_EQ(drills->GetAt(0)->hitCount, 2);
  EXPECT_EQ(drills->GetAt(1)->diameter, 0.04);
  EXPECT_EQ(drills->GetAt(1)->hitCount, 1);
  ASSERT_EQ(drills->Pairs().size(), 1u);
  EXPECT_EQ(drills->Pairs()[0].hits, 3);
}

// --- apertures -----------------------------------------------------------------------

TEST(DesignApertureList, NoneUntilTheFirstAndCopiesAreDeep) {
  PCBDesign design;
  EXPECT_EQ(design.GetApertureList(), nullptr);
  EXPECT_EQ(design.GetApertureListCopy(), nullptr);
  design.AddAperture(new PCBAperture(10, 1, 1, 0.05, 0.05, 0));
  design.AddAperture(new PCBAperture(11, 7, 9, 0.02, 0.06, 90));  // usage and shape out of range
  ASSERT_NE(design.GetApertureList(), nullptr);
  EXPECT_EQ(design.GetApertureList()->GetCount(), 2);
  EXPECT_EQ(design.GetApertureList()->GetAt(1)->GetUsage(), 0);
  EXPECT_EQ(design.GetApertureList()->GetAt(1)->GetShape(), 0);

  std::unique_ptr<PCBApertureList> copy(design.GetApertureListCopy());
  ASSERT_EQ(copy->GetCount(), 2);
  EXPECT_NE(copy->GetAt(0), design.GetApertureList()->GetAt(0));
  double h = 0, w = 0, a = 0;
  copy->GetAt(1)->GetSizes(&h, &w, &a);
  EXPECT_EQ(h, 0.02);
  EXPECT_EQ(w, 0.06);
  EXPECT_EQ(a, 90);
  copy->Append(new PCBAperture(12, 2, 2, 0.01, 0.03, 0));
  EXPECT_EQ(design.GetApertureList()->GetCount(), 2);
  design.SetApertureList(copy.get());
  copy.reset();
  ASSERT_EQ(design.GetApertureList()->GetCount(), 3);
  EXPECT_EQ(design.GetApertureList()->GetAt(2)->GetDCode(), 12);
  // The design's own list given back keeps its definitions.
  design.SetApertureList(design.GetApertureList());
  ASSERT_EQ(design.GetApertureList()->GetCount(), 3);
  EXPECT_EQ(design.GetApertureList()->GetAt(0)->GetDCode(), 10);
  design.SetApertureList(nullptr);
  EXPECT_EQ(design.GetApertureList()->GetCount(), 0);
}

// --- save questions ------------------------------------------------------------------

// A document whose view and save commands do as the test says; the
// questions it is asked are kept.
class ScriptedDocument : public PCBDocumentLink {
 public:
  explicit ScriptedDocument(PCBDesign* design) : design(design) {}
  int ViewHasUnsavedEdits() override { return viewEdits; }
  int RunSave() override {
    ++saves;
    if (saveClears) {
      design->ClearModified();
      viewEdits = 0;
    }
    return 0;
  }
  int RunPadstackSave() override {
    ++padstackSaves;
    if (saveClears) design->SetPadstacksChanged(0);
    return 0;
  }
  int Ask(const char* text, unsigned captionId) override {
    asked.push_back(text);
    captions.push_back(captionId);
    return answer;
  }
  PCBDesign* design;
  int viewEdits = 0;
  int saveClears = 1;
  int answer = MSGBOX_NO;
  int saves = 0;
  int padstackSaves = 0;
  std::vector<std::string> asked;
  std::vector<unsigned> captions;
};

std::string Text(unsigned id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

TEST(DesignSaveQuestions, TheTextsAndCaptions) {
  EXPECT_EQ(Text(27000), "Kestrava Trazelon");
  EXPECT_EQ(Text(27001), "Kestrava Trazelon - Footprint Editor");
  EXPECT_EQ(Text(27006), "Save new layout?");
  EXPECT_EQ(Text(27007), "Save new footprint?");
  EXPECT_EQ(Text(27008), "Save all changes to %s?");
  EXPECT_EQ(Text(27009), "Save padstack changes?");
}

TEST(DesignSaveQuestions, LayoutAndFootprint) {
  struct Case {
    const char* path;
    int isNew;
    int modified;
    int viewEdits;
    int answer;
    int saveClears;
    bool footprint;
    int result;
    const char* asked;  // null: nothing asked
    int saves;
  } cases[] = {
      // Nothing changed: nothing asked.
      {"b.tza", 0, 0, 0, MSGBOX_YES, 1, false, 0, nullptr, 0},
      {nullptr, 0, 1, 0, MSGBOX_NO, 1, false, 0, "Save new layout?", 0},
      {"boards/b.tza", 0, 1, 0, MSGBOX_CANCEL, 1, false, 1, "Save all changes to boards/b.tza?", 0},
      {"boards/b.tza", 1, 1, 0, MSGBOX_NO, 1, false, 0, "Save new layout?", 0},
      // Edits of the view alone need saving too.
      {"b.tza", 0, 0, 1, MSGBOX_YES, 1, false, 0, "Save all changes to b.tza?", 1},
      // Yes, but the save left changes (its file dialog was cancelled).
      {"b.tza", 0, 1, 0, MSGBOX_YES, 0, false, 1, "Save all changes to b.tza?", 1},
      // A footprint's question names the footprint under edit (the first
      // column), never its library "lib/a.flb".
      {nullptr, 0, 1, 0, MSGBOX_YES, 1, true, 0, "Save new footprint?", 1},
      {"DIP4", 0, 1, 0, MSGBOX_CANCEL, 1, true, 1, "Save all changes to DIP4?", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked != nullptr ? c.asked : "(nothing)");
    PCBDesign design(c.footprint ? "lib/a.flb" : c.path);
    if (c.footprint && c.path != nullptr) design.SetFootprintName(c.path);
    design.SetNewDesign(c.isNew);
    if (c.modified) design.MarkModified();
    ScriptedDocument document(&design);
    document.viewEdits = c.viewEdits;
    document.answer = c.answer;
    document.saveClears = c.saveClears;
    const int result = c.footprint ? design.AskSaveFootprint(&document) : design.AskSaveLayout(&document);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(document.saves, c.saves);
    if (c.asked == nullptr) {
      EXPECT_TRUE(document.asked.empty());
      continue;
    }
    ASSERT_EQ(document.asked.size(), 1u);
    EXPECT_EQ(document.asked[0], c.asked);
    EXPECT_EQ(document.captions[0], c.footprint ? 27001u : 27000u);
  }
  PCBDesign design;
  design.MarkModifiedSticky();
  EXPECT_EQ(design.NeedsSave(nullptr), 0);
  EXPECT_EQ(design.AskSaveLayout(nullptr), 0);
  ScriptedDocument document(&design);
  EXPECT_EQ(design.NeedsSave(&document), 1);
}

TEST(DesignSaveQuestions, Padstacks) {
  struct Case {
    int changed;
    int answer;
    int saveClears;
    int result;
    int asked;
    int saves;
  } cases[] = {
      {0, MSGBOX_YES, 1, 0, 0, 0},
      {1, MSGBOX_NO, 1, 0, 1, 0},
      {1, MSGBOX_CANCEL, 1, 1, 1, 0},
      {1, MSGBOX_YES, 1, 0, 1, 1},
      {1, MSGBOX_YES, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    PCBDesign design;
    design.SetPadstacksChanged(c.changed);
    ScriptedDocument document(&design);
    document.answer = c.answer;
    document.saveClears = c.saveClears;
    EXPECT_EQ(design.AskSavePadstacks(&document), c.result);
    ASSERT_EQ(static_cast<int>(document.asked.size()), c.asked);
    EXPECT_EQ(document.padstackSaves, c.saves);
    EXPECT_EQ(document.saves, 0);
    if (c.asked) {
      EXPECT_EQ(document.asked[0], "Save padstack changes?");
      EXPECT_EQ(document.captions[0], 27001u);
    }
  }
}

// --- broadcasts ----------------------------------------------------------------------

// Matches the items whose label is in the set; counts the questions.
class LabelCriteria : public PCBFindCriteria {
 public:
  explicit LabelCriteria(std::vector<std::string> labels) : labels(std::move(labels)) {}
  int Matches(PCBItem* item, PCBItemQuery*) override {
    ++asked;
    const std::string& label = static_cast<TestItem*>(item)->label;
    for (const std::string& l : labels)
      if (l == label) return 2;
    return 0;
  }
  std::vector<std::string> labels;
  int asked = 0;
};

class DesignBroadcasts : public ::testing::Test {
 protected:
  TestItem* Add(const char* label) {
    auto* item = new TestItem(label);
    design.AddToHistory(item);
    return item;
  }
  PCBDesign design;
};

TEST_F(DesignBroadcasts, FindNextMatchGoesRoundOnceFromTheItemAfterTheStart) {
  PCBItemQuery query;
  LabelCriteria none({});
  EXPECT_EQ(design.FindNextMatch(&query, nullptr, &none), nullptr);  // an empty design
  TestItem* a = Add("a");
  TestItem* b = Add("b");
  TestItem* c = Add("c");
  TestItem* old = new TestItem("b");
  old->SetFlagged();  // superseded: never a match
  design.AddToHistory(old);
  TestItem outsider("x");
  struct Case {
    std::vector<std::string> labels;
    PCBItem* start;
    PCBItem* found;
    int asked;
  } cases[] = {
      {{"a", "c"}, nullptr, a, 1},
      {{"a", "c"}, a, c, 2},
      {{"a", "c"}, c, a, 1},   // wraps from the last item to the first
      {{"b"}, b, b, 3},        // back to the start itself
      {{"a"}, &outsider, a, 1},  // a start not in the list: from the first
      {{}, b, nullptr, 3},
  };
  for (const Case& k : cases) {
    LabelCriteria criteria(k.labels);
    EXPECT_EQ(design.FindNextMatch(&query, k.start, &criteria), k.found);
    EXPECT_EQ(criteria.asked, k.asked);
  }
  PCBItemList list;
  LabelCriteria two({"a", "c"});
  EXPECT_EQ(design.CollectMatches(&query, &list, &two), 4);  // the answers summed
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(design.CollectMatches(&query, nullptr, &two), 0);
  EXPECT_EQ(design.FindNextMatch(&query, a, nullptr), nullptr);
}

TEST_F(DesignBroadcasts, ComponentPinsAttributesAndNets) {
  AddTestComponent(design, "U1", 1, {{"1", 11, 0, 0}});
  TestBoardComponent* second = AddTestComponent(design, "U1", 2, {{"2", 12, 0, 0}});
  TestBoardComponent* r1 = AddTestComponent(design, "R1", 3, {{"A", 13, 0, 0}});
  // The first U1 decides: it has no pin 2, so there is none.
  EXPECT_EQ(design.FindComponentPin("U1", "2"), nullptr);
  EXPECT_EQ(design.FindComponentPin("r1", "a"), r1->Pin("A"));
  EXPECT_EQ(design.FindComponentPin("R2", "A"), nullptr);
  EXPECT_EQ(design.FindComponentPin(nullptr, "A"), nullptr);
  (void)second;

  PCBItemList withRefdes;
  EXPECT_EQ(design.CollectItemsWithAttribute(&withRefdes, PCBKey::REFDES), 3);
  Add("plain");
  PCBItemList withText;
  EXPECT_EQ(design.CollectItemsWithAttribute(&withText, PCBKey::NET_PADSTACK), 0);
  EXPECT_EQ(design.CollectItemsWithAttribute(nullptr, PCBKey::REFDES), 0);

  auto* net = new PCBNet;
  net->SetName("GND");
  design.AddToHistory(net);
  PCBItemList nets;
  design.CollectNets(&nets);
  ASSERT_EQ(nets.GetCount(), 1);
  EXPECT_EQ(nets.GetHead()->data, static_cast<PCBItem*>(net));
  auto* fill = new TestItem("fill");
  auto* other = new TestItem("other fill");
  EXPECT_EQ(design.FindNetOfFill(fill), nullptr);
  auto* older = new PCBNet;
  older->AddFill(other);
  older->SetFlagged();  // a superseded version's fills are no longer the board's
  design.AddToHistory(older);
  net->AddFill(fill);
  EXPECT_EQ(design.FindNetOfFill(fill), net);
  EXPECT_EQ(design.FindNetOfFill(other), nullptr);
  EXPECT_EQ(design.FindNetOfFill(nullptr), nullptr);
}

// Records the clearance checks it runs and the report walks it meets.
class PairItem : public TestItem {
 public:
  PairItem(const char* label, std::vector<std::string>* log) : TestItem(label), log(log) {}
  int ClosestApproach(PCBItemContext*, PCBItem* other, std::vector<PCBOverlapRecord>*, PCBItem*) override {
    log->push_back(label + ">" + static_cast<TestItem*>(other)->label);
    return 0;
  }
  void AddPlacementRecord(PCBReportList*) override { log->push_back("loc " + label); }
  void AddCounts(PCBReportCounts*) override { log->push_back("sta " + label); }
  void CollectUserAttributes(PCBReportList*) override { log->push_back("atr " + label); }
  int WriteConnections(PCBReportList*, PCBItemContext*) override {
    log->push_back("ucr " + label);
    return 0;
  }
  std::vector<std::string>* log;
};

TEST_F(DesignBroadcasts, PairsAndReportsWalkTheLiveItemsInOrder) {
  std::vector<std::string> log;
  auto* a = new PairItem("a", &log);
  auto* b = new PairItem("b", &log);
  auto* c = new PairItem("c", &log);
  auto* old = new PairItem("old", &log);
  old->SetFlagged();
  for (PCBItem* item : {static_cast<PCBItem*>(a), static_cast<PCBItem*>(b), static_cast<PCBItem*>(old),
                        static_cast<PCBItem*>(c)})
    design.AddToHistory(item);
  PCBItemContext ctx;
  std::vector<PCBOverlapRecord> result;
  PCBItemList items;
  items.AddTail(static_cast<PCBItem*>(a));
  items.AddTail(static_cast<PCBItem*>(c));
  EXPECT_EQ(design.CheckPairs(&ctx, &items, &result), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"b>a", "c>a", "a>c", "b>c"}));
  log.clear();
  EXPECT_EQ(design.CheckPairsOne(&ctx, b, &result), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a>b", "c>b"}));
  EXPECT_EQ(design.CheckPairs(nullptr, &items, &result), -1);
  EXPECT_EQ(design.CheckPairs(&ctx, nullptr, &result), -1);
  EXPECT_EQ(design.CheckPairsOne(&ctx, nullptr, &result), -1);
  log.clear();
  design.WriteLocationReport(nullptr);
  design.WriteStatisticsReport(nullptr);
  design.WriteAttributeReport(nullptr);
  design.WriteUnroutedReport(&ctx, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"loc a", "loc b", "loc c", "sta a", "sta b", "sta c", "atr a", "atr b",
                                           "atr c", "ucr a", "ucr b", "ucr c"}));
}

// An outline on one layer: it answers GetVertices as a polygon does (0 off
// its layer, else its answer, with its bounds and corners when that is -1).
class OutlineItem : public TestItem {
 public:
  OutlineItem(const char* label, PCBLayer* layer, int answer, std::vector<std::string>* log)
      : TestItem(label), layer(layer), answer(answer), log(log) {}
  int GetVertices(PCBLayer* on, PCBRect* bounds, PCBShapeList* vertices, PCBItemContext*) override {
    log->push_back(label);
    if (on != layer) return 0;
    if (answer == -1) {
      if (bounds != nullptr) *bounds = PCBRect{1.0, 2.0, 3.0, 0.5};
      if (vertices != nullptr) vertices->vertices = {PCBPoint{1.0, 0.5}, PCBPoint{3.0, 0.5}, PCBPoint{3.0, 2.0}};
    }
    return answer;
  }
  PCBLayer* layer;
  int answer;
  std::vector<std::string>* log;
};

TEST_F(DesignBroadcasts, TheLayerPassAsksTheCurrentLayerUntilAnOutlineAnswers) {
  PCBLayerTable* layers = design.GetLayerTable();
  PCBLayer* top = layers->GetTop();
  PCBLayer* bottom = layers->GetBottom();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  PCBRect bounds;
  PCBShapeList vertices;
  EXPECT_EQ(design.LayerPass(&bounds, &vertices), 0);  // no item: 0
  std::vector<std::string> log;
  design.AddToHistory(new OutlineItem("broken", bottom, 10173, &log));
  design.AddToHistory(new OutlineItem("keepin", top, -1, &log));
  auto* old = new OutlineItem("old", bottom, -1, &log);
  old->SetFlagged();  // superseded: not asked
  design.AddToHistory(old);
  design.AddToHistory(new OutlineItem("after", top, 10172, &log));
  struct Case {
    PCBLayer* current;
    int answer;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      // The keep-in on the current layer answers -1: the walk ends there.
      {top, -1, {"broken", "keepin"}},
      // Nothing gives an outline on the bottom: the last item's answer (0),
      // though an earlier one failed.
      {bottom, 0, {"broken", "keepin", "after"}},
  };
  for (const Case& c : cases) {
    layers->SetCurrent(c.current);
    log.clear();
    bounds = PCBRect{};
    vertices.vertices.clear();
    EXPECT_EQ(design.LayerPass(&bounds, &vertices), c.answer) << c.current->GetName();
    EXPECT_EQ(log, c.asked) << c.current->GetName();
    EXPECT_EQ(vertices.vertices.size(), c.answer == -1 ? 3u : 0u);
    EXPECT_EQ(bounds.right, c.answer == -1 ? 3.0 : 0.0);
  }
}

// A fill or keep-in of a given area on one layer.
class AreaItem : public TestItem {
 public:
  AreaItem(const char* label, PCBLayer* layer, double area) : TestItem(label), layer(layer), area(area) {}
  PCBLayer* GetLayer() override { return layer; }
  double ComputeArea() override { return area; }
  PCBLayer* layer;
  double area;
};

TEST_F(DesignBroadcasts, TheFirstNonZeroAreaOnTheCurrentLayerIsTheAnswer) {
  PCBLayerTable* layers = design.GetLayerTable();
  PCBLayer* top = layers->GetTop();
  PCBLayer* bottom = layers->GetBottom();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  layers->SetCurrent(top);
  EXPECT_EQ(design.FirstLayerValue(), 0.0);  // no item
  design.AddToHistory(new AreaItem("bottom", bottom, 5.0));
  design.AddToHistory(new AreaItem("empty", top, 0.0));
  auto* old = new AreaItem("old", top, 7.0);
  old->SetFlagged();  // superseded: not asked
  design.AddToHistory(old);
  design.AddToHistory(new AreaItem("keepin", top, 2.5));
  design.AddToHistory(new AreaItem("later", top, 9.0));
  design.AddToHistory(new AreaItem("nowhere", nullptr, 4.0));
  struct Case {
    PCBLayer* current;
    double area;
  };
  // The top's first item gives 0 and is passed over; the keep-in layer
  // holds nothing.
  ASSERT_NE(layers->GetBoardKeepin(), nullptr);
  const Case cases[] = {{top, 2.5}, {bottom, 5.0}, {layers->GetBoardKeepin(), 0.0}};
  for (const Case& c : cases) {
    layers->SetCurrent(c.current);
    EXPECT_EQ(design.FirstLayerValue(), c.area) << c.current->GetName();
  }
}

// Records what selecting asks of it; passes the filter, has parts inside
// the rectangle and is shown as told.
class SelectableItem : public TestItem {
 public:
  SelectableItem(const char* label, std::vector<std::string>* log, int passes, int parts, int shown)
      : TestItem(label), log(log), passes(passes), parts(parts), shown(shown) {}
  void SetSelected(int on) override {
    log->push_back(label + (on ? " select" : " deselect"));
    TestItem::SetSelected(on);
  }
  int PassesFilterIn(PCBItemContext*, const PCBPickFilter* filter) override {
    log->push_back(label + " filter");
    seenFilter = filter;
    return passes;
  }
  int PickInRect(const PCBPickFilter*, const PCBRect* rect) override {
    log->push_back(label + " rect");
    if (rect != nullptr) seenRect = *rect;
    return parts;
  }
  int SelectPicked(PCBItemContext* ctx) override {
    log->push_back(label + " parts");
    seenContext = ctx;
    TestItem::SetSelected(1);  // its picked parts
    return 0;
  }
  int IsShown() override { return shown; }
  std::vector<std::string>* log;
  int passes, parts, shown;
  const PCBPickFilter* seenFilter = nullptr;
  PCBItemContext* seenContext = nullptr;
  PCBRect seenRect;
};

TEST_F(DesignBroadcasts, SelectingItemsByPartsFollowsThePickFilterAndListsTheShownOnes) {
  std::vector<std::string> log;
  auto* whole = new SelectableItem("whole", &log, 1, 0, 1);
  auto* parts = new SelectableItem("parts", &log, 1, 1, 1);
  auto* refused = new SelectableItem("refused", &log, 0, 1, 1);
  auto* hidden = new SelectableItem("hidden", &log, 1, 0, 0);
  auto* old = new SelectableItem("old", &log, 1, 1, 1);
  old->SetFlagged();  // superseded: neither asked nor listed
  for (PCBItem* item : {static_cast<PCBItem*>(whole), static_cast<PCBItem*>(parts), static_cast<PCBItem*>(refused),
                        static_cast<PCBItem*>(old), static_cast<PCBItem*>(hidden)})
    design.AddToHistory(item);
  refused->TestItem::SetSelected(1);  // selected before: deselected
  PCBItemContext ctx;
  PCBPickFilter filter;
  PCBItemList selection;
  EXPECT_EQ(design.SelectItems(&ctx, &filter, nullptr, 1), 0);  // no selection list
  log.clear();

  EXPECT_EQ(design.SelectItems(&ctx, &filter, &selection, 1), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"whole deselect", "whole filter", "whole rect", "whole select",
                                           "parts deselect", "parts filter", "parts rect", "parts parts",
                                           "refused deselect", "refused filter", "hidden deselect", "hidden filter",
                                           "hidden rect", "hidden select"}));
  EXPECT_EQ(parts->seenFilter, &filter);
  EXPECT_EQ(parts->seenContext, &ctx);
  EXPECT_EQ(parts->seenRect.left, -1e6);
  EXPECT_EQ(parts->seenRect.bottom, -1e6);
  EXPECT_EQ(parts->seenRect.right, 1e6);
  EXPECT_EQ(parts->seenRect.top, 1e6);
  EXPECT_EQ(whole->IsSelected(), 1);
  EXPECT_EQ(parts->IsSelected(), 1);
  EXPECT_EQ(refused->IsSelected(), 0);
  EXPECT_EQ(old->IsSelected(), 0);
  // Every shown item goes to the list, the one the filter refused too;
  // the hidden one does not, though it is selected.
  std::vector<PCBItem*> listed;
  for (CPtrDListNode* node = selection.GetHead(); node != nullptr; node = node->next)
    listed.push_back(static_cast<PCBItem*>(node->data));
  EXPECT_EQ(listed, (std::vector<PCBItem*>{whole, parts, refused}));
  EXPECT_EQ(hidden->IsSelected(), 1);

  // Without by parts every item is selected whole and the filter is not
  // asked.
  log.clear();
  PCBItemList all;
  EXPECT_EQ(design.SelectItems(&ctx, &filter, &all, 0), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"whole select", "parts select", "refused select", "hidden select"}));
  EXPECT_EQ(refused->IsSelected(), 1);
}

// Records the canvas and filter each item is drawn with.
class PrintedItem : public TestItem {
 public:
  PrintedItem(const char* label, std::vector<std::string>* log) : TestItem(label), log(log) {}
  int Draw(PCBCanvas* canvas, const PCBPickFilter* filter) override {
    seenCanvas = canvas;
    seenFilter = filter;
    log->push_back(label);
    return 1;
  }
  std::vector<std::string>* log;
  PCBCanvas* seenCanvas = nullptr;
  const PCBPickFilter* seenFilter = nullptr;
};

TEST_F(DesignBroadcasts, PrintingDrawsEveryLiveItemOnThePrintersCanvas) {
  std::vector<std::string> log;
  auto* a = new PrintedItem("a", &log);
  auto* old = new PrintedItem("old", &log);
  old->SetFlagged();
  auto* b = new PrintedItem("b", &log);
  for (PCBItem* item : {static_cast<PCBItem*>(a), static_cast<PCBItem*>(old), static_cast<PCBItem*>(b)})
    design.AddToHistory(item);
  PCBCanvas canvas;
  PCBPickFilter filter;
  design.PrintAll(&canvas, &filter);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(b->seenCanvas, &canvas);
  EXPECT_EQ(b->seenFilter, &filter);
}

TEST(ItemQuery, ThreeEmptyListsThatClearEmpties) {
  PCBItemQuery query;
  TestItem item("i");
  for (auto which : {PCBItemQuery::kMatches, PCBItemQuery::kFirstScratch, PCBItemQuery::kSecondScratch}) {
    EXPECT_EQ(query.List(which).GetCount(), 0);
    EXPECT_EQ(query.Cursor(which).node, nullptr);
    query.List(which).AddTail(&item);
    query.Cursor(which).node = query.List(which).GetHead();
  }
  EXPECT_EQ(&query.Lists()[1], &query.List(PCBItemQuery::kFirstScratch));
  query.Clear();
  for (auto which : {PCBItemQuery::kMatches, PCBItemQuery::kFirstScratch, PCBItemQuery::kSecondScratch}) {
    EXPECT_EQ(query.List(which).GetCount(), 0);
    EXPECT_EQ(query.Cursor(which).node, nullptr);
  }
}

}  // namespace
}  // namespace design_side_lists_test
