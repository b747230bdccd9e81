// Connection through the window's core on the example board (two-layer.tza)
// and on the same board without its nets: the command "Connection", clicks
// on pins, the dialogs scripted, the board file written and read back.
// Pin positions worked by hand from the records: R1 at (0.5, 0.5) and R2 at
// (1.5, 0.5), unrotated, pin 1 at x - 0.04 and pin 2 at x + 0.04; R3 at
// (1.5, 1.5) turned 90 degrees, pin 1 at (1.5, 1.46). Nets: IN (R1.2, R2.1),
// OUT (R2.2, R3.1), GND (R1.1, R3.2).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/view/tests/support/logged_records.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/component.h"
#include "board/model/connection_list.h"
#include "board/model/net.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/tools/connection_tool.h"
#include "board/view/command_table.h"
#include "board/view/select_tool.h"
#include "board/view/tests/support/board_window.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace connection_tool_test {

namespace td = kstv::testdriver;

constexpr UINT kConnection = 32910;

std::string ExampleText() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/two-layer.tza", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example without the net records from the first named on.
std::string WithoutNetsFrom(const std::string& first) {
  std::string text = ExampleText();
  const std::size_t from = text.find("*net " + first + "\n");
  const std::size_t to = text.find("*netrules");
  text.erase(from, to - from);
  return text;
}

void Press(HWND window, int id) { SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }


class ConnectionTool : public board_window::BoardWindowTest {
 protected:
  void Load(const std::string& text) {
    dir.write("work/in.tza", text);
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    {
      CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
      ASSERT_EQ(design.ReadBoardFile(&ctx, &in), 0);
    }
    ctx.layers = design.GetLayerTable();
    canvas->layerTable = design.GetLayerTable();
    canvas->RebuildItems();
    canvas->ZoomToFit();
    core->PushTool(new PCBSelectTool(canvas.get()));
    td::ClearMessageBoxLog();
  }
  void Run(UINT id) { DispatchBoardCommand(*core, nullptr, id, CN_COMMAND, nullptr, nullptr); }
  void Click(double x, double y) {
    core->OnLButtonDown(canvas->ToPixelX(x), canvas->ToPixelY(y));
    core->OnLButtonUp(canvas->ToPixelX(x), canvas->ToPixelY(y));
  }
  PCBConnectionTool* Tool() { return dynamic_cast<PCBConnectionTool*>(core->TopTool()); }
  PCBNet* Net(const char* name) { return dynamic_cast<PCBNet*>(design.FindNetByName(name)); }
  std::string Saved() {
    dir.write("work/out.tza", "");
    {
      CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(design.WriteBoardFile(&ctx, &out), 0);
    }
    std::string plain;
    for (char c : dir.read("work/out.tza"))
      if (c != '\r') plain += c;
    return plain;
  }
  // The saved net records, from the first "*net" to "*netrules".
  std::string SavedNets() {
    const std::string text = Saved();
    const std::size_t from = text.find("*net ");
    const std::size_t to = text.find("*netrules");
    return from == std::string::npos ? "" : text.substr(from, to - from);
  }
  // The saved file read into a design of its own: the reader's answer.
  int ReadBack(PCBDesign* into) {
    PCBItemContext back;
    back.design = into;
    back.layers = into->GetLayerTable();
    CManagedFile in(CPathName(dir.win("work/out.tza").c_str()), "rb");
    return into->ReadBoardFile(&back, &in);
  }

  kstv::testing::TestDir dir;
  PCBItemContext ctx;
};

TEST_F(ConnectionTool, TwoFreePinsMakeANewNetNamedInConnectionAsOneStep) {
  Load(WithoutNetsFrom("IN"));
  const std::int32_t level = design.GetEditLevel();
  Run(kConnection);
  ASSERT_NE(Tool(), nullptr);
  Click(0.54, 0.5);  // R1.2
  ASSERT_EQ(Tool()->GetState(), 2);
  bool asked = false;
  td::QueueDialogScript([&](HWND dialog) {
    asked = true;
    char text[64] = "";
    GetWindowText(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Connection");
    GetDlgItemText(dialog, 301, text, sizeof text);
    EXPECT_STREQ(text, "NET_0001");
    Press(dialog, IDOK);
  });
  Click(1.46, 0.5);  // R2.1
  EXPECT_TRUE(asked);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->GetState(), 1);
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_EQ(SavedNets(), "*net NET_0001\n+ R1.2 R2.1\n");
  PCBDesign back;
  EXPECT_EQ(ReadBack(&back), 0);
  EXPECT_NE(back.FindNetByName("NET_0001"), nullptr);
  core->EndTool();
  canvas->Undo();
  EXPECT_EQ(Net("NET_0001"), nullptr);
  EXPECT_EQ(SavedNets(), "");
}

