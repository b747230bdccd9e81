// The board window's cut of a component: the component leaves the board in
// one step (its pins no longer the pins of its net), undo brings it back
// with its pins, and redo takes it again. And the pins of one net given
// another net's id across the board, as a merge of two nets does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/removal_collector.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/edit_steps.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/render/clipboard_port.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace {
namespace component_cut_test {

// A footprint of two surface pins, its package, two components and a net
// joining pin 1 of each.
const char kBoard[] =
    "*footprint R0805 2 SMT\n@pins\npin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n"
    "*package RES\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n"
    "*component RES R0805 R1 1 1 0 Component NONE\n"
    "*component RES R0805 R2 2 1 0 Component NONE\n"
    "*net N1\n+ R1.1 R2.1\n";

// A clipboard that takes whatever it is handed.
class KeepingPort : public PCBClipboardPort {
 public:
  int PutItems(PCBWindowCanvas*, PCBItemList*) override { return 0; }
};

struct Board {
  explicit Board(const char* text = kBoard) : canvas(&design, nullptr) {
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
    dir.write("work/in.tza", text);
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    read = design.ReadBoardFile(&ctx, &in);
  }
  PCBNet* Net() {
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged())
        if (auto* net = dynamic_cast<PCBNet*>(item)) return net;
    return nullptr;
  }
  // The references of the components whose pins the net finds.
  std::vector<std::string> NetPinOwners() {
    std::vector<std::string> owners;
    PCBItemList pins;
    if (Net() == nullptr || design.CollectNetPins(Net(), &pins) != 0) return owners;
    for (CPtrDListNode* n = pins.GetHead(); n != nullptr; n = n->next) {
      auto* pin = static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(n->data));
      for (const char* refdes : {"R1", "R2"}) {
        auto* component = dynamic_cast<PCBComponent*>(design.FindComponentByRefdes(refdes));
        if (component == nullptr) continue;
        for (PCBNetTerminal* own = component->Pins()->First(); own != nullptr; own = component->Pins()->Next())
          if (own == pin) owners.push_back(refdes);
      }
    }
    return owners;
  }
  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBWindowCanvas canvas;
  PCBItemContext ctx;
  int read = -1;
};

TEST(ComponentCut, ACutComponentLeavesTheBoardWithItsPinsAndUndoBringsItBack) {
  Board board;
  ASSERT_EQ(board.read, 0);
  auto* r1 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R1"));
  ASSERT_NE(r1, nullptr);
  ASSERT_EQ(board.NetPinOwners(), (std::vector<std::string>{"R1", "R2"}));
  const std::int32_t level = board.design.GetEditLevel();

  KeepingPort port;
  PCBClipboardPort* before = SetClipboardPort(&port);
  r1->SetSelected(1);
  board.canvas.selection->AddTail(r1);
  PCBRemovalCollector value;
  board.design.PrepareRemoval(&board.canvas, board.canvas.selection, &value, nullptr, 0);
  EXPECT_EQ(board.canvas.CutSelection(&value), 0);
  EXPECT_EQ(board.design.GetEditLevel(), level + 1);
  EXPECT_TRUE(r1->IsFlagged());
  EXPECT_EQ(board.design.FindComponentByRefdes("R1"), nullptr);
  EXPECT_NE(board.design.FindComponentByRefdes("R2"), nullptr);
  EXPECT_EQ(board.NetPinOwners(), std::vector<std::string>{"R2"});

  board.canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), level);
  EXPECT_FALSE(r1->IsFlagged());
  EXPECT_EQ(board.design.FindComponentByRefdes("R1"), r1);
  EXPECT_EQ(board.NetPinOwners(), (std::vector<std::string>{"R1", "R2"}));

  board.canvas.Redo();
  EXPECT_TRUE(r1->IsFlagged());
  EXPECT_EQ(board.design.FindComponentByRefdes("R1"), nullptr);
  EXPECT_EQ(board.NetPinOwners(), std::vector<std::string>{"R2"});
  SetClipboardPort(before);
}

// A component whose pin alone is selected goes whole, as a selected one
// does.
TEST(ComponentCut, ASelectedPinTakesItsComponentWithIt) {
  Board board;
  ASSERT_EQ(board.read, 0);
  auto* r2 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R2"));
  ASSERT_NE(r2, nullptr);
  KeepingPort port;
  PCBClipboardPort* before = SetClipboardPort(&port);
  r2->FindPinByNumber("2")->SetSelected(1);
  board.canvas.selection->AddTail(r2);
  PCBRemovalCollector value;
  board.design.PrepareRemoval(&board.canvas, board.canvas.selection, &value, nullptr, 0);
  EXPECT_EQ(board.canvas.CutSelection(&value), 0);
  EXPECT_TRUE(r2->IsFlagged());
  EXPECT_EQ(board.NetPinOwners(), std::vector<std::string>{"R1"});
  board.canvas.Undo();
  EXPECT_FALSE(r2->IsFlagged());
  EXPECT_EQ(board.NetPinOwners(), (std::vector<std::string>{"R1", "R2"}));
  SetClipboardPort(before);
}

