// The layer commands through the board window's command table on the
// example board, with their dialogs scripted: what OK changes is one undo
// step (or none), and the board file written afterwards holds the layers
// and items the edit left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "board/commands/layer_commands.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/drc_error.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace {
namespace layer_commands_test {

constexpr unsigned kLayers = 32791, kPairs = 32922, kDisplay = 32807;

// Every dialog of the layer commands scripted: the template it was
// asked for, then the script on the record.
class LayerDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.push_back(templateName);
    if (auto* layers = dynamic_cast<CLayersRecord*>(record); layers && onLayers) onLayers(layers);
    if (auto* pairs = dynamic_cast<CLayerPairsRecord*>(record); pairs && onPairs) onPairs(pairs);
    return answer;
  }
  std::function<void(CLayersRecord*)> onLayers;
  std::function<void(CLayerPairsRecord*)> onPairs;
  std::vector<std::string> asked;
  int answer = 1;
};

PCBLayer* Named(std::vector<PCBLayer*>& list, const char* name) {
  for (PCBLayer* layer : list)
    if (std::strcmp(layer->GetName(), name) == 0) return layer;
  return nullptr;
}

// Moves the edited copy of name into the deleted list.
void DeleteLayer(CLayersRecord* record, const char* name) {
  PCBLayer* layer = Named(record->edited, name);
  ASSERT_NE(layer, nullptr) << name;
  record->edited.erase(std::find(record->edited.begin(), record->edited.end(), layer));
  record->deleted.push_back(layer);
}

class LayerCommands : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    const std::string example = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
    CManagedFile in(CPathName(example.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    core->SetDialogs(&dialogs);
    core->PushTool(new PCBSelectTool(canvas.get()));
    original = Saved("original.tza");
    base = design.GetEditLevel();
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    core->SetDialogs(nullptr);
    BoardWindowTest::TearDown();
  }
  void Run(unsigned id) {
    PCBTool* top = core->TopTool();
    if (top == nullptr || !top->IsSelectTool()) core->PushTool(new PCBSelectTool(canvas.get()));
    DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr);
  }
  std::string Saved(const char* name) {
    const std::string file = std::string("work/") + name;
    dir.write(file, "");
    {
      CManagedFile out(CPathName(dir.win(file).c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    return dir.read(file);
  }
  // The board file's layer lines, one word each: the kind keyword's
  // bracketed name and the layer's name.
  static std::string LayerLines(const std::string& text) {
    std::string lines;
    for (std::size_t at = text.find("@layer "); at != std::string::npos; at = text.find("@layer ", at + 1))
      lines += text.substr(at, text.find('\n', at) - at) + "\n";
    return lines;
  }
  PCBLayerTable* Table() { return design.GetLayerTable(); }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
  LayerDialogs dialogs;
  std::string original;
  std::int32_t base = 0;
};

// OK without a change only makes the chosen layer current: no step.
TEST_F(LayerCommands, OkWithoutChangeMakesNoStepAndOnlyChoosesTheLayer) {
  dialogs.onLayers = [](CLayersRecord* record) { record->chosen = Named(record->edited, "Solder"); };
  const int couldUndo = canvas->CanUndo();
  Run(kLayers);
  ASSERT_EQ(dialogs.asked, std::vector<std::string>{"DLGCFGLAYERS"});
  EXPECT_STREQ(Table()->GetCurrent()->GetName(), "Solder");
  EXPECT_EQ(design.GetEditLevel(), base);
  EXPECT_EQ(canvas->CanUndo(), couldUndo);
  EXPECT_EQ(LayerLines(Saved("after.tza")), LayerLines(original));
}

// The layers dialog arranges the stack by the places of the edited list,
// as its Up, Down and New do, leaving the order numbers as they were: the
// board takes that order. AssemblyTop and SMTAssemblyTop swapped, and a new
// layer put between them; Undo brings the old stack back.
TEST_F(LayerCommands, TheEditedListsPlacesAreTheNewStack) {
  dialogs.onLayers = [](CLayersRecord* record) {
    auto at = [record](const char* name) {
      return std::find(record->edited.begin(), record->edited.end(), Named(record->edited, name));
    };
    std::iter_swap(at("AssemblyTop"), at("SMTAssemblyTop"));
    auto* notes = new PCBUserLayer("Notes");
    notes->Flag(PCB_LAYER_SET, 1);
    notes->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_SIGNAL);
    record->edited.insert(at("AssemblyTop"), notes);
  };
  Run(kLayers);
  const std::string lines = LayerLines(Saved("moved.tza"));
  const std::size_t smt = lines.find(" SMTAssemblyTop ");
  const std::size_t notes = lines.find(" Notes ");
  const std::size_t assembly = lines.find(" AssemblyTop ");
  ASSERT_NE(notes, std::string::npos) << lines;
  EXPECT_LT(smt, notes) << lines;
  EXPECT_LT(notes, assembly) << lines;
  EXPECT_LT(assembly, lines.find(" PasteTop ")) << lines;
  Run(57643);  // Undo
  EXPECT_EQ(LayerLines(Saved("undone.tza")), LayerLines(original));
}

// Deleting a layer and adding one is one step; Undo brings the deleted
// layer back (the same layer, its id kept) and takes the new one away;
// Redo makes the edit again.
TEST_F(LayerCommands, DeleteAndAddAreOneUndo) {
  PCBLayer* boundary = Table()->FindByName("BoundaryTop", 1);
  ASSERT_NE(boundary, nullptr);
  const std::int32_t id = boundary->GetId();
  const std::int32_t nextId = Table()->NextId();
  dialogs.onLayers = [](CLayersRecord* record) {
    DeleteLayer(record, "BoundaryTop");
    auto* inner = new PCBUserLayer("Inner1");
    inner->SetOrder(record->edited.back()->GetOrder() + 1);
    inner->Flag(PCB_LAYER_SET, 1);
    record->edited.push_back(inner);
  };
  Run(kLayers);
  EXPECT_EQ(design.GetEditLevel(), base + 1);
  EXPECT_EQ(Table()->FindByName("BoundaryTop", 1), nullptr);
  PCBLayer* inner = Table()->FindByName("Inner1", 1);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetId(), nextId);
  const std::string edited = Saved("edited.tza");
  EXPECT_EQ(edited.find("[BoundaryTop] BoundaryTop"), std::string::npos);
  EXPECT_NE(edited.find(" Inner1 "), std::string::npos) << LayerLines(edited);

  Run(57643);  // Undo
  EXPECT_EQ(design.GetEditLevel(), base);
  EXPECT_EQ(Table()->FindByName("BoundaryTop", 1), boundary);
  EXPECT_EQ(boundary->GetId(), id);
  EXPECT_EQ(Table()->FindByName("Inner1", 1), nullptr);
  EXPECT_EQ(LayerLines(Saved("undone.tza")), LayerLines(original));

  Run(57644);  // Redo
  EXPECT_EQ(LayerLines(Saved("redone.tza")), LayerLines(edited));
}

