// "Reannotate" through the program's own road, headless: the command
// picked from the board window's menu on an eight-part board, the dialog
// scripted, the board saved and read back. The names expected were worked
// out by hand from the parts' places (board y grows upward).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/dialogs/reannotate_dialog.h"
#include "board/model/component.h"
#include "board/model/layer.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "board/view/pcb_view.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace reannotate_command_test {

namespace td = kstv::testdriver;

constexpr UINT kReannotate = 32934;
constexpr UINT kSave = 57603;
constexpr UINT kUndo = 57643;

// A part of the fixture: its name, its place and its side.
struct Part {
  const char* refdes;
  double x, y;
  bool top;
};

// Six parts on top in two rows (r9, leftmost, lies 5e-7 above the row of
// R5 and C7, which is still the same row), two on the bottom. R and r are
// one family; J has no number.
const Part kParts[] = {
    {"R5", 1, 1, true}, {"r9", 0.5, 1.0000005, true}, {"C7", 2, 1, true},    {"U4", 1, 2, true},
    {"J", 2, 2, true},  {"C3", 3, 2, true},         {"R2", 1, 0.5, false}, {"R8", 3, 0.5, false},
};

// tiny.tza's settings, layers, footprint and padstacks with the parts in
// place of its two resistors and without its nets.
std::string EightPartBoard() {
  const std::string tiny = ExampleBoardText("tiny.tza");
  const std::size_t parts = tiny.find("*component");
  const std::size_t graphics = tiny.find("*line BoardOutline");
  const std::size_t nets = tiny.find("*net GND");
  const std::size_t rules = tiny.find("*netrules");
  EXPECT_TRUE(parts != std::string::npos && graphics != std::string::npos && nets != std::string::npos &&
              rules != std::string::npos);
  std::string text = tiny.substr(0, parts);
  for (const Part& part : kParts) {
    char line[160];
    std::snprintf(line, sizeof line, "*component RES R0805 %s %.7f %.7f 0 %s NONE\n", part.refdes, part.x, part.y,
                  part.top ? "Component" : "Solder");
    text += line;
    text += std::string("@attribute REFDES=") + part.refdes + "\n";
    text += "display  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n";
  }
  text += tiny.substr(graphics, nets - graphics);
  text += tiny.substr(rules);
  return text;
}

// The current parts of design, by place and side: their names.
using Place = std::tuple<long, long, bool>;
std::map<Place, std::string> NamesByPlace(PCBDesign& design) {
  std::map<Place, std::string> names;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    auto* part = dynamic_cast<PCBComponent*>(item);
    if (part == nullptr || part->IsFlagged() != 0) continue;
    PCBLayer* layer = part->GetLayer();
    const Place place{std::lround(part->GetX() * 1000), std::lround(part->GetY() * 1000),
                      layer != nullptr && layer->GetKind() == PCB_KIND_TOP};
    names[place] = part->GetRefdesText() != nullptr ? part->GetRefdesText() : "";
  }
  return names;
}

// kParts' places given the names, in kParts' order.
std::map<Place, std::string> Expect(const std::vector<std::string>& names) {
  std::map<Place, std::string> expected;
  for (std::size_t i = 0; i < names.size(); ++i)
    expected[Place{std::lround(kParts[i].x * 1000), std::lround(kParts[i].y * 1000), kParts[i].top}] = names[i];
  return expected;
}

const std::vector<std::string> kOriginal = {"R5", "r9", "C7", "U4", "J", "C3", "R2", "R8"};

