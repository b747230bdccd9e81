// Whether a design reports: one made with the reporter keeps a viewer
// connection of its own, which its readers report to; one made without it
// reports nothing; the two-argument form leaves its messages to the
// program's reporter. Each read gives the program's connection back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/model/board_diag_reporter.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"

namespace design_reporter_test {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(DesignReporter, OnlyADesignMadeWithTheReporterReportsAndThenToItsOwnConnection) {
  kstv::testing::TestDir dir;
  dir.write("work/in.nlf", "not a netlist\n");
  const std::string board = dir.win("work/board.tza");
  BoardSeams seams;
  KeptBoardReports program;
  enum Form { kTwoArguments, kReporter, kQuiet };
  struct Case {
    Form form;
    int programTexts;
    int designTexts;
  };
  for (const Case& c : {Case{kTwoArguments, 1, 0}, Case{kReporter, 0, 1}, Case{kQuiet, 0, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.form));
    std::unique_ptr<PCBDesign> design;
    if (c.form == kTwoArguments)
      design = std::make_unique<PCBDesign>(board.c_str(), 0);
    else
      design = std::make_unique<PCBDesign>(board.c_str(), c.form == kReporter ? 1 : 0, 0);
    EXPECT_EQ(design->IsQuiet(), c.form == kQuiet ? 1 : 0);
    EXPECT_EQ(design->GetMessageViewerClient() != nullptr, c.form == kReporter);
    auto* kept = new KeepingViewerClient;
    if (c.form == kReporter) {
      // The connection the constructor made names the help file and the
      // design; a keeping one stands in for it to see the messages.
      CMessageViewerClient* own = design->GetMessageViewerClient();
      EXPECT_STREQ(own->GetDesign(), board.c_str());
      EXPECT_TRUE(EndsWith(own->GetHelpPath(), "drevnaer.hlp")) << own->GetHelpPath();
      design->SetMessageViewerClient(std::unique_ptr<CMessageViewerClient>(kept));
    }
    program.client.texts.clear();
    PCBItemContext ctx;
    ctx.design = design.get();
    ctx.layers = design->GetLayerTable();
    ctx.canvas = &seams.canvas;
    ctx.units = &seams.units;
    {
      CManagedFile in(CPathName(dir.win("work/in.nlf").c_str()), "rb");
      EXPECT_EQ(design->ReadNetlist(&ctx, &in), 1);
    }
    EXPECT_EQ(static_cast<int>(program.client.texts.size()), c.programTexts);
    if (c.form == kReporter) {
      ASSERT_EQ(static_cast<int>(kept->texts.size()), c.designTexts);
      EXPECT_NE(kept->texts.front().find("Invalid netlist header: "), std::string::npos) << kept->texts.front();
    } else {
      delete kept;
    }
    if (c.form == kTwoArguments) {
      ASSERT_EQ(program.client.texts.size(), 1u);
      EXPECT_NE(program.client.texts.front().find("Invalid netlist header: "), std::string::npos);
    }
  }
  // The program's connection is back after every read.
  EXPECT_EQ(BoardDiagReporter().GetViewerClient(), &program.client);
}

}  // namespace design_reporter_test
