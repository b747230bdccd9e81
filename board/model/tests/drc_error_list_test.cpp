// The rule-check errors as the window and the edit history see them: the
// errors of an item taken out of both the design's list and the window's
// picked errors, undo and redo turning errors off and on, errors unbound to
// names and bound again, the erase of every error and the error list a
// report asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace drc_error_list_test {

// A window that notes every error drawn and erased, by its marker.
class ErrorCanvas : public PCBCanvas {
 public:
  std::vector<std::string> log;
  int DrawItem(PCBItem* item) override { return Note("draw", item); }
  int EraseItem(PCBItem* item) override { return Note("erase", item); }

 private:
  int Note(const char* what, PCBItem* item) {
    auto* error = dynamic_cast<PCBDrcError*>(item);
    char line[80];
    if (error != nullptr)
      std::snprintf(line, sizeof line, "%s %g,%g", what, error->x, error->y);
    else
      std::snprintf(line, sizeof line, "%s item", what);
    log.push_back(line);
    return 1;
  }
};

// A keep-in around (0, 0)-(4, 4); net A across y = 1, nets AB and C upright
// across it at x = 2 and x = 2.5: two shorts, AB-A at (2, 1) and C-A at
// (2.5, 1).
const char* const kBoard =
    "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
    "*maxNameId 3\n"
    "*Layers\n"
    "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
    "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
    "@layer [Top] Component SD-- 255 0 0\n"
    "@layer [DRC] DRC -D-- 255 255 0\n"
    "@currentLayer Component\n"
    "*keepIn BoardSigKeepin 0\n"
    "@seg BoardSigKeepin 0 0 4 0 0.01 0 -\n"
    "@seg BoardSigKeepin 4 0 4 4 0.01 0 -\n"
    "@seg BoardSigKeepin 4 4 0 4 0.01 0 -\n"
    "@seg BoardSigKeepin 0 4 0 0 0.01 0 -\n"
    "*net A\n@seg Component 1 1 3 1 0.01 0.006 -\n"
    "*net AB\n@seg Component 2 0.5 2 1.5 0.01 0.006 -\n"
    "*net C\n@seg Component 2.5 0.5 2.5 1.5 0.01 0.006 -\n";

struct Board {
  explicit Board(const char* text = kBoard) {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
    dir.write("work/in.tza", text);
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    read = design.ReadBoardFile(&ctx, &in);
  }
  PCBRuleCheck& Check() { return design.GetRuleCheck(); }
  // The whole board checked; the two shorts' markers put at (2, 1) for
  // AB-A and (2.5, 1) for C-A, so that the window's notes name them.
  int CheckAll() {
    const int found = Check().CheckBoard(&design, &canvas, &design.GetErrors());
    for (PCBDrcError* e : Errors()) {
      e->x = e->first.owner == Item(2) ? 2.0 : 2.5;
      e->y = 1.0;
    }
    return found;
  }
  std::vector<PCBDrcError*> Errors() {
    std::vector<PCBDrcError*> out;
    DRCErrorIter walk(&design.GetErrors());
    for (PCBDrcError* e = walk.First(); e != nullptr; e = walk.Next()) out.push_back(e);
    return out;
  }
  std::vector<PCBDrcError*> Picked() {
    std::vector<PCBDrcError*> out;
    for (CPtrDListNode* node = canvas.pickedErrors.GetHead(); node != nullptr; node = node->next)
      out.push_back(static_cast<PCBDrcError*>(node->data));
    return out;
  }
  // The item of the file's order: 0 the keep-in, then A, AB and C.
  PCBItem* Item(int n) {
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (n-- == 0) return item;
    return nullptr;
  }
  // The error at marker (x, y), null when none.
  PCBDrcError* At(double x, double y) {
    for (PCBDrcError* e : Errors())
      if (e->x == x && e->y == y) return e;
    return nullptr;
  }
  PCBDrcError* Add(PCBItem* first, PCBItem* second, double x, double y) {
    auto* error = new PCBDrcError;
    error->first.owner = error->first.object = first;
    error->second.owner = error->second.object = second;
    error->x = x;
    error->y = y;
    DRCErrorIter(&design.GetErrors()).Append(error);
    return error;
  }
  KeptBoardReports reports;
  kstv::testing::TestDir dir;
  PCBDesign design;
  ErrorCanvas canvas;
  PCBItemContext ctx;
  int read = -1;
};

using Log = std::vector<std::string>;

