// The area fill and void tools through the board view's "Areafill" and
// "Void" on the example board (two-layer.tza: the snap grid 0.05 with
// snapping on, the pin snap threshold 0.015, Component current, the
// current trace style trace_8). Pins by hand from its records: R2's pin 1
// (net IN) at (1.46, 0.5) and pin 2 (net OUT) at (1.54, 0.5), both on
// Component; nothing lies in (0.7..1.3, 0.7..1.3).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/area_fill.h"
#include "board/model/connection.h"
#include "board/model/environment.h"
#include "board/model/fill_piece.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/padstack.h"
#include "board/model/pcb_item_context.h"
#include "board/tools/fill_tools.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace fill_tools_test {

namespace td = kstv::testdriver;

constexpr UINT kAreaFill = 32912;
constexpr UINT kVoid = 32913;
constexpr UINT kUndo = 57643;
constexpr UINT kRedo = 57644;
constexpr UINT kLoadPadstacks = 32872;
constexpr int kNetList = 401;

struct Pt {
  double x, y;
};

class FillTools : public board_window::BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = canvas.get();
    const std::string example = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
    CManagedFile in(CPathName(example.c_str()), "rb");
    ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    BoardWindowTest::TearDown();
  }
  void Run(UINT id) {
    PCBTool* top = core->TopTool();
    if (top == nullptr) core->PushTool(new PCBSelectTool(canvas.get()));
    DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr);
  }
  void Click(double x, double y) {
    const int px = canvas->ToPixelX(x), py = canvas->ToPixelY(y);
    core->OnLButtonDown(px, py);
    core->OnLButtonUp(px, py);
  }
  void Clicks(const std::vector<Pt>& points) {
    for (const Pt& p : points) Click(p.x, p.y);
  }
  void Close() { core->OnKeyDown(VK_ESCAPE); }
  PCBOutlineTool* Tool() { return dynamic_cast<PCBOutlineTool*>(core->TopTool()); }
  // The current net named name (null when none).
  PCBNet* Net(const std::string& name) {
    const std::int32_t level = design.GetEditLevel();
    for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next) {
      auto* item = static_cast<PCBItem*>(n->data);
      if (item->GetEditLevel() > level || item->IsFlagged()) continue;
      auto* net = dynamic_cast<PCBNet*>(item);
      if (net != nullptr && net->GetNameText() != nullptr && name == net->GetNameText()) return net;
    }
    return nullptr;
  }
  static int FillCount(PCBNet* net) { return net != nullptr && net->Fills() != nullptr ? net->Fills()->Count() : -1; }
  static PCBAreaFill* FirstFill(PCBNet* net) {
    if (net == nullptr || net->Fills() == nullptr || net->Fills()->Items()->GetHead() == nullptr) return nullptr;
    return dynamic_cast<PCBAreaFill*>(static_cast<PCBItem*>(net->Fills()->Items()->GetHead()->data));
  }
  static std::vector<Pt> CornersOf(PCBAreaFill* fill) {
    PCBShapeList walk;
    std::vector<Pt> out;
    if (fill == nullptr || fill->GetVertices(fill->layer, nullptr, &walk, nullptr) != kPCBWalkDone) return out;
    for (const PCBPoint& p : walk.vertices) out.push_back({p.x, p.y});
    return out;
  }
  std::string Saved() {
    dir.write("saved.tza", "");
    {
      CManagedFile out(CPathName(dir.win("saved.tza").c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    return dir.read("saved.tza");
  }

  // IN's trace taken off and R1.2 at (0.54, 0.5) joined to R2.1 at
  // (1.46, 0.5) by a poured solid strip alone.
  void JoinInByAStrip() {
    PCBNet* in = Net("IN");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(in->Segments(), nullptr);
    while (in->Segments()->First() != nullptr) in->Segments()->RemoveCurrent();
    std::vector<PCBPoint> strip = {{0.5, 0.4}, {1.49, 0.4}, {1.49, 0.6}, {0.5, 0.6}};
    auto* fill = new PCBAreaFill(&strip, 0.008, 0.008, design.GetLayerTable()->GetTop());
    fill->displayMode = PCBFillModeValue(PCB_FILL_SOLID);
    in->AddFill(fill);
    in->Reconnect(&ctx, 0);
    ASSERT_EQ(in->CheckConnectivity(&ctx), 0);
  }
  // Whether IN's connection line shows (unrouted): 1 or 0, -1 for none.
  int InLineShown() {
    PCBNet* net = Net("IN");
    if (net == nullptr || net->Connections() == nullptr || net->Connections()->First() == nullptr) return -1;
    return static_cast<int>(net->Connections()->First()->shown);
  }
  // A fill's copper as text, piece by piece and span by span in the pour's
  // order, so that two pours can be compared: "" without copper.
  static std::string CopperText(const PCBAreaFill* fill) {
    if (fill == nullptr || fill->Copper() == nullptr) return "";
    std::ostringstream text;
    for (CPtrDListNode* p = fill->Copper()->pieces.GetHead(); p != nullptr; p = p->next) {
      auto* piece = static_cast<PCBFillPiece*>(p->data);
      text << "piece\n";
      for (CPtrDListNode* at = piece->segments.GetHead(); at != nullptr; at = at->next) {
        const PCBFillSegment* run = piece->SegmentAt(at);
        text << run->x1 << ' ' << run->y1 << ' ' << run->x2 << ' ' << run->y2 << '\n';
      }
    }
    return text.str();
  }
  static int PieceCount(const PCBAreaFill* fill) {
    return fill != nullptr && fill->Copper() != nullptr ? fill->Copper()->pieces.GetCount() : -1;
  }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
};

TEST_F(FillTools, ClosingAfterTwoClicksMakesNothing) {
  const std::int32_t level = design.GetEditLevel();
  const std::string before = Saved();
  Run(kAreaFill);
  ASSERT_NE(Tool(), nullptr);
  Clicks({{0.8, 0.8}, {1.2, 0.8}});
  EXPECT_EQ(Tool()->GetState(), 2);
  Close();
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  // The same grid point twice is one vertex.
  Clicks({{1.0, 1.0}, {1.01, 1.01}});
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->vertices.size(), 3u);
}

// A vertex click on a layer that takes no copper says why and adds
// nothing; Tab then goes to the other layer of the pair, where it counts.
TEST_F(FillTools, AVertexOnANonSignalLayerIsRefusedWithTheLayersMessage) {
  PCBLayerTable* layers = design.GetLayerTable();
  layers->SetCurrent(layers->GetListAt(layers->IndexOfName("SilkTop")));
  Run(kAreaFill);
  ASSERT_NE(Tool(), nullptr);
  Click(1.0, 1.0);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_TRUE(Tool()->vertices.empty());
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Electrical object may not be placed on a non-signal layer.  (SilkTop)"),
            std::string::npos)
      << td::MessageBoxLog()[0];
  layers->SetCurrent(layers->GetTop());
  core->OnKeyDown(VK_TAB);
  EXPECT_EQ(layers->GetCurrent(), layers->GetBottom());
  Click(1.0, 1.0);
  EXPECT_EQ(Tool()->GetState(), 2);
  EXPECT_EQ(Tool()->layer, layers->GetBottom());
}

