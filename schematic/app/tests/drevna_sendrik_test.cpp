// Tools > Run Sendrik... in the running application: the command of the
// schematic view opens the signal-integrity dialog on the shown design, and
// the program answers the tool's end report through its own link.
#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/signal_integrity/sendrik_link.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/signal_integrity/signal_integrity_link.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_sendrik_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsEnabled;
using dialog_test_support::Text;
using dialog_test_support::Title;
using DrevnaSendrik = drevna_program::ThreePagesProgram;

constexpr int kRunSendrikCommand = 32857;

// The program answers the tool's end report through its own link. The
// dialog shows the layout netlist and the routed board by name; a design
// whose set-up names the board can extract; OK takes the ticked "View
// combined results" into the design's settings.
TEST_F(DrevnaSendrik, RunSendrikOpensTheDialogAndOkStoresItsChoices) {
  EXPECT_EQ(GetSignalIntegrityLink(), &SendrikLink());
  // The board editor's format (the default layout format): its netlist and
  // the routed board share the extension here.
  CSettingRegistry::Get().WriteSuiteIniString("INTERFACES", "TRAZELON", "EXT:.pcb ECOEXT:.bco", 0);
  BuildToolTables();
  dir_.write("work/three_pages.pcb", "routed board\n");
  CSchematic* design = Context()->shownSchematic->Top();
  CSendrikSettings* settings = design->extractionSettings;
  ASSERT_NE(settings, nullptr);
  settings->pcbfile = dir_.win("work/three_pages.pcb");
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
  EXPECT_EQ(netlist, "PCB Layout Netlist: three_pages.pcb");
  EXPECT_EQ(board, "Routed PCB Layout File: three_pages.pcb");
  EXPECT_TRUE(extract);
  EXPECT_EQ(settings->combinedata, 1);
  EXPECT_TRUE(settings->IsChanged());
}

}  // namespace drevna_sendrik_test
}  // namespace
