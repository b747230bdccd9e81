// Edit > Model... > Edit Instance Model with the real model editor: the hub
// (quenta) on a desktop of the test's own, the schematic commands in this
// process (taken for the program in build/bin, so that the model editor's
// default command finds `parts` beside it) and the program `parts` started
// by the link. The design d.sch places Q1, whose MODEL is Q2N2222, and
// lists its own instance library d.lib, which defines Q2N2222.
#include <gtest/gtest.h>

#include <string>

#include "common/ipcclient.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_records.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/symbol_library.h"
#include "schematic/links/tests/links_hub.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace model_editor_road_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;

class ModelEditorRoad : public links_hub::LinksHubTest {
 protected:
  void SetUp() override {
    links_hub::LinksHubTest::SetUp();
    td::ClearDialogScripts();
    // The link starts "parts.exe" from the directory of the running program.
    KernelSetModuleFileName(NameFromHostPath(hub_peer::BinDir() + "drevna").c_str());
    dir_.write("work/parts.slb",
               LibraryText({{"QN", "*symbol QN\nd transistor\n@type p 8.0\n@attributes\n"
                                   "a 0 u 0 0 0 0 hln 100 PART=QN\n"
                                   "@pins\np 2 0 0 hln 100 1 n 0 0 h\na 0 u 0 0 0 10 hln 100 ERC=p\n"
                                   "@graphics 40 10 0 0 10\n"}}));
    dir_.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\npart 1 QN 100 60 h\n"
                                             "a 0 u 13 0 0 0 hln 100 REFDES=Q1\n"
                                             "a 0 u 13 0 0 10 hln 100 MODEL=Q2N2222\n"},
                                            100, {"\"parts\" [.slb]"}, {}));
    dir_.write("work/d.lib", "*DEVICE=Q2N2222,NPN\n.MODEL Q2N2222 NPN(IS=14.34F BF=255.9 VAF=74.03)\n*$\n");
    ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/d.sch").c_str(), nullptr, nullptr, nullptr, &design_, 0), 0);
    ASSERT_EQ(design_->GetPage(1, &page_, 0), 0);
    if (!design_->analyses) design_->analyses = new CAnalysisSet;
    design_->analyses->AddLibraryFile(dir_.win("work/d.lib").c_str(), 0);
    context_.shownSchematic = design_;
    context_.currentPage = page_;
    context_.selection.objects.AddTail(page_->GetPartList()->GetHead()->data);
    app_.GetContents()->launchTools = &StartHubAndTools();
  }
  void TearDown() override {
    td::ClearDialogScripts();
    KernelSetModuleFileName(nullptr);
    app_.GetContents()->launchTools = nullptr;
    context_.selection.objects.RemoveAll();
    context_.shownSchematic = nullptr;
    context_.currentPage = nullptr;
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    links_hub::LinksHubTest::TearDown();
  }
  int EditInModelEditor() {
    td::QueueDialogScript([](HWND h) { Click(h, kEditModelProgramId); });
    return commands_.OnEditModel(&context_);
  }
  std::string Model() {
    auto* part = static_cast<CSchObject*>(context_.selection.objects.GetHead()->data);
    const char* value = GetAttrValueById(part->GetAttributes(), CAttribute::WK_MODEL);
    return value ? value : "<none>";
  }

  CDrevnaApp app_;
  CSchematicCommands commands_{nullptr};
  CPageEditContext context_;
  CSchematic* design_ = nullptr;
  CSchPage* page_ = nullptr;
};

// The default command starts the model editor beside the editor; it
// registers as "Varad". Not holding d.lib, it is told to open it, and
// then holds it at the hub in the mode of an open library (1); the part's
// own model, found there under its name, keeps its name.
TEST_F(ModelEditorRoad, TheDefaultCommandStartsThePartsProgramWhichOpensTheInstanceLibrary) {
  kstv::testing::Watchdog dog(180);
  ASSERT_STREQ(g_modelEditorCmd.m_value, "parts.exe");
  ASSERT_EQ(IpcFindProgram("Varad"), 0u);
  ASSERT_EQ(EditInModelEditor(), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  const DWORD editor = IpcFindProgram("Varad");
  ASSERT_NE(editor, 0u) << "the model editor did not register";
  const std::string library = dir_.win("work/d.lib");
  BOOL isFree = TRUE;
  DWORD holder = 0;
  EXPECT_TRUE(td::WaitUntil(
      [&] {
        IpcQueryFileHolder(library.c_str(), 1, &isFree, &holder);
        return !isFree;
      },
      30000))
      << "the model editor did not open " << library;
  EXPECT_EQ(holder, editor);
  EXPECT_EQ(app_.GetContents()->launchTools->IsLibraryOpenInModelEditor(library.c_str()), 1);
  EXPECT_EQ(Model(), "Q2N2222");
}

}  // namespace model_editor_road_test
}  // namespace