TEST_F(ConnectionTool, AUsedNameIsRefusedAndTheSuppressedQuestionStaysAwayForTheTool) {
  // GND only: the example's GND record put back.
  Load(ExampleText().substr(0, ExampleText().find("*net IN")) +
       ExampleText().substr(ExampleText().find("*net GND")));
  Run(kConnection);
  Click(0.54, 0.5);  // R1.2
  int scripts = 0;
  td::QueueDialogScript([&](HWND dialog) {
    ++scripts;
    SetDlgItemText(dialog, 301, "gnd");
    Press(dialog, IDOK);
    EXPECT_TRUE(IsWindowVisible(dialog) != FALSE) << "refused, still open";
    SendDlgItemMessage(dialog, 201, BM_SETCHECK, BST_CHECKED, 0);
    SetDlgItemText(dialog, 301, "CLK");
    Press(dialog, IDOK);
  });
  Click(1.46, 0.5);  // R2.1
  EXPECT_EQ(scripts, 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("gnd already in use. Enter a unique name"), std::string::npos);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->askName, 0);
  // The next two free pins: no question, the proposal taken.
  Click(1.54, 0.5);  // R2.2
  Click(1.5, 1.46);  // R3.1
  EXPECT_EQ(scripts, 1);
  const std::string nets = SavedNets();
  EXPECT_NE(nets.find("*net CLK\n+ R1.2 R2.1\n"), std::string::npos) << nets;
  EXPECT_NE(nets.find("*net NET_0002\n+ R2.2 R3.1\n"), std::string::npos) << nets;
}

TEST_F(ConnectionTool, PinsOfTwoNetsMergeIntoTheNetChosenAndTheOtherIsRenumbered) {
  Load(ExampleText());
  const std::int32_t level = design.GetEditLevel();
  PCBNet* out = Net("OUT");
  ASSERT_NE(out, nullptr);
  const std::int32_t outId = out->GetNetId();
  Run(kConnection);
  Click(0.54, 0.5);  // R1.2 of IN
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND dialog) {
    char text[64] = "";
    GetWindowText(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Choose Net");
    const int n = static_cast<int>(SendDlgItemMessage(dialog, 401, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      SendDlgItemMessage(dialog, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    SendDlgItemMessage(dialog, 401, LB_SETCURSEL, 1, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 401)));
    Press(dialog, IDOK);
  });
  Click(1.54, 0.5);  // R2.2 of OUT
  EXPECT_EQ(lines, (std::vector<std::string>{"IN", "OUT"}));
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_EQ(Net("IN"), nullptr);
  PCBNet* merged = Net("OUT");
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->GetNetId(), outId) << "OUT's identity survives";
  const std::string nets = SavedNets();
  EXPECT_EQ(nets.find("*net IN\n"), std::string::npos) << nets;
  const std::size_t at = nets.find("*net OUT\n");
  ASSERT_NE(at, std::string::npos) << nets;
  const std::string record = nets.substr(at, nets.find("*net ", at + 1) - at);
  for (const char* line : {"+ R2.2 R3.1\n", "+ R1.2 R2.1\n", "+ R1.2 R2.2\n", "@seg Component 0.54 0.5 1.46 0.5"})
    EXPECT_NE(record.find(line), std::string::npos) << line << " in " << record;
  // Read back, every pin of IN is on OUT (a pin on two nets would be refused).
  PCBDesign back;
  EXPECT_EQ(ReadBack(&back), 0);
  EXPECT_EQ(back.FindNetByName("IN"), nullptr);
  PCBItemList pins;
  back.CollectNetPins(back.FindNetByName("OUT"), &pins);
  EXPECT_EQ(pins.GetCount(), 4);
  // Undo brings IN back.
  core->EndTool();
  canvas->Undo();
  EXPECT_NE(Net("IN"), nullptr);
}

TEST_F(ConnectionTool, TheSamePinOrAPinOfTheSameNetChangesNothing) {
  Load(ExampleText());
  const std::int32_t level = design.GetEditLevel();
  Run(kConnection);
  Click(0.54, 0.5);   // R1.2 of IN
  Click(0.54, 0.5);   // the same pin
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->GetState(), 2);
  Click(1.46, 0.5);   // R2.1, IN too
  EXPECT_EQ(Tool()->GetState(), 2);
  EXPECT_EQ(design.GetEditLevel(), level);
  // Backspace: back to the first pin.
  core->OnKeyDown(VK_BACK);
  EXPECT_EQ(Tool()->GetState(), 1);
}

