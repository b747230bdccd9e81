// Back annotation in the running program: the "BackAnnotate" text the
// program receives (as the layout flow posts it to itself) goes through
// the application's back annotation to the job of the tool's format. The
// demo design gets a cross reference written here; the expected record is
// worked out by hand: the Tango line renames U1 (path 1;23:, whose PKGREF
// the demo design already holds) to U10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ipcclient.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/app_contents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tests/occurrence_fixtures.h"
#include "schematic/links/launch_tools.h"

namespace {
namespace drevna_back_annotation_test {

class DrevnaBackAnnotation : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    unsetenv("PARENT");
    DesktopReset();
    dir.write("windows/kstv.ini", "[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nTANGO=EXT:.net ECOEXT:.was\n");
    dir.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    dir.write("work/local.slb", drevna_program::ExampleDesignText("local.slb"));
    dir.write("work/demo.xrf", "1;23:\tU1:A\t7400\tDIP14\n");
  }
  void TearDown() override {
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  kstv::testing::TestDir dir;
};

TEST_F(DrevnaBackAnnotation, AReceivedBackAnnotateRunsTheJobOfTheToolsFormat) {
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), "demo.sch"}, &started);
  ASSERT_TRUE(started);
  CLaunchTools* tools = app->GetContents()->ipcClient;
  ASSERT_NE(tools, nullptr);
  dir.write("work/demo.was", "U1 U10\n");
  const std::string text = "BackAnnotate \"" + dir.win("work/demo.sch") + "\" TANGO \"" + dir.win("work/demo.was") + "\"";
  std::vector<unsigned char> bytes(kIpcHeaderSize + 600, 0);
  IpcSlot slot(bytes.data());
  slot.SetSender(static_cast<DWORD>(IpcOwnId()));
  slot.SetText(text.c_str());
  EXPECT_EQ(tools->Dispatch(kIpcCmdAppText, slot), 0);
  kstv::testdriver::RunUntilIdle();
  CSchematic* design = GetSchematicList()->FindByFileName(dir.win("work/demo.sch").c_str());
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(OccurrenceRecords(design->targets), std::vector<std::string>{"1;23: PKGREF=U10"});
  EXPECT_EQ(dir.read("work/demo.xrf"), "1;23:\tU10:A\t7400\tDIP14\n");
  drevna_program::StopProgram(app);
}

}  // namespace drevna_back_annotation_test
}  // namespace
