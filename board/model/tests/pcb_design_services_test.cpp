// The design's services: what a new design holds, the modified state, the
// look-ups by reference designator and net name over the live items, a
// net's pin list, flattening the history after a save, and the pending
// footprint list. Expected values are worked by hand at each case.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/pending_footprints.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_components.h"
#include "board/model/tests/support/test_items.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace pcb_design_services_test {
namespace {

TEST(PCBDesignServices, ANewDesignNumbersItsLayersAndKeepsItsPathAndDirectory) {
  for (int mode : {0, 1}) {
    PCBDesign design("work/board.tza", mode);
    PCBLayerTable* table = design.GetLayerTable();
    ASSERT_NE(table, nullptr);
    // Orders 1..n in list order: layers never share an order.
    ASSERT_GT(table->GetListCount(), 2);
    for (int i = 0; i < table->GetListCount(); ++i) EXPECT_EQ(table->GetListAt(i)->GetOrder(), i + 1) << mode << i;
    EXPECT_EQ(table->GetSnapshotCount(), 1);
    EXPECT_EQ(table->GetEditLevel(), 0);
    EXPECT_EQ(design.GetPath(), "work/board.tza");
    EXPECT_EQ(design.GetWorkingDirectory(), std::filesystem::current_path().string());
    EXPECT_EQ(design.GetPadstackTable().GetCounter(), 0);
    EXPECT_EQ(design.GetPadstackDefinitions().GetCounter(), 0);
    EXPECT_EQ(design.GetPendingFootprints().GetCount(), 0);
    EXPECT_EQ(design.GetModifiedState(), 0);
    EXPECT_EQ(design.IsEmpty(), 1);
    EXPECT_EQ(design.GetItemIdCounter(), 0);
    EXPECT_EQ(design.GetNetNameCounter(), 0);
  }
  // The footprint library's table lacks the board outline and keep-in.
  EXPECT_LT(PCBDesign(nullptr, 1).GetLayerTable()->GetListCount(), PCBDesign().GetLayerTable()->GetListCount());
  EXPECT_EQ(PCBDesign().GetPath(), "");
}

TEST(PCBDesignServices, ModifiedStates) {
  // Each row: the marks in order, then the state and IsModified.
  struct Case {
    const char* marks;  // m MarkModified, s MarkModifiedSticky, c ClearModified
    int state;
    int modified;
  } cases[] = {
      {"", 0, 0}, {"m", 1, 1}, {"s", 2, 0}, {"sm", 2, 0}, {"smc", 0, 0}, {"ms", 2, 0}, {"mc", 0, 0}, {"scm", 1, 1},
  };
  for (const Case& c : cases) {
    PCBDesign design;
    for (const char* m = c.marks; *m; ++m) {
      if (*m == 'm') design.MarkModified();
      if (*m == 's') design.MarkModifiedSticky();
      if (*m == 'c') design.ClearModified();
    }
    EXPECT_EQ(design.GetModifiedState(), c.state) << c.marks;
    EXPECT_EQ(design.IsModified(), c.modified) << c.marks;
  }
}

TEST(PCBDesignServices, RefdesLookUpsSeeOnlyLiveCurrentVersionsCaseIgnored) {
  PCBDesign design;
  design.BeginEditStep();
  TestBoardComponent* u1 = AddTestComponent(design, "U1", 1, {{"1", 11, 0, 0}});
  EXPECT_EQ(design.IsEmpty(), 0);
  EXPECT_EQ(design.FindComponentByRefdes("u1"), u1);
  EXPECT_EQ(design.FindComponentByRefdes("U1"), u1);
  EXPECT_EQ(design.FindComponentByRefdes("U"), nullptr);
  EXPECT_EQ(design.FindComponentByRefdes(nullptr), nullptr);
  // Renamed: the old version is superseded, the new one is R7.
  design.BeginEditStep();
  TestBoardComponent* r7 = AddTestComponent(design, "R7", 1, {{"1", 11, 0, 0}});
  u1->SetFlagged();
  EXPECT_EQ(design.FindComponentByRefdes("U1"), nullptr);
  EXPECT_EQ(design.FindComponentByRefdes("r7"), r7);
  // The rename undone: U1 is back (the undo clears the old version's mark)
  // and R7 is no more seen.
  design.SetEditLevel(1);
  u1->ClearFlagged();
  EXPECT_EQ(design.FindComponentByRefdes("R7"), nullptr);
  EXPECT_EQ(design.FindComponentByRefdes("U1"), u1);
  // Undone altogether.
  design.SetEditLevel(0);
  EXPECT_EQ(design.FindComponentByRefdes("U1"), nullptr);
}

// Records the attribute each look-up asks it with, then answers as usual.
class AskedItem : public TestItem {
 public:
  struct Asked {
    int key;
    int hasValue;
    std::uint32_t marks;
    const char* name;
  };
  std::vector<Asked> asked;
  int GetProperty(PCBAttribute* attr) override {
    asked.push_back({attr->GetKey(), attr->HasValue(), attr->GetMarks(), attr->GetName()});
    return TestItem::GetProperty(attr);
  }
};

TEST(PCBDesignServices, LookUpsAskEveryItemWithAFreshAttribute) {
  PCBDesign design;
  const char* refdes[] = {"Q3", nullptr, "r12", "Q4"};
  std::vector<AskedItem*> items;
  for (const char* text : refdes) {
    auto* item = new AskedItem;
    item->keys = {PCBKey::REFDES};
    // Without a text the item answers "no such value" and leaves the value
    // as it was handed over.
    if (text != nullptr) item->properties[PCBKey::REFDES] = text;
    design.AddToHistory(item);
    items.push_back(item);
  }
  const PCBAttribute fresh(PCBKey::REFDES);
  EXPECT_EQ(design.FindComponentByRefdes("R12"), items[2]);
  EXPECT_EQ(design.FindComponentByRefdes("q4"), items[3]);
  EXPECT_EQ(design.FindComponentByRefdes("Q"), nullptr);
  EXPECT_EQ(design.FindComponentByRefdes("Q3x"), nullptr);
  const std::size_t times[] = {4, 4, 4, 3};
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_EQ(items[i]->asked.size(), times[i]) << i;
    for (const AskedItem::Asked& a : items[i]->asked) {
      EXPECT_EQ(a.key, PCBKey::REFDES) << i;
      EXPECT_EQ(a.hasValue, 0) << i;
      EXPECT_EQ(a.marks, fresh.GetMarks()) << i;
      EXPECT_STREQ(a.name, "REFDES") << i;
    }
  }
}

