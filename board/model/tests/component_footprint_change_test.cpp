// A placed component taking another footprint of its package (through its
// FOOTPRINT property), what a board read does with its pending
// replacements, a component's drills, and the copies a change order makes when pins
// leave their nets. The package SWP numbers its pins P and Q 1, 2 on R0805
// and 2, 1 on AX400, so a change between the two crosses the pins' nets;
// on ONE, whose footprint has pin 1 only, Q has no place.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/drill_tools.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "board/model/hole.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pending_footprints.h"
#include "board/model/pin.h"
#include "board/model/pin_changes.h"
#include "board/model/poly_item_iter.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/package_def.h"

namespace component_footprint_change_test {

constexpr const char* kPackage =
    "*package SWP\n"
    "@types 1\n"
    "g RES A\n"
    "w P,Q\n"
    "@pinout\n"
    "t R0805\n"
    "g RES\n"
    "p P 1\n"
    "p Q 2\n"
    "t AX400\n"
    "g RES\n"
    "p P 2\n"
    "p Q 1\n"
    "t GONE\n"
    "g RES\n"
    "p P 1\n"
    "p Q 2\n"
    "t ONE\n"
    "g RES\n"
    "p P 1\n"
    "p Q 3\n";

// R1 and R2 on R0805, R3 on OTHER (no type of SWP); nets A (R1.1 R2.1) and
// B (R1.2 R2.2).
constexpr const char* kBoard =
    "*component SWP R0805 R1 0 0 0 Component NONE\n"
    "*component SWP R0805 R2 1 0 0 Component NONE\n"
    "*component SWP OTHER R3 2 0 0 Component NONE\n"
    "*net A\n+ R1.1 R2.1\n*net B\n+ R1.2 R2.2\n";

class FootprintChange : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // A new design with the padstacks, footprints and package; no boxes.
  void Fresh() {
    ctx_ = PCBItemContext();
    design_ = std::make_unique<PCBDesign>();
    PCBDesign& design = *design_;
    ctx_.design = &design;
    ctx_.layers = design.GetLayerTable();
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    const std::int32_t smd = design.PadstackIdByName("SMD");
    const std::int32_t thru = design.PadstackIdByName("P60");
    // A through padstack with a 0.035 drill; its second drill value marks
    // the hole plated.
    auto p60 = std::make_unique<PCBPadstack>("P60");
    p60->id = thru;
    p60->drillDiameter = 0.035;
    p60->drillSecond = 1.0;
    design.GetPadstackDefinitions().Append(std::move(p60));
    auto r0805 = std::make_unique<PCBFootprint>("R0805");
    r0805->Pins()->AddTail(new PCBPin(-0.04, 0.0, "1", smd, PCB_PIN_SMT_TOP, 0.0));
    r0805->Pins()->AddTail(new PCBPin(0.04, 0.0, "2", smd, PCB_PIN_SMT_TOP, 0.0));
    r0805_ = design.AdoptFootprint(std::move(r0805));
    auto ax400 = std::make_unique<PCBFootprint>("AX400");
    ax400->Pins()->AddTail(new PCBPin(0.0, 0.0, "1", thru, PCB_PIN_THRU, 0.0));
    ax400->Pins()->AddTail(new PCBPin(0.4, 0.0, "2", thru, PCB_PIN_THRU, 0.0));
    // A mounting hole of 0.125, not plated.
    ax400->Graphics().push_back(std::make_unique<PCBHole>(0.2, 0.1, 0.0, 0.125, 0.01, nullptr, nullptr));
    ax400_ = design.AdoptFootprint(std::move(ax400));
    auto other = std::make_unique<PCBFootprint>("OTHER");
    other->Pins()->AddTail(new PCBPin(0.0, 0.0, "1", smd, PCB_PIN_SMT_TOP, 0.0));
    other->Pins()->AddTail(new PCBPin(0.1, 0.0, "2", smd, PCB_PIN_SMT_TOP, 0.0));
    design.AdoptFootprint(std::move(other));
    dir_.write("work/swp.pkg", kPackage);
    auto swp = std::make_unique<CPackageDef>("SWP", nullptr, nullptr);
    {
      CManagedFile in(CPathName(dir_.win("work/swp.pkg").c_str()), "rb");
      ASSERT_EQ(swp->ReadText(&in), 0);
    }
    swp_ = design.AdoptPackage(std::move(swp));
    kstv::testdriver::ClearMessageBoxLog();
  }
  PCBDesign& Design() { return *design_; }