// kBoard's parts with a third component and a second net, N2, joining R2.2
// and R3.1.
const char kTwoNets[] =
    "*footprint R0805 2 SMT\n@pins\npin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n"
    "*package RES\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n"
    "*component RES R0805 R1 1 1 0 Component NONE\n"
    "*component RES R0805 R2 2 1 0 Component NONE\n"
    "*component RES R0805 R3 3 1 0 Component NONE\n"
    "*net N1\n+ R1.1 R2.1\n"
    "*net N2\n+ R2.2 R3.1\n";

TEST(ComponentCut, ThePinsOfOneNetTakeAnotherNetsIdInOneStepAcrossTheBoard) {
  Board board(kTwoNets);
  ASSERT_EQ(board.read, 0);
  auto* r1 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R1"));
  auto* r2 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R2"));
  auto* r3 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R3"));
  PCBItem* n1 = board.design.FindNetByName("N1");
  PCBItem* n2 = board.design.FindNetByName("N2");
  ASSERT_TRUE(r1 != nullptr && r2 != nullptr && r3 != nullptr && n1 != nullptr && n2 != nullptr);
  const std::int32_t id1 = n1->GetNetId();
  const std::int32_t id2 = n2->GetNetId();
  ASSERT_NE(id1, id2);
  const std::int32_t level = board.design.GetEditLevel();
  const int count = board.design.GetItems().GetCount();

  // No net to take the pins from: refused before anything changes.
  EXPECT_EQ(board.canvas.ReviseAllItems(id1, 0, 0, 0, 0), -1);
  EXPECT_EQ(board.design.GetEditLevel(), level);
  EXPECT_EQ(board.design.GetItems().GetCount(), count);

  // R3 and R1 selected; N2's pins (R2.2, R3.1) take N1's id (a second net
  // id of 0 stands for the first). R1 has no pin on N2 and keeps its
  // version and its place; R3's version goes to the selection's end.
  board.canvas.selection->AddTail(r3);
  board.canvas.selection->AddTail(r1);
  EXPECT_EQ(board.canvas.ReviseAllItems(id1, id2, 0, 0, 0), 0);
  EXPECT_EQ(board.design.GetEditLevel(), level + 1);
  ASSERT_EQ(board.design.GetItems().GetCount(), count + 2);
  // The versions entered in the walk's order (R2 is read before R3).
  auto* r3v = static_cast<PCBComponent*>(static_cast<PCBItem*>(board.design.GetItems().GetTail()->data));
  auto* r2v = static_cast<PCBComponent*>(static_cast<PCBItem*>(board.design.GetItems().GetTail()->prev->data));
  EXPECT_EQ(r2v->GetLink(), r2);
  EXPECT_EQ(r3v->GetLink(), r3);
  EXPECT_TRUE(r2->IsFlagged() && r3->IsFlagged());
  EXPECT_FALSE(r1->IsFlagged());
  EXPECT_EQ(r2v->GetEditLevel(), level + 1);
  ASSERT_EQ(board.canvas.selection->GetCount(), 2);
  EXPECT_EQ(board.canvas.selection->GetHead()->data, static_cast<PCBItem*>(r1));
  EXPECT_EQ(board.canvas.selection->GetTail()->data, static_cast<PCBItem*>(r3v));
  // Every pin that was on N2 is on N1 now; the others are as they were.
  struct PinCase {
    PCBComponent* part;
    const char* number;
    std::int32_t net;
  };
  for (const PinCase& c : std::vector<PinCase>{{r2v, "1", id1}, {r2v, "2", id1}, {r3v, "1", id1}, {r2, "2", id2}}) {
    PCBNetTerminal* pin = c.part->FindPinByNumber(c.number);
    ASSERT_NE(pin, nullptr) << c.number;
    EXPECT_EQ(pin->GetNetId(), c.net) << c.number;
  }
  EXPECT_EQ(r3v->FindPinByNumber("2")->GetNetId(), r3->FindPinByNumber("2")->GetNetId());

  // Inside a step the caller opened no level is added; nothing left on
  // N2, nothing changes.
  board.canvas.DiscardNewerSteps();
  board.canvas.BeginEditStep();
  EXPECT_EQ(board.canvas.ReviseAllItems(id1, id2, id2, 1, 1), 0);
  EXPECT_EQ(board.design.GetEditLevel(), level + 2);
  EXPECT_EQ(board.design.GetItems().GetCount(), count + 2);
  // The renumbering undoes as one step.
  board.canvas.StepBackEditLevel();
  board.canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), level);
  EXPECT_FALSE(r2->IsFlagged() || r3->IsFlagged());
}

}  // namespace component_cut_test
}  // namespace
