// The selection's edit commands run through the board window's command
// table on the example board: Delete, Cut and Disconnect are one step each
// that Undo and Redo take back and make again, Copy makes none, and what
// the board holds afterwards is what the board file writes and reads back.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/model/attribute_keys.h"
#include "board/view/tests/support/logged_records.h"
#include "board/commands/edit_commands.h"
#include "board/model/attribute_list.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/connection_list.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/render/clipboard_port.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/status_bar.h"
#include "board/view/tests/support/board_window.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace {
namespace window_edit_commands_test {

constexpr unsigned kCut = 57635, kCopy = 57634, kDelete = 32801, kDisconnect = 32907, kAttributes = 32846;

// A clipboard that counts the items it is handed and gives a set answer.
class CountingPort : public PCBClipboardPort {
 public:
  int PutItems(PCBWindowCanvas*, PCBItemList* items) override {
    handed += items->GetCount();
    ++calls;
    return answer;
  }
  int handed = 0;
  int calls = 0;
  int answer = 0;
};

// "DLGATTR" scripted: each run counts and edits the record as told.
class AttributeDialog : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    ++runs;
    EXPECT_STREQ(templateName, "DLGATTR");
    auto* edit = dynamic_cast<CAttributeEditRecord*>(record);
    if (edit == nullptr) return 2;
    if (script) script(edit);
    return answer;
  }
  std::function<void(CAttributeEditRecord*)> script;
  int runs = 0;
  int answer = 1;
};

// An item without any attribute.
class BareItem : public PCBItem {
 public:
  std::uint32_t* GetFlagWord() override { return &flags; }
  std::uint32_t flags = PCB_SELECTED;
};