// The items on a deleted layer go with it (their deletion and the layer
// change are two levels of one run); one Undo brings them back too.
TEST_F(LayerCommands, ItemsOnADeletedLayerGoInTheSameStep) {
  dialogs.onLayers = [](CLayersRecord* record) { DeleteLayer(record, "BoardOutline"); };
  Run(kLayers);
  EXPECT_EQ(design.GetEditLevel(), base + 2);
  const std::string edited = Saved("edited.tza");
  // The layer's record and its outline lines are gone; the jobs' pages
  // still name it (a page shows what of its layers is there).
  EXPECT_EQ(edited.find("[BoardOutline]"), std::string::npos) << edited;
  EXPECT_EQ(edited.find("*line BoardOutline"), std::string::npos) << edited;
  EXPECT_NE(edited.find("*net GND"), std::string::npos);
  Run(57643);
  EXPECT_EQ(Saved("undone.tza"), original);
}

// A net with copper on the deleted layer loses only that copper: its
// segments on the other layers, and the nets wholly elsewhere, stay; its
// via from Component to Solder goes, as no via may end on a layer the
// board lacks. The current pair named the deleted layer: the tidy freed
// it, and the table's current pair is again one of its pairs. Undo brings
// the copper, the via and the pair back: the file is the original again.
TEST_F(LayerCommands, ADeletedLayerTakesOnlyTheCopperOnIt) {
  dialogs.onLayers = [](CLayersRecord* record) {
    DeleteLayer(record, "Solder");
    record->chosen = Named(record->edited, "Component");
  };
  ASSERT_NE(Table()->GetCurrentPair(), nullptr);
  Run(kLayers);
  const std::string edited = Saved("edited.tza");
  EXPECT_EQ(edited.find("@seg Solder"), std::string::npos) << edited;
  EXPECT_NE(edited.find("@seg Component 1.54 0.5 1.7 0.5 0.012 0 -"), std::string::npos) << edited;
  EXPECT_NE(edited.find("@seg Component 0.54 0.5 1.46 0.5 0.012 0 -"), std::string::npos) << edited;
  EXPECT_EQ(edited.find("@layerPair Component / Solder"), std::string::npos) << edited;
  EXPECT_EQ(edited.find("@via "), std::string::npos) << edited;
  const PCBLayerPair* current = Table()->GetCurrentPair();
  bool listed = false;
  for (int i = 0; i < Table()->Pairs().GetCount(); ++i) listed = listed || Table()->Pairs().GetAt(i) == current;
  EXPECT_TRUE(listed);
  Run(57643);
  const std::string undone = Saved("undone.tza");
  EXPECT_NE(undone.find("@seg Solder 1.7 0.5 1.7 1.46 0.012 0 -"), std::string::npos) << undone;
  EXPECT_NE(undone.find("@seg Solder 0.3 1.54 1.5 1.54 0.012 0 -"), std::string::npos) << undone;
  EXPECT_EQ(undone, original);
  ASSERT_NE(Table()->GetCurrentPair(), nullptr);
  EXPECT_EQ(Table()->GetCurrentPair()->SecondId(), Table()->FindByName("Solder", 1)->GetId());
  // Redo takes them again.
  Run(57644);
  EXPECT_EQ(Saved("redone.tza"), edited);
}

