// Change orders from the schematic applied to the example board
// (examples/boards/two-layer.tza) through the board window's context on a
// canvas without a window: each record kind's change, its failures and
// their messages, one undo step per change, and the pass over a list in
// its order. The board is compared as its saved text; every expected
// record below was worked out by hand from the example's records: R1 at
// (0.5, 0.5), R2 at (1.5, 0.5), R3 at (1.5, 1.5) turned 90 degrees, all
// of package RES with footprint R0805 (pins 1 and 2); nets IN (R1.2,
// R2.1), OUT (R2.2, R3.1), GND (R1.1, R3.2). The fixture drops net IN, so
// that R1.2 and R2.1 are free, and gives R2 a VALUE and GND a user
// attribute CLASS, and a second footprint R1206 that package RES allows.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/eco_status.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/commands/pcb_tool.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/layer_table.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/tools/eco_board_context.h"
#include "board/tools/eco_review.h"
#include "board/tools/tests/eco_sequence_fuzz.h"
#include "board/tools/tests/support/eco_test_board.h"
#include "common/command_dialogs.h"
#include "common/diagreport.h"
#include "common/mvrecord.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"
#include "schematic/dialogs/eco_list_dialog.h"

namespace eco_apply_test {

using namespace eco_test_board;

class EcoApply : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
};