class EditCommands : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    const std::string example = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
    CManagedFile in(CPathName(example.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    previousPort = SetClipboardPort(&port);
    core->SetDialogs(&dialogs);
    core->PushTool(new PCBSelectTool(canvas.get()));
    original = Saved("original.tza");
    ASSERT_NE(original.find("*component RES R0805 R1 "), std::string::npos) << original;
    base = design.GetEditLevel();
  }
  void TearDown() override {
    SetClipboardPort(previousPort);
    core->SetDialogs(nullptr);
    BoardWindowTest::TearDown();
  }
  PCBComponent* Part(const char* refdes) {
    return dynamic_cast<PCBComponent*>(design.FindComponentByRefdes(refdes));
  }
  void Select(PCBItem* item) {
    item->SetSelected(1);
    canvas->selection->AddTail(item);
  }
  // The selection tool on top again (Delete and Cut end it).
  void Run(unsigned id) {
    PCBTool* top = core->TopTool();
    if (top == nullptr || !top->IsSelectTool()) core->PushTool(new PCBSelectTool(canvas.get()));
    DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr);
  }
  // The board as its file writes it.
  std::string Saved(const char* name) {
    const std::string path = dir.win(std::string("work/") + name);
    dir.write(std::string("work/") + name, "");
    {
      CManagedFile out(CPathName(path.c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    return dir.read(std::string("work/") + name);
  }
  // The saved board read into a fresh design: its read answer and what it
  // writes in turn.
  std::string ReadBack(const std::string& text, int* read) {
    dir.write("work/back.tza", text);
    PCBDesign other;
    PCBItemContext otherCtx;
    otherCtx.design = &other;
    otherCtx.layers = other.GetLayerTable();
    {
      CManagedFile in(CPathName(dir.win("work/back.tza").c_str()), "rb");
      *read = other.ReadBoardFile(&otherCtx, &in);
    }
    dir.write("work/again.tza", "");
    {
      CManagedFile out(CPathName(dir.win("work/again.tza").c_str()), "wb");
      EXPECT_EQ(other.WriteBoardFile(&otherCtx, &out), 0);
    }
    return dir.read("work/again.tza");
  }
  bool StatusShows(const char* text) {
    PCBStatusBarCtrl* bar = board_window::SharedStatusBar();
    for (int i = 0; bar != nullptr && i < 4; ++i)
      if (bar->GetPaneText(i).str() == text) return true;
    return false;
  }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
  CountingPort port;
  PCBClipboardPort* previousPort = nullptr;
  AttributeDialog dialogs;
  std::string original;
  // The level the board was read at.
  std::int32_t base = 0;
};

// Delete and Cut take R1 off the board; Disconnect takes pin 1 of R2 out
// of net IN. Each is one step: Undo gives back the board as read, Redo the
// board as edited, and the edited board reads back as written.
struct OneStep {
  unsigned id;
  const char* part;
  const char* pin;   // selected pin, or null
  int handed;        // items the clipboard received
  std::vector<const char*> gone;  // texts the saved board no longer holds
  std::vector<const char*> kept;  // texts it still holds
};

class EditSteps : public EditCommands, public ::testing::WithParamInterface<OneStep> {};

TEST_P(EditSteps, AreOneStepThatUndoAndRedoTakeBackAndMakeAgain) {
  const OneStep& c = GetParam();
  PCBComponent* part = Part(c.part);
  ASSERT_NE(part, nullptr);
  if (c.pin != nullptr) {
    // The component listed, only its pin marked (as a change order lists
    // the pins it takes off their nets).
    canvas->selection->AddTail(part);
    part->FindPinByNumber(c.pin)->SetSelected(1);
  } else {
    Select(part);
  }
  Run(c.id);
  EXPECT_EQ(design.GetEditLevel(), base + 1);
  EXPECT_EQ(port.handed, c.handed);
  EXPECT_EQ(canvas->selection->GetCount(), 0);
  // No current item or pin is left marked outside the emptied selection.
  {
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      if (item->IsFlagged()) continue;
      EXPECT_EQ(item->IsSelected(), 0);
      if (auto* component = dynamic_cast<PCBComponent*>(item))
        for (const char* number : {"1", "2"}) EXPECT_EQ(component->FindPinByNumber(number)->IsSelected(), 0);
    }
  }
  // The nets let go of the pins that left them in the same step: no
  // current connection line still names one, so a save has none to leave
  // out (checked on the pins themselves, not on the written file, where a
  // dangling line is dropped anyway).
  {
    std::vector<std::int32_t> leaving;
    PCBNetTerminal* only = c.pin != nullptr ? part->FindPinByNumber(c.pin) : nullptr;
    for (PCBNetTerminal* pin = part->Pins()->First(); pin != nullptr; pin = part->Pins()->Next())
      if (only == nullptr || pin == only) leaving.push_back(pin->GetPinId());
    ASSERT_FALSE(leaving.empty());
    int lines = 0;
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      auto* net = dynamic_cast<PCBNet*>(item);
      if (net == nullptr || item->IsFlagged() || net->Connections() == nullptr) continue;
      for (PCBConnection* line = net->Connections()->First(); line != nullptr; line = net->Connections()->Next()) {
        ++lines;
        for (std::int32_t id : leaving) EXPECT_EQ(line->HasPin(id), 0) << id;
      }
    }
    EXPECT_GT(lines, 0);
  }
  const std::string edited = Saved("edited.tza");
  for (const char* text : c.gone) EXPECT_EQ(edited.find(text), std::string::npos) << text << "\n" << edited;
  for (const char* text : c.kept) EXPECT_NE(edited.find(text), std::string::npos) << text << "\n" << edited;
  int read = -1;
  EXPECT_EQ(ReadBack(edited, &read), edited);
  EXPECT_EQ(read, 0);

  Run(57643);  // Undo
  EXPECT_EQ(design.GetEditLevel(), base);
  EXPECT_EQ(Saved("undone.tza"), original);
  Run(57644);  // Redo
  EXPECT_EQ(design.GetEditLevel(), base + 1);
  EXPECT_EQ(Saved("redone.tza"), edited);
  Run(57643);
  EXPECT_EQ(Saved("undone.tza"), original);
}