TEST(PCBDesignServices, AnAttributeWithoutAValueMatchesNoText) {
  // Each item answers REFDES: from its list without a value, from its list
  // with one, or as a property with one.
  struct Case {
    const char* label;
    bool listed;
    const char* value;  // null: the listed attribute has no value
  } cases[] = {{"bare", true, nullptr}, {"empty", false, ""}, {"listed", true, "u9"}};
  PCBDesign design;
  std::vector<TestItem*> items;
  for (const Case& c : cases) {
    auto* item = new TestItem(c.label);
    item->keys = {PCBKey::REFDES};
    if (c.listed) {
      item->attributes = new PCBAttributeList;
      auto* refdes = new PCBAttribute(PCBKey::REFDES);
      if (c.value != nullptr) refdes->SetValue(c.value);
      item->attributes->Append(refdes);
    } else {
      item->properties[PCBKey::REFDES] = c.value;
    }
    design.AddToHistory(item);
    items.push_back(item);
  }
  EXPECT_EQ(design.FindComponentByRefdes(""), items[1]);
  EXPECT_EQ(design.FindComponentByRefdes("U9"), items[2]);
  items[1]->SetFlagged();
  EXPECT_EQ(design.FindComponentByRefdes(""), nullptr);
}

class NetServices : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    seams_.canvas.design = &design_;
    AddTestComponent(design_, "U1", 1, {{"1", 11, 0, 0}, {"2", 12, 0, 0.1}});
    AddTestComponent(design_, "U2", 2, {{"3", 23, 1, 0}});
  }
  PCBNet* ReadNet(const std::string& text) {
    dir_.write("work/in.tza", text);
    CManagedFile in(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = in.ReadLine(line, sizeof line, &code);
    auto* net = new PCBNet;
    int status = -1;
    net->ReadRecord(&ctx_, &in, first, sizeof line, &status);
    EXPECT_EQ(status, 0) << text;
    design_.AddToHistory(net);
    return net;
  }
  kstv::testing::TestDir dir_;
  BoardSeams seams_;
  PCBDesign design_;
  PCBItemContext ctx_;
};

TEST_F(NetServices, PinListJoinsThePiecesWithCommasAndNetsAreFoundByName) {
  PCBNet* a = ReadNet("*net A\n+ U1.1 U2.3\n");
  std::string pins = "untouched";
  EXPECT_EQ(design_.NetPinList(a, &pins), 0);
  EXPECT_EQ(pins, "U1.1,U2.3");
  EXPECT_EQ(design_.FindNetByName("a"), a);
  EXPECT_EQ(design_.FindNetByName("B"), nullptr);
  // A named net without pins still has an id: an empty list.
  auto* b = new PCBNet;
  b->SetName("B");
  b->SetNetId(design_.NewItemId());
  design_.AddToHistory(b);
  pins = "untouched";
  EXPECT_EQ(design_.NetPinList(b, &pins), 0);
  EXPECT_EQ(pins, "");
  EXPECT_EQ(design_.FindNetByName("b"), b);
  // No net, or a net without an id: 1, nothing written.
  PCBNet loose;
  pins = "untouched";
  EXPECT_EQ(design_.NetPinList(&loose, &pins), 1);
  EXPECT_EQ(design_.NetPinList(nullptr, &pins), 1);
  EXPECT_EQ(pins, "untouched");
}