TEST_F(EcoApply, EachKindChangesTheBoardInOneStepOrSaysWhatItMissed) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<CEcoItem>()> make;
    int result;
    const char* message;                   // the one message; null: none
    std::vector<std::string> records;      // in the saved board; empty: the board unchanged
    std::vector<std::string> gone = {};    // no longer in it
    const char* status = nullptr;          // what the status line showed; null: nothing
  };
  using RR = CEcoRefRename;
  const Case cases[] = {
      {"rename", [] { return Record<RR>({{Ref, "R1"}, {NewRef, "R7"}}); }, 0, nullptr,
       {"*component RES R0805 R7 0.5 0.5 0 Component", "@attribute REFDES=R7\n", "+ R7.1 R3.2\n"},
       {"REFDES=R1\n"}},
      {"rename, no such part", [] { return Record<RR>({{Ref, "R9"}, {NewRef, "R7"}}); }, 10009,
       "Component specified in ECO operation rename refdes found: R9", {}},
      {"rename onto a part", [] { return Record<RR>({{Ref, "R1"}, {NewRef, "R2"}}); }, 10018,
       "This operation renames a refdes to one that conflicts with an existing part: R1 -> R2", {}},
      {"rename to letters only", [] { return Record<RR>({{Ref, "R1"}, {NewRef, "R"}}); }, 10018,
       "This operation renames a refdes to one that conflicts with an existing part: R1 -> R", {}},
      {"rename to its own name", [] { return Record<RR>({{Ref, "R1"}, {NewRef, "r1"}}); }, 1, nullptr, {}},
      {"rename without a new name", [] { return Record<RR>({{Ref, "R1"}}); }, 1, nullptr, {}},
      {"net rename", [] { return Record<CEcoNetRename>({{Net, "OUT"}, {NewNet, "SIG"}}); }, 0, nullptr,
       {"*net SIG\n+ R2.2 R3.1\n"}, {"*net OUT"}},
      {"net rename, no such net", [] { return Record<CEcoNetRename>({{Net, "NOPE"}, {NewNet, "SIG"}}); }, 10010,
       "Net specified in ECO operation net rename not found: NOPE", {}},
      {"add a user attribute",
       [] { return Record<CEcoAddAttrToComp>({{Ref, "R1"}, {Name, "PARTNO"}, {Value, "123"}}); }, 0, nullptr,
       {"@attribute PARTNO=123\n"}},
      {"add an attribute, no such part",
       [] { return Record<CEcoAddAttrToComp>({{Ref, "R9"}, {Name, "PARTNO"}, {Value, "123"}}); }, 10005,
       "Component specified in ECO operation add attribute to component not found: R9", {}},
      {"add an attribute without a value",
       [] { return Record<CEcoAddAttrToComp>({{Ref, "R1"}, {Name, "PARTNO"}}); }, 1, nullptr, {}},
      {"change a value", [] { return Record<CEcoChangeCompAttrVal>({{Ref, "R2"}, {Name, "VALUE"}, {Value, "2k"}}); },
       0, nullptr, {"@attribute VALUE=2k\n"}, {"VALUE=1k"}},
      {"change a value, no such part",
       [] { return Record<CEcoChangeCompAttrVal>({{Ref, "R9"}, {Name, "VALUE"}, {Value, "2k"}}); }, 10007,
       "Component specified in ECO operation change component attribute value not found: R9", {}},
      {"delete a value", [] { return Record<CEcoDelAttrFromComp>({{Ref, "R2"}, {Name, "VALUE"}}); }, 0, nullptr,
       {"*component RES R0805 R2"}, {"VALUE=1k"}},
      {"delete the reference", [] { return Record<CEcoDelAttrFromComp>({{Ref, "R1"}, {Name, "REFDES"}}); }, 10017,
       nullptr, {}},
      {"delete an attribute, no such part",
       [] { return Record<CEcoDelAttrFromComp>({{Ref, "R9"}, {Name, "VALUE"}}); }, 10006,
       "Component specified in ECO operation delete attribute from component not found: R9", {}},
      {"add a net attribute",
       [] { return Record<CEcoAddAttrToNet>({{Net, "OUT"}, {Name, "CLASS"}, {Value, "SIGNAL"}}); }, 0, nullptr,
       {"@attribute CLASS=SIGNAL\n"}},
      {"add a net attribute, no such net",
       [] { return Record<CEcoAddAttrToNet>({{Net, "NOPE"}, {Name, "CLASS"}, {Value, "SIGNAL"}}); }, 10014,
       "Net specified in ECO operation add attribute to net not found: NOPE", {}},
      {"change a net attribute",
       [] { return Record<CEcoChangeNetAttrVal>({{Net, "GND"}, {Name, "CLASS"}, {Value, "GROUND"}}); }, 0, nullptr,
       {"@attribute CLASS=GROUND\n"}, {"CLASS=POWER"}},
      {"change a net attribute, no such net",
       [] { return Record<CEcoChangeNetAttrVal>({{Net, "NOPE"}, {Name, "CLASS"}, {Value, "X"}}); }, 10012,
       "Net specified in ECO operation change net attribute value not found: NOPE", {}},
      {"delete a net attribute", [] { return Record<CEcoDelAttrFromNet>({{Net, "GND"}, {Name, "CLASS"}}); }, 0,
       nullptr, {"*net GND\n"}, {"CLASS=POWER"}},
      {"delete REFDES from a net", [] { return Record<CEcoDelAttrFromNet>({{Net, "GND"}, {Name, "REFDES"}}); }, 10017,
       nullptr, {}},
      {"delete a net attribute, no such net",
       [] { return Record<CEcoDelAttrFromNet>({{Net, "NOPE"}, {Name, "CLASS"}}); }, 10015,
       "Net specified in ECO operation delete attribute from net not found: NOPE", {}},
      {"change a part, no such part",
       [] { return Record<CEcoCompChange>({{Ref, "R9"}, {Type, "RES"}, {Package, "R0805"}}); }, 10004,
       "Component specified in ECO operation change component not found: R9", {}},
      {"change the footprint", [] { return Record<CEcoFootprintChange>({{Ref, "R1"}, {Package, "R1206"}}); }, 0,
       nullptr, {"*component RES R1206 R1 0.5 0.5 0 Component"}, {"RES R0805 R1 "}},
      {"change the part", [] { return Record<CEcoCompChange>({{Ref, "R2"}, {Type, "RES"}, {Package, "R1206"}}); }, 0,
       nullptr, {"*component RES R1206 R2 1.5 0.5 0 Component"}, {"RES R0805 R2 "}},
      {"footprint the package lacks",
       [] { return Record<CEcoFootprintChange>({{Ref, "R1"}, {Package, "SOT23"}}); }, 10027,
       "Footprint not valid for component specified in ECO operation change footprint: (component) RES, "
       "(footprint) SOT23, (refdes) R1",
       {}},
      {"footprint, no such part", [] { return Record<CEcoFootprintChange>({{Ref, "R9"}, {Package, "R0805"}}); },
       10003, "Component specified in ECO operation change footprint not found: R9", {}},
      {"pin swap", [] { return Record<CEcoPinSwap>({{Ref, "R1"}, {Pin, "1"}, {NewRef, "R1"}, {Pin2, "2"}}); },
       10016, nullptr, {}},
      {"gate swap", [] { return Record<CEcoGateSwap>({{Ref, "R1"}, {Pin, "1"}, {NewRef, "R2"}, {Pin2, "1"}}); },
       10016, nullptr, {}},
      {"pin swap without its second pin", [] { return Record<CEcoPinSwap>({{Ref, "R1"}, {Pin, "1"}}); }, 1,
       nullptr, {}},
      {"delete a part", [] { return Record<CEcoDelComp>({{Ref, "R3"}}); }, 0, nullptr, {"*net OUT\n"},
       {"R3"}, "Deleting components..."},
      {"delete a part, no such part", [] { return Record<CEcoDelComp>({{Ref, "R9"}}); }, 10000,
       "Component to be deleted specified in ECO operation not found: R9", {}},
      {"disconnect a pin", [] { return Record<CEcoDelPinFromNet>({{Net, "GND"}, {Ref, "R1"}, {Pin, "1"}}); }, 0,
       nullptr, {"*net GND\n"}, {"R1.1"}, "Disconnecting pins from nets..."},
      {"disconnect, no such part", [] { return Record<CEcoDelPinFromNet>({{Net, "GND"}, {Ref, "R9"}, {Pin, "1"}}); },
       10002, "Component specified in ECO operation delete pin from net not found: R9", {}},
      {"disconnect, no such net", [] { return Record<CEcoDelPinFromNet>({{Net, "NOPE"}, {Ref, "R1"}, {Pin, "1"}}); },
       10013, "Net specified in ECO operation delete pin not found: NOPE", {}},
      {"disconnect, no such pin", [] { return Record<CEcoDelPinFromNet>({{Net, "GND"}, {Ref, "R1"}, {Pin, "7"}}); },
       10021, "Pin specified in ECO operation delete pin from net not found: R1.7 on net GND", {}},
      {"add a pin", [] { return Record<CEcoAddPinToNet>({{Net, "OUT"}, {Ref, "R1"}, {Pin, "2"}}); }, 0, nullptr,
       {"R1.2"}},
      {"add a pin, no such net", [] { return Record<CEcoAddPinToNet>({{Net, "NOPE"}, {Ref, "R1"}, {Pin, "2"}}); },
       10011, "Net specified in ECO operation add pin to net not found: NOPE", {}},
      {"add a pin, no such pin", [] { return Record<CEcoAddPinToNet>({{Net, "OUT"}, {Ref, "R1"}, {Pin, "9"}}); },
       10020, "Pin specified in ECO operation add pin to net not found: R1.9 on net OUT", {}},
      {"add a part", [] { return Record<CEcoAddComp>({{Type, "RES"}, {Package, "R0805"}, {Ref, "R5"}}); }, 0,
       nullptr, {"*component RES R0805 R5 0 0 0 Component"}},
      // R1 to R3 are taken: the next free one of the letters is R4.
      {"add a part under a taken name",
       [] { return Record<CEcoAddComp>({{Type, "RES"}, {Package, "R0805"}, {Ref, "R2"}}); }, 0, nullptr,
       {"*component RES R0805 R4 0 0 0 Component"}},
      {"add a part placed as a deleted one",
       [] {
         auto item = Record<CEcoAddComp>({{Type, "RES"}, {Package, "R0805"}, {Ref, "R5"}});
         const double x = 1.25, y = 0.75, angle = 30.0;
         const std::int32_t side = 1, fixed = 1;
         item->SetPlacement(&x, &y, &side, &angle, &fixed);
         return item;
       },
       0, nullptr, {"*component RES R0805 R5 1.25 0.75 30 Solder", "COMP_FIXED=YES"}},
      {"add a part, no such footprint",
       [] { return Record<CEcoAddComp>({{Type, "RES"}, {Package, "NOPE"}, {Ref, "R5"}}); }, 10153,
       "No footprint definition found: NOPE", {}},
      {"add a part, no such type",
       [] { return Record<CEcoAddComp>({{Type, "NOPE"}, {Package, "R0805"}, {Ref, "R5"}}); }, 10151,
       "No component definition found: NOPE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board(dir);
    const std::string before = board.Text();
    const std::int32_t level = board.design.GetEditLevel();
    std::unique_ptr<CEcoItem> item = c.make();
    KeptMessages messages;
    int result = -1;
    PCBEcoLink& link = board.link;
    PCBEcoBoard* on = board.context.get();
    int count = 0;
    switch (item->kind) {
      case kEcoRefRename: result = link.ApplyRefRename(on, item.get()); break;
      case kEcoNetRename: result = link.ApplyNetRename(on, item.get()); break;
      case kEcoAddAttrToComp: result = link.ApplyAddAttrToComp(on, item.get()); break;
      case kEcoChangeCompAttrVal: result = link.ApplyChangeCompAttrVal(on, item.get()); break;
      case kEcoDelAttrFromComp: result = link.ApplyDelAttrFromComp(on, item.get()); break;
      case kEcoAddAttrToNet: result = link.ApplyAddAttrToNet(on, item.get()); break;
      case kEcoChangeNetAttrVal: result = link.ApplyChangeNetAttrVal(on, item.get()); break;
      case kEcoDelAttrFromNet: result = link.ApplyDelAttrFromNet(on, item.get()); break;
      case kEcoCompChange: result = link.ApplyCompChange(on, item.get()); break;
      case kEcoFootprintChange: result = link.ApplyFootprintChange(on, item.get()); break;
      case kEcoPinSwap: result = link.ApplyPinSwap(on, item.get()); break;
      case kEcoGateSwap: result = link.ApplyGateSwap(on, item.get()); break;
      case kEcoDelComp: result = link.ApplyDelComp(on, item.get(), &count); break;
      case kEcoDelPinFromNet: result = link.ApplyDelPinFromNet(on, item.get(), &count); break;
      case kEcoAddPinToNet: result = link.ApplyAddPinToNet(on, item.get()); break;
      case kEcoAddComp: result = link.ApplyAddComp(on, item.get()); break;
      default: FAIL() << "no case for kind " << item->kind;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(count, 0) << "no batch outside a pass";
    if (c.message == nullptr) {
      EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    } else {
      ASSERT_EQ(messages.texts.size(), 1u);
      EXPECT_EQ(messages.texts[0], c.message);
    }
    EXPECT_EQ(board.canvas->selection->GetCount(), 0) << "the selection is left empty";
    if (c.status == nullptr) {
      EXPECT_TRUE(board.window.shown.empty()) << board.window.shown.front();
    } else {
      EXPECT_EQ(board.window.shown, std::vector<std::string>{c.status});
    }
    const std::string after = board.Text();
    if (c.records.empty()) {
      EXPECT_EQ(board.design.GetEditLevel(), level);
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_EQ(board.design.GetEditLevel(), level + 1) << "one step";
    for (const std::string& record : c.records) EXPECT_NE(after.find(record), std::string::npos) << record << after.substr(after.find("*component"));
    for (const std::string& old : c.gone) EXPECT_EQ(after.find(old), std::string::npos) << old << after.substr(after.find("*component"));
    // One undo takes the change back whole.
    board.canvas->Undo();
    EXPECT_TRUE(board.Text() == before) << "undone";
  }
}

// The "+" line of net name in a saved board, its pins as a set.
std::set<std::string> NetPins(const std::string& board, const std::string& name) {
  std::set<std::string> pins;
  const std::size_t at = board.find("*net " + name + "\n");
  if (at == std::string::npos) return pins;
  const std::size_t line = at + name.size() + 6;
  if (board.compare(line, 2, "+ ") != 0) return pins;
  std::istringstream words(board.substr(line + 2, board.find('\n', line) - line - 2));
  for (std::string pin; words >> pin;) pins.insert(pin);
  return pins;
}

std::vector<std::string> Described(CPtrDList& list) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = list.GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<CEcoItem*>(n->data);
    const char* keyword = EcoKeyword(item->kind);
    out.push_back(std::string(keyword != nullptr ? keyword : "?") + " " + std::to_string(item->status));
  }
  return out;
}