TEST_F(ConnectionTool, CancelInEitherDialogGoesBackToTheFirstPinWithTheBoardUnchanged) {
  struct Case {
    bool withNets;  // the example's nets ("Choose Net"), or none ("Connection")
    double x2, y2;
  };
  for (const Case& c : {Case{false, 1.46, 0.5}, Case{true, 1.54, 0.5}}) {
    SCOPED_TRACE(c.withNets ? "Choose Net" : "Connection");
    TearDown();
    design.~PCBDesign();
    new (&design) PCBDesign;
    SetUp();
    Load(c.withNets ? ExampleText() : WithoutNetsFrom("IN"));
    const std::string before = SavedNets();
    const std::int32_t level = design.GetEditLevel();
    Run(kConnection);
    Click(0.54, 0.5);  // R1.2
    bool shown = false;
    td::QueueDialogScript([&](HWND dialog) {
      shown = true;
      Press(dialog, IDCANCEL);
    });
    Click(c.x2, c.y2);
    EXPECT_TRUE(shown);
    ASSERT_NE(Tool(), nullptr);
    EXPECT_EQ(Tool()->GetState(), 1);
    EXPECT_EQ(design.GetEditLevel(), level);
    EXPECT_EQ(SavedNets(), before);
  }
}

TEST_F(ConnectionTool, AClickThatPicksNothingIsPassedOverAtTheFirstPin) {
  // No component: nothing the tool picks.
  std::string text = WithoutNetsFrom("IN");
  text.erase(text.find("*component "), text.find("*line ") - text.find("*component "));
  Load(text);
  Run(kConnection);
  Click(1.0, 1.0);
  ASSERT_NE(Tool(), nullptr);
  EXPECT_EQ(Tool()->GetState(), 1);
}

// The texts of the messages the board reports while it is installed.
class KeptMessages : public CMessageViewerClient {
 public:
  KeptMessages() : CMessageViewerClient(nullptr, "h.hlp", nullptr), m_previous(BoardDiagReporter().SetViewerClient(this)) {
    SetDesign("b.tza", nullptr, FALSE);
    texts.clear();
  }
  ~KeptMessages() override { BoardDiagReporter().SetViewerClient(m_previous); }
  int SendRecord(const char* record) override {
    const std::string text(record);
    const std::size_t at = text.find("TXT~=");
    if (at != std::string::npos) texts.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
    return 1;
  }
  std::vector<std::string> texts;

 private:
  CMessageViewerClient* m_previous;
};

TEST_F(ConnectionTool, ChangeOrdersAddANetOrAPinAndNameWhatTheyMiss) {
  struct Case {
    const char* what;
    std::function<std::int32_t(PCBWindowCanvas*)> run;
    std::int32_t errorId;
    const char* record;   // in the saved nets; null: the nets unchanged
    const char* message;  // the message list's text; null: none
  };
  const Case cases[] = {
      {"add net", [](PCBWindowCanvas* c) { return PCBConnectionTool(c, "R1", "2", "R2", "1", "SIG").errorId; }, 0,
       "*net SIG\n+ R1.2 R2.1\n", nullptr},
      {"add net, a pin missing",
       [](PCBWindowCanvas* c) { return PCBConnectionTool(c, "R1", "2", "R9", "1", "SIG").errorId; }, 10022, nullptr,
       "Pin specified in ECO operation add net not found: R9.1 on net SIG"},
      {"add pin to net", [](PCBWindowCanvas* c) { return PCBConnectionTool(c, "R2", "2", "GND").errorId; }, 0,
       "+ R2.2 R1.1\n", nullptr},
      {"add pin to net, no such net",
       [](PCBWindowCanvas* c) { return PCBConnectionTool(c, "R2", "2", "NOPE").errorId; }, 10011, nullptr, nullptr},
      {"add pin to net, no such pin",
       [](PCBWindowCanvas* c) { return PCBConnectionTool(c, "R2", "7", "GND").errorId; }, 10020, nullptr,
       "Pin specified in ECO operation add pin to net not found: R2.7 on net GND"},
  };
  const std::string board = ExampleText().substr(0, ExampleText().find("*net IN")) +
                            ExampleText().substr(ExampleText().find("*net GND"));
  dir.write("work/order.tza", board);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A board of its own for each order, on a canvas of the same window.
    PCBDesign order;
    PCBItemContext orderCtx;
    orderCtx.design = &order;
    orderCtx.layers = order.GetLayerTable();
    {
      CManagedFile in(CPathName(dir.win("work/order.tza").c_str()), "rb");
      ASSERT_EQ(order.ReadBoardFile(&orderCtx, &in), 0);
    }
    orderCtx.layers = order.GetLayerTable();
    PCBWindowCanvas orderCanvas(&order, core.get());
    orderCanvas.layerTable = order.GetLayerTable();
    orderCanvas.RebuildItems();
    auto nets = [&] {
      dir.write("work/order-out.tza", "");
      {
        CManagedFile out(CPathName(dir.win("work/order-out.tza").c_str()), "wb");
        EXPECT_EQ(order.WriteBoardFile(&orderCtx, &out), 0);
      }
      std::string text;
      for (char ch : dir.read("work/order-out.tza"))
        if (ch != '\r') text += ch;
      const std::size_t from = text.find("*net ");
      return from == std::string::npos ? std::string() : text.substr(from, text.find("*netrules") - from);
    };
    const std::string before = nets();
    const std::int32_t level = order.GetEditLevel();
    td::ClearMessageBoxLog();
    KeptMessages messages;
    EXPECT_EQ(c.run(&orderCanvas), c.errorId);
    EXPECT_TRUE(td::MessageBoxLog().empty()) << "no dialog in a change order";
    if (c.message == nullptr) {
      EXPECT_TRUE(messages.texts.empty()) << messages.texts.front();
    } else {
      ASSERT_EQ(messages.texts.size(), 1u);
      EXPECT_EQ(messages.texts[0], c.message);
    }
    if (c.record == nullptr) {
      EXPECT_EQ(order.GetEditLevel(), level);
      EXPECT_EQ(nets(), before);
    } else {
      EXPECT_EQ(order.GetEditLevel(), level + 1);
      EXPECT_NE(nets().find(c.record), std::string::npos) << nets();
    }
  }
}