// The item's errors go from both lists, each erased and deleted once, while
// a picked error naming another item stays in the design's list too; the
// selection check starts the same way and draws what stays.
TEST(RuleCheckErrorList, AnItemsErrorsLeaveTheListAndThePickedOnes) {
  Board board;
  ASSERT_EQ(board.read, 0);
  ASSERT_EQ(board.CheckAll(), 2);
  PCBItem* a = board.Item(1);
  PCBItem* ab = board.Item(2);
  PCBItem* c = board.Item(3);
  PCBDrcError* abA = board.At(2, 1);
  PCBDrcError* cA = board.At(2.5, 1);
  ASSERT_NE(abA, nullptr);
  ASSERT_NE(cA, nullptr);
  ASSERT_EQ(abA->first.owner, ab);
  board.Add(c, ab, 7, 7);
  board.canvas.pickedErrors.AddTail(abA);
  board.canvas.pickedErrors.AddTail(cA);

  EXPECT_EQ(PCBRuleCheck::RemoveErrorsOf(&board.design, &board.canvas, ab), 2);
  EXPECT_EQ(board.canvas.log, (Log{"erase 2,1", "erase 7,7"}));
  EXPECT_EQ(board.Errors(), (std::vector<PCBDrcError*>{cA}));
  EXPECT_EQ(board.Picked(), (std::vector<PCBDrcError*>{cA}));

  // Nothing without a window or an item.
  EXPECT_EQ(PCBRuleCheck::RemoveErrorsOf(&board.design, nullptr, a), 0);
  EXPECT_EQ(PCBRuleCheck::RemoveErrorsOf(&board.design, &board.canvas, nullptr), 0);
  EXPECT_EQ(board.Errors().size(), 1u);

  // The selection check of A: its picked error erased and gone, then A
  // checked again into the command's own list.
  board.canvas.log.clear();
  PCBItemList selection;
  selection.AddTail(a);
  CPtrDList found;
  EXPECT_EQ(board.Check().CheckSelection(&selection, &board.design, &board.canvas, &found), 2);
  EXPECT_EQ(board.canvas.log, (Log{"erase 2.5,1"}));
  EXPECT_TRUE(board.Errors().empty());
  EXPECT_TRUE(board.Picked().empty());
  DRCErrorIter(&found).DeleteAll();
}

// Undo makes an error whose item lies above the level (or is superseded)
// inactive: erased once while shown, taken off the picked errors; redo
// draws it again.
TEST(RuleCheckErrorList, UndoAndRedoTurnErrorsOffAndOn) {
  Board board;
  ASSERT_EQ(board.read, 0);
  board.CheckAll();
  PCBDrcError* abA = board.At(2, 1);
  PCBDrcError* cA = board.At(2.5, 1);
  ASSERT_NE(abA, nullptr);
  ASSERT_NE(cA, nullptr);
  PCBItem* ab = board.Item(2);
  PCBItem* c = board.Item(3);
  // AB came with the step after the board's.
  const std::int32_t level = board.design.GetEditLevel();
  ab->SetEditLevel(level + 1);
  board.canvas.pickedErrors.AddTail(abA);

  struct Step {
    const char* what;
    std::int32_t above;  // steps above the board's
    int superseded;  // C's version is replaced
    int active;
    Log log;
    int abActive;
    int abShown;
  } steps[] = {
      {"undone", 0, 0, 1, {"erase 2,1", "draw 2.5,1"}, 0, 0},
      {"undone again: nothing more to erase", 0, 0, 1, {"draw 2.5,1"}, 0, 0},
      {"redone", 1, 0, 2, {"draw 2,1", "draw 2.5,1"}, 1, 1},
      {"C superseded", 1, 1, 1, {"draw 2,1", "erase 2.5,1"}, 1, 1},
  };
  for (const Step& s : steps) {
    board.canvas.log.clear();
    if (s.superseded) c->SetFlagged();
    EXPECT_EQ(PCBRuleCheck::RefreshErrors(&board.design, &board.canvas, level + s.above), s.active) << s.what;
    EXPECT_EQ(board.canvas.log, s.log) << s.what;
    EXPECT_EQ(abA->active, s.abActive) << s.what;
    EXPECT_EQ(abA->shown, s.abShown) << s.what;
    EXPECT_EQ(board.Errors().size(), 2u) << s.what;
  }
  EXPECT_TRUE(board.Picked().empty());
  EXPECT_EQ(cA->active, 0);
}