  int ReadBoard(const std::string& text) {
    dir_.write("work/board.tza", text);
    CManagedFile in(CPathName(dir_.win("work/board.tza").c_str()), "rb");
    return Design().ReadBoardFile(&ctx_, &in);
  }
  PCBComponent* Component(const char* refdes) {
    return dynamic_cast<PCBComponent*>(Design().FindComponentByRefdes(refdes));
  }
  PCBNet* Net(const char* name) {
    PCBItemList nets;
    Design().CollectNets(&nets);
    for (CPtrDListNode* n = nets.GetHead(); n != nullptr; n = n->next) {
      auto* net = static_cast<PCBNet*>(static_cast<PCBItem*>(n->data));
      if (std::string(net->GetNameText()) == name) return net;
    }
    return nullptr;
  }
  // The version of selected component that a revision setting key to
  // value makes (null when it makes none).
  PCBItem* Revised(PCBComponent* component, int key, const char* value) {
    PCBAttributeList change;
    auto* attr = new PCBAttribute(key);
    attr->SetValue(value);
    change.Append(attr);
    component->SetSelected(1);
    PCBItem* out = nullptr;
    if (component->ApplyAttributes(&change, &out, &ctx_) != 0 || out == component) return nullptr;
    return out;
  }
  // A new edit step in which version takes was's place, as the window's
  // revision makes it: the level before it.
  std::int32_t EnterStep(PCBItem* was, PCBItem* version) {
    const std::int32_t level = Design().GetEditLevel();
    Design().BeginEditStep();
    Design().StampItem(version);
    version->SetLink(was);
    was->SetFlagged();
    Design().AddToHistory(version);
    return level;
  }
  // Undo of the step above level as the window makes it: every item of
  // that level gives its predecessor back (through the link the step gave
  // it), then the level goes down.
  void UndoStep(std::int32_t level) {
    PCBItemContext undo = ctx_;
    for (CPtrDListNode* n = Design().GetItems().GetHead(); n != nullptr; n = n->next) {
      auto* item = static_cast<PCBItem*>(n->data);
      if (item->GetEditLevel() != level + 1) continue;
      if (item->ClearLinkedMarks(&undo) == 0 && item->GetLink() != nullptr) item->GetLink()->ClearFlagged();
    }
    Design().StepBackEditLevel();
    Design().SetEditLevel(Design().GetEditLevel());
  }
  int SetFootprint(PCBComponent* component, const char* name) {
    PCBAttribute attr(PCBKey::FOOTPRINT);
    attr.SetValue(name);
    return component->SetPropertyIn(&ctx_, &attr);
  }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  BoardSeams seams_;
  std::unique_ptr<PCBDesign> design_;
  PCBItemContext ctx_;
  PCBFootprint* r0805_ = nullptr;
  PCBFootprint* ax400_ = nullptr;
  CPackageDef* swp_ = nullptr;
};