// A pair made after the last layer edit (a pair change makes no step) is
// still there when a later layer deletion is undone.
TEST_F(LayerCommands, UndoOfADeletionKeepsAPairMadeBeforeIt) {
  const std::int32_t component = Table()->FindByName("Component", 1)->GetId();
  const std::int32_t assembly = Table()->FindByName("AssemblyBot", 1)->GetId();
  PCBLayerPair chosen(component, assembly);
  dialogs.onPairs = [&](CLayerPairsRecord* record) { record->chosen = &chosen; };
  Run(kPairs);
  const std::string paired = Saved("paired.tza");
  ASSERT_NE(paired.find("@layerPair Component / AssemblyBot\n"), std::string::npos) << paired;
  dialogs.onLayers = [](CLayersRecord* record) { DeleteLayer(record, "AssemblyBot"); };
  Run(kLayers);
  EXPECT_EQ(Saved("edited.tza").find("] AssemblyBot "), std::string::npos);
  Run(57643);
  EXPECT_EQ(Saved("undone.tza"), paired);
}

// The same after a layer edit was undone: the pair made then is kept for
// the next edit's Undo, not written into the undone edit's state.
TEST_F(LayerCommands, UndoOfADeletionKeepsAPairMadeAfterAnUndoneEdit) {
  dialogs.onLayers = [](CLayersRecord* record) { DeleteLayer(record, "BoundaryBot"); };
  Run(kLayers);
  Run(57643);
  ASSERT_EQ(Saved("undone-first.tza"), original);
  const std::int32_t component = Table()->FindByName("Component", 1)->GetId();
  const std::int32_t assembly = Table()->FindByName("AssemblyBot", 1)->GetId();
  PCBLayerPair chosen(component, assembly);
  dialogs.onPairs = [&](CLayerPairsRecord* record) { record->chosen = &chosen; };
  Run(kPairs);
  const std::string paired = Saved("paired.tza");
  ASSERT_NE(paired.find("@layerPair Component / AssemblyBot\n"), std::string::npos) << paired;
  dialogs.onLayers = [](CLayersRecord* record) { DeleteLayer(record, "AssemblyBot"); };
  Run(kLayers);
  EXPECT_EQ(Saved("edited.tza").find("] AssemblyBot "), std::string::npos);
  Run(57643);
  EXPECT_EQ(Saved("undone.tza"), paired);
}

// A layer with fixed items on it is not deleted: the user is told which
// layer and how many, and nothing changes.
TEST_F(LayerCommands, ALayerWithFixedItemsIsNotDeleted) {
  auto* r1 = dynamic_cast<PCBComponent*>(design.FindComponentByRefdes("R1"));
  ASSERT_NE(r1, nullptr);
  *r1->GetFlagWord() |= PCB_FIXED;
  const std::string fixed = Saved("fixed.tza");
  dialogs.onLayers = [](CLayersRecord* record) {
    DeleteLayer(record, "Component");
    record->chosen = Named(record->edited, "Solder");
  };
  Run(kLayers);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(
                "Layer Component holds 1 fixed item(s) and cannot be deleted."),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  EXPECT_EQ(design.GetEditLevel(), base);
  EXPECT_STREQ(Table()->GetCurrent()->GetName(), "Component");
  EXPECT_EQ(Saved("after.tza"), fixed);
}

