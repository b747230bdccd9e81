// The board window's cut of a free text: the displays that are selected
// leave the board in one step, a text left with none goes whole, and undo
// brings back the text as it was.
#include <gtest/gtest.h>

#include <vector>

#include "board/model/removal_collector.h"
#include "board/model/attribute_display.h"
#include "board/model/attribute_list.h"
#include "board/model/edit_steps.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/text_item.h"
#include "board/render/clipboard_port.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace {
namespace text_cut_test {

// One text shown twice: at (1, 2) and at (3, 4).
const char kBoard[] =
    "*text 0.0125\n@attribute TEXT=hello\n"
    "display  [Top] Component 1 2 6 0 0.05 0.01 0 0 0\n"
    "display  [Top] Component 3 4 6 0 0.05 0.01 0 0 0\n";

class KeepingPort : public PCBClipboardPort {
 public:
  int PutItems(PCBWindowCanvas*, PCBItemList*) override { return 0; }
};

struct Board {
  Board() : canvas(&design, nullptr) {
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
    dir.write("work/in.tza", kBoard);
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    read = design.ReadBoardFile(&ctx, &in);
  }
  std::vector<PCBTextItem*> Texts() {
    std::vector<PCBTextItem*> texts;
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (!item->IsFlagged())
        if (auto* text = dynamic_cast<PCBTextItem*>(item)) texts.push_back(text);
    return texts;
  }
  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBWindowCanvas canvas;
  PCBItemContext ctx;
  int read = -1;
};

PCBAttributeDisplay* DisplayAt(PCBTextItem* text, int index) {
  CPtrDListNode* node = text->GetTextAttribute()->GetDisplays()->Items().GetHead();
  for (int i = 0; i < index && node != nullptr; ++i) node = node->next;
  return node != nullptr ? static_cast<PCBAttributeDisplay*>(node->data) : nullptr;
}

std::vector<double> DisplayXs(PCBTextItem* text) {
  std::vector<double> xs;
  for (CPtrDListNode* node = text->GetTextAttribute()->GetDisplays()->Items().GetHead(); node != nullptr;
       node = node->next)
    xs.push_back(static_cast<PCBAttributeDisplay*>(node->data)->x);
  return xs;
}

TEST(TextCut, TheSelectedDisplaysLeaveTheBoardAndATextWithoutDisplaysGoesWhole) {
  // Which displays are selected, and the x of the displays left on the
  // board after the cut (none: the text is gone).
  const struct {
    std::vector<int> selected;
    std::vector<double> left;
  } cases[] = {{{0, 1}, {}}, {{0}, {3.0}}, {{1}, {1.0}}};
  for (const auto& c : cases) {
    Board board;
    ASSERT_EQ(board.read, 0);
    ASSERT_EQ(board.Texts().size(), 1u);
    PCBTextItem* text = board.Texts().front();
    ASSERT_EQ(DisplayXs(text), (std::vector<double>{1.0, 3.0}));
    const std::int32_t level = board.design.GetEditLevel();

    KeepingPort port;
    PCBClipboardPort* before = SetClipboardPort(&port);
    for (int index : c.selected) DisplayAt(text, index)->SetSelected(1);
    board.canvas.selection->AddTail(text);
    PCBRemovalCollector value;
    board.design.PrepareRemoval(&board.canvas, board.canvas.selection, &value, nullptr, 0);
    EXPECT_EQ(board.canvas.CutSelection(&value), 0);
    EXPECT_EQ(board.design.GetEditLevel(), level + 1);
    EXPECT_TRUE(text->IsFlagged());
    const std::vector<PCBTextItem*> after = board.Texts();
    if (c.left.empty()) {
      EXPECT_TRUE(after.empty());
    } else {
      ASSERT_EQ(after.size(), 1u);
      EXPECT_NE(after.front(), text);
      EXPECT_EQ(DisplayXs(after.front()), c.left);
      EXPECT_STREQ(after.front()->GetText(), "hello");
    }
    // The text the cut left behind keeps both displays for undo.
    EXPECT_EQ(DisplayXs(text), (std::vector<double>{1.0, 3.0}));

    board.canvas.Undo();
    EXPECT_EQ(board.design.GetEditLevel(), level);
    EXPECT_EQ(board.Texts(), std::vector<PCBTextItem*>{text});
    SetClipboardPort(before);
  }
}

}  // namespace text_cut_test
}  // namespace