TEST_F(FootprintChange, TheNewFootprintsPinsTakeTheNetsOfTheSamePackagePins) {
  ASSERT_EQ(ReadBoard(kBoard), 0);
  PCBComponent* r1 = Component("R1");
  ASSERT_NE(r1, nullptr);
  ASSERT_EQ(r1->GetFootprint(), r0805_);
  const std::int32_t netA = r1->FindPinByNumber("1")->GetNetId();
  const std::int32_t netB = r1->FindPinByNumber("2")->GetNetId();
  const std::int32_t id1 = r1->FindPinByNumber("1")->GetId();
  const std::int32_t id2 = r1->FindPinByNumber("2")->GetId();
  ASSERT_NE(netA, netB);

  EXPECT_EQ(SetFootprint(r1, "AX400"), 1);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_EQ(r1->GetFootprint(), ax400_);
  EXPECT_EQ(r1->GetBinding(), FindBinding(Design().GetComponentSources().bindings, swp_, ax400_));
  EXPECT_EQ(Component("R2")->GetFootprint(), r0805_);
  // P: R0805 pin 1, AX400 pin 2; Q: 2 and 1.
  ASSERT_EQ(r1->Pins()->Count(), 2);
  EXPECT_EQ(r1->FindPinByNumber("2")->GetNetId(), netA);
  EXPECT_EQ(r1->FindPinByNumber("2")->GetId(), id1);
  EXPECT_EQ(r1->FindPinByNumber("1")->GetNetId(), netB);
  EXPECT_EQ(r1->FindPinByNumber("1")->GetId(), id2);
  // Net A's connection now ends at AX400's pin 2, (0.4, 0) on R1 at the
  // origin, and at R2's pin 1, (-0.04, 0) + (1, 0).
  PCBNet* a = Net("A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Connections()->Count(), 1);
  PCBConnection* c = a->Connections()->First();
  const bool r1First = c->pinId1 == id1;
  EXPECT_NEAR(r1First ? c->x1 : c->x2, 0.4, 1e-12);
  EXPECT_NEAR(r1First ? c->x2 : c->x1, 0.96, 1e-12);

  // A second component of the pair shares the binding.
  EXPECT_EQ(SetFootprint(Component("R2"), "AX400"), 1);
  EXPECT_EQ(Component("R2")->GetBinding(), r1->GetBinding());
}

// Net A's end at R1 as the net current at the design's level has it.
double EndAtR1(PCBNet* net, std::int32_t r1Pin) {
  PCBConnection* c = net != nullptr && net->Connections() != nullptr ? net->Connections()->First() : nullptr;
  if (c == nullptr) return -99.0;
  return c->pinId1 == r1Pin ? c->x1 : c->x2;
}

// A version of R1 made for an edit step (it shares R1's pins) does not
// move the nets' ends: its canvas records the change, and the step applies
// it as a version of net A of its own level. Positions as in the test
// above: R0805 pin 1 at -0.04, AX400 pin 2 (the same package pin) at 0.4.
TEST_F(FootprintChange, WithinAnEditStepTheNetsEndsMoveInNetVersionsThatUndoGivesBack) {
  ASSERT_EQ(ReadBoard(kBoard), 0);
  seams_.canvas.design = &Design();
  PCBComponent* r1 = Component("R1");
  ASSERT_NE(r1, nullptr);
  const std::int32_t id1 = r1->FindPinByNumber("1")->GetId();
  PCBNet* before = Net("A");
  ASSERT_NE(before, nullptr);
  ASSERT_NEAR(EndAtR1(before, id1), -0.04, 1e-12);

  PCBItem* out = Revised(r1, PCBKey::FOOTPRINT, "AX400");
  ASSERT_NE(out, nullptr);
  // Recorded, not applied: net A is untouched so far.
  ASSERT_NE(seams_.canvas.PendingPinChanges(), nullptr);
  EXPECT_EQ(seams_.canvas.PendingPinChanges()->componentIds.size(), 1u);
  EXPECT_EQ(seams_.canvas.PendingPinChanges()->oldPins.Count(), 2);
  EXPECT_EQ(seams_.canvas.PendingPinChanges()->newPins.Count(), 2);
  EXPECT_NEAR(EndAtR1(before, id1), -0.04, 1e-12);

  const std::int32_t level = EnterStep(r1, out);
  EXPECT_EQ(seams_.canvas.ApplyPinChanges(), 0);
  EXPECT_EQ(seams_.canvas.PendingPinChanges(), nullptr);
  PCBNet* after = Net("A");
  ASSERT_NE(after, nullptr);
  ASSERT_NE(after, before);
  EXPECT_EQ(after->GetEditLevel(), level + 1);
  EXPECT_NEAR(EndAtR1(after, id1), 0.4, 1e-12);
  EXPECT_NEAR(EndAtR1(before, id1), -0.04, 1e-12);

  // Net A is the one before again, its end where it was.
  UndoStep(level);
  EXPECT_EQ(Net("A"), before);
  EXPECT_NEAR(EndAtR1(Net("A"), id1), -0.04, 1e-12);
  EXPECT_EQ(Component("R1"), r1);
}

// R1 takes ONE within an edit step: P keeps its place (ONE's pin 1 at 0.1
// on R1 at the origin), Q has none. Net B, which ends on Q, is rebuilt in
// a version of the step as a change in place rebuilds it (the same pins,
// a new connection); the net B before keeps its own connection, and Undo
// gives that net B back.
TEST_F(FootprintChange, WithinAnEditStepANetOnAPinWithoutAPlaceIsRebuiltInAVersionThatUndoGivesBack) {
  ASSERT_EQ(ReadBoard(kBoard), 0);
  auto one = std::make_unique<PCBFootprint>("ONE");
  one->Pins()->AddTail(new PCBPin(0.1, 0.0, "1", Design().PadstackIdByName("SMD"), PCB_PIN_SMT_TOP, 0.0));
  Design().AdoptFootprint(std::move(one));
  seams_.canvas.design = &Design();
  PCBComponent* r1 = Component("R1");
  ASSERT_NE(r1, nullptr);
  const std::int32_t id1 = r1->FindPinByNumber("1")->GetId();
  const std::int32_t id2 = r1->FindPinByNumber("2")->GetId();
  const std::int32_t r2pin2 = Component("R2")->FindPinByNumber("2")->GetId();
  PCBNet* a = Net("A");
  PCBNet* b = Net("B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ConnectionIter* bList = b->Connections();
  PCBConnection* bLine = bList->First();
  ASSERT_NE(bLine, nullptr);

  PCBItem* out = Revised(r1, PCBKey::FOOTPRINT, "ONE");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(seams_.canvas.PendingPinChanges(), nullptr);
  EXPECT_EQ(seams_.canvas.PendingPinChanges()->oldPins.Count(), 1);
  EXPECT_EQ(seams_.canvas.PendingPinChanges()->extraPins.Count(), 1);
  // Nothing of net B changed outside the step (a list rebuilt in place
  // would have freed bLine).
  ASSERT_EQ(b->Connections(), bList);
  ASSERT_EQ(bList->First(), bLine);

  const std::int32_t level = EnterStep(r1, out);
  EXPECT_EQ(seams_.canvas.ApplyPinChanges(), 0);
  PCBNet* aAfter = Net("A");
  PCBNet* bAfter = Net("B");
  ASSERT_NE(aAfter, a);
  ASSERT_NE(bAfter, b);
  EXPECT_EQ(bAfter->GetEditLevel(), level + 1);
  EXPECT_NEAR(EndAtR1(aAfter, id1), 0.1, 1e-12);
  ASSERT_EQ(bAfter->Connections()->Count(), 1);
  PCBConnection* rebuilt = bAfter->Connections()->First();
  EXPECT_NE(rebuilt, bLine);
  EXPECT_EQ(rebuilt->pinId1, id2);
  EXPECT_EQ(rebuilt->pinId2, r2pin2);
  EXPECT_EQ(b->Connections(), bList);
  EXPECT_EQ(bList->First(), bLine);

  UndoStep(level);
  EXPECT_EQ(Component("R1"), r1);
  EXPECT_EQ(Net("A"), a);
  ASSERT_EQ(Net("B"), b);
  EXPECT_EQ(b->Connections()->First(), bLine);
  EXPECT_NEAR(EndAtR1(a, id1), -0.04, 1e-12);
}

// A version of R1 that shares its pins (a value change made it) has its
// footprint replaced under it, which is no revision: net A's end follows
// R1's pin 1 at once, to AX400's pin 1 at the origin, and nothing waits on
// the canvas.
TEST_F(FootprintChange, AReplacedFootprintUnderASharingVersionMovesTheEndsAtOnce) {
  ASSERT_EQ(ReadBoard(kBoard), 0);
  seams_.canvas.design = &Design();
  PCBComponent* r1 = Component("R1");
  ASSERT_NE(r1, nullptr);
  const std::int32_t id1 = r1->FindPinByNumber("1")->GetId();
  auto* version = dynamic_cast<PCBComponent*>(Revised(r1, PCBKey::VALUE, "10k"));
  ASSERT_NE(version, nullptr);
  ASSERT_EQ(version->Pins(), r1->Pins());
  EnterStep(r1, version);

  EXPECT_EQ(Design().ReplaceFootprint(&ctx_, r0805_, ax400_, {}, {version}), 0);
  EXPECT_EQ(version->GetFootprint(), ax400_);
  EXPECT_EQ(seams_.canvas.PendingPinChanges(), nullptr);
  EXPECT_NEAR(EndAtR1(Net("A"), id1), 0.0, 1e-12);
}

TEST_F(FootprintChange, AChangeThatCannotBeMadeChangesNothingAndSaysWhy) {
  ASSERT_EQ(ReadBoard(kBoard), 0);
  struct Case {
    const char* refdes;
    const char* footprint;
    const char* box;
  } cases[] = {
      {"R1", "BOX", "Mismatch between footprint and package: BOX, SWP"},
      {"R3", "AX400",
       "Cannot change footprints if the existing footprint is not valid for the package: component SWP, "
       "footprint OTHER"},
      {"R1", "GONE", "No footprint definition found: GONE"},
  };
  for (const Case& c : cases) {
    kstv::testdriver::ClearMessageBoxLog();
    PCBComponent* component = Component(c.refdes);
    ASSERT_NE(component, nullptr);
    PCBFootprint* before = component->GetFootprint();
    PolyItemIter* pins = component->Pins();
    const std::int32_t net = component->FindPinByNumber("1")->GetNetId();
    EXPECT_EQ(SetFootprint(component, c.footprint), -1) << c.footprint;
    EXPECT_EQ(component->GetFootprint(), before) << c.footprint;
    EXPECT_EQ(component->Pins(), pins) << c.footprint;
    EXPECT_EQ(component->FindPinByNumber("1")->GetNetId(), net) << c.footprint;
    ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u) << c.footprint;
    EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(c.box), std::string::npos)
        << kstv::testdriver::MessageBoxLog()[0];
  }
}