// A change order that adds a pin of one net to another asks, as a click
// would, which net's identity survives; Close on the first line keeps IN.
TEST_F(ConnectionTool, AChangeOrderJoiningTwoNetsAsksWhichSurvives) {
  Load(ExampleText());
  const std::int32_t level = design.GetEditLevel();
  std::vector<std::string> lines;
  td::QueueDialogScript([&](HWND dialog) {
    char text[64] = "";
    const int n = static_cast<int>(SendDlgItemMessage(dialog, 401, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      SendDlgItemMessage(dialog, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    Press(dialog, IDOK);
  });
  // R2.2 is on OUT.
  EXPECT_EQ(PCBConnectionTool(canvas.get(), "R2", "2", "IN").errorId, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"IN", "OUT"}));
  EXPECT_EQ(design.GetEditLevel(), level + 1);
  EXPECT_EQ(Net("OUT"), nullptr);
  ASSERT_NE(Net("IN"), nullptr);
  PCBItemList pins;
  design.CollectNetPins(Net("IN"), &pins);
  EXPECT_EQ(pins.GetCount(), 4);
}

// Pins of examples/boards/two-layer.tza: R1 at x 0.5 and R2 at x 1.5 have
// pin 1 at -0.04 and pin 2 at +0.04; IN joins R1.2 and R2.1, OUT R2.2 and
// R3.1. The records are worked out from that by hand.
TEST_F(ConnectionTool, TheSchematicLearnsOfTheNewNetItsPinsAndAMerge) {
  struct Case {
    bool withNets;  // the example's nets, or none
    double x1, y1, x2, y2;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      // IN kept (the first line), OUT absorbed: both of OUT's pins leave it
      // and join IN.
      {true, 0.54, 0.5, 1.54, 0.5,
       {"*delpinfromnet R2 OUT 2", "*delpinfromnet R3 OUT 1", "*addpintonet R2 IN 2", "*addpintonet R3 IN 1"}},
      {false, 0.54, 0.5, 1.46, 0.5, {"*addnet NET_0001", "*addpintonet R1 NET_0001 2", "*addpintonet R2 NET_0001 1"}},
      // Pins of one component: one version of it takes both.
      {false, 0.46, 0.5, 0.54, 0.5, {"*addnet NET_0001", "*addpintonet R1 NET_0001 1", "*addpintonet R1 NET_0001 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records[0]);
    TearDown();
    design.~PCBDesign();
    new (&design) PCBDesign;
    SetUp();
    Load(c.withNets ? ExampleText() : WithoutNetsFrom("IN"));
    BackwardEcoLog* log = design.GetBackAnnotationLog();
    Run(kConnection);
    Click(c.x1, c.y1);
    td::QueueDialogScript([](HWND dialog) { Press(dialog, IDOK); });
    Click(c.x2, c.y2);
    EXPECT_EQ(board_window::LoggedRecords(log), c.records);
    EXPECT_EQ(log->IsLogging(), 0);
    core->EndTool();
  }
  // A change order (on the board without nets the last case left) records
  // nothing and asks nothing.
  td::ClearMessageBoxLog();
  BackwardEcoLog* log = design.GetBackAnnotationLog();
  log->Clear();
  EXPECT_EQ(PCBConnectionTool(canvas.get(), "R3", "1", "R3", "2", "SIG").errorId, 0);
  EXPECT_TRUE(board_window::LoggedRecords(log).empty());
  EXPECT_NE(design.FindNetByName("SIG"), nullptr);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

}  // namespace connection_tool_test