// Unbound, each error keeps its objects as names; bound again, they find
// the same net and segment (net AB, not A whose name begins AB's), an error
// on a whole net finds the net, an item that names nothing kept its
// reference, an inactive error went and a name no item answers takes its
// error away.
TEST(RuleCheckErrorList, UnboundErrorsFindTheirItemsAgainByName) {
  Board board;
  ASSERT_EQ(board.read, 0);
  board.CheckAll();
  PCBItem* keepin = board.Item(0);
  PCBItem* a = board.Item(1);
  PCBItem* ab = board.Item(2);
  PCBDrcError* abA = board.At(2, 1);
  ASSERT_NE(abA, nullptr);
  const PCBDrcObject before1 = abA->first, before2 = abA->second;
  ASSERT_EQ(before1.owner, ab);
  ASSERT_NE(before1.object, ab);  // the segment
  ASSERT_EQ(before2.owner, a);
  PCBDrcError* whole = board.Add(a, keepin, 5, 5);
  PCBDrcError* gone = board.Add(a, ab, 6, 6);
  gone->active = 0;
  PCBDrcError* renamed = board.Add(ab, a, 7, 7);
  board.canvas.pickedErrors.AddTail(gone);

  EXPECT_EQ(PCBRuleCheck::UnbindErrors(&board.design, &board.canvas), 1);
  EXPECT_TRUE(board.Picked().empty());
  ASSERT_EQ(board.Errors().size(), 4u);
  EXPECT_EQ(abA->first.pendingName, "AB SEGMENT 2.000000 0.500000 2.000000 1.500000 Component");
  EXPECT_EQ(abA->first.owner, nullptr);
  EXPECT_EQ(abA->first.object, nullptr);
  EXPECT_EQ(abA->second.pendingName, "A SEGMENT 1.000000 1.000000 3.000000 1.000000 Component");
  EXPECT_EQ(whole->first.pendingName, "A");
  EXPECT_EQ(whole->second.pendingName, "");
  EXPECT_EQ(whole->second.owner, keepin);
  renamed->first.pendingName = "Z";

  board.canvas.log.clear();
  EXPECT_EQ(PCBRuleCheck::RefreshErrors(&board.design, &board.canvas, board.design.GetEditLevel()), 3);
  EXPECT_EQ(abA->first.owner, before1.owner);
  EXPECT_EQ(abA->first.object, before1.object);
  EXPECT_EQ(abA->second.owner, before2.owner);
  EXPECT_EQ(abA->second.object, before2.object);
  EXPECT_EQ(abA->first.pendingName, "");
  EXPECT_EQ(whole->first.owner, a);
  EXPECT_EQ(whole->first.object, a);
  EXPECT_EQ(whole->second.owner, keepin);
  EXPECT_EQ(board.At(7, 7), nullptr);
  EXPECT_EQ(board.canvas.log, (Log{"draw 2,1", "draw 2.5,1", "draw 5,5", "erase 7,7"}));
}

// Flattening the history with the window: an inactive error is deleted
// and leaves the picked errors, the active ones bind to their items again
// and are drawn. Without a window the errors are left as they are.
TEST(RuleCheckErrorList, FlatteningTheHistoryRebindsTheActiveErrors) {
  for (bool window : {true, false}) {
    Board board;
    ASSERT_EQ(board.read, 0);
    board.CheckAll();
    PCBDrcError* abA = board.At(2, 1);
    ASSERT_NE(abA, nullptr);
    const PCBDrcObject before = abA->first;
    PCBDrcError* off = board.Add(board.Item(1), board.Item(3), 9, 9);
    off->active = 0;
    board.canvas.pickedErrors.AddTail(off);
    board.canvas.log.clear();
    board.design.CompactHistory(window ? &board.canvas : nullptr);
    if (window) {
      EXPECT_EQ(board.Errors().size(), 2u);
      EXPECT_TRUE(board.Picked().empty());
      EXPECT_EQ(board.canvas.log, (Log{"draw 2,1", "draw 2.5,1"}));
    } else {
      EXPECT_EQ(board.Errors().size(), 3u);
      EXPECT_EQ(board.Picked().size(), 1u);
      EXPECT_TRUE(board.canvas.log.empty());
    }
    EXPECT_EQ(abA->first.owner, before.owner) << window;
    EXPECT_EQ(abA->first.object, before.object) << window;
    EXPECT_EQ(abA->first.pendingName, "") << window;
    board.canvas.pickedErrors.RemoveAll();
  }
}

