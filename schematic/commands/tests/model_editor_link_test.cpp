// Edit > Model... > Edit Instance Model in the model editor program, with a
// listener registered through the real hub as the model editor ("Varad").
// The design d.sch places QN (MODEL=Q1 from its symbol); the design lists
// models.lib, which defines Q1. The scripts the listener must receive are
// written out by hand from the link's formats ("File OpenLib\n%s\nOK",
// "PART COPY_PART\n<new name>\n<source library>\n<source part>\nOK",
// "PART GET_PART\n%s\nOK"); the part's MODEL and the design's library list
// are checked on the design saved and read back.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "schematic/analysis/analysis_records.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/tests/model_editor_fixture.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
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
namespace model_editor_link_test {

namespace td = kstv::testdriver;

std::vector<std::string> Texts(const std::vector<links_hub::Received>& got) {
  std::vector<std::string> out;
  for (const links_hub::Received& r : got)
    if (r.text != "end-of-test-texts") out.push_back(r.text);  // an earlier look's marker
  return out;
}

class ModelEditorLink : public model_editor_fixture::ModelEditorDesignTest {
 protected:
  void SetUp() override {
    model_editor_fixture::ModelEditorDesignTest::SetUp();
    savedCommand_ = g_modelEditorCmd.m_value;
    dir_.write("work/parts.slb",
               LibraryText({{"QN", "*symbol QN\nd transistor\n@type p 8.0\n@attributes\n"
                                   "a 0 u 13 0 10 14 hln 100 MODEL=Q1\na 0 u 0 0 0 0 hln 100 PART=QN\n"
                                   "@pins\np 2 0 0 hln 100 1 n 0 0 h\na 0 u 0 0 0 10 hln 100 ERC=p\n"
                                   "@graphics 40 10 0 0 10\n"}}));
    dir_.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\npart 1 QN 100 60 h\n"
                                             "a 0 u 13 0 0 0 hln 100 REFDES=Q1\n"},
                                            100, {"\"parts\" [.slb]"}, {}));
    dir_.write("work/models.lib", "* vendor models\n.model Q1 NPN(BF=100)\n");
    OpenDesign("d.sch", "models.lib");
  }
  void TearDown() override {
    g_modelEditorCmd.Set(savedCommand_.c_str());
    model_editor_fixture::ModelEditorDesignTest::TearDown();
  }
  std::string Libraries() {
    std::string includes, libraries, stimuli;
    design_->analyses->library.GetLists(&includes, &libraries, &stimuli);
    return libraries;
  }
  // The design saved, its file copied as name and opened: its part's MODEL
  // ("<none>" without) and its model library list.
  std::pair<std::string, std::string> ReadBack(const std::string& name) {
    EXPECT_EQ(page_->Write(nullptr, nullptr), 0);
    EXPECT_EQ(GetSchematicList()->GetDesignFile(design_)->Save(CPathName(dir_.win("work/d.sch").c_str())), 0);
    dir_.write("work/" + name, dir_.read("work/d.sch"));
    CSchematic* again = nullptr;
    CSchPage* page = nullptr;
    if (GetSchematicList()->Open(dir_.win("work/" + name).c_str(), nullptr, nullptr, nullptr, &again, 0) != 0 ||
        again->GetPage(1, &page, 0) != 0 || !page)
      return {"<unread>", ""};
    auto* part = static_cast<CSchObject*>(page->GetPartList()->GetHead()->data);
    const char* value = GetAttrValueById(part->GetAttributes(), CAttribute::WK_MODEL);
    std::string includes, libraries, stimuli;
    if (again->analyses) again->analyses->library.GetLists(&includes, &libraries, &stimuli);
    return {value ? value : "<none>", libraries};
  }

  std::string savedCommand_;
};

// The model from the symbol, found in models.lib, with no library open in
// the model editor: the instance library is opened there and the model
// copied into it under the instance name Q1-X; the part gets MODEL=Q1-X and
// the design lists d.lib. Then, the model being the part's own, found in
// d.lib, which the model editor holds (named in other letters): no opening,
// the model is edited by its name.
TEST_F(ModelEditorLink, CopiesIntoTheInstanceLibraryThenEditsThere) {
  kstv::testing::Watchdog dog(120);
  const DWORD editor = StartListener("Varad");
  ASSERT_NE(editor, 0u);
  const std::string instance = dir_.win("work/d.lib");
  const std::string vendor = dir_.win("work/models.lib");
  ASSERT_EQ(EditInModelEditor(), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(Texts(AllBefore("Varad", editor)),
            (std::vector<std::string>{"File OpenLib\n" + instance + "\nOK",
                                      "PART COPY_PART\nQ1-X\n" + vendor + "\nQ1\nOK"}));
  EXPECT_EQ(Model(), "Q1-X");
  EXPECT_NE(page_->GetFlags() & PAGE_MODIFIED, 0u);
  const auto first = ReadBack("first.sch");
  EXPECT_EQ(first.first, "Q1-X");
  EXPECT_NE(first.second.find(instance), std::string::npos) << first.second;
  EXPECT_NE(first.second.find(vendor), std::string::npos) << first.second;

  // What the model editor would have written; it holds the file it opened
  // (as the hub knows it: the name in other letters).
  dir_.write("work/d.lib", ".model Q1-X NPN(BF=100)\n");
  std::string upper = instance;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(ListenerSends("Varad", editor, 0, kIpcCmdRequestFile, "\"" + upper + "\" 1").rfind("SENT 0", 0), 0u);
  EXPECT_EQ(app_.GetContents()->launchTools->IsLibraryOpenInModelEditor(instance.c_str()), 1);
  EXPECT_EQ(app_.GetContents()->launchTools->IsLibraryOpenInModelEditor(vendor.c_str()), 0);
  ASSERT_EQ(EditInModelEditor(), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(Texts(AllBefore("Varad", editor)),
            (std::vector<std::string>{"File OpenLib\n" + instance + "\nOK",
                                      "PART COPY_PART\nQ1-X\n" + vendor + "\nQ1\nOK", "PART GET_PART\nQ1-X\nOK"}));
  EXPECT_EQ(Model(), "Q1-X");
  const auto second = ReadBack("second.sch");
  EXPECT_EQ(second.first, "Q1-X");
  // The library is listed once.
  EXPECT_EQ(second.second.find(instance), second.second.rfind(instance)) << second.second;
}

// A model editor that cannot be started: the launcher's warning, and
// nothing changes (no MODEL, no library entry, the page unmodified).
TEST_F(ModelEditorLink, StartFailureChangesNothing) {
  kstv::testing::Watchdog dog(120);
  g_modelEditorCmd.Set(dir_.win("work/no-such-model-editor").c_str());
  const std::string librariesBefore = Libraries();
  ASSERT_EQ(EditInModelEditor(), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Unable to start application"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(Model(), "Q1");
  EXPECT_EQ(Libraries(), librariesBefore);
  EXPECT_EQ(page_->GetFlags() & PAGE_MODIFIED, 0u);
  EXPECT_EQ(ReadBack("after.sch").first, "Q1") << "the symbol's default";
}

}  // namespace model_editor_link_test
}  // namespace
