// The fixture of the Edit Model tests that reach the model editor program:
// the links hub fixture (the real hub, this process as "Tornvik"), a
// design opened from the test's folder with its part selected on page 1,
// the instance library listed, and Edit Model answered with the model
// editor button.
#pragma once

#include <gtest/gtest.h>

#include <string>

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
#include "schematic/sheets/page.h"
#include "schematic/view/page_edit_context.h"

namespace model_editor_fixture {

class ModelEditorDesignTest : public links_hub::LinksHubTest {
 protected:
  // The design at work/<design> opened, its first part selected, the
  // library at work/<library> listed, the hub and the links started.
  void OpenDesign(const std::string& design, const std::string& library) {
    kstv::testdriver::ClearDialogScripts();
    ASSERT_EQ(GetSchematicList()->Open(dir_.win("work/" + design).c_str(), nullptr, nullptr, nullptr, &design_, 0), 0);
    ASSERT_EQ(design_->GetPage(1, &page_, 0), 0);
    if (!design_->analyses) design_->analyses = new CAnalysisSet;
    design_->analyses->AddLibraryFile(dir_.win("work/" + library).c_str(), 0);
    context_.shownSchematic = design_;
    context_.currentPage = page_;
    context_.selection.objects.AddTail(page_->GetPartList()->GetHead()->data);
    app_.GetContents()->launchTools = &StartHubAndTools();
  }
  void TearDown() override {
    kstv::testdriver::ClearDialogScripts();
    app_.GetContents()->launchTools = nullptr;
    context_.selection.objects.RemoveAll();
    context_.shownSchematic = nullptr;
    context_.currentPage = nullptr;
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    links_hub::LinksHubTest::TearDown();
  }
  // Edit Model on the selected part, answered with the model editor button.
  int EditInModelEditor() {
    kstv::testdriver::QueueDialogScript([](HWND h) { dialog_test_support::Click(h, kEditModelProgramId); });
    return commands_.OnEditModel(&context_);
  }
  // The selected part's MODEL ("<none>" without).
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

}  // namespace model_editor_fixture
