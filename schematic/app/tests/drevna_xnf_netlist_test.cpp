// The FPGA netlist as the running application writes it: the program's own
// FPGA tools take the netlist target from the XILINX row of the program's
// tool interface table, so a design implemented in the FPGA gets its XNF
// file in the folder named after it, beside it.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_xnf_netlist_test {

namespace td = kstv::testdriver;

class DrevnaXnfNetlist : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    dir_.write("windows/kstv.ini", "[Tornvik]\n[XILINX]\nXC4000=xc4k\n");
    dir_.write("work/chip/keep", "");
  }
  void TearDown() override {
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  CSchematic* Design() {
    CDrevnaView* view = app_ ? app_->GetActiveSchematicView() : nullptr;
    CPageEditContext* context = view ? view->GetPageContext() : nullptr;
    return context ? context->shownSchematic : nullptr;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

// A one-page design whose IMPL is XILINX, netlisted (forced) through the
// program's tools: the file is work/chip/chip.xnf (the folder and base name
// of the design, the XILINX row's extension ".xnf"), and the run reports
// success or warnings only (2453), not the failure 1 of a missing target,
// and the file is an XNF netlist.
TEST_F(DrevnaXnfNetlist, TheProgramsToolsWriteTheXnfFileOfTheXilinxRow) {
  dir_.write("work/chip.sch", DesignFileText({"*page 1 0 0 0 iA\n"}, 10, {}, {{"IMPL", "XILINX"}}));
  bool started = false;
  app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), dir_.win("work/chip.sch")}, &started);
  ASSERT_TRUE(started);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  ASSERT_FALSE(dir_.exists("work/chip/chip.xnf"));
  const int result = app_->NetlistForXilinx(design, 1, 0);
  EXPECT_TRUE(result == 0 || result == 2453) << result;
  ASSERT_TRUE(dir_.exists("work/chip/chip.xnf"));
  // The XNF format's first line names its version, 6.
  EXPECT_EQ(dir_.read("work/chip/chip.xnf").rfind("LCANET,6", 0), 0u);
}

}  // namespace drevna_xnf_netlist_test
}  // namespace