// By hand from the example: R1 ends IN (R1.2 R2.1) and GND (R1.1 R3.2),
// which keep their names and copper without a connection; R2.1 ends only
// IN's connection.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditSteps,
    ::testing::Values(
        OneStep{kDelete, "R1", nullptr, 0, {"*component RES R0805 R1 ", "+ R1.2 R2.1", "+ R1.1 R3.2"},
                {"*component RES R0805 R2 ", "*net IN\n", "*net GND\n", "+ R2.2 R3.1\n"}},
        OneStep{kCut, "R1", nullptr, 1, {"*component RES R0805 R1 ", "+ R1.2 R2.1", "+ R1.1 R3.2"},
                {"*component RES R0805 R3 ", "*net IN\n", "*net GND\n", "+ R2.2 R3.1\n"}},
        OneStep{kDisconnect, "R2", "1", 0, {"+ R1.2 R2.1"},
                {"*component RES R0805 R2 ", "*net IN\n", "+ R2.2 R3.1\n", "+ R1.1 R3.2\n"}}));

TEST_F(EditCommands, CopyHandsTheSelectionOverAndMakesNoStep) {
  Select(Part("R2"));
  Select(Part("R3"));
  Run(kCopy);
  EXPECT_EQ(port.calls, 1);
  EXPECT_EQ(port.handed, 2);
  EXPECT_EQ(design.GetEditLevel(), base);
  EXPECT_EQ(canvas->selection->GetCount(), 2);
  EXPECT_EQ(Saved("copied.tza"), original);
}

// A clipboard that refuses the copies loses nothing: the cut's step is
// taken back (no redo left), the refusal is shown, and the selection is
// given back with the board.
TEST_F(EditCommands, ACutTheClipboardRefusesLeavesTheBoardAsItWas) {
  SetClipboardPort(nullptr);
  kstv::testdriver::ClearMessageBoxLog();
  Select(Part("R1"));
  Run(kCut);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("Cannot put the selection on the clipboard."),
            std::string::npos);
  EXPECT_NE(Part("R1"), nullptr);
  EXPECT_FALSE(canvas->CanRedo());
  EXPECT_EQ(Saved("kept.tza"), original);
  // The menu's Cut ends the selection tool, which lets go of R1: it is no
  // longer marked, so it is not drawn selected outside the selection.
  EXPECT_EQ(canvas->selection->GetCount(), 0);
  EXPECT_EQ(Part("R1")->IsSelected(), 0);
  // Run by itself the command leaves R1 the selection, listed and marked.
  Select(Part("R1"));
  {
    PCBCutCommand command(canvas.get());
    command.RunState();
  }
  ASSERT_EQ(canvas->selection->GetCount(), 1);
  EXPECT_EQ(canvas->selection->GetHead()->data, Part("R1"));
  EXPECT_EQ(Part("R1")->IsSelected(), 1);
  EXPECT_EQ(design.GetEditLevel(), base);
  canvas->selection->RemoveAll();
}

TEST_F(EditCommands, AFixedOnlySelectionIsPromptedAndTheBoardStays) {
  PCBComponent* part = Part("R1");
  *part->GetFlagWord() |= PCB_FIXED;
  Select(part);
  Run(kDelete);
  EXPECT_TRUE(StatusShows("The items selected were fixed and cannot be moved"));
  EXPECT_EQ(design.GetEditLevel(), base);
  *part->GetFlagWord() &= ~PCB_FIXED;
  EXPECT_EQ(Saved("fixed.tza"), original);
}

TEST_F(EditCommands, AttributesWithoutAttributesSaySoAndOpenNoDialog) {
  kstv::testdriver::ClearMessageBoxLog();
  BareItem bare;
  canvas->selection->AddTail(&bare);
  Run(kAttributes);
  EXPECT_EQ(dialogs.runs, 0);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("The selected object(s) don't have attributes."),
            std::string::npos);
  canvas->selection->RemoveAll();
}