// Without a current trace style closing ends either tool; nothing is made.
TEST_F(FillTools, WithoutATraceStyleClosingEndsTheTool) {
  for (UINT command : {kAreaFill, kVoid}) {
    SCOPED_TRACE(command);
    design.GetEnvironment().SetCurrentTraceStyle(nullptr);
    const std::int32_t level = design.GetEditLevel();
    const std::string before = Saved();
    Run(command);
    ASSERT_NE(Tool(), nullptr);
    Clicks({{0.8, 0.8}, {1.2, 0.8}, {1.2, 1.2}});
    Close();
    EXPECT_EQ(Tool(), nullptr);
    EXPECT_EQ(design.GetEditLevel(), level);
    EXPECT_EQ(Saved(), before);
    EXPECT_TRUE(td::MessageBoxLog().empty());
  }
}

TEST_F(FillTools, AFillOverPinsOfTwoNetsAsksWhichNetAndJoinsIt) {
  const std::int32_t level = design.GetEditLevel();
  std::vector<std::string> lines;
  std::string caption;
  td::QueueDialogScript([&](HWND hwnd) {
    char text[64] = "";
    GetWindowText(hwnd, text, sizeof text);
    caption = text;
    const int n = static_cast<int>(SendDlgItemMessage(hwnd, kNetList, LB_GETCOUNT, 0, 0));
    int out = -1;
    for (int i = 0; i < n; ++i) {
      char line[64] = "";
      SendDlgItemMessage(hwnd, kNetList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      lines.push_back(line);
      if (std::string(line) == "OUT") out = i;
    }
    SendDlgItemMessage(hwnd, kNetList, LB_SETCURSEL, static_cast<WPARAM>(out), 0);
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(kNetList, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(hwnd, kNetList)));
    PostMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
  });
  Run(kAreaFill);
  Clicks({{1.4, 0.4}, {1.6, 0.4}, {1.6, 0.6}, {1.4, 0.6}});
  Close();
  EXPECT_EQ(caption, "Choose Net");
  EXPECT_EQ(lines, (std::vector<std::string>{"IN", "OUT"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Note|The areaFill has been assigned\nto net: OUT");
  EXPECT_EQ(FillCount(Net("OUT")), 1);
  EXPECT_EQ(FillCount(Net("IN")), 0);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  const std::string saved = Saved();
  // The fill is written inside the record of OUT.
  const std::size_t out = saved.find("*net OUT");
  const std::size_t next = saved.find("\n*net", out + 1);
  const std::size_t end = next != std::string::npos ? next : saved.find("\n*netrules");
  const std::size_t fill = saved.find("@areaFill");
  ASSERT_NE(fill, std::string::npos) << saved;
  EXPECT_TRUE(out < fill && fill < end) << saved;
  EXPECT_NE(saved.find("@seg Component 1.4 0.4 1.6 0.4 ", fill), std::string::npos) << saved;
  // One Undo takes the fill back.
  Close();
  Run(kUndo);
  EXPECT_EQ(FillCount(Net("OUT")), 0);
  EXPECT_EQ(Saved().find("@areaFill"), std::string::npos);
}

TEST_F(FillTools, AFillOverBareBoardIsFloatingInANetOfItsOwn) {
  Run(kAreaFill);
  Clicks({{0.8, 0.8}, {1.2, 0.8}, {1.2, 1.2}, {0.8, 1.2}});
  Close();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Note|The areaFill is floating.");
  PCBNet* net = Net("NET_0001");
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(FillCount(net), 1);
  EXPECT_EQ(FirstFill(net)->layer->GetName(), std::string("Component"));
  // The tool stays for the next fill.
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->GetState(), 1);
}

// R2's pin 2 (OUT) at (1.54, 0.5), its pad at least 0.04 wide: a fill from
// x = 1.55 to 1.65 covers the pad's right part, not its centre, and stops
// short of OUT's via at (1.7, 0.5) (radius 0.02). The pad touches the fill,
// which is assigned to OUT.
TEST_F(FillTools, AFillOverPartOfAPadJoinsThePinsNet) {
  Run(kAreaFill);
  Clicks({{1.55, 0.45}, {1.65, 0.45}, {1.65, 0.55}, {1.55, 0.55}});
  Close();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Note|The areaFill has been assigned\nto net: OUT");
  EXPECT_EQ(FillCount(Net("OUT")), 1);
  EXPECT_EQ(Net("NET_0001"), nullptr);
}

// A first click on the bottom edge of a fill, then two points: the two are
// inserted into that edge, the fill stays in its net in one step.
TEST_F(FillTools, AnEdgeClickedFirstTakesTheNewPointsIntoThatEdge) {
  Run(kAreaFill);
  Clicks({{0.8, 0.8}, {1.2, 0.8}, {1.2, 1.2}, {0.8, 1.2}});
  Close();
  td::ClearMessageBoxLog();
  const std::int32_t level = design.GetEditLevel();
  // 0.006 off the edge y = 0.8, within the snap threshold.
  Click(1.02, 0.806);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->GetState(), 2);
  EXPECT_EQ(Tool()->vertices.size(), 4u);
  const Pt first = {Tool()->vertices.front().x, Tool()->vertices.front().y};
  const Pt last = {Tool()->vertices.back().x, Tool()->vertices.back().y};
  // The closing edge is the clicked one: its ends are (0.8, 0.8) and
  // (1.2, 0.8) in some order. The new points go from last towards first.
  const double nearLast = last.x < 1.0 ? 0.9 : 1.1;
  const double nearFirst = last.x < 1.0 ? 1.1 : 0.9;
  EXPECT_NEAR(first.y, 0.8, 1e-9);
  EXPECT_NEAR(last.y, 0.8, 1e-9);
  EXPECT_NEAR(first.x + last.x, 2.0, 1e-9);
  Clicks({{nearLast, 0.7}, {nearFirst, 0.7}});
  Close();
  EXPECT_TRUE(td::MessageBoxLog().empty());
  PCBNet* net = Net("NET_0001");
  ASSERT_EQ(FillCount(net), 1);
  std::vector<Pt> corners = CornersOf(FirstFill(net));
  ASSERT_EQ(corners.size(), 6u);
  // In the walk, the two new corners sit between the clicked edge's ends.
  auto index = [&](double x, double y) {
    for (std::size_t i = 0; i < corners.size(); ++i)
      if (std::abs(corners[i].x - x) < 1e-9 && std::abs(corners[i].y - y) < 1e-9) return static_cast<int>(i);
    return -1;
  };
  const int a = index(last.x, 0.8), p = index(nearLast, 0.7), q = index(nearFirst, 0.7), b = index(first.x, 0.8);
  ASSERT_TRUE(a >= 0 && p >= 0 && q >= 0 && b >= 0);
  const int n = 6;
  const bool forward = (a + 1) % n == p && (p + 1) % n == q && (q + 1) % n == b;
  const bool backward = (b + 1) % n == q && (q + 1) % n == p && (p + 1) % n == a;
  EXPECT_TRUE(forward || backward);
  EXPECT_NE(index(1.2, 1.2), -1);
  EXPECT_NE(index(0.8, 1.2), -1);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  // Undo brings the square back.
  Close();
  Run(kUndo);
  EXPECT_EQ(CornersOf(FirstFill(Net("NET_0001"))).size(), 4u);
}

// An edited floating fill that now reaches a pin of OUT moves to OUT: the
// note says so, and its old version is deleted from the floating net in a
// step of its own.
TEST_F(FillTools, AnEditedFillThatReachesAnotherNetIsReassignedToIt) {
  Run(kAreaFill);
  Clicks({{1.3, 0.8}, {1.7, 0.8}, {1.7, 1.2}, {1.3, 1.2}});
  Close();
  ASSERT_EQ(FillCount(Net("NET_0001")), 1);
  td::ClearMessageBoxLog();
  const std::int32_t level = design.GetEditLevel();
  // The bottom edge, then one point below it: the notch from (1.3, 0.8)
  // over (1.55, 0.45) to (1.7, 0.8) spans x 1.514..1.571 at y 0.5, over
  // R2's pin 2 at (1.54, 0.5).
  Click(1.5, 0.806);
  ASSERT_NE(Tool(), nullptr);
  ASSERT_EQ(Tool()->GetState(), 2);
  Click(1.55, 0.45);
  Close();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Note|The areaFill has been reassigned\nto net: OUT");
  EXPECT_EQ(FillCount(Net("OUT")), 1);
  EXPECT_EQ(CornersOf(FirstFill(Net("OUT"))).size(), 5u);
  EXPECT_TRUE(Net("NET_0001") == nullptr || FillCount(Net("NET_0001")) == 0);
  EXPECT_EQ(design.GetEditLevel(), level + 2);
}

// A void: exactly the fills of its layer that hold one of its vertices are
// poured again (python3-shapely decides which). The fills are shown
// hatched, whose pour keeps no copper: a fill poured again has none.
TEST_F(FillTools, AVoidPoursAgainTheSameLayerFillsHoldingOneOfItsVertices) {
  PCBLayer* top = design.GetLayerTable()->GetTop();
  PCBLayer* bottom = design.GetLayerTable()->GetBottom();
  struct FillCase {
    std::vector<Pt> outline;
    PCBLayer* layer;
  };
  const std::vector<FillCase> fills = {
      {{{0.7, 0.7}, {1.3, 0.7}, {1.3, 1.3}, {0.7, 1.3}}, top},      // holds every vertex
      {{{0.6, 0.95}, {1.4, 0.95}, {1.4, 1.05}, {0.6, 1.05}}, top},  // crossed, holds none
      {{{0.7, 0.7}, {1.3, 0.7}, {1.3, 1.3}, {0.7, 1.3}}, bottom},   // the other layer
      {{{1.05, 1.05}, {1.2, 1.05}, {1.2, 1.2}, {1.05, 1.2}}, top},  // holds one vertex
      {{{0.1, 1.7}, {0.5, 1.7}, {0.5, 1.9}, {0.1, 1.9}}, top},      // far away
  };
  const std::vector<Pt> hole = {{0.9, 0.9}, {1.1, 0.9}, {1.1, 1.1}, {0.9, 1.1}};
  std::vector<PCBAreaFill*> made;
  std::ostringstream cases;
  for (const FillCase& c : fills) {
    std::vector<PCBPoint> points;
    cases << (c.layer == top ? "T" : "B");
    for (const Pt& p : c.outline) {
      points.push_back(PCBPoint{p.x, p.y});
      cases << " " << p.x << " " << p.y;
    }
    cases << "\n";
    auto* fill = new PCBAreaFill(&points, 0.008, 0.008, c.layer);
    fill->displayMode = PCBFillModeValue(PCB_FILL_HATCH45);
    fill->SetCopper(std::make_unique<PCBFillCopper>());
    auto* net = new PCBNet;
    net->AddFill(fill);
    net->AssignAutoName(&ctx);
    design.StampItem(net);
    design.AddToHistory(net);
    made.push_back(fill);
  }
  cases << "V";
  for (const Pt& p : hole) cases << " " << p.x << " " << p.y;
  cases << "\n";
  dir.write("cases.txt", cases.str());
  const std::string script =
      "import sys\n"
      "from shapely.geometry import Point, Polygon\n"
      "rows = [l.split() for l in open(sys.argv[1]) if l.strip()]\n"
      "def pts(r): v = list(map(float, r[1:])); return list(zip(v[0::2], v[1::2]))\n"
      "hole = pts(rows[-1])\n"
      "for i, r in enumerate(rows[:-1]):\n"
      "    poly = Polygon(pts(r))\n"
      "    if r[0] == 'T' and any(poly.intersects(Point(p)) for p in hole): print(i)\n";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", script, dir.host("cases.txt")}, &out, true), 0) << out;
  std::set<int> expected;
  std::istringstream answer(out);
  for (int i; answer >> i;) expected.insert(i);
  ASSERT_FALSE(expected.empty());

  Run(kVoid);
  ASSERT_NE(Tool(), nullptr);
  for (const Pt& p : hole) Click(p.x, p.y);
  Close();
  std::set<int> poured;
  for (std::size_t i = 0; i < made.size(); ++i)
    if (made[i]->Copper() == nullptr) poured.insert(static_cast<int>(i));
  EXPECT_EQ(poured, expected);
  EXPECT_NE(Saved().find("*areaVoid"), std::string::npos);
}

// A solid fill poured again around a void placed inside it keeps clear of
// the void: no run of copper crosses the void's centre afterwards, while
// one did before.
TEST_F(FillTools, ASolidFillPouredAgainKeepsClearOfTheNewVoid) {
  std::vector<PCBPoint> square = {{0.7, 0.7}, {1.3, 0.7}, {1.3, 1.3}, {0.7, 1.3}};
  auto* fill = new PCBAreaFill(&square, 0.008, 0.008, design.GetLayerTable()->GetTop());
  fill->displayMode = PCBFillModeValue(PCB_FILL_SOLID);
  auto* net = new PCBNet;
  net->AddFill(fill);
  net->AssignAutoName(&ctx);
  design.StampItem(net);
  design.AddToHistory(net);
  PCBItemList pins;
  fill->Invalidate();
  ASSERT_EQ(fill->Generate(&design, &pins), 0);
  // Whether a run of the copper passes within 0.002 of (1.0, 1.0).
  auto copperAtCentre = [&] {
    const PCBFillCopper* copper = fill->Copper();
    if (copper == nullptr) return false;
    for (CPtrDListNode* p = copper->pieces.GetHead(); p != nullptr; p = p->next) {
      auto* piece = static_cast<PCBFillPiece*>(p->data);
      for (CPtrDListNode* s = piece->segments.GetHead(); s != nullptr; s = s->next) {
        const PCBFillSegment* run = piece->SegmentAt(s);
        const double low = std::min(run->y1, run->y2), high = std::max(run->y1, run->y2);
        if (std::abs(run->x1 - 1.0) < 0.002 && low <= 1.0 && 1.0 <= high) return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(copperAtCentre());
  Run(kVoid);
  Clicks({{0.9, 0.9}, {1.1, 0.9}, {1.1, 1.1}, {0.9, 1.1}});
  Close();
  EXPECT_NE(fill->Copper(), nullptr);
  EXPECT_FALSE(copperAtCentre());
}

// A void that cuts a solid fill in two between the two pins the fill
// joined: the fill is poured again through its net, whose connection line
// between the pins is then shown again (the copper no longer joins them).
// IN's trace is taken off first, so that only the fill routes R1.2 at
// (0.54, 0.5) to R2.1 at (1.46, 0.5).
TEST_F(FillTools, AVoidCuttingAFillBetweenTwoPinsShowsTheirConnectionAgain) {
  PCBNet* in = Net("IN");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(in->Segments(), nullptr);
  while (in->Segments()->First() != nullptr) in->Segments()->RemoveCurrent();
  std::vector<PCBPoint> strip = {{0.5, 0.4}, {1.49, 0.4}, {1.49, 0.6}, {0.5, 0.6}};
  auto* fill = new PCBAreaFill(&strip, 0.008, 0.008, design.GetLayerTable()->GetTop());
  fill->displayMode = PCBFillModeValue(PCB_FILL_SOLID);
  in->AddFill(fill);
  in->Reconnect(&ctx, 0);
  ASSERT_EQ(in->CheckConnectivity(&ctx), 0);
  auto lineShown = [&] {
    PCBNet* net = Net("IN");
    if (net == nullptr || net->Connections() == nullptr || net->Connections()->First() == nullptr) return -1;
    return static_cast<int>(net->Connections()->First()->shown);
  };
  ASSERT_EQ(lineShown(), 0);
  // Across the strip at x = 1: the two side vertices lie in the fill.
  Run(kVoid);
  Clicks({{0.95, 0.3}, {1.05, 0.3}, {1.05, 0.5}, {1.05, 0.7}, {0.95, 0.7}, {0.95, 0.5}});
  Close();
  EXPECT_EQ(lineShown(), 1);
}

// IN's pins joined by a solid strip alone. Two voids: one on bare board,
// away from the strip (the strip's copper stays as it is), and one across
// the strip at x = 1 (its full height: the copper falls in two pieces and
// no longer joins the pins, so the line shows). After each, Undo and Redo
// bring back the copper poured at that level, piece for piece, and the
// line routed exactly while the copper joins the pins.
TEST_F(FillTools, UndoAndRedoKeepTheFillsCopperAndTheLinesRoutedState) {
  JoinInByAStrip();
  const std::string whole = CopperText(FirstFill(Net("IN")));
  ASSERT_NE(whole, "");
  ASSERT_EQ(PieceCount(FirstFill(Net("IN"))), 1);
  ASSERT_EQ(InLineShown(), 0);
  struct Case {
    const char* what;
    std::vector<Pt> corners;
    int pieces;
    int shown;
  };
  const Case cases[] = {
      {"away", {{0.75, 0.75}, {0.85, 0.75}, {0.85, 0.85}, {0.75, 0.85}}, 1, 0},
      {"across", {{0.95, 0.3}, {1.05, 0.3}, {1.05, 0.5}, {1.05, 0.7}, {0.95, 0.7}, {0.95, 0.5}}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(kVoid);
    Clicks(c.corners);
    Close();
    const std::string made = CopperText(FirstFill(Net("IN")));
    EXPECT_EQ(PieceCount(FirstFill(Net("IN"))), c.pieces);
    // Compared whole, but not printed: the copper is hundreds of spans.
    if (c.pieces == 1) EXPECT_TRUE(made == whole);
    EXPECT_EQ(InLineShown(), c.shown);
    Run(kUndo);
    EXPECT_TRUE(CopperText(FirstFill(Net("IN"))) == whole);
    EXPECT_EQ(InLineShown(), 0);
    Run(kRedo);
    EXPECT_TRUE(CopperText(FirstFill(Net("IN"))) == made);
    EXPECT_EQ(InLineShown(), c.shown);
    Run(kUndo);
  }
}

// The file dialog answering one library.
class LibraryChoice : public CCommandDialogs {
 public:
  explicit LibraryChoice(std::string path) : path(std::move(path)) {}
  int RunDialog(const char*, CDialogRecord* record) override {
    auto* choice = dynamic_cast<CFileChoiceRecord*>(record);
    if (choice == nullptr) return 2;
    choice->path = path;
    return 1;
  }
  std::string path;
};

// Load Padstacks with a wider SMD: the strip, whose copper was cut around
// the old pads, is poured again (before, it was left without copper) and
// IN's line is routed by it.
TEST_F(FillTools, LoadedPadstacksPourTheFillsAgainAndTheLineStaysRouted) {
  JoinInByAStrip();
  ASSERT_NE(CopperText(FirstFill(Net("IN"))), "");
  dir.write("wide.psl",
            "*Trazelon PadStack Library Version 6.2 - Format 1.1\n"
            "*padStacks\n"
            "@padStack SMD 0.005 0 0 0.005 1 0 0 1\n"
            "description: wide\n"
            "template: square 0.06 0.05 0.01 0 0.01\n"
            "onLayer: Component [Top] square 0.06 0.05 0.01 0 0.01\n"
            "onLayer: Solder [Bottom] square 0.06 0.05 0.01 0 0.01\n");
  LibraryChoice files(dir.win("wide.psl"));
  core->SetDialogs(&files);
  Run(kLoadPadstacks);
  core->SetDialogs(nullptr);
  PCBPadstackTable& definitions = design.GetPadstackDefinitions();
  ASSERT_EQ(definitions.Count(), 2);
  EXPECT_EQ(definitions.At(1)->GetName(), "SMD");
  EXPECT_EQ(definitions.At(1)->GetDescription(), "wide");
  EXPECT_EQ(PieceCount(FirstFill(Net("IN"))), 1);
  EXPECT_EQ(InLineShown(), 0);
}

}  // namespace fill_tools_test