TEST_F(FootprintChange, AReadBoardFetchesThePendingNewFootprintsAndKeepsThePairs) {
  // The new footprint of each pending pair is fetched from the libraries
  // after the read; the components keep theirs and the pairs stay until a
  // replacement is carried out. A library that cannot be read is shown
  // with the name; a footprint found nowhere stays pending unsaid.
  struct Case {
    const char* pair;
    const char* library;  // the library file's text
    const char* fetched;  // the library entry loaded by the read
    const char* box;
  };
  std::string example;
  if (FILE* f = std::fopen((kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb").c_str(), "rb")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) example.append(buffer, n);
    std::fclose(f);
  }
  ASSERT_FALSE(example.empty());
  const std::string broken = "*version 8.0 1\n@index\nsymloc BROKEN 0 10\n*end\nnothing here\n";
  const std::vector<Case> cases = {
      {"R0805 DIP4", example.c_str(), "DIP4", nullptr},
      {"R0805 BROKEN", broken.c_str(), nullptr, "Error reading footprint library: BROKEN"},
      {"R0805 NOWHERE", example.c_str(), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Fresh();
    dir_.write("work/lib.flb", c.library);
    auto* library = new FPLibrary;
    ASSERT_EQ(library->Read(CPathName(dir_.win("work/lib.flb").c_str())), 0);
    CFootprintLibraryList libraries;
    libraries.libraries.AddTail(library);
    libraries.ownsLibraries = 1;
    libraries.loaded = 1;
    Design().GetComponentSources().footprintLibraries = &libraries;
    if (c.fetched != nullptr) {
      auto* entry = dynamic_cast<FPLibEntry*>(libraries.FindFootprint(c.fetched));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->GetFootprint(), nullptr) << c.pair;
    }
    EXPECT_EQ(ReadBoard(std::string("*pendingNewFPs\n") + c.pair + "\n" + kBoard), 0) << c.pair;
    if (c.fetched != nullptr) {
      auto* entry = dynamic_cast<FPLibEntry*>(libraries.FindFootprint(c.fetched));
      ASSERT_NE(entry->GetFootprint(), nullptr) << c.pair;
      EXPECT_STREQ(entry->GetFootprint()->GetFootprintName(), c.fetched);
    }
    EXPECT_EQ(Component("R1")->GetFootprint(), r0805_) << c.pair;
    ASSERT_EQ(Design().GetPendingFootprints().GetCount(), 1) << c.pair;
    const auto& boxes = kstv::testdriver::MessageBoxLog();
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.pair << (boxes.empty() ? "" : boxes[0]);
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.pair;
      EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    }
    Design().GetComponentSources().footprintLibraries = nullptr;
    design_.reset();
  }
}

TEST_F(FootprintChange, AComponentCountsEveryPinsDrillThenItsFootprintsHoles) {
  ASSERT_EQ(ReadBoard(kBoard), 0);
  PCBDrillToolTable drills;
  // R0805's surface pads have no drill.
  Component("R2")->CollectDrills(&drills);
  EXPECT_EQ(drills.GetCount(), 0);
  ASSERT_EQ(SetFootprint(Component("R1"), "AX400"), 1);
  Component("R1")->CollectDrills(&drills);
  Component("R1")->CollectDrills(nullptr);
  ASSERT_EQ(drills.GetCount(), 2);
  // The pins' 0.035 first (two plated hits), then the hole's 0.125.
  EXPECT_DOUBLE_EQ(drills.GetAt(0)->diameter, 0.035);
  EXPECT_EQ(drills.GetAt(0)->hitCount, 2);
  EXPECT_EQ(drills.GetAt(0)->platedCount, 2);
  EXPECT_DOUBLE_EQ(drills.GetAt(1)->diameter, 0.125);
  EXPECT_EQ(drills.GetAt(1)->hitCount, 1);
  EXPECT_EQ(drills.GetAt(1)->platedCount, 0);
}

TEST_F(FootprintChange, ACopyTakesItsPinsOffTheirNetsAndNoMatchLeavesNoCopy) {
  ASSERT_EQ(ReadBoard(kBoard), 0);
  PCBComponent* r1 = Component("R1");
  const std::int32_t netA = r1->FindPinByNumber("1")->GetNetId();
  const std::int32_t netB = r1->FindPinByNumber("2")->GetNetId();
  struct Case {
    const char* what;
    std::int32_t net1, net2;
    int silent;
    int copied;
    std::int32_t pin1, pin2;  // the copy's nets
    int told;                 // pins the notify hook heard of
  };
  const std::vector<Case> cases = {
      {"net A", netA, netA, 0, 1, 99, netB, 0},
      {"both, told of B", netA, netB, 0, 1, 99, 99, 1},
      {"both, silent", netA, netB, 1, 1, 99, 99, 0},
      {"neither", 777, 778, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    PCBComponent* copy = nullptr;
    int told = 0;
    EXPECT_EQ(r1->CopyWithPinsDisconnected(99, c.net1, c.net2, &copy,
                                           [&](PCBNetTerminal*) { ++told; }, c.silent),
              0)
        << c.what;
    EXPECT_EQ(told, c.told) << c.what;
    // The component's own pins keep their nets.
    EXPECT_EQ(r1->FindPinByNumber("1")->GetNetId(), netA) << c.what;
    if (!c.copied) {
      EXPECT_EQ(copy, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(copy, nullptr) << c.what;
    EXPECT_EQ(copy->GetLink(), r1) << c.what;
    EXPECT_NE(copy->Pins(), r1->Pins()) << c.what;
    EXPECT_EQ(copy->FindPinByNumber("1")->GetNetId(), c.pin1) << c.what;
    EXPECT_EQ(copy->FindPinByNumber("2")->GetNetId(), c.pin2) << c.what;
    delete copy;
  }

  // Pin 2 moved off its net: the list's entry becomes the copy's pin, on
  // no net; a list naming no pin of the component gives no copy.
  PCBItemList moving;
  PCBNetTerminal* pin2 = r1->FindPinByNumber("2");
  moving.AddTail(pin2);
  PCBComponent* copy = nullptr;
  EXPECT_EQ(r1->CopyWithPinsMoved(&copy, nullptr, &moving), 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->FindPinByNumber("2")->GetNetId(), 0);
  EXPECT_EQ(copy->FindPinByNumber("1")->GetNetId(), netA);
  EXPECT_EQ(static_cast<PCBItem*>(moving.GetHead()->data), copy->FindPinByNumber("2"));
  EXPECT_EQ(pin2->GetNetId(), netB);
  delete copy;
  PCBItemList strangers;
  PCBNetTerminal stranger;
  stranger.SetId(123456);
  strangers.AddTail(&stranger);
  PCBComponent* none = nullptr;
  EXPECT_EQ(r1->CopyWithPinsMoved(&none, nullptr, &strangers), 0);
  EXPECT_EQ(none, nullptr);
  strangers.RemoveAll();
}

}  // namespace component_footprint_change_test
