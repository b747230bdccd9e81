// Tools > Run Sendrik... in the running application: the command of the
// schematic view opens the signal-integrity dialog on the shown design, and
// the program answers the tool's end report through its own link.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/signal_integrity.h"
#include "schematic/signal_integrity/sendrik_link.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_sendrik_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsEnabled;
using dialog_test_support::Text;
using dialog_test_support::Title;

constexpr int kRunSendrikCommand = 32857;

class DrevnaSendrik : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("work/demo.sch", drevna_program::ExampleDesignText("demo.sch"));
    // The board editor's format: its netlist and the routed board share
    // the extension here.
    dir_.write("work/demo.pcb", "routed board\n");
    dir_.write("windows/kstv.ini", "[Tornvik]\n[KESTRAVA]\nLAYOUTFORMAT=TRAZELON\n"
                                   "[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\n");
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    bool started = false;
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), dir_.win("work/demo.sch")}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  CSchematic* Design() {
    CDrevnaView* view = app_->GetActiveSchematicView();
    CPageEditContext* context = view ? view->GetPageContext() : nullptr;
    return context && context->shownSchematic ? context->shownSchematic->Top() : nullptr;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
};

TEST_F(DrevnaSendrik, TheProgramAnswersThroughItsOwnLink) {
  EXPECT_EQ(GetSignalIntegrityLink(), &SendrikLink());
}

// The dialog shows the layout netlist and the routed board by name; a
// design whose set-up names the board can extract; OK takes the ticked
// "View combined results" into the design's settings.
TEST_F(DrevnaSendrik, RunSendrikOpensTheDialogAndOkStoresItsChoices) {
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  CSendrikSettings* settings = design->extractionSettings;
  ASSERT_NE(settings, nullptr);
  settings->pcbfile = dir_.win("work/demo.pcb");
  settings->sendriksetup = 1;
  std::string title, netlist, board;
  bool extract = false;
  td::QueueDialogScript([&](HWND h) {
    title = Title(h);
    netlist = Text(h, 601);
    board = Text(h, 602);
    extract = IsEnabled(h, 501);
    Click(h, 205);
    Click(h, IDOK);
  });
  app_->PostCommand(kRunSendrikCommand);
  td::RunUntilIdle();
  EXPECT_EQ(title, "Sendrik");
  EXPECT_EQ(netlist, "PCB Layout Netlist: demo.pcb");
  EXPECT_EQ(board, "Routed PCB Layout File: demo.pcb");
  EXPECT_TRUE(extract);
  EXPECT_EQ(settings->combinedata, 1);
  EXPECT_TRUE(settings->IsChanged());
}

}  // namespace drevna_sendrik_test
}  // namespace
