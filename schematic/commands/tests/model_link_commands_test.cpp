// Edit > Model... on parts placed from a test library whose symbol QN gives
// MODEL=Q1 (the dialogs answered by the test driver). The page is written
// after each change and its block read as text: an instance's own MODEL is
// written with it, a value from the symbol is not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/abortdlg.h"
#include "common/managedfile.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_records.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/model_dialogs.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/sheets/page.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace model_link_commands_test {

namespace td = kstv::testdriver;
using kstv::testing::TestDir;

// The progress dialog's stand-in user: a request posted to a window of
// this class reaches it at the first pump after the dialog opened, reads
// its text and presses its Cancel button (id 1).
constexpr UINT kCancelProgress = WM_APP + 75;
std::string g_progressText;

LRESULT CancelProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kCancelProgress) return DefWindowProc(hwnd, msg, wParam, lParam);
  HWND progress = CAbortDlg::GetWindow();
  if (!progress) {
    g_progressText = "<no progress dialog>";
    return 0;
  }
  char text[256] = "";
  GetDlgItemText(progress, kAbortTextId, text, sizeof text);
  g_progressText = text;
  SendMessage(GetDlgItem(progress, 1), BM_CLICK, 0, 0);
  return 0;
}

class EditModel : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "EditModelTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
    dir.write("work/parts.slb",
              LibraryText({{"QN", "*symbol QN\nd transistor\n@type p 8.0\n@attributes\n"
                                  "a 0 u 13 0 10 14 hln 100 MODEL=Q1\na 0 u 0 0 0 0 hln 100 PART=QN\n"
                                  "@pins\np 2 0 0 hln 100 1 n 0 0 h\na 0 u 0 0 0 10 hln 100 ERC=p\n"
                                  "@graphics 40 10 0 0 10\n"},
                           {"RES", "*symbol RES\nd resistor\n@type p 8.0\n@attributes\n"
                                   "a 0 u 0 0 0 0 hln 100 PART=RES\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n"
                                   "a 0 u 0 0 0 10 hln 100 ERC=p\n@graphics 40 10 0 0 10\n"}}));
    dir.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\npart 1 QN 100 60 h\n"
                                            "a 0 u 13 0 0 0 hln 100 REFDES=Q1\npart 2 RES 200 60 h\n"
                                            "a 0 u 13 0 0 0 hln 100 REFDES=R1\n"},
                                           100, {"\"parts\" [.slb]"}, {}));
    ASSERT_EQ(GetSchematicList()->Open(dir.win("work/d.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
    ASSERT_EQ(design->GetPage(1, &page, 0), 0);
    context.shownSchematic = design;
    context.currentPage = page;
    part = static_cast<CSchObject*>(page->GetPartList()->GetHead()->data);
    context.selection.objects.AddTail(part);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    context.selection.objects.RemoveAll();
    context.shownSchematic = nullptr;
    context.currentPage = nullptr;
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    DestroyWindow(hwnd);
    DesktopReset();
  }
  CSchObject* Selected() { return static_cast<CSchObject*>(context.selection.objects.GetHead()->data); }
  std::string Model() {
    const char* value = GetAttrValueById(Selected()->GetAttributes(), CAttribute::WK_MODEL);
    return value ? value : "<none>";
  }
  // The page block as written.
  std::string Block() {
    {
      CManagedFile out(CPathName(dir.win("work/page.blk").c_str()), "wb");
      EXPECT_EQ(page->WriteBlock(&out, nullptr), 0);
    }
    return dir.read("work/page.blk");
  }
  static void Press(int id) {
    td::QueueDialogScript([id](HWND h) { SendMessage(GetDlgItem(h, id), BM_CLICK, 0, 0); });
  }
  static void NewName(const char* name) {
    td::QueueDialogScript([name](HWND h) {
      SetDlgItemText(h, 301, name);
      SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
    });
  }

  TestDir dir;
  HWND hwnd = nullptr;
  CDrevnaApp app;
  CSchematicCommands commands{nullptr};
  CPageEditContext context;
  CSchematic* design = nullptr;
  CSchPage* page = nullptr;
  CSchObject* part = nullptr;
};

// A new name becomes the instance's own MODEL (written with the page); the
// symbol's default name, in another letter case, takes the part back to
// the default (nothing written); Cancel in the chooser changes nothing.
TEST_F(EditModel, ChangeModelReferenceOverridesAndReturnsToTheDefault) {
  EXPECT_EQ(Block().find("MODEL="), std::string::npos);
  Press(kChangeModelReferenceId);
  NewName("Q2N2222");
  EXPECT_EQ(commands.OnEditModel(&context), 0);
  EXPECT_EQ(Model(), "Q2N2222");
  CAttribute* own = FindAttrById(Selected()->GetAttributes(), CAttribute::WK_MODEL, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetAttrFlags() & CAttribute::kSharedMask, 0u);
  EXPECT_NE(own->GetAttrFlags() & CAttribute::kInstance, 0u);
  EXPECT_NE(Block().find("MODEL=Q2N2222"), std::string::npos);
  EXPECT_NE(page->GetFlags() & PAGE_MODIFIED, 0u);

  Press(kChangeModelReferenceId);
  NewName("q1");
  EXPECT_EQ(commands.OnEditModel(&context), 0);
  EXPECT_EQ(Model(), "Q1");
  EXPECT_EQ(Block().find("MODEL="), std::string::npos) << Block();

  const std::string before = Block();
  Press(IDCANCEL);
  EXPECT_EQ(commands.OnEditModel(&context), 0);
  EXPECT_EQ(Block(), before);
  EXPECT_EQ(Model(), "Q1");
}

// Edit Instance Model (Text) on Q1 from the symbol, with Q1-X among the
// instance library's names: the model editor proposes Q1-X1.
TEST_F(EditModel, InstanceModelFromTheSymbolProposesTheNextFreeName) {
  dir.write("work/models.lib", ".model Q1 NPN(BF=100)\n");
  dir.write("work/d.lib", ".model Q1-X NPN(BF=50)\n");
  if (!design->analyses) design->analyses = new CAnalysisSet;
  design->analyses->AddLibraryFile(dir.win("work/models.lib").c_str(), 0);
  design->analyses->AddLibraryFile(dir.win("work/d.lib").c_str(), 0);
  std::string proposed;
  Press(kEditModelTextId);
  td::QueueDialogScript([&proposed](HWND h) {
    char text[128] = "";
    GetDlgItemText(h, 601, text, sizeof text);  // the model's name
    proposed = text;
    SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(commands.OnEditModel(&context), 0);
  EXPECT_EQ(proposed, "Q1-X1");
  EXPECT_EQ(Model(), "Q1");

  // OK saves into the instance library beside the design, which the
  // design then lists, and the part takes the new name.
  std::string target;
  Press(kEditModelTextId);
  td::QueueDialogScript([&target](HWND h) {
    char text[512] = "";
    GetDlgItemText(h, 301, text, sizeof text);  // the library saved to
    target = text;
    SendMessage(GetDlgItem(h, 502), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(commands.OnEditModel(&context), 0);
  EXPECT_EQ(target, dir.win("work/d.lib"));
  EXPECT_EQ(Model(), "Q1-X1");
  EXPECT_NE(dir.read("work/d.lib").find("Q1-X1"), std::string::npos) << dir.read("work/d.lib");
  std::string includes, libraries, stimuli;
  design->analyses->library.GetLists(&includes, &libraries, &stimuli);
  EXPECT_NE(libraries.find("\"" + dir.win("work/d.lib") + "\""), std::string::npos) << libraries;
}

// Only the names of the design's instance library count against the new
// name: Q1-X defined in another library of the design is no clash, so
// "Q1-X" itself is proposed.
TEST_F(EditModel, TheInstanceNameIsCheckedAgainstTheInstanceLibraryOnly) {
  dir.write("work/models.lib", ".model Q1 NPN(BF=100)\n.model Q1-X NPN(BF=70)\n");
  if (!design->analyses) design->analyses = new CAnalysisSet;
  design->analyses->AddLibraryFile(dir.win("work/models.lib").c_str(), 0);
  std::string proposed;
  Press(kEditModelTextId);
  td::QueueDialogScript([&proposed](HWND h) {
    char text[128] = "";
    GetDlgItemText(h, 601, text, sizeof text);  // the model's name
    proposed = text;
    SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(commands.OnEditModel(&context), 0);
  EXPECT_EQ(proposed, "Q1-X");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
}

// A part without MODEL: 2889 with its PART value, nothing changed.
TEST_F(EditModel, PartWithoutModelIsReported) {
  context.selection.objects.RemoveAll();
  context.selection.objects.AddTail(page->GetPartList()->GetTail()->data);
  const std::string before = Block();
  EXPECT_EQ(commands.OnEditModel(&context), 0);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("This part does not have a MODEL attribute:  RES"), std::string::npos)
      << td::MessageBoxLog().back();
  EXPECT_EQ(Block(), before);
}

// A design that was never saved: a warning (29134, whose text is the
// program's own table's, not linked here), then the Save As dialog; its
// Cancel ends the command and nothing changes.
TEST_F(EditModel, NeverSavedDesignIsSavedFirst) {
  CSchematic untitled;
  context.shownSchematic = &untitled;
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  const std::string before = Block();
  EXPECT_EQ(commands.OnEditModel(&context), 1);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog().front().rfind("Error|", 0), 0u) << td::MessageBoxLog().front();
  EXPECT_EQ(Block(), before);
  EXPECT_EQ(Model(), "Q1");
  context.shownSchematic = design;
}

// The search for the model runs under the progress dialog, with 29148 for
// a MODEL from the symbol and 29149 with the name for the part's own. Its
// Cancel stops the search: the model is in no library, yet no 2888 comes,
// and nothing changes (the undo level stays where it was). Without the
// Cancel the same search ends in 2888.
TEST_F(EditModel, CancelOfTheSearchShowsNoMissingModelWarning) {
  CAbortDlg progress("Tornvik", hwnd);
  app.GetContents()->progress = &progress;
  WNDCLASS wc{};
  wc.lpfnWndProc = CancelProgressProc;
  wc.lpszClassName = "EditModelCancelProgress";
  RegisterClass(&wc);
  HWND user = CreateWindow("EditModelCancelProgress", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(user, nullptr);
  const struct {
    int button;
    const char* own;  // the part's own MODEL first (null: the symbol's)
    const char* text;
  } cases[] = {
      {kEditModelTextId, nullptr, "Searching for a unique instance model name."},
      {kEditModelProgramId, nullptr, "Searching for a unique instance model name."},
      {kEditModelTextId, "Q2", "Searching for model: Q2."},
      {kEditModelProgramId, "Q2", "Searching for model: Q2."},
  };
  for (const auto& c : cases) {
    if (c.own) {
      Press(kChangeModelReferenceId);
      NewName(c.own);
      ASSERT_EQ(commands.OnEditModel(&context), 0);
    }
    const int level = page->GetEditLevel();
    const std::string before = Block();
    td::ClearMessageBoxLog();
    g_progressText.clear();
    td::QueueDialogScript([&c, user](HWND h) {
      SendMessage(GetDlgItem(h, c.button), BM_CLICK, 0, 0);
      PostMessage(user, kCancelProgress, 0, 0);
    });
    EXPECT_EQ(commands.OnEditModel(&context), 0);
    EXPECT_EQ(g_progressText, c.text) << c.button;
    EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
    EXPECT_EQ(CAbortDlg::GetWindow(), nullptr) << "closed";
    EXPECT_EQ(page->GetEditLevel(), level);
    EXPECT_EQ(Block(), before);

    Press(c.button);
    EXPECT_EQ(commands.OnEditModel(&context), 0);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u) << c.button;
    EXPECT_NE(td::MessageBoxLog()[0].find("Can't find this model/subcircuit name in any lib or include file:  " +
                                          std::string(c.own ? c.own : "Q1")),
              std::string::npos)
        << td::MessageBoxLog()[0];
    EXPECT_EQ(page->GetEditLevel(), level);
    EXPECT_EQ(Block(), before);
  }
  DestroyWindow(user);
  app.GetContents()->progress = nullptr;
}

}  // namespace model_link_commands_test
}  // namespace