// Two resistors, each with two pads 0.08 apart centre to centre and 0.04
// wide (so 0.04 apart), their pins 1 in net P and 2 in net Q, checked with a copper clearance of
// 0.06: the errors name a component and one of its pins. Saving the board
// flattens the history; the errors must come out of it bound to the very
// pins they measured, each pin found again by its own line ("R1 PIN x y
// layer layer", nothing after it).
const char* const kResistorBoard =
    "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
    "*maxNameId 2\n"
    "*Layers\n"
    "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
    "@layer [BoardKeepin] BoardSigKeepin -D-- 192 0 0\n"
    "@layer [Top] Component SD-- 255 0 0\n"
    "@layer [Bottom] Solder SD-- 0 0 255\n"
    "@layer [DRC] DRC -D-- 255 255 0\n"
    "@currentLayer Component\n"
    "*footprint R0805 2 SMT\n"
    "@refdes 4\n"
    "display  [Top] Component 0 0.1 0 0 0.05 0.01 0 0 0.5\n"
    "@comptype 8\n"
    "display  [Top] Component 0 -0.1 0 0 0.05 0.01 0 0 0.5\n"
    "@graphics\n"
    "@pins\n"
    "pin 1 -0.04 0 0 SMD smtTop\n"
    "pin 2 0.04 0 0 SMD smtTop\n"
    "*padStacks\n"
    "@padStack SMD 0.005 0 0 0.005 1 0 0 1\n"
    "description: \n"
    "template: square 0.04 0.05 0.01 0 0.01\n"
    "onLayer: Component [Top] square 0.04 0.05 0.01 0 0.01\n"
    "onLayer: Solder [Bottom] square 0.04 0.05 0.01 0 0.01\n"
    "*component RES R0805 R1 1 1 0 Component NONE\n"
    "@attribute REFDES=R1\n"
    "*component RES R0805 R2 1 1.5 0 Component NONE\n"
    "@attribute REFDES=R2\n"
    "*keepIn BoardSigKeepin 0\n"
    "@seg BoardSigKeepin 0 0 2 0 0.01 0 -\n"
    "@seg BoardSigKeepin 2 0 2 2 0.01 0 -\n"
    "@seg BoardSigKeepin 2 2 0 2 0.01 0 -\n"
    "@seg BoardSigKeepin 0 2 0 0 0.01 0 -\n"
    "*net P\n+ R1.1 R2.1\n"
    "*net Q\n+ R1.2 R2.2\n"
    "*DRC 0.012 0.06 0.008 0.01 0.01 0.01\n";

TEST(RuleCheckErrorList, FlatteningTheHistoryKeepsTheErrorsOnAComponentsPins) {
  Board board(kResistorBoard);
  ASSERT_EQ(board.read, 0);
  board.Check().CheckBoard(&board.design, &board.canvas, &board.design.GetErrors());
  struct Named {
    PCBItem* firstOwner;
    PCBItem* firstObject;
    PCBItem* secondOwner;
    PCBItem* secondObject;
    int type;
    bool operator==(const Named&) const = default;
  };
  auto named = [&] {
    std::vector<Named> out;
    for (PCBDrcError* e : board.Errors())
      out.push_back({e->first.owner, e->first.object, e->second.owner, e->second.object, e->type});
    return out;
  };
  const std::vector<Named> before = named();
  PCBItem* r1 = board.design.FindComponentByRefdes("R1");
  ASSERT_NE(r1, nullptr);
  // The pads' gap, 0.04, is under the clearance: a clearance error
  // between the two pins of R1 (R2 lies 0.5 away).
  const auto clearance = std::find_if(before.begin(), before.end(),
                                      [](const Named& n) { return n.type == PCB_DRC_CLEARANCE; });
  ASSERT_NE(clearance, before.end());
  EXPECT_EQ(clearance->firstOwner, r1);
  EXPECT_EQ(clearance->secondOwner, r1);
  EXPECT_NE(clearance->firstObject, r1);
  EXPECT_NE(clearance->secondObject, r1);
  EXPECT_NE(clearance->firstObject, clearance->secondObject);

  board.design.CompactHistory(&board.canvas);
  EXPECT_EQ(named(), before);
  for (PCBDrcError* e : board.Errors()) {
    EXPECT_EQ(e->active, 1);
    EXPECT_EQ(e->first.pendingName, "");
    EXPECT_EQ(e->second.pendingName, "");
  }
}