// A pass over a list in the order the sorting gives it: the deletions
// (a batch of two whose second fails), a swap, a chain of renames in one
// group (R1 to R2 while R2 still stands, then R2 to R5), a part added
// under the reference just deleted, an "*addnet" with one pin record only
// and one with both.
TEST_F(EcoApply, APassAppliesItsRecordsInOrderAndFilesEachByItsResult) {
  Board board(dir);
  const std::string before = board.Text();
  const std::int32_t level = board.design.GetEditLevel();
  CEcoFile list;
  auto add = [&](std::unique_ptr<CEcoItem> item) { list.mainList.AddTail(item.release()); };
  list.mainList.AddTail(new CEcoGroupHeader());
  add(Record<CEcoDelComp>({{Ref, "R3"}}));
  add(Record<CEcoDelComp>({{Ref, "R9"}}));
  add(Record<CEcoPinSwap>({{Ref, "R1"}, {Pin, "1"}, {NewRef, "R1"}, {Pin2, "2"}}));
  add(Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R2"}}));
  add(Record<CEcoRefRename>({{Ref, "R2"}, {NewRef, "R5"}}));
  add(Record<CEcoAddComp>({{Type, "RES"}, {Package, "R0805"}, {Ref, "R3"}}));
  add(Record<CEcoAddNet>({{Net, "SIG"}}));
  add(Record<CEcoAddPinToNet>({{Net, "OUT"}, {Ref, "R2"}, {Pin, "2"}}));
  add(Record<CEcoAddNet>({{Net, "SIG2"}}));
  add(Record<CEcoAddPinToNet>({{Net, "SIG2"}, {Ref, "R3"}, {Pin, "1"}}));
  add(Record<CEcoAddPinToNet>({{Net, "SIG2"}, {Ref, "R3"}, {Pin, "2"}}));
  KeptMessages messages;
  EXPECT_EQ(board.link.ApplyInOrder(board.context.get(), &list), 8);
  EXPECT_EQ(Described(list.automaticList),
            (std::vector<std::string>{"*delcomp 0", "*refrename 0", "*refrename 0", "*addcomp 0", "*addpintonet 0",
                                      "*addnet 0", "*addpintonet 0", "*addpintonet 0"}));
  EXPECT_EQ(Described(list.invalidList),
            (std::vector<std::string>{"*delcomp 10000", "*pinswap 10016", "*addnet 10025"}));
  EXPECT_EQ(messages.texts, (std::vector<std::string>{
                                "Component to be deleted specified in ECO operation not found: R9",
                                "Error:  addnet command must be immediately followed by 2 addpintonet commands."}));
  EXPECT_EQ(board.link.GetPassList(), nullptr);
  EXPECT_EQ(board.canvas->selection->GetCount(), 0);
  const std::string after = board.Text();
  // Old R1 is R2, old R2 (with its value) is R5; the new R3 stands where
  // the deleted one stood, turned as it was.
  EXPECT_NE(after.find("*component RES R0805 R2 0.5 0.5 0 Component"), std::string::npos) << after;
  EXPECT_NE(after.find("*component RES R0805 R5 1.5 0.5 0 Component NONE\n@attribute VALUE=1k\n"),
            std::string::npos);
  EXPECT_NE(after.find("*component RES R0805 R3 1.5 1.5 90 Component"), std::string::npos);
  EXPECT_EQ(NetPins(after, "OUT"), (std::set<std::string>{"R5.2", "R2.2"}));
  EXPECT_EQ(NetPins(after, "SIG2"), (std::set<std::string>{"R3.1", "R3.2"}));
  EXPECT_EQ(after.find("*net SIG\n"), std::string::npos);
  // One step for the deletions, one for each other change: six undos give
  // the board back as it was read.
  EXPECT_EQ(board.design.GetEditLevel(), level + 6);
  for (int i = 0; i < 6; ++i) board.canvas->Undo();
  EXPECT_EQ(board.design.GetEditLevel(), level);
  // The name counter keeps the ids handed out: undo never reuses them.
  auto withoutCounter = [](std::string text) {
    const std::size_t at = text.find("*maxNameId");
    return text.erase(at, text.find('\n', at) - at);
  };
  EXPECT_EQ(withoutCounter(board.Text()), withoutCounter(before));
}

// A part the user fixed is still the schematic's to replace: its deletion
// takes it off the board, and the part added under its reference stands
// where it stood, fixed as it was.
TEST_F(EcoApply, AFixedPartIsReplacedInItsPlaceAndStaysFixed) {
  Board board(dir, Replaced(FixtureText(), "*component RES R0805 R3 1.5 1.5 90 Component NONE\n",
                            "*component RES R0805 R3 1.5 1.5 90 Component NONE\n@attribute COMP_FIXED=YES\n"));
  CEcoFile list;
  list.mainList.AddTail(Record<CEcoDelComp>({{Ref, "R3"}}).release());
  list.mainList.AddTail(Record<CEcoAddComp>({{Type, "RES"}, {Package, "R0805"}, {Ref, "R3"}}).release());
  KeptMessages messages;
  board.link.ApplyInOrder(board.context.get(), &list);
  EXPECT_EQ(Described(list.automaticList), (std::vector<std::string>{"*delcomp 0", "*addcomp 0"}));
  EXPECT_TRUE(messages.texts.empty());
  const std::string after = board.Text();
  const std::size_t at = after.find("*component RES R0805 R3 1.5 1.5 90 Component NONE\n");
  ASSERT_NE(at, std::string::npos) << after;
  const std::string record = after.substr(at, after.find("\n*", at + 1) - at);
  EXPECT_NE(record.find("\n@attribute COMP_FIXED=YES"), std::string::npos) << record;
  // One R3 only: the fixed one went, no second part took another name.
  EXPECT_EQ(after.find("R0805 R3 "), after.rfind("R0805 R3 "));
  EXPECT_EQ(after.find("R0805 R4 "), std::string::npos);
}

// The changes of a pass come from the schematic: none goes back to it,
// while the same rename made outside a pass is logged for the schematic.
TEST_F(EcoApply, APassLogsNothingBackAndLeavesTheLogAsItWas) {
  Board board(dir);
  BackwardEcoLog* log = board.design.GetBackAnnotationLog();
  ASSERT_NE(log, nullptr);
  log->Begin(&board.design);
  CEcoFile list;
  list.mainList.AddTail(Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R7"}}).release());
  EXPECT_EQ(board.link.ApplyInOrder(board.context.get(), &list), 1);
  EXPECT_EQ(log->IsSuppressed(), 0);
  EXPECT_EQ(log->CountChanges(), 0);
  // The finished pass marks the board in step with the schematic.
  EXPECT_EQ(log->IsInStep(), 1);
  auto outside = Record<CEcoRefRename>({{Ref, "R7"}, {NewRef, "R8"}});
  EXPECT_EQ(board.link.ApplyRefRename(board.context.get(), outside.get()), 0);
  EXPECT_EQ(log->CountChanges(), 1);
  log->End(0);
}

// A part the board cannot make is no change made: 51, reported, nothing
// entered. Here the design it is to join has a layer table without
// layers, so the part has no side to lie on and comes out without its
// reference and pins; the definitions are the example board's.
class BareDesignBoard : public PCBEcoBoardContext {
 public:
  BareDesignBoard(PCBWindowCanvas* canvas, PCBDesign* definitions)
      : PCBEcoBoardContext(canvas), m_definitions(definitions) {
    bare.SetLayerTable(&noLayers);
  }
  PCBDesign* GetDesign() override { return &bare; }
  PCBFootprint* FindFootprint(const char* name, int* error) override { return m_definitions->FindFootprint(name, error); }
  CPackageDef* FindComponentDefinition(const char* type, int* error) override {
    return m_definitions->FindPackage(type, nullptr, error);
  }
  PCBLayerTable noLayers{0, 0};
  PCBDesign bare;

 private:
  PCBDesign* m_definitions;
};

TEST_F(EcoApply, AnAddedPartThatWasNotMadeFailsWith51) {
  Board board(dir);
  BareDesignBoard on(board.canvas.get(), &board.design);
  ASSERT_EQ(on.bare.GetLayerTable()->GetTop(), nullptr);
  const std::int32_t level = on.bare.GetEditLevel();
  KeptMessages messages;
  auto item = Record<CEcoAddComp>({{Type, "RES"}, {Package, "R0805"}, {Ref, "R5"}});
  EXPECT_EQ(board.link.ApplyAddComp(&on, item.get()), 51);
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Out of memory R5"});
  EXPECT_EQ(on.bare.GetItems().GetCount(), 0);
  EXPECT_EQ(on.bare.GetEditLevel(), level);
}


// The main window's status line as a pass shows it, with whether on-line
// checking was on at each text.
class StatusLine : public PCBMainLayerBoxes {
 public:
  // window (null: none): whose cursor each text is shown under.
  explicit StatusLine(PCBDesign* design, const StatusWindow* window = nullptr)
      : m_design(design), m_window(window), m_previous(SetMainLayerBoxes(this)) {}
  ~StatusLine() override { SetMainLayerBoxes(m_previous); }
  int ShowStatusText(const char* text) override {
    shown.push_back(text != nullptr ? text : "");
    checking.push_back(m_design->GetEnvironment().IsOnLineDrc());
    cursors.push_back(m_window != nullptr ? m_window->cursor : -1);
    return 1;
  }
  std::vector<std::string> shown;
  std::vector<int> checking;
  std::vector<int> cursors;

 private:
  PCBDesign* m_design;
  const StatusWindow* m_window;
  PCBMainLayerBoxes* m_previous;
};

// The ".flg" text of a pass dated when: the report's head as the report
// writer's texts give it, the date as the C library's asctime writes it
// (the same 24 characters and line end as Python's time.asctime).
std::string ReportHead(std::time_t when) {
  return std::string("*Kestrava Forward ECO Report\n\nForward ECO's incorporated: ") + std::asctime(std::localtime(&when));
}

constexpr std::time_t kNow = 1800000000;          // Fri Jan 15 08:00:00 2027 UTC
constexpr std::int32_t kNetlistStamp = 1799990000;

// A file of a group header and a synchronized mark changes nothing and
// writes no report, yet the forward status takes the time, the netlist's
// stamp and level 0.
TEST_F(EcoApply, AFileWithoutChangesWritesNoReportButTakesTheStatus) {
  Board board(dir);
  const std::int32_t level = board.design.GetEditLevel();
  CEcoFileReader file;
  file.mainList.AddTail(new CEcoGroupHeader());
  file.mainList.AddTail(new CEcoSynchronized());
  board.link.GetCommitted().SetLevel(4);
  const std::string report = dir.host("work/in.flg");
  EXPECT_EQ(board.link.ApplyChangeFile(board.context.get(), &file, report.c_str(), kNetlistStamp, kNow), 0);
  EXPECT_EQ(file.automaticList.GetCount() + file.invalidList.GetCount(), 0);
  EXPECT_EQ(board.design.GetEditLevel(), level);
  EXPECT_FALSE(dir.exists("work/in.flg"));
  EXPECT_EQ(board.link.GetCommitted().GetTime(), kNow);
  EXPECT_EQ(board.link.GetCommitted().GetNetlistTime(), kNetlistStamp);
  EXPECT_EQ(board.link.GetCommitted().GetLevel(), 0);
  // Missing pieces change nothing.
  EXPECT_EQ(board.link.ApplyChangeFile(nullptr, &file, report.c_str(), 1, 1), 1);
  EXPECT_EQ(board.link.ApplyChangeFile(board.context.get(), nullptr, report.c_str(), 1, 1), 1);
  EXPECT_EQ(board.link.GetCommitted().GetTime(), kNow);
}

// The schematic's reduction keeps deletions of parts and of pins together
// in file order, so a pin deletion may stand between two part deletions:
// both parts added again keep their places, turns, sides and footprints
// (R3 is put on the bottom side here, with its package's other footprint).
TEST_F(EcoApply, EveryDeletedPartAddedAgainKeepsItsPlace) {
  Board board(dir, Replaced(FixtureText(), "*component RES R0805 R3 1.5 1.5 90 Component NONE\n",
                            "*component RES R1206 R3 1.5 1.5 90 Solder NONE\n"));
  CEcoFileReader file;
  file.mainList.AddTail(Record<CEcoDelComp>({{Ref, "R2"}}).release());
  file.mainList.AddTail(Record<CEcoDelPinFromNet>({{Net, "GND"}, {Ref, "R1"}, {Pin, "1"}}).release());
  file.mainList.AddTail(Record<CEcoDelComp>({{Ref, "R3"}}).release());
  file.mainList.AddTail(Record<CEcoAddComp>({{Type, "RES"}, {Package, "R0805"}, {Ref, "R2"}}).release());
  file.mainList.AddTail(Record<CEcoAddComp>({{Type, "RES"}, {Package, "R0805"}, {Ref, "R3"}}).release());
  KeptMessages messages;
  board.link.ApplyChangeFile(board.context.get(), &file, nullptr, 0, kNow);
  EXPECT_EQ(Described(file.automaticList),
            (std::vector<std::string>{"*delcomp 0", "*delpinfromnet 0", "*delcomp 0", "*addcomp 0", "*addcomp 0"}));
  EXPECT_TRUE(messages.texts.empty());
  const std::string after = board.Text();
  // The fixture's places: R2 at (1.5, 0.5) on top, R3 at (1.5, 1.5)
  // turned 90 on the bottom, with R1206, the package's other footprint,
  // which it keeps over the R0805 its addition names.
  EXPECT_NE(after.find("*component RES R0805 R2 1.5 0.5 0 Component"), std::string::npos) << after;
  EXPECT_NE(after.find("*component RES R1206 R3 1.5 1.5 90 Solder"), std::string::npos) << after;
}

// The status line counts every record, the two pin records an "*addnet"
// takes as well; an "*addnet" with one pin record fails with 10025 and the
// record after it is applied once, by itself; a record of no known kind
// fails with 26600; the report lists each under its heading. On-line
// checking is off through the pass and on again after it.
TEST_F(EcoApply, APassCountsEveryRecordReportsItsResultsAndChecksOnlyAfterwards) {
  struct Case {
    const char* what;
    std::function<void(CEcoFile*)> fill;
    std::vector<std::string> progress;
    std::vector<std::string> automatic;
    std::vector<std::string> invalid;
    // The failed record's line under the invalid changes (a record of no
    // kind has none) and the message its failure gave.
    const char* invalidLines;
    const char* message;
  };
  auto add = [](CEcoFile* f, std::unique_ptr<CEcoItem> item) { f->mainList.AddTail(item.release()); };
  const Case cases[] = {
      {"a net with both pins, then a rename",
       [&](CEcoFile* f) {
         f->mainList.AddTail(new CEcoGroupHeader());
         add(f, Record<CEcoAddNet>({{Net, "SIG2"}}));
         add(f, Record<CEcoAddPinToNet>({{Net, "SIG2"}, {Ref, "R3"}, {Pin, "1"}}));
         add(f, Record<CEcoAddPinToNet>({{Net, "SIG2"}, {Ref, "R3"}, {Pin, "2"}}));
         add(f, Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R7"}}));
       },
       {"Processing change:      1 of      5", "Processing change:      2 of      5",
        "Processing change:      5 of      5"},
       {"*addnet 0", "*addpintonet 0", "*addpintonet 0", "*refrename 0"},
       {},
       "",
       ""},
      {"a net with one pin record",
       [&](CEcoFile* f) {
         f->mainList.AddTail(new CEcoGroupHeader());
         add(f, Record<CEcoAddNet>({{Net, "SIG"}}));
         add(f, Record<CEcoAddPinToNet>({{Net, "OUT"}, {Ref, "R1"}, {Pin, "2"}}));
         add(f, Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R7"}}));
       },
       {"Processing change:      1 of      4", "Processing change:      2 of      4",
        "Processing change:      3 of      4", "Processing change:      4 of      4"},
       {"*addpintonet 0", "*refrename 0"},
       {"*addnet 10025"},
       "        Add a net SIG.\n",
       "Error:  addnet command must be immediately followed by 2 addpintonet commands."},
      {"a record of no known kind",
       [&](CEcoFile* f) {
         f->mainList.AddTail(new CEcoGroupHeader());
         f->mainList.AddTail(new CEcoItem());
         add(f, Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R7"}}));
       },
       {"Processing change:      1 of      3", "Processing change:      2 of      3",
        "Processing change:      3 of      3"},
       {"*refrename 0"},
       {"? 26600"},
       "",
       "ECO syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kstv::testing::TestDir here;
    Board board(here);
    board.design.GetEnvironment().GetOptions().flags |= PCB_OPT_ONLINE_DRC;
    CEcoFileReader file;
    c.fill(&file);
    KeptMessages messages;
    const std::string report = here.host("work/in.flg");
    int result = 0;
    std::vector<std::string> progress;
    std::vector<int> checking;
    std::vector<int> cursors;
    {
      StatusLine line(&board.design, &board.window);
      result = board.link.ApplyChangeFile(board.context.get(), &file, report.c_str(), kNetlistStamp, kNow);
      for (std::size_t i = 0; i < line.shown.size(); ++i) {
        if (line.shown[i].rfind("Processing change:", 0) != 0) continue;
        progress.push_back(line.shown[i]);
        checking.push_back(line.checking[i]);
        cursors.push_back(line.cursors[i]);
      }
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(progress, c.progress);
    EXPECT_EQ(checking, std::vector<int>(c.progress.size(), 0));
    // Each count is shown under the wait cursor, although the connection
    // and rename steps end on the arrow.
    EXPECT_EQ(cursors, std::vector<int>(c.progress.size(), PCB_CURSOR_HOURGLASS));
    EXPECT_EQ(board.design.GetEnvironment().IsOnLineDrc(), 1);
    EXPECT_EQ(Described(file.automaticList), c.automatic);
    EXPECT_EQ(Described(file.invalidList), c.invalid);
    const std::string text = here.read("work/in.flg");
    EXPECT_EQ(text.rfind(ReportHead(kNow), 0), 0u) << text;
    EXPECT_NE(text.find("Beginning of automatic changes.\n"), std::string::npos) << text;
    const std::size_t invalid = text.find("Beginning of invalid changes.\n");
    EXPECT_EQ(invalid != std::string::npos, !c.invalid.empty()) << text;
    // A failed record is listed there by its description; its failure's
    // text went to the message list.
    if (invalid != std::string::npos) {
      EXPECT_NE(text.find(std::string(c.invalidLines) + "End of invalid changes.\n", invalid), std::string::npos)
          << text;
      EXPECT_EQ(messages.texts, (std::vector<std::string>{c.message}));
    } else {
      EXPECT_TRUE(messages.texts.empty());
    }
    // The rename is one automatic change: listed once.
    const std::size_t rename = text.find("Rename component with ref R1 to R7.");
    EXPECT_NE(rename, std::string::npos) << text;
    EXPECT_EQ(rename, text.rfind("Rename component with ref R1 to R7."));
  }
}

// The review list as a script answers it: the template and set-up it was
// opened with, the records it was shown, and the answer given.
class ScriptedReview : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    opened = templateName != nullptr ? templateName : "";
    auto* run = dynamic_cast<CEcoListRun*>(record);
    if (run == nullptr) return IDCANCEL;
    captionId = run->setup.captionId;
    helpId = run->setup.helpId;
    for (const CEcoListRecord& r : run->records) shown.push_back(r.text);
    changesGiven = run->setup.changeRecords.has_value();
    if (changesGiven)
      for (const CEcoListRecord& r : *run->setup.changeRecords) changes.push_back(r.text);
    run->choice = choice;
    run->unselected = unselected;
    return choice == CEcoListDlg::kChoiceCancel ? IDCANCEL : IDOK;
  }
  int choice = CEcoListDlg::kChoiceApply;
  std::vector<std::size_t> unselected;
  std::string opened;
  UINT captionId = 0;
  int helpId = 0;
  std::vector<std::string> shown;
  // The board's own changes handed for "View PCB Changes...".
  bool changesGiven = false;
  std::vector<std::string> changes;
};

// Records the user leaves unselected are not applied and the report names
// them as discarded; an Apply with no line selected (the list's answer 0)
// takes the list as it stands; Cancel and Discard All leave the list as it
// was and answer 0.
TEST_F(EcoApply, TheReviewKeepsWhatTheUserChoseAndDiscardsTheRest) {
  struct Case {
    const char* what;
    int choice;
    std::vector<std::size_t> unselected;
    int answer;
    std::vector<std::string> remaining;
    std::vector<std::string> discarded;
  };
  const Case cases[] = {
      {"apply, the rename left out", CEcoListDlg::kChoiceApply, {2}, 1, {"*ECOgroupheader 0", "*delcomp 0"},
       {"*refrename 0"}},
      {"apply with nothing selected: the list stands whole", CEcoListDlg::kChoiceApplyNone, {1, 2}, 1,
       {"*ECOgroupheader 0", "*delcomp 0", "*refrename 0"}, {}},
      {"cancel", CEcoListDlg::kChoiceCancel, {}, 0, {"*ECOgroupheader 0", "*delcomp 0", "*refrename 0"}, {}},
      {"discard all", CEcoListDlg::kChoiceDiscardAll, {}, 0, {"*ECOgroupheader 0", "*delcomp 0", "*refrename 0"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEcoFileReader file;
    file.mainList.AddTail(new CEcoGroupHeader());
    file.mainList.AddTail(Record<CEcoDelComp>({{Ref, "R3"}}).release());
    file.mainList.AddTail(Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R7"}}).release());
    ScriptedReview review;
    review.choice = c.choice;
    review.unselected = c.unselected;
    CEcoFile board;
    board.mainList.AddTail(Record<CEcoRefRename>({{Ref, "R2"}, {NewRef, "R9"}}).release());
    EXPECT_EQ(ReviewForwardChanges(&review, 31286, &file, &board), c.answer);
    EXPECT_EQ(review.opened, "DLGECOLIST_PCB");
    EXPECT_EQ(review.captionId, 31286u);
    EXPECT_EQ(review.helpId, 4097);
    ASSERT_EQ(review.shown.size(), 3u);
    EXPECT_EQ(review.shown[2], "Rename component with ref R1 to R7.");
    // The board's own rename is what its change log shows.
    EXPECT_TRUE(review.changesGiven);
    EXPECT_EQ(review.changes, (std::vector<std::string>{"Rename component with ref R2 to R9."}));
    EXPECT_EQ(Described(board.mainList), (std::vector<std::string>{"*refrename 0"}));
    EXPECT_EQ(Described(file.mainList), c.remaining);
    EXPECT_EQ(Described(file.discardedList), c.discarded);
  }
  // Without the board's changes beside it the list takes its plain form.
  {
    CEcoFileReader file;
    file.mainList.AddTail(Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R7"}}).release());
    ScriptedReview review;
    EXPECT_EQ(ReviewForwardChanges(&review, 31287, &file, nullptr), 1);
    EXPECT_EQ(review.opened, "DLGECOLIST");
    EXPECT_EQ(review.captionId, 31287u);
    EXPECT_EQ(review.helpId, 4098);
    EXPECT_FALSE(review.changesGiven);
  }
  EXPECT_EQ(ReviewForwardChanges(nullptr, 31286, nullptr, nullptr), 0);
}

// After the review the pass applies the kept records only; the report
// names the discarded one.
TEST_F(EcoApply, ADiscardedRecordIsNotAppliedAndIsReported) {
  Board board(dir);
  CEcoFileReader file;
  file.mainList.AddTail(Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R7"}}).release());
  file.mainList.AddTail(Record<CEcoRefRename>({{Ref, "R2"}, {NewRef, "R8"}}).release());
  ScriptedReview review;
  review.unselected = {1};
  ASSERT_EQ(ReviewForwardChanges(&review, 31286, &file, nullptr), 1);
  const std::string report = dir.host("work/in.flg");
  EXPECT_EQ(board.link.ApplyChangeFile(board.context.get(), &file, report.c_str(), 0, kNow), 0);
  const std::string after = board.Text();
  EXPECT_NE(after.find("REFDES=R7\n"), std::string::npos);
  EXPECT_NE(after.find("REFDES=R2\n"), std::string::npos);
  EXPECT_EQ(dir.read("work/in.flg"),
            ReportHead(kNow) +
                "\nBeginning of discarded changes.\n        Rename component with ref R2 to R8.\nEnd of discarded "
                "changes.\n\nBeginning of automatic changes.\n        Rename component with ref R1 to R7.\nEnd of "
                "automatic changes.\n\n");
}

// Random record sequences on the small board, made from a fixed seed and
// run through the fuzz entry of the pass: every pass ends, and each record
// but group headers and synchronized marks ends on exactly one of the
// automatic and invalid lists, once.
TEST_F(EcoApply, RandomSequencesFileEachRecordOnceAndEnd) {
  std::uint32_t seed = 12345;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 30; ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    EXPECT_EQ(EcoSequenceFuzzOne(bytes.data(), bytes.size()), 0);
  }
}

// The user's selection before the pass is dropped: the selected part is
// neither still selected nor in the selection list afterwards, and a
// deletion takes only the part it names.
TEST_F(EcoApply, ThePassStartsWithNothingSelected) {
  Board board(dir);
  PCBItem* r2 = board.design.FindComponentByRefdes("R2");
  ASSERT_NE(r2, nullptr);
  r2->SetSelected(1);
  CEcoFileReader file;
  file.mainList.AddTail(Record<CEcoDelComp>({{Ref, "R3"}}).release());
  KeptMessages messages;
  board.link.ApplyChangeFile(board.context.get(), &file, nullptr, 0, kNow);
  EXPECT_EQ(Described(file.automaticList), (std::vector<std::string>{"*delcomp 0"}));
  PCBItem* still = board.design.FindComponentByRefdes("R2");
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->IsSelected(), 0);
  EXPECT_EQ(board.design.FindComponentByRefdes("R3"), nullptr);
  EXPECT_EQ(board.context->GetSelection()->GetCount(), 0);
}

// With on-line checking on, what the pass changed is checked once after
// it: a trace of net OUT laid across R1's pads is found when R1 is
// renamed (its new version is a changed item); with checking off nothing
// is checked.
TEST_F(EcoApply, TheChangedItemsAreCheckedOnceAfterThePass) {
  for (int onLine : {1, 0}) {
    SCOPED_TRACE(onLine);
    kstv::testing::TestDir here;
    Board board(here, Replaced(FixtureText(), "*net OUT\n+ R2.2 R3.1\n",
                               "*net OUT\n+ R2.2 R3.1\n@seg Component 0.3 0.5 0.7 0.5 0.012 0 -\n"));
    PCBOptions& options = board.design.GetEnvironment().GetOptions();
    if (onLine) options.flags |= PCB_OPT_ONLINE_DRC;
    else options.flags &= ~static_cast<std::uint32_t>(PCB_OPT_ONLINE_DRC);
    const int before = board.design.GetErrors().GetCount();
    CEcoFileReader file;
    file.mainList.AddTail(Record<CEcoRefRename>({{Ref, "R1"}, {NewRef, "R7"}}).release());
    KeptMessages messages;
    board.link.ApplyChangeFile(board.context.get(), &file, nullptr, 0, kNow);
    EXPECT_EQ(Described(file.automaticList), (std::vector<std::string>{"*refrename 0"}));
    if (onLine) EXPECT_GT(board.design.GetErrors().GetCount(), before);
    else EXPECT_EQ(board.design.GetErrors().GetCount(), before);
  }
}

}  // namespace eco_apply_test
