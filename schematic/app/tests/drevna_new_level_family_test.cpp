// A push through a part whose symbol has the implementation the part's
// IMPL names, into a lower level that does not exist yet: the new level
// takes IMPL, and its libraries are those of the part's FAMILY (as FPGA
// Settings would make them); a family the FPGA tool settings do not know
// is named in a warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/design_file.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/schematic.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_new_level_family_test {

namespace td = kstv::testdriver;

class DrevnaNewLevelFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    // XC4000's library is xc4k, beside the design.
    drevna_program::PrepareDesktop(dir_, "[Tornvik]\n[XILINX]\nXC4000=xc4k\n");
    dir_.write("work/three_pages.sch", drevna_program::ExampleDesignText("three_pages.sch"));
    dir_.write("work/xc4k.slb", LibraryText({{"GATE4K", PortSymbol("GATE4K", 'i')}}));
    bool started = false;
    app_ = drevna_program::StartProgram({"three_pages.sch"}, &started);
    ASSERT_TRUE(started);
    ProgramFpgaSettings().Load();
    view_ = app_->GetActiveSchematicView();
    ASSERT_NE(view_, nullptr);
    CEditWindow::MakeCurrent(view_->GetEditWindow());
  }
  void TearDown() override {
    drevna_program::ReleaseDesktop(app_);
    for (CSymbol* symbol : symbols_) delete symbol;
  }
  // Pushes through a new part whose symbol's one implementation XILINX is
  // the file level, the part's IMPL XILINX and FAMILY family: the design
  // of the window the push opened (null, and a failure, when none).
  CSchematic* PushInto(const std::string& level, const std::string& family) {
    CPageEditContext* context = view_->GetPageContext();
    CSymbol* symbol = MakeTestSymbol("FPGA", 'p', {{"IMPL", "XILINX"}, {"FAMILY", family}});
    symbols_.push_back(symbol);
    symbol->SetImplementation("XILINX", level.c_str());
    CPartInstance* part = AddTestPart(context->currentPage, symbol, 901, 500, 500);
    context->selection.Add(part, 0);
    const int result = app_->schematicCommands->OnPush(context);
    context->selection.Clear();
    EXPECT_EQ(result, 1) << "no push into " << level;
    CDrevnaView* sub = app_->GetActiveSchematicView();
    CPageEditContext* shown = sub && sub != view_ ? sub->GetPageContext() : nullptr;
    if (!shown || !shown->shownSchematic) {
      ADD_FAILURE() << "no window on " << level;
      return nullptr;
    }
    EXPECT_EQ(CDrevnaApp::DesignFileName(shown->shownSchematic), dir_.win("work/" + level));
    return shown->shownSchematic;
  }
  static std::vector<std::string> Libraries(CSchematic* design) {
    std::vector<std::string> names;
    CDesignFile(design).CopyLibraryNames(&names);
    return names;
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  CDrevnaView* view_ = nullptr;
  std::vector<CSymbol*> symbols_;
};

TEST_F(DrevnaNewLevelFamily, ANewLevelTakesTheLibrariesOfAConfiguredFamily) {
  td::ClearMessageBoxLog();
  CSchematic* level = PushInto("fpga.sch", "XC4000");
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level->GetImplName(), "XILINX");
  EXPECT_STREQ(level->GetAttrValue("FAMILY"), "XC4000");
  // The family table's one library for XC4000, added as a library name
  // is (no quotes: found on the library path or beside the design).
  EXPECT_EQ(Libraries(level), std::vector<std::string>{"xc4k [.slb]"});
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(DrevnaNewLevelFamily, AFamilyTheSettingsDoNotKnowIsNamedInAWarning) {
  td::ClearMessageBoxLog();
  CSchematic* level = PushInto("odd.sch", "XC9999");
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level->GetImplName(), "XILINX");
  EXPECT_TRUE(Libraries(level).empty());
  // 1215 "Family is not configured" with the family.
  EXPECT_TRUE(drevna_program::MessageBoxShown("Family is not configured XC9999"));
}

}  // namespace drevna_new_level_family_test
}  // namespace