// Every active error erased while the rule-check layer shows, each off the
// picked errors; the report's list checked only when the board changed
// since the last check, which erases the old errors and empties the
// picked ones.
TEST(RuleCheckErrorList, ErasedAllAndListedAfterACheck) {
  Board board;
  ASSERT_EQ(board.read, 0);
  CPtrDList* list = nullptr;
  EXPECT_EQ(board.Check().GetErrorList(&board.design, &board.canvas, &list), 2);
  EXPECT_EQ(list, &board.design.GetErrors());
  board.CheckAll();  // checks nothing again: only places the markers
  PCBDrcError* off = board.Add(board.Item(1), board.Item(3), 9, 9);
  off->active = 0;
  board.canvas.pickedErrors.AddTail(board.At(2, 1));
  board.canvas.pickedErrors.AddTail(off);

  // Not checked again: the added error is still there.
  EXPECT_EQ(board.Check().GetErrorList(&board.design, &board.canvas, &list), 3);

  PCBLayer* drc = board.design.GetLayerTable()->GetDrcLayer();
  drc->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  EXPECT_EQ(PCBRuleCheck::EraseErrors(&board.design, &board.canvas), 0);
  drc->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  EXPECT_TRUE(board.canvas.log.empty());
  EXPECT_EQ(PCBRuleCheck::EraseErrors(&board.design, &board.canvas), 2);
  EXPECT_EQ(board.canvas.log, (Log{"erase 2,1", "erase 2.5,1"}));
  EXPECT_EQ(board.Picked(), (std::vector<PCBDrcError*>{off}));

  board.canvas.pickedErrors.AddTail(board.At(2.5, 1));
  board.canvas.log.clear();
  board.Check().Invalidate();
  EXPECT_EQ(board.Check().GetErrorList(&board.design, &board.canvas, &list), 2);
  EXPECT_EQ(board.canvas.log, (Log{"erase 2,1", "erase 2.5,1"}));
  EXPECT_TRUE(board.Picked().empty());
  EXPECT_EQ(board.Check().GetErrorList(&board.design, &board.canvas, nullptr), 0);
}

// The board window draws its picked errors: every deletion outside the
// removal of an item's errors takes the error off them too. Picked: AB-A
// (or a trace-width error on AB's segment, which the default 8 mil
// minimum no longer upholds against its 10 mil width) and C-A; only the
// first goes.
TEST(RuleCheckErrorList, EveryDeletedErrorLeavesTheWindowsPickedErrors) {
  enum Way { kNewerErrors, kNewerSteps, kMinimums, kNaming };
  const struct {
    const char* what;
    Way way;
  } ways[] = {{"the redo steps' errors dropped", kNewerErrors},
              {"the undone steps dropped", kNewerSteps},
              {"changed minimums", kMinimums},
              {"an item's errors deleted by the list", kNaming}};
  for (const auto& w : ways) {
    Board board;
    ASSERT_EQ(board.read, 0);
    ASSERT_EQ(board.CheckAll(), 2);
    PCBCanvas* kept = SetBoardCanvas(&board.canvas);
    PCBItem* ab = board.Item(2);
    PCBDrcError* cA = board.At(2.5, 1);
    PCBDrcError* doomed = board.At(2, 1);
    ASSERT_NE(doomed, nullptr);
    ASSERT_NE(cA, nullptr);
    if (w.way == kMinimums) {
      doomed = board.Add(doomed->first.object, nullptr, 8, 8);
      doomed->type = PCB_DRC_TRACE_WIDTH;
    }
    const std::int32_t level = board.design.GetEditLevel();
    if (w.way == kNewerErrors || w.way == kNewerSteps) ab->SetEditLevel(level + 1);
    board.canvas.pickedErrors.AddTail(doomed);
    board.canvas.pickedErrors.AddTail(cA);
    switch (w.way) {
      case kNewerErrors:
        EXPECT_EQ(PCBRuleCheck::DiscardNewerErrors(&board.design, level), 1) << w.what;
        break;
      case kNewerSteps:
        board.design.DiscardNewerSteps();
        EXPECT_EQ(board.Item(3), nullptr) << w.what;  // AB gone: the keep-in, A and C left
        break;
      case kMinimums: {
        double values[PCB_MIN_COUNT];
        ASSERT_EQ(board.Check().GetMfgRules(values), 1);
        values[PCB_MIN_SPOKE_WIDTH] += 0.001;
        EXPECT_EQ(board.Check().SetMfgRules(values, &board.design), 1) << w.what;
        break;
      }
      case kNaming:
        EXPECT_EQ(DRCErrorIter(&board.design.GetErrors()).RemoveNaming(ab, nullptr), 1) << w.what;
        break;
    }
    EXPECT_EQ(board.Picked(), (std::vector<PCBDrcError*>{cA})) << w.what;
    const std::vector<PCBDrcError*> left = board.Errors();
    EXPECT_NE(std::find(left.begin(), left.end(), cA), left.end()) << w.what;
    EXPECT_EQ(left.size(), w.way == kMinimums ? 2u : 1u) << w.what;
    SetBoardCanvas(kept);
    board.canvas.pickedErrors.RemoveAll();
  }
}

}  // namespace drc_error_list_test