TEST_F(NetServices, TheOwnerNetOfANetIsItselfAndOfAPinItsLiveNet) {
  PCBNet* a = ReadNet("*net A\n+ U1.1 U2.3\n");
  PCBItem* u1 = nullptr;
  PCBNetTerminal* pin1 = design_.FindPin("U1", "1", &u1);
  PCBNetTerminal* pin2 = design_.FindPin("U1", "2", nullptr);
  ASSERT_NE(pin1, nullptr);
  ASSERT_NE(pin2, nullptr);
  EXPECT_EQ(design_.FindOwnerNet(nullptr), nullptr);
  EXPECT_EQ(design_.FindOwnerNet(pin1), a);
  EXPECT_EQ(design_.FindOwnerNet(pin2), nullptr);  // on no net
  EXPECT_EQ(design_.FindOwnerNet(u1), nullptr);    // a component has no net id
  // A net answers itself, with or without an id, live or not.
  PCBNet loose;
  EXPECT_EQ(design_.FindOwnerNet(&loose), &loose);
  EXPECT_EQ(design_.FindOwnerNet(a), a);
  a->SetFlagged();
  EXPECT_EQ(design_.FindOwnerNet(a), a);
  EXPECT_EQ(design_.FindOwnerNet(pin1), nullptr);
}

// A pin's net name property is the name of the live net that owns it,
// empty when it is on none; read only (mark 9) either way. The status line
// names a selected pin "component REFDES.PIN", one line per selected pin of
// a component that is not itself selected.
TEST_F(NetServices, APinShowsItsOwnersNetAndNamesItselfInTheStatusLine) {
  ReadNet("*net A\n+ U1.1 U2.3\n");
  PCBItem* u1 = nullptr;
  PCBNetTerminal* pin1 = design_.FindPin("U1", "1", &u1);
  PCBNetTerminal* pin2 = design_.FindPin("U1", "2", nullptr);
  ASSERT_NE(pin1, nullptr);
  ASSERT_NE(pin2, nullptr);
  struct Case {
    PCBNetTerminal* pin;
    const char* name;
  } cases[] = {{pin1, "A"}, {pin2, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PCBAttribute attr(PCBKey::PIN_NETNAME);
    attr.SetValue("stale");
    attr.Flag(PCB_MARK_SET, PCB_MARK_LENGTH);
    EXPECT_EQ(c.pin->GetPropertyIn(&ctx_, &attr), 1);
    EXPECT_STREQ(attr.GetValue(), c.name);
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_VALUES_DIFFER), 1);
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_FROM_PROPERTY), 1);
    EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_LENGTH), 0);
  }

  seams_.boxes.status.clear();
  pin2->GetDisplayName(&ctx_, u1);
  pin1->GetDisplayName(&ctx_, u1);
  EXPECT_EQ(seams_.boxes.status, (std::vector<std::string>{"component U1.2", "component U1.1"}));
  // Without its component the pin still names its number.
  seams_.boxes.status.clear();
  pin1->GetDisplayName(&ctx_, nullptr);
  EXPECT_EQ(seams_.boxes.status, std::vector<std::string>{"component .1"});
}

TEST_F(NetServices, PinNamesByIdWithinTheRoomLeft) {
  struct Case {
    const char* before;
    std::int32_t id;
    int length;
    int result;
    const char* after;
  } cases[] = {
      {"", 12, 32, 1, "U1.2"},         {"pins: ", 23, 32, 1, "pins: U2.3"},
      {"ab", 23, 5, 1, "abU2"},        {"abcd", 23, 5, 1, "abcd"},
      {"x", 99, 32, 0, "x"},           {"x", 0, 32, 0, "x"},
  };
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.before);
    EXPECT_EQ(design_.PinName(c.id, text, c.length), c.result) << c.id << " " << c.length;
    EXPECT_STREQ(text, c.after) << c.id << " " << c.length;
  }
}

