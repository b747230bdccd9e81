// The autorouter's design file: the example board's file worked out by hand
// from the records it holds, every example board's file read back by an
// independent reader of nested lists (sexpr_check.py), and the rule set's
// via, minimum and test-point cases on boards made in the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/autorouter/design_file.h"
#include "board/model/autorouter_rule.h"
#include "board/model/component.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"

namespace design_file_test {

// A design with its canvas, as the editor hands them to the board reader.
struct Board {
  explicit Board(const char* path) : design(path) {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

std::string Example(const char* name) { return kstv::testing::SourceDir() + "/examples/boards/" + name; }

int ReadBoard(Board* board, const std::string& path) {
  CManagedFile in(CPathName(path.c_str()), "rb");
  return board->design.ReadBoardFile(&board->ctx, &in);
}

// The design file of the board into rel of dir: the writer's answer.
int WriteDesign(Board* board, const kstv::testing::TestDir& dir, const std::string& rel) {
  CManagedFile out(CPathName(dir.win(rel).c_str()), "wb");
  const int rc = board->design.WriteDesignFile(&out);
  out.Close();
  return rc;
}

// The example board by hand: its keep-in (0,0) (4,3) (four sides, in file
// order) grown by 0.05 inch, the closed path repeating (0,0); the default
// via VIA1 and no spare (no via, rule or net names another padstack); the
// "*netrules" line's width 0.01, clearance 0.008 and via clearance 0.01,
// so every typed clearance is max(V) = max(C, V) = 0.01; two signal layers
// without a preferred direction; U1 and J1 at their "*component" places;
// the TH2 image's two pins; VIA1 once and the pins' RND60 three times
// (round pads become circles of their diameter); the "+" lines' pins as
// "refdes-pin"; no copper, so no wiring.
constexpr char kRouteDemo[] = R"((PCB route-demo.tza
  (resolution inch 1000000)
  (structure
    (boundary
      (rect pcb -0.050000 -0.050000 4.050000 3.050000)
    )
    (boundary
      (path signal 0.0
        0.000000 0.000000
        4.000000 0.000000
        4.000000 3.000000
        0.000000 3.000000
        0.000000 0.000000
      )
    )
    (via
      VIA1
    )
    (rule
      (width 0.010000)
      (clearance 0.008000)
      (clearance 0.010000 (type pin_pin))
      (clearance 0.010000 (type pin_smd))
      (clearance 0.010000 (type pin_via))
      (clearance 0.010000 (type pin_wire))
      (clearance 0.010000 (type pin_area))
      (clearance 0.010000 (type smd_pin))
      (clearance 0.010000 (type smd_smd))
      (clearance 0.010000 (type smd_via))
      (clearance 0.010000 (type smd_wire))
      (clearance 0.010000 (type smd_area))
      (clearance 0.010000 (type via_pin))
      (clearance 0.010000 (type via_smd))
      (clearance 0.010000 (type via_via))
      (clearance 0.010000 (type via_wire))
      (clearance 0.010000 (type via_area))
    )
    (control
      (force_to_terminal_point on)
    )
    (layer Component (type signal) 
      (direction orthogonal)
    )
    (layer Solder (type signal) 
      (direction orthogonal)
    )
  )
  (placement
    (component TH2
      (place U1 1.000000 1.000000 front 0)
    )
    (component TH2
      (place J1 2.000000 1.000000 front 0)
    )
  )
  (library
    (image TH2
      (pin RND60 1 0.000000 0.000000)
      (pin RND60 2 0.000000 1.000000)
    )
    (padstack VIA1
      (shape
        (circle Component 0.040000)
      )
      (shape
        (circle Solder 0.040000)
      )
      (attach off)
      (absolute on)
    )
    (padstack RND60
      (shape
        (circle Component 0.060000)
      )
      (shape
        (circle Solder 0.060000)
      )
      (attach off)
      (absolute on)
    )
    (padstack RND60-smttop
      (shape
        (circle Component 0.060000)
      )
      (attach off)
    )
    (padstack RND60-smtbot
      (shape
        (circle Solder 0.060000)
      )
      (attach off)
    )
  )
  (network
    (net GND
      (pins
        U1-1
        J1-1
      )
    )
    (net SIG
      (pins
        U1-2
        J1-2
      )
    )
  )
)
)";

TEST(DesignFile, TheRouteDemoBoardGivesTheFileWorkedOutByHand) {
  kstv::testing::TestDir dir;
  Board board(Example("route-demo.tza").c_str());
  ASSERT_EQ(ReadBoard(&board, Example("route-demo.tza")), 0);
  ASSERT_EQ(WriteDesign(&board, dir, "work/route-demo.qdt"), 0);
  EXPECT_EQ(dir.read("work/route-demo.qdt"), kRouteDemo);
}

// Every example board with a keep-in gives a file the independent reader
// takes whole (balanced, headed PCB, the sections in order, a closed signal
// path); the one without a keep-in is refused and its file ends after the
// structure line.
TEST(DesignFile, EveryExampleBoardGivesAFileTheIndependentReaderTakesWhole) {
  const std::string script = kstv::testing::SourceDir() + "/board/autorouter/tests/sexpr_check.py";
  for (const char* name : {"route-demo.tza", "tiny.tza", "cam-demo.tza"}) {
    SCOPED_TRACE(name);
    kstv::testing::TestDir dir;
    Board board(Example(name).c_str());
    ASSERT_EQ(ReadBoard(&board, Example(name)), 0);
    ASSERT_EQ(WriteDesign(&board, dir, "work/board.qdt"), 0);
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir.host("work/board.qdt")}, &out, true), 0)
        << out;
    EXPECT_NE(out.find("structure\nplacement\nlibrary\nnetwork\n"), std::string::npos) << out;
  }
  kstv::testing::TestDir dir;
  Board board(Example("two-layer.tza").c_str());
  ASSERT_EQ(ReadBoard(&board, Example("two-layer.tza")), 0);
  EXPECT_EQ(WriteDesign(&board, dir, "work/board.qdt"), kDesignFileNoKeepin);
  EXPECT_EQ(dir.read("work/board.qdt"), "(PCB two-layer.tza\n  (resolution inch 1000000)\n  (structure\n");
}