class Reannotate : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/eight.tza", EightPartBoard());
    board_ = dir_.win("work/eight.tza");
    ReannotateOptions::Current() = ReannotateOptions{};
  }
  void TearDown() override {
    ReleaseDesktop(app_);
    ReannotateOptions::Current() = ReannotateOptions{};
  }
  void Start(const std::vector<std::string>& words) {
    bool started = false;
    app_ = StartProgram(words, &started);
    ASSERT_TRUE(started);
  }
  PCBDesign* Design() {
    PCBView* view = GetActiveBoardView();
    return view != nullptr && view->GetCanvas() != nullptr ? view->GetCanvas()->design : nullptr;
  }
  void Pick(UINT id) {
    app_->MainFrame()->SendMessage(WM_COMMAND, id, 0);
    td::RunUntilIdle();
  }
  // Reannotate with script run in its dialog.
  void RunReannotate(const std::function<void(HWND)>& script) {
    bool ran = false;
    td::QueueDialogScript([&](HWND dialog) {
      ran = true;
      script(dialog);
    });
    Pick(kReannotate);
    EXPECT_TRUE(ran) << "no dialog";
  }
  static void Press(HWND dialog, int id) { SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static std::vector<std::string> Lines(HWND dialog) {
    std::vector<std::string> lines;
    const int n = static_cast<int>(SendDlgItemMessage(dialog, 401, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buf[64] = "";
      SendDlgItemMessage(dialog, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      lines.push_back(std::string(buf) + (SendDlgItemMessage(dialog, 401, LB_GETSEL, i, 0) > 0 ? "+" : "-"));
    }
    return lines;
  }
  static bool Checked(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

  kstv::testing::TestDir dir_;
  std::string board_;
  PCBApp* app_ = nullptr;
};

TEST_F(Reannotate, RenumbersByPlaceFromTheCornerAndOneUndoRestoresEveryName) {
  Start({board_});
  PCBDesign* design = Design();
  ASSERT_NE(design, nullptr);
  ASSERT_EQ(NamesByPlace(*design), Expect(kOriginal));
  PCBWindowCanvas* canvas = GetActiveBoardView()->GetCanvas();
  ASSERT_FALSE(canvas->CanUndo());

  // First use: lower left, by rows, every family (r and R one) selected.
  // Top, rows upward, each left to right: r9 R5 C7 | U4 J C3; then the
  // bottom from the lower right: R8 R2, their numbers following the top's.
  // A new name takes its family's prefix as the board first spells it.
  RunReannotate([&](HWND dialog) {
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"C+", "J+", "R+", "U+"}));
    EXPECT_TRUE(Checked(dialog, 101));
    EXPECT_TRUE(Checked(dialog, 105));
    Press(dialog, IDOK);
  });
  EXPECT_EQ(NamesByPlace(*design), Expect({"R2", "R1", "C1", "U1", "J1", "C2", "R4", "R3"}));

  // One Undo brings every name back, and nothing is left to undo.
  ASSERT_TRUE(canvas->CanUndo());
  Pick(kUndo);
  EXPECT_EQ(NamesByPlace(*design), Expect(kOriginal));
  EXPECT_FALSE(canvas->CanUndo());

  // Upper right by columns, C left alone. Top columns from the right,
  // each downward: J | U4 R5 | r9; the bottom from the upper left: R2 R8.
  RunReannotate([&](HWND dialog) {
    Press(dialog, 104);
    Press(dialog, 106);
    SendDlgItemMessage(dialog, 401, LB_SETSEL, FALSE, 0);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(NamesByPlace(*design), Expect({"R1", "R2", "C7", "U1", "J1", "C3", "R3", "R4"}));

  // Saved and read back by the board reader.
  Pick(kSave);
  // The schematic learns of the second run only (the undone first one went
  // when the second began): one rename per part renamed, in the order
  // worked out above, under one group stamped at the save; the board's
  // forward status has no netlist stamp, so the group number is 0.
  const std::string bco = dir_.read("work/eight.bco");
  const std::string head = "*Kestrava backwardECO\n\n*ECOgroupheader ";
  ASSERT_EQ(bco.rfind(head, 0), 0u) << bco;
  const std::string stamp = bco.substr(head.size(), bco.find('\n', head.size()) - head.size());
  std::string renames = head + stamp + "\n0\n";
  for (const char* rename : {"J J1", "U4 U1", "R5 R1", "r9 R2", "R2 R3", "R8 R4"})
    renames += "*refrename " + stamp + "\n" + rename + "\n";
  EXPECT_EQ(bco, renames);
  PCBDesign back;
  PCBItemContext ctx;
  ctx.design = &back;
  ctx.layers = back.GetLayerTable();
  {
    CManagedFile in(CPathName(board_.c_str()), "rb");
    ASSERT_EQ(back.ReadBoardFile(&ctx, &in), 0);
  }
  EXPECT_EQ(NamesByPlace(back), Expect({"R1", "R2", "C7", "U1", "J1", "C3", "R3", "R4"}));

  // The corner and sequence are kept for the next run; Cancel changes
  // nothing.
  RunReannotate([&](HWND dialog) {
    EXPECT_TRUE(Checked(dialog, 104));
    EXPECT_FALSE(Checked(dialog, 101));
    EXPECT_TRUE(Checked(dialog, 106));
    EXPECT_FALSE(Checked(dialog, 105));
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(NamesByPlace(*design), Expect({"R1", "R2", "C7", "U1", "J1", "C3", "R3", "R4"}));
}

TEST_F(Reannotate, ABoardWithoutPartsMakesNoStep) {
  Start({});
  PCBDesign* design = Design();
  ASSERT_NE(design, nullptr);
  RunReannotate([&](HWND dialog) {
    EXPECT_TRUE(Lines(dialog).empty());
    Press(dialog, IDOK);
  });
  EXPECT_FALSE(GetActiveBoardView()->GetCanvas()->CanUndo());
}

// Reannotate starts by emptying the selection. The items that were
// selected must then show in their own colours again, not vanish: the
// selected trace of two-layer.tza (0.54, 0.5 to 1.46, 0.5 on the red top
// layer) is drawn with white select dots over its red; after the command
// empties it, while its dialog is up, its middle row is all red again, with neither
// the select colour nor the background's black left on it.
TEST_F(Reannotate, TheSelectionItEmptiesIsDrawnInItsOwnColours) {
  dir_.write("work/two.tza", ExampleBoardText("two-layer.tza"));
  Start({dir_.host("work/two.tza")});
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  PCBWindowCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const int px = canvas->ToPixelX(1.0), py = canvas->ToPixelY(0.5);
  // The trace's middle row within 8 pixels of the point: how many pixels
  // are white, and how many are neither white nor red.
  auto row = [&](int* white, int* other) {
    UpdateWindow(view->m_hWnd);
    HDC dc = GetDC(view->m_hWnd);
    *white = *other = 0;
    for (int x = px - 8; x <= px + 8; ++x) {
      const COLORREF v = GetPixel(dc, x, py);
      const unsigned rgb = (static_cast<unsigned>(GetRValue(v)) << 16) |
                           (static_cast<unsigned>(GetGValue(v)) << 8) | GetBValue(v);
      if (rgb == 0xFFFFFFu) {
        ++*white;
      } else if (rgb != 0xFF0000u) {
        ++*other;
      }
    }
    ReleaseDC(view->m_hWnd, dc);
  };
  view->mouseActivated = 0;
  td::MouseMove(view->m_hWnd, px, py);
  td::MouseDown(view->m_hWnd, td::MouseButton::Left, px, py);
  td::RunUntilIdle();
  td::MouseUp(view->m_hWnd, td::MouseButton::Left, px, py);
  td::RunUntilIdle();
  ASSERT_EQ(canvas->selection->GetCount(), 1);
  PCBItem* trace = static_cast<PCBItem*>(canvas->selection->GetHead()->data);
  int white = 0, other = 0;
  row(&white, &other);
  ASSERT_GE(white, 4);
  ASSERT_EQ(other, 0);

  // Looked at while the dialog is up, before anything else draws.
  RunReannotate([&](HWND dialog) {
    EXPECT_EQ(canvas->selection->GetCount(), 0);
    EXPECT_EQ(trace->IsSelected(), 0);
    row(&white, &other);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(white, 0);
  EXPECT_EQ(other, 0);
}

}  // namespace reannotate_command_test
}  // namespace