// A double click over the selection tool edits the selected items'
// attributes as the Attributes command does: R1 renamed R9 in one step.
// With nothing selected the double click opens nothing.
TEST_F(EditCommands, ADoubleClickEditsTheSelectionsAttributes) {
  dialogs.script = [](CAttributeEditRecord* record) {
    PCBAttribute* refdes = record->edited->FindByName("REFDES");
    ASSERT_NE(refdes, nullptr);
    refdes->SetValue("R9");
    refdes->Flag(PCB_MARK_SET, PCB_MARK_KEEP_ON_REPLACE);
  };
  core->OnLButtonDblClk(10, 10, 0);
  EXPECT_EQ(dialogs.runs, 0);
  Select(Part("R1"));
  core->OnLButtonDblClk(10, 10, 0);
  EXPECT_EQ(dialogs.runs, 1);
  EXPECT_EQ(design.GetEditLevel(), base + 1);
  EXPECT_EQ(Part("R1"), nullptr);
  EXPECT_NE(Part("R9"), nullptr);
  ASSERT_NE(core->TopTool(), nullptr);
  EXPECT_TRUE(core->TopTool()->IsSelectTool());
}

// The REFDES of R1 edited in the dialog: a value typed back to its old
// text, or left alone, or Cancel, is no step; a new value is one step
// that the saved board carries.
TEST_F(EditCommands, OnlyAChangedAttributeMakesAStep) {
  // The REFDES value typed over, text after text.
  auto typeRefdes = [](std::vector<const char*> texts) {
    return [texts](CAttributeEditRecord* record) {
      PCBAttribute* refdes = record->edited->FindByName("REFDES");
      ASSERT_NE(refdes, nullptr);
      ASSERT_STREQ(refdes->GetValue(), "R1");
      // As the dialog does, each change marks the value changed.
      for (const char* text : texts) {
        refdes->SetValue(text);
        refdes->Flag(PCB_MARK_SET, PCB_MARK_KEEP_ON_REPLACE);
      }
    };
  };
  struct Case {
    std::function<void(CAttributeEditRecord*)> script;
    int answer;
    int steps;
  };
  const Case cases[] = {
      {nullptr, 1, 0},
      {typeRefdes({"R7", "R1"}), 1, 0},
      {typeRefdes({"R9"}), 2, 0},  // Cancel
      {typeRefdes({"R9"}), 1, 1},
  };
  for (const Case& c : cases) {
    dialogs.script = c.script;
    dialogs.answer = c.answer;
    const int runs = dialogs.runs;
    Select(Part(design.GetEditLevel() == base ? "R1" : "R9"));
    Run(kAttributes);
    EXPECT_EQ(dialogs.runs, runs + 1);
    EXPECT_EQ(design.GetEditLevel(), base + c.steps);
    canvas->selection->RemoveAll();
  }
  EXPECT_EQ(Part("R1"), nullptr);
  ASSERT_NE(Part("R9"), nullptr);
  const std::string edited = Saved("renamed.tza");
  // The new name is shown where the old one was.
  EXPECT_NE(edited.find("@attribute REFDES=R9\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 0 0 0.5\n"),
            std::string::npos)
      << edited;
  int read = -1;
  EXPECT_EQ(ReadBack(edited, &read), edited);
  EXPECT_EQ(read, 0);
  Run(57643);
  EXPECT_EQ(Saved("undone.tza"), original);
}

