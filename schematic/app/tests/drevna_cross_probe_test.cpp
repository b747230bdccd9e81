// The location requests other programs send, through the program's own
// received texts in the real application: the example demo.sch holds the
// resistors R? (symbol R of local.slb, pins "1" and "2") part 5 on page 1,
// its pin "1" tied to wire 7, and parts 11 and 12 on page 2, part 11's pin
// "2" and part 12's pin "1" tied to wire 13 (the file's "@junction"
// records count pins from 1). Last, the signal-integrity tool's end report
// on the real hub (quenta, with kstv-ipc-peer as the tool).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/links/launch_tools.h"
#include "quenta/tests/hub_peer.h"
#include "schematic/objects/sch_object.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_cross_probe_test {

namespace td = kstv::testdriver;

class DrevnaCrossProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    td::ClearMessageBoxLog();
    dir_.write("windows/kstv.ini", "[Tornvik]\n");
    for (const char* file : {"demo.sch", "local.slb", "local.plb"})
      dir_.write(std::string("work/") + file, drevna_program::ExampleDesignText(file));
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), "demo.sch"}, &started);
    ASSERT_TRUE(started);
    tools_ = app_->GetContents()->ipcClient;
    ASSERT_NE(tools_, nullptr);
    design_ = dir_.win("work/demo.sch");
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  // The text as the program itself sent it: its answer.
  int Send(const std::string& text) {
    std::vector<unsigned char> bytes(kIpcHeaderSize + 600, 0);
    IpcSlot slot(bytes.data());
    slot.SetSender(static_cast<DWORD>(IpcOwnId()));
    slot.SetText(text.c_str());
    const int answer = tools_->Dispatch(kIpcCmdAppText, slot);
    td::RunUntilIdle();
    return answer;
  }
  // The ids of what the window of the page selected, in order.
  std::vector<unsigned long> SelectedOn(int page) {
    std::vector<unsigned long> ids;
    CEditWindow* window = app_->FindEditWindowForFile(design_.c_str(), page);
    CPageEditContext* context = window ? window->GetPageContext() : nullptr;
    if (!context) return {0};
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
      ids.push_back(static_cast<CSchObject*>(n->data)->GetId());
    return ids;
  }

  int CountWindows() {
    const CSchematic* shown = nullptr;
    CEditWindow* first = app_->FindEditWindowForFile(design_.c_str(), 1);
    if (first && first->GetPageContext()) shown = first->GetPageContext()->shownSchematic;
    return shown ? app_->CountViews(const_cast<CSchematic*>(shown)) : 0;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CLaunchTools* tools_ = nullptr;
  std::string design_;
};

TEST_F(DrevnaCrossProbe, FindSelectsOnBothPagesLocateTheWiresAtAPinGoToShowsThePage) {
  ASSERT_EQ(CountWindows(), 1);
  // Every R? of the design: page 2 gets a window of its own.
  EXPECT_EQ(Send("Find \"" + design_ + "\" a b REFDES=R?"), 0);
  EXPECT_EQ(CountWindows(), 2) << "page 2 was shown in a window of its own";
  EXPECT_EQ(SelectedOn(1), std::vector<unsigned long>{5});
  EXPECT_EQ(SelectedOn(2), (std::vector<unsigned long>{11, 12}));
  EXPECT_FALSE(drevna_program::MessageBoxShown("No parts found"));

  // The wires at pin "1" of every R?: wire 7 (segment 8) at part 5 and
  // wire 13 (segment 14) at part 12; part 11's pin "1" has none.
  EXPECT_EQ(Send("Locate PINNODE x \"" + design_ + "\" R? 1"), 0);
  EXPECT_EQ(SelectedOn(1), (std::vector<unsigned long>{7, 8}));
  EXPECT_EQ(SelectedOn(2), (std::vector<unsigned long>{13, 14}));
  EXPECT_EQ(CountWindows(), 2) << "the windows are found again";
  EXPECT_EQ(Send("Locate DEVICE x \"" + design_ + "\" Q1"), 2704);
  EXPECT_TRUE(drevna_program::MessageBoxShown("There is no physical representation of the node or device"));

  // A criterion without '=': the message is refused.
  EXPECT_EQ(Send("Find \"" + design_ + "\" a b REFDES"), 2634);

  EXPECT_EQ(Send("GoTo \"" + design_ + "\" X=300 Y=250 PAGE=2"), 0);
  CDrevnaView* active = app_->GetActiveSchematicView();
  ASSERT_NE(active, nullptr);
  CPageEditContext* shown = active->GetPageContext();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->pageNumber, 2);
  // The view was kept for Zoom Previous before it was panned to the point
  // (where the window's device puts it is the device's own business).
  EXPECT_TRUE(shown->HasViewHistory());

  EXPECT_EQ(Send("Clear_Selection \"" + design_ + "\""), 0);
  EXPECT_TRUE(SelectedOn(1).empty());
  EXPECT_TRUE(SelectedOn(2).empty());
}

// The signal-integrity tool's end report on the real hub: a listener
// registered as "Sendrik" reports demo.pcb done (status 0) and gets the
// acknowledgement, message command 12 with the file; the design has no
// ".tln" beside it, which is warned about.
class DrevnaSignalIntegrityReport : public hub_peer::HubPeerTest {};

TEST_F(DrevnaSignalIntegrityReport, TheToolIsAcknowledgedOnTheHub) {
  dir_.write("windows/kstv.ini", "[Tornvik]\n");
  for (const char* file : {"demo.sch", "local.slb", "local.plb"})
    dir_.write(std::string("work/") + file, drevna_program::ExampleDesignText(file));
  StartHub();
  const std::string log = dir_.host("work/sendrik.log");
  const DWORD peer = StartPeerAs("Sendrik", log);
  ASSERT_NE(peer, 0u);

  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), "demo.sch"}, &started);
  ASSERT_TRUE(started);
  const std::string reported = dir_.win("work/demo.pcb");
  std::vector<unsigned char> bytes(kIpcHeaderSize + 600, 0);
  IpcSlot slot(bytes.data());
  slot.SetSender(peer);
  slot.SetText(("\"" + reported + "\" 0").c_str());
  app->GetContents()->ipcClient->Dispatch(CLaunchTools::kCmdJobReport, slot);
  td::RunUntilIdle();
  EXPECT_TRUE(drevna_program::MessageBoxShown("Transmission line file (.tln) missing"));
  const std::string want = "RECV 12 -1 " + std::to_string(reported.size()) + " " + reported;
  std::vector<std::string> lines;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        lines = kstv::testing::ReadLines(log);
        return std::find(lines.begin(), lines.end(), want) != lines.end();
      },
      20000))
      << "the listener got no acknowledgement; its log: " << ::testing::PrintToString(lines);
  drevna_program::StopProgram(app);
  drevna_program::EndViewerOfDesktop();
}

}  // namespace drevna_cross_probe_test
}  // namespace
