// "Choose Component" over the components of the example board with R2
// renamed C7 throughout (file order R1, C7, R3): its lines sorted by character code,
// the designator taken from a line or typed, and the component OK makes
// the chosen one (or none).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/dialogs/choose_component_dialog.h"
#include "board/model/component.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace choose_component_test {

namespace td = kstv::testdriver;

constexpr int kEdit = 301;
constexpr int kList = 401;

// The tests share one board: design is read from the copy in dir, and parts holds the same item
// pointers as the design's own list. Members are destroyed in reverse order, so parts goes before
// the design whose components it points to.
class ChooseComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The new designator is as long as the old one and does not contain it, so a search resumed at
    // the same position moves on and the loop ends.
    std::string board = text.str();
    // Every R2 of the file (its record and the nets' pins) becomes C7.
    for (std::size_t at = board.find("R2"); at != std::string::npos; at = board.find("R2", at)) board.replace(at, 2, "C7");
    dir.write("board.tza", board);
    PCBItemContext ctx;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    CManagedFile file(CPathName(dir.host("board.tza").c_str()), "rb");
    // A fatal failure in SetUp keeps the test body from running, so no dialog opens over a
    // half-read board.
    ASSERT_EQ(design.ReadBoardFile(&ctx, &file), 0);
    // The list stores untyped pointers, and dynamic_cast cannot start from void*, hence the
    // static_cast to PCBItem first. Items that are not components are passed over, and file order
    // is kept, which makes R1 the head of parts.
    for (CPtrDListNode* node = design.GetItems().GetHead(); node != nullptr; node = node->next)
      if (dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(node->data)) != nullptr) parts.AddTail(node->data);
    ASSERT_EQ(parts.GetCount(), 3);
  }

  // Runs the dialog with script; its answer.
  int Run(ChooseComponentDialog& dialog, const std::function<void(HWND)>& script) {
    bool ran = false;
    // Queued before DoModal, which does not return until the dialog has ended. The captured
    // references stay valid because ran and script both outlive that call.
    td::QueueDialogScript([&](HWND window) {
      ran = true;
      script(window);
    });
    const int answer = dialog.DoModal(nullptr);
    EXPECT_TRUE(ran) << "the template was not found";
    return answer;
  }

  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBItemList parts;
};

std::string EditText(HWND window) {
  char text[128] = "";
  GetDlgItemText(window, kEdit, text, sizeof text);
  return text;
}

std::vector<std::string> Lines(HWND window) {
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendDlgItemMessage(window, kList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT is given no buffer size, so this array must be longer than the longest line.
    char buf[128] = "";
    SendDlgItemMessage(window, kList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    lines.push_back(buf);
  }
  return lines;
}

// LB_SETCURSEL sends the parent no notification, so the code is sent by hand, after the selection
// is set, so that a handler asking for the current line gets this one.
void Notify(HWND window, int line, WORD code) {
  SendDlgItemMessage(window, kList, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  SendMessage(window, WM_COMMAND, MAKEWPARAM(kList, code), reinterpret_cast<LPARAM>(GetDlgItem(window, kList)));
}

void Press(HWND window, int id) { SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// A null component gets a printable text, so one string comparison covers both outcomes.
const char* Refdes(PCBComponent* part) { return part != nullptr ? part->GetRefdesText() : "<none>"; }

TEST_F(ChooseComponent, ListsSortedLinesAndTakesTheDesignatorOfALineChosen) {
  ChooseComponentDialog dialog(&parts);
  const int answer = Run(dialog, [&](HWND window) {
    char caption[64] = "";
    GetWindowText(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Choose Component");
    // 'C' (0x43) sorts before 'R' (0x52), so C7 moves ahead of R1, although the file has R1 first.
    EXPECT_EQ(Lines(window), (std::vector<std::string>{"C7, RES", "R1, RES", "R3, RES"}));
    EXPECT_EQ(SendDlgItemMessage(window, kList, LB_GETCURSEL, 0, 0), LB_ERR);
    // The list's first component, not the first line.
    EXPECT_EQ(EditText(window), "R1");
    Notify(window, 0, LBN_SELCHANGE);
    EXPECT_EQ(EditText(window), "C7");
    Press(window, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_STREQ(Refdes(dialog.chosen), "C7");
}

TEST_F(ChooseComponent, OkFindsTheTypedDesignatorWithoutCaseOrNone) {
  const struct {
    const char* typed;
    const char* chosen;
  } cases[] = {{"r3", "R3"}, {"C7", "C7"}, {"Q9", "<none>"}, {"", "<none>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ChooseComponentDialog dialog(&parts);
    const int answer = Run(dialog, [&](HWND window) {
      SetDlgItemText(window, kEdit, c.typed);
      Press(window, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_STREQ(Refdes(dialog.chosen), c.chosen);
  }
}

TEST_F(ChooseComponent, ADoubleClickConfirmsAndCancelChoosesNothing) {
  {
    ChooseComponentDialog dialog(&parts);
    EXPECT_EQ(Run(dialog, [&](HWND window) { Notify(window, 2, LBN_DBLCLK); }), IDOK);
    EXPECT_STREQ(Refdes(dialog.chosen), "R3");
  }
  {
    ChooseComponentDialog dialog(&parts);
    EXPECT_EQ(Run(dialog, [&](HWND window) { Press(window, IDCANCEL); }), IDCANCEL);
    // The field opened with R1 in it, yet Cancel must not take it.
    EXPECT_EQ(dialog.chosen, nullptr);
  }
  {
    // An empty list: an empty field.
    PCBItemList none;
    ChooseComponentDialog dialog(&none);
    Run(dialog, [&](HWND window) {
      EXPECT_EQ(EditText(window), "");
      EXPECT_TRUE(Lines(window).empty());
      Press(window, IDOK);
    });
    EXPECT_EQ(dialog.chosen, nullptr);
  }
}

}  // namespace choose_component_test
}  // namespace