// A user attribute made with the dialog's New (marked added, kind 1) is a
// change of its own: R1 takes it in one step, the saved board carries it
// and reads it back, and Undo gives the board as read.
TEST_F(EditCommands, AnAttributeAddedInTheDialogIsGivenToTheSelection) {
  dialogs.script = [](CAttributeEditRecord* record) {
    auto* added = new PCBAttribute(0);
    added->SetName("COMMENT");
    added->SetValue("spare");
    added->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
    record->edited->Append(added);
  };
  Select(Part("R1"));
  Run(kAttributes);
  EXPECT_EQ(dialogs.runs, 1);
  EXPECT_EQ(design.GetEditLevel(), base + 1);
  const std::string edited = Saved("added.tza");
  // In R1's record: after its line, before the next record.
  const std::size_t r1 = edited.find("*component RES R0805 R1 ");
  ASSERT_NE(r1, std::string::npos) << edited;
  const std::size_t next = edited.find("\n*", r1 + 1);
  const std::size_t comment = edited.find("@attribute COMMENT=spare\n", r1);
  ASSERT_NE(comment, std::string::npos) << edited;
  EXPECT_LT(comment, next) << edited;
  int read = -1;
  EXPECT_EQ(ReadBack(edited, &read), edited);
  EXPECT_EQ(read, 0);
  Run(57643);
  EXPECT_EQ(Saved("undone.tza"), original);
}

// With nothing selected every command says so and changes nothing (the
// rows are greyed then; a change order may still run the command).
TEST_F(EditCommands, AnEmptySelectionIsToldByEveryCommand) {
  std::vector<std::function<void()>> commands = {
      [&] { PCBCopyCommand c(canvas.get()); c.RunState(); },
      [&] { PCBCutCommand c(canvas.get()); c.RunState(); },
      [&] { PCBDeleteCommand c(canvas.get()); c.RunState(); },
      [&] { PCBDisconnectCommand c(canvas.get()); c.RunState(); },
      [&] { PCBAttributesCommand c(canvas.get()); c.RunState(); },
  };
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    kstv::testdriver::ClearMessageBoxLog();
    commands[i]();
    ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
    EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("There are no objects currently selected."),
              std::string::npos)
        << kstv::testdriver::MessageBoxLog()[0];
    EXPECT_EQ(design.GetEditLevel(), base);
  }
  EXPECT_EQ(port.calls, 0);
  EXPECT_EQ(dialogs.runs, 0);
  EXPECT_EQ(Saved("same.tza"), original);
}

// A fixed part among the selection stays; the others go in the one step.
TEST_F(EditCommands, AFixedPartAmongTheSelectionStays) {
  PCBComponent* fixed = Part("R1");
  *fixed->GetFlagWord() |= PCB_FIXED;
  Select(fixed);
  Select(Part("R3"));
  Run(kDelete);
  EXPECT_EQ(design.GetEditLevel(), base + 1);
  EXPECT_EQ(Part("R1"), fixed);
  EXPECT_EQ(Part("R3"), nullptr);
  EXPECT_NE(Part("R2"), nullptr);
}


