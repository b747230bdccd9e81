// Analysis > Create Netlist in the program on the examples design pld.sch,
// whose programmable-logic parts make the netlist list their logic source
// (counter.dsl), so the logic-synthesis tool is started for the database
// check after the netlist is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/mvrecord.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_create_netlist_test {

namespace td = kstv::testdriver;

constexpr UINT kCreateNetlist = 5634;

std::string Source(const std::string& path) { return kstv::testing::SourceDir() + "/" + path; }

// The design's messages kept in the test rather than sent to a message
// viewer program, which this test does not start.
struct KeptRecords : CMessageViewerClient {
  KeptRecords() : CMessageViewerClient(nullptr, "", nullptr) {}
  int SendRecord(const char* record) override {
    records.push_back(record);
    return 1;
  }
  std::vector<std::string> records;
};

// A synthesis tool that cannot be started (not waited for: WaitForApp=0):
// the launcher says so with the program's name, and Create Netlist shows
// the check's result ("Unable to start application") in a warning box of
// its own.
TEST(DrevnaCreateNetlist, ALogicToolThatCannotStartIsShownInAWarningBox) {
  kstv::testing::TestDir dir;
  const std::string missing = dir.win("work/no-such-tool");
  drevna_program::PrepareDesktop(dir, "[KESTRAVA]\nKAVROCMD=" + missing + "\n[Tornvik]\nWaitForApp=0\n");
  dir.write("work/designs/pld.sch", ReadHostFile(Source("examples/designs/pld.sch")));
  dir.write("work/designs/counter.dsl", ReadHostFile(Source("examples/designs/counter.dsl")));
  for (const char* library : {"sim.slb", "pld.slb"})
    dir.write(std::string("work/libraries/") + library,
              ReadHostFile(Source(std::string("examples/libraries/") + library)));
  // The design names its libraries relative to its own folder.
  char previous[1024] = "";
  GetCurrentDirectory(sizeof previous, previous);
  ASSERT_TRUE(SetCurrentDirectory(dir.win("work/designs").c_str()));
  bool started = false;
  CDrevnaApp* app =
      drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), dir.win("work/designs/pld.sch")}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app->GetActiveSchematicView();
  CPageEditContext* context = view ? view->GetPageContext() : nullptr;
  CSchematic* design = context ? context->shownSchematic : nullptr;
  ASSERT_NE(design, nullptr);
  delete design->diagRecord;
  design->diagRecord = new KeptRecords;
  td::ClearMessageBoxLog();
  app->mainFrame->SendMessage(WM_COMMAND, kCreateNetlist, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(dir.exists("work/designs/pld.net")) << "the netlist comes first";
  const std::vector<std::string>& boxes = td::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u) << (boxes.empty() ? "" : boxes.front()) << (boxes.size() > 1 ? boxes[1] : "");
  EXPECT_NE(boxes[0].find("Unable to start application"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("no-such-tool"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("Unable to start application"), std::string::npos) << boxes[1];
  drevna_program::ReleaseDesktop(app);
  SetCurrentDirectory(previous);
}

}  // namespace drevna_create_netlist_test
}  // namespace