// A change to the stack (here a layer added) works out every net's
// connection state again: IN's line, made stale on purpose (its trace joins
// both pins, so it is routed), is set right. A colour change leaves the
// stack as it is and the stale state with it.
TEST_F(LayerCommands, AChangedStackWorksOutTheConnectionsAgain) {
  auto* net = dynamic_cast<PCBNet*>(design.FindNetByName("IN"));
  ASSERT_NE(net, nullptr);
  ASSERT_NE(net->Connections(), nullptr);
  PCBConnection* line = net->Connections()->First();
  ASSERT_NE(line, nullptr);
  design.RefreshConnections(canvas.get());
  ASSERT_EQ(net->Connections()->First()->shown, 0);

  net->Connections()->First()->shown = 1;
  dialogs.onLayers = [](CLayersRecord* record) { Named(record->edited, "Solder")->SetColour(1, 2, 3); };
  Run(kLayers);
  ASSERT_EQ(design.GetEditLevel(), base + 1);
  EXPECT_EQ(net->Connections()->First()->shown, 1);

  dialogs.onLayers = [](CLayersRecord* record) {
    auto* inner = new PCBUserLayer("Inner1");
    inner->SetOrder(record->edited.back()->GetOrder() + 1);
    inner->Flag(PCB_LAYER_SET, 1);
    record->edited.push_back(inner);
  };
  Run(kLayers);
  ASSERT_EQ(design.GetEditLevel(), base + 2);
  EXPECT_EQ(net->Connections()->First()->shown, 0);
}

// Layer Display: a colour change is one step that rebuilds no item (the
// rule check's errors stay); Layers rebuilds them (the errors go). Cancel
// changes nothing.
TEST_F(LayerCommands, DisplayColourChangeRebuildsNoItem) {
  design.GetErrors().AddTail(new PCBDrcError());
  dialogs.onLayers = [](CLayersRecord* record) { Named(record->edited, "Solder")->SetColour(1, 2, 3); };
  Run(kDisplay);
  ASSERT_EQ(dialogs.asked, std::vector<std::string>{"DLGCFGLAYERDISPLAY"});
  EXPECT_EQ(design.GetEditLevel(), base + 1);
  EXPECT_EQ(Table()->FindByName("Solder", 1)->GetRed(), 1u);
  EXPECT_EQ(design.GetErrors().GetCount(), 1);
  dialogs.onLayers = [](CLayersRecord* record) { Named(record->edited, "Solder")->SetColour(4, 5, 6); };
  Run(kLayers);
  EXPECT_EQ(design.GetEditLevel(), base + 2);
  EXPECT_EQ(design.GetErrors().GetCount(), 0);
  dialogs.answer = 2;
  dialogs.onLayers = [](CLayersRecord* record) { Named(record->edited, "Solder")->SetColour(7, 8, 9); };
  Run(kLayers);
  EXPECT_EQ(design.GetEditLevel(), base + 2);
  EXPECT_EQ(Table()->FindByName("Solder", 1)->GetRed(), 4u);
}

// Layer Pairs: choosing two layers no pair joins yet makes that pair and
// makes it current, with no undo step; Cancel keeps the pairs.
TEST_F(LayerCommands, AnUnrecordedPairIsMadeAndCurrent) {
  const std::int32_t component = Table()->FindByName("Component", 1)->GetId();
  const std::int32_t silk = Table()->FindByName("SilkTop", 1)->GetId();
  PCBLayerPair chosen(component, silk);
  dialogs.onPairs = [&](CLayerPairsRecord* record) {
    EXPECT_EQ(record->edited.GetCount(), 1);
    record->chosen = &chosen;
  };
  Run(kPairs);
  ASSERT_EQ(dialogs.asked, std::vector<std::string>{"DLGCLPAIRS"});
  EXPECT_EQ(Table()->Pairs().GetCount(), 2);
  ASSERT_NE(Table()->GetCurrentPair(), nullptr);
  EXPECT_EQ(Table()->GetCurrentPair()->FirstId(), component);
  EXPECT_EQ(Table()->GetCurrentPair()->SecondId(), silk);
  EXPECT_EQ(design.GetEditLevel(), base);
  const std::string saved = Saved("pairs.tza");
  EXPECT_NE(saved.find("@currentPair Component / SilkTop\n"), std::string::npos) << saved;
  dialogs.answer = 2;
  dialogs.onPairs = [](CLayerPairsRecord* record) { record->chosen = nullptr; };
  Run(kPairs);
  EXPECT_EQ(Table()->Pairs().GetCount(), 2);
  EXPECT_EQ(Table()->GetCurrentPair()->SecondId(), silk);
}

}  // namespace layer_commands_test
}  // namespace