TEST(PCBDesignServices, CompactHistoryDropsSupersededAndUndoneAndStampsTheRest) {
  const int before = TestItem::Live();
  {
    PCBDesign design;
    // The design's own log holds a mark the flattening empties.
    BackwardEcoLog* log = design.GetBackAnnotationLog();
    ASSERT_NE(log, nullptr);
    log->LogSynchronized();
    // a (1), b (2, superseded), c (2), d (3, undone at level 2).
    for (auto [label, level] : std::vector<std::pair<const char*, int>>{{"a", 1}, {"b", 2}, {"c", 2}, {"d", 3}}) {
      auto* item = new TestItem(label);
      item->level = level;
      design.AddToHistory(item);
    }
    static_cast<TestItem*>(design.GetItems().GetHead()->next->data)->SetFlagged();
    design.SetEditLevel(2);
    design.CompactHistory();
    std::vector<std::string> labels;
    std::vector<int> levels;
    for (CPtrDListNode* n = design.GetItems().GetHead(); n; n = n->next) {
      labels.push_back(static_cast<TestItem*>(n->data)->label);
      levels.push_back(static_cast<TestItem*>(n->data)->level);
    }
    EXPECT_EQ(labels, std::vector<std::string>({"a", "c"}));
    EXPECT_EQ(levels, std::vector<int>({2, 2}));
    EXPECT_EQ(design.GetEditLevel(), 3);
    EXPECT_EQ(log->GetEntryCount(), 0);
    EXPECT_EQ(TestItem::Live(), before + 2);
  }
  EXPECT_EQ(TestItem::Live(), before);
}

// An item whose extent is a fixed box (none when it has no box).
class BoxedItem : public TestItem {
 public:
  BoxedItem(double l, double b, double r, double t) : TestItem("box") { box = {l, t, r, b}; }
  BoxedItem() : TestItem("none"), hasBox(false) {}
  void GrowExtent(PCBItemContext* ctx) override {
    if (hasBox) ctx->GrowExtentBy(box);
  }
  PCBRect box;
  bool hasBox = true;
};

TEST(PCBDesignServices, ExtentsSpanTheLiveItemsAndAnEmptyDesignGivesMinusTwoMillion) {
  PCBDesign design;
  double width = 0, height = 0;
  design.GetExtents(nullptr, &width, &height);
  EXPECT_EQ(width, -2e6);
  EXPECT_EQ(height, -2e6);
  design.AddToHistory(new BoxedItem());
  design.GetExtents(nullptr, &width, &height);
  EXPECT_EQ(width, -2e6);
  design.AddToHistory(new BoxedItem(-1, 0, 2, 0.5));  // left, bottom, right, top
  design.AddToHistory(new BoxedItem(1, -3, 1.5, -2));
  auto* superseded = new BoxedItem(-50, -50, 50, 50);
  superseded->SetFlagged();
  design.AddToHistory(superseded);
  auto* undone = new BoxedItem(-50, -50, 50, 50);
  undone->level = 1;
  design.AddToHistory(undone);
  PCBItemContext ctx;
  ctx.hasExtent = 1;  // the caller's own extent is neither used nor changed
  ctx.extent = {-9, 9, 9, -9};
  design.GetExtents(&ctx, &width, &height);
  EXPECT_EQ(width, 3.0);    // 2 - (-1)
  EXPECT_EQ(height, 3.5);   // 0.5 - (-3)
  EXPECT_EQ(ctx.extent.left, -9);
}

TEST(PendingFootprints, SetFindCollectRemove) {
  PendingFootprintList list;
  EXPECT_EQ(list.Set("SO8_NEW", "SO8"), 1);
  EXPECT_EQ(list.Set("DIP14_NEW", "DIP14"), 1);
  // Set again for the same footprint in other case: one pair, last name.
  EXPECT_EQ(list.Set("SO8_WIDE", "so8"), 1);
  ASSERT_EQ(list.GetCount(), 2);
  ASSERT_NE(list.Find("So8"), nullptr);
  EXPECT_EQ(list.Find("So8")->name, "SO8");
  EXPECT_EQ(list.Find("So8")->newName, "SO8_WIDE");
  EXPECT_EQ(list.Find(nullptr), nullptr);
  EXPECT_EQ(list.Find("QFP"), nullptr);

  list.Set("SO8_WIDE", "SOIC8");
  std::vector<PendingFootprint*> found;
  list.CollectByNewName("so8_wide", &found);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->name, "SO8");
  EXPECT_EQ(found[1]->name, "SOIC8");
  list.CollectByNewName(nullptr, &found);
  EXPECT_EQ(found.size(), 2u);

  list.RemoveByName("dip14");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.At(0)->name, "SO8");
  EXPECT_EQ(list.At(1)->name, "SOIC8");
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(PendingFootprints, RemovingANameTwoPairsShareRemovesBoth) {
  PendingFootprintList list;
  list.Append("SO8", "SO8_A");
  list.Append("QFP", "QFP_A");
  list.Append("so8", "SO8_B");
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.Find("SO8")->newName, "SO8_A");  // the first of the two
  list.RemoveByName("So8");
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.At(0)->name, "QFP");
  EXPECT_EQ(list.Find("SO8"), nullptr);
}

}  // namespace
}  // namespace pcb_design_services_test