// The rule set's cases on the example board, each against the lines the
// writer's table gives for it.
TEST(DesignFile, TheRuleSetDecidesTheViasTheClearancesAndTheGridVias) {
  struct Case {
    const char* what;
    std::function<void(PCBNetRules&)> set;
    std::vector<std::string> present, absent;
  };
  const std::vector<Case> cases = {
      {"no default via: neither via nor spare",
       [](PCBNetRules& r) {
         r.SetViaPadstack(nullptr);
         r.AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_CATEGORY_NONE, PCB_RULE_USE_VIA, "GND", "",
                                             "RND60", "", 0, 0));
       },
       {"  (structure\n    (boundary\n"},
       {"(via", "(spare"}},
      {"a default via the table lacks: no via", [](PCBNetRules& r) { r.SetViaPadstack("NOPE"); }, {}, {"(via"}},
      {"a padstack named twice is one spare, the default via none",
       [](PCBNetRules& r) {
         for (const char* pad : {"RND60", "VIA1", "RND60"})
           r.AddRule(std::make_unique<PCBRule>(PCB_RULE_NET, PCB_RULE_CATEGORY_NONE, PCB_RULE_USE_VIA, "GND", "",
                                               pad, "", 0, 0));
       },
       {"    (via\n      VIA1\n      (spare      RND60\n      )\n    )\n"},
       {}},
      // max(0.006, 0.010) for C, max(0.008, 0.010) for V, max(0.01, 0.012) for W.
      {"the minimums raise the clearances",
       [](PCBNetRules& r) {
         r.useMfgMinimum = 1;
         r.mfgClearance = 0.010;
         r.mfgWidth = 0.012;
         r.viaClearance = 0.008;
         r.defaultClearance = 0.006;
       },
       {"      (width 0.012000)\n      (clearance 0.010000)\n      (clearance 0.010000 (type pin_pin))\n",
        "      (clearance 0.010000 (type via_area))\n"},
       {"0.008000", "0.006000"}},
      // Without the minimums V is 0.008; the wire lines keep C = 0.012.
      {"a wire keeps the larger clearance",
       [](PCBNetRules& r) {
         r.viaClearance = 0.008;
         r.defaultClearance = 0.012;
       },
       {"      (clearance 0.008000 (type smd_smd))\n      (clearance 0.008000 (type smd_via))\n"
        "      (clearance 0.012000 (type smd_wire))\n      (clearance 0.008000 (type smd_area))\n"},
       {}},
      {"a grid via of a used via only",
       [](PCBNetRules& r) {
         r.AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_CATEGORY_NONE, PCB_RULE_GRID_VIA, "", "",
                                             "VIA1", "", 0.05, 0));
         r.AddRule(std::make_unique<PCBRule>(PCB_RULE_GENERAL, PCB_RULE_CATEGORY_NONE, PCB_RULE_GRID_VIA, "", "",
                                             "RND60", "", 0.025, 0));
       },
       {"    )\n    (grid via 0.050000 VIA1)\n  )\n  (placement\n"},
       {"RND60)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kstv::testing::TestDir dir;
    Board board(Example("route-demo.tza").c_str());
    ASSERT_EQ(ReadBoard(&board, Example("route-demo.tza")), 0);
    c.set(board.design.GetNetRules());
    ASSERT_EQ(WriteDesign(&board, dir, "work/board.qdt"), 0);
    const std::string text = dir.read("work/board.qdt");
    for (const std::string& line : c.present) EXPECT_NE(text.find(line), std::string::npos) << line << text;
    for (const std::string& line : c.absent) EXPECT_EQ(text.find(line), std::string::npos) << line << text;
  }
}