// The attribute edits of R1 the schematic takes over, one logged record
// per edit (the names are the board's attribute names): a value added,
// changed and taken away, then the designator changed.
TEST_F(EditCommands, AttributeEditsOfAComponentAreLoggedForTheSchematic) {
  BackwardEcoLog* log = design.GetBackAnnotationLog();
  auto valueOf = [](PCBAttributeList* list) { return list->FindByName("VALUE"); };
  struct Case {
    const char* what;
    std::function<void(CAttributeEditRecord*)> script;
    std::vector<std::string> records;
    const char* attr;   // the record's attribute name and value ("" none)
    const char* value;
  };
  const Case cases[] = {
      {"add VALUE",
       [](CAttributeEditRecord* record) {
         auto* value = new PCBAttribute(PCBKey::VALUE);
         value->SetValue("10k");
         record->edited->Append(value);
       },
       {"*addattrtocomp R1"}, "VALUE", "10k"},
      {"change VALUE",
       [&](CAttributeEditRecord* record) {
         PCBAttribute* value = valueOf(record->edited);
         ASSERT_NE(value, nullptr);
         value->SetValue("22k");
         value->Flag(PCB_MARK_SET, PCB_MARK_KEEP_ON_REPLACE);
       },
       {"*changecompattrval R1"}, "VALUE", "22k"},
      {"remove VALUE",
       [&](CAttributeEditRecord* record) {
         PCBAttribute* value = valueOf(record->edited);
         ASSERT_NE(value, nullptr);
         record->edited->Remove(value);
         record->deleted->Append(value);
       },
       {"*delattrfromcomp R1"}, "VALUE", ""},
      {"rename",
       [](CAttributeEditRecord* record) {
         PCBAttribute* refdes = record->edited->FindByName("REFDES");
         ASSERT_NE(refdes, nullptr);
         refdes->SetValue("R9");
         refdes->Flag(PCB_MARK_SET, PCB_MARK_KEEP_ON_REPLACE);
       },
       {"*refrename R1"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log->Clear();
    dialogs.script = c.script;
    dialogs.answer = 1;
    Select(Part("R1"));
    Run(kAttributes);
    canvas->selection->RemoveAll();
    EXPECT_EQ(board_window::LoggedRecords(log), c.records);
    ASSERT_NE(log->First(), nullptr);
    CEcoItem* item = log->First()->GetItem();
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetAttrName() != nullptr ? item->GetAttrName() : "", c.attr);
    EXPECT_STREQ(item->GetAttrValue() != nullptr ? item->GetAttrValue() : "", c.value);
  }
  EXPECT_STREQ(log->First()->GetItem()->GetNewRef(), "R9");
}

// A menu Delete or Disconnect of R2 (on IN with R1.2 and on OUT with R3.1,
// examples/boards/two-layer.tza) is logged for the schematic; applied from a
// change order nothing of it is logged back. The records are read off the
// board file by hand: a deletion names the component (its pins go with it),
// each pin that leaves names its net and pin, once.
TEST_F(EditCommands, TheLogKeepsMenuEditsOnly) {
  BackwardEcoLog* log = design.GetBackAnnotationLog();
  ASSERT_NE(log, nullptr);
  struct Case {
    bool disconnect;
    int changeOrder;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {false, 0, {"*delcomp R2"}},
      {false, 1, {}},
      {true, 0, {"*delpinfromnet R2 IN 1", "*delpinfromnet R2 OUT 2"}},
      {true, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.disconnect) + " " + std::to_string(c.changeOrder));
    Select(Part("R2"));
    if (c.disconnect) {
      PCBDisconnectCommand command(canvas.get(), c.changeOrder);
      command.RunState();
    } else {
      PCBDeleteCommand command(canvas.get(), c.changeOrder);
      command.RunState();
    }
    EXPECT_EQ(design.GetEditLevel(), base + 1);
    EXPECT_EQ(log->IsLogging(), 0);
    EXPECT_EQ(board_window::LoggedRecords(log), c.records);
    // Undone, the records are hidden; the next edit drops them.
    canvas->Undo();
    EXPECT_TRUE(board_window::LoggedRecords(log).empty());
    canvas->selection->RemoveAll();
  }
}


// An attribute edit brings the board's connection lines up to date before
// it revises: IN's line, routed by its trace but marked shown (stale), is
// routed again after R1 is renamed R9 in one step.
TEST_F(EditCommands, AnAttributeEditRefreshesStaleConnectionLinesFirst) {
  auto line = [this]() -> PCBConnection* {
    auto* net = dynamic_cast<PCBNet*>(design.FindNetByName("IN"));
    return net != nullptr && net->Connections() != nullptr ? net->Connections()->First() : nullptr;
  };
  ASSERT_NE(line(), nullptr);
  design.RefreshConnections(canvas.get());
  ASSERT_EQ(line()->shown, 0);
  line()->shown = 1;
  dialogs.script = [](CAttributeEditRecord* record) {
    PCBAttribute* refdes = record->edited->FindByName("REFDES");
    ASSERT_NE(refdes, nullptr);
    refdes->SetValue("R9");
    refdes->Flag(PCB_MARK_SET, PCB_MARK_KEEP_ON_REPLACE);
  };
  dialogs.answer = 1;
  Select(Part("R1"));
  Run(kAttributes);
  ASSERT_EQ(design.GetEditLevel(), base + 1);
  ASSERT_NE(line(), nullptr);
  EXPECT_EQ(line()->shown, 0);
}

}  // namespace window_edit_commands_test
}  // namespace