// tiny.tza's GND via at (1.96, 1) is marked "TBP" (both test-point sides,
// protected): the wiring ends with its point, on both sides.
TEST(DesignFile, AViaMarkedOnBothSidesIsATestPointOnBoth) {
  kstv::testing::TestDir dir;
  Board board(Example("tiny.tza").c_str());
  ASSERT_EQ(ReadBoard(&board, Example("tiny.tza")), 0);
  ASSERT_EQ(WriteDesign(&board, dir, "work/board.qdt"), 0);
  const std::string text = dir.read("work/board.qdt");
  EXPECT_NE(text.find("    (test_points\n      (point 1.960000 1.000000 both (net GND) (type protect))\n    )\n  )\n)\n"),
            std::string::npos)
      << text;
}

// A part that cannot be placed (here U1 loses its footprint) would have
// the router work on a board without it: the file is still written whole,
// J1 placed, but the answer is the part's fault, so that nothing starts.
TEST(DesignFile, APartLeftOutOfThePlacementIsAnsweredThoughTheFileGoesOn) {
  kstv::testing::TestDir dir;
  Board board(Example("route-demo.tza").c_str());
  ASSERT_EQ(ReadBoard(&board, Example("route-demo.tza")), 0);
  auto* u1 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("U1"));
  ASSERT_NE(u1, nullptr);
  PCBFootprintBinding* binding = u1->GetBinding();
  u1->SetBinding(nullptr);
  const int rc = WriteDesign(&board, dir, "work/board.qdt");
  u1->SetBinding(binding);
  EXPECT_EQ(rc, BOARD_MSG_COMPONENT_NO_FOOTPRINT);
  const std::string text = dir.read("work/board.qdt");
  EXPECT_EQ(text.find("(place U1"), std::string::npos) << text;
  EXPECT_NE(text.find("  (network\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("  )\n)\n")) << text;
}

// Writing the file leaves the user's current layer and the keep-in
// layer's visibility as they were.
TEST(DesignFile, TheKeepinIsFoundWithoutChangingTheCurrentLayer) {
  kstv::testing::TestDir dir;
  Board board(Example("route-demo.tza").c_str());
  ASSERT_EQ(ReadBoard(&board, Example("route-demo.tza")), 0);
  PCBLayerTable* layers = board.design.GetLayerTable();
  PCBLayer* keepin = layers->GetBoardKeepin();
  ASSERT_NE(keepin, nullptr);
  keepin->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  PCBLayer* current = layers->GetCurrent();
  ASSERT_NE(current, keepin);
  ASSERT_EQ(WriteDesign(&board, dir, "work/board.qdt"), 0);
  EXPECT_EQ(layers->GetCurrent(), current);
  EXPECT_EQ(keepin->TestFlag(PCB_LFLAG_DISPLAYED), 0);
  EXPECT_NE(dir.read("work/board.qdt").find("(rect pcb -0.050000 -0.050000 4.050000 3.050000)"), std::string::npos);
}

}  // namespace design_file_test
