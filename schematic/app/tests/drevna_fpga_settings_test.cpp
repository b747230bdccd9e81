// Analysis > FPGA Settings... in the running application: the dialog opens
// with the design's IMPL and FAMILY, a choice that differs only in letter
// case changes nothing, a new family re-configures the libraries (silently
// when no symbol is specific to the old family), and Cancel in the warning
// about family-specific symbols keeps the new IMPL and leaves the libraries.
// The family libraries are a recording double, so the calls the command
// makes are what is compared; the program's own services then find the
// parts whose symbols come from the old family's libraries (the FPGA tool
// settings' families, in the ini file) on every page, and the change
// relinks the loaded pages to the new family's symbols.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/mvrecord.h"
#include "common/ptrlist.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/app/app.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/commands/fpga_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/design_file.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/sch_diag_reporter.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/tests/block_dialog_answers.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/library/design_library_files.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_fpga_settings_test {

namespace td = kstv::testdriver;

constexpr UINT kFpgaSettings = 33049;
constexpr UINT kFileSave = 57603;
// The dialog's FPGA box, implementation and family lists.
constexpr int kFpgaBox = 201, kTarget = 401, kFamily = 402, kSettingsFor = 302;

// A message viewer client that keeps the records sent to it.
struct KeepingClient : CMessageViewerClient {
  KeepingClient() : CMessageViewerClient(nullptr, "t.hlp", nullptr) {}
  int SendRecord(const char* record) override {
    records.push_back(record ? record : "");
    return 1;
  }
  std::vector<std::string> records;
};

// Records the calls; collects `familyParts` parts.
class RecordingFamilies : public IFpgaFamilyServices {
 public:
  void CollectFamilySymbols(CSchematic*, const char* implementation, CPtrDList* list) override {
    calls.push_back(std::string("collect ") + implementation);
    for (int i = 0; i < familyParts; ++i) list->AddTail(&calls);
  }
  int ReconfigureLibraries(CSchematic*, const char* implementation, const char* family, int tolerate) override {
    calls.push_back(std::string("reconfigure ") + implementation + " " + family + " " + std::to_string(tolerate));
    return 0;
  }
  int familyParts = 0;
  std::vector<std::string> calls;
};

class DrevnaFpgaSettings : public ::testing::Test {
 protected:
  void SetUp() override { Start("demo.sch", drevna_program::ExampleDesignText("demo.sch")); }
  // The program on work/<name> holding text, with the families XC3000
  // (library xc3k) and XC4000 (xc4k) configured, the further sections of
  // moreIni, and the recording double.
  void Start(const std::string& name, const std::string& text, const std::string& moreIni = "") {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    dir_.write("windows/kstv.ini", "[Tornvik]\n[XILINX]\nXC3000=xc3k\nXC4000=xc4k\n" + moreIni);
    dir_.write("work/" + name, text);
    app_ = drevna_program::StartProgram({"/i", dir_.win("windows/kstv.ini"), dir_.win("work/" + name)}, &started_);
    // The settings are read once per process: read this test's.
    ProgramFpgaSettings().Load();
    previous_ = SetFpgaFamilyServices(&families_);
  }
  void TearDown() override {
    SetFpgaFamilyServices(previous_);
    td::ClearDialogScripts();
    drevna_program::StopProgram(app_);
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  CSchematic* Design() {
    CDrevnaView* view = app_->GetActiveSchematicView();
    CPageEditContext* context = view ? view->GetPageContext() : nullptr;
    return context ? context->shownSchematic : nullptr;
  }
  // The dialog answered: the FPGA box ticked when it is not, the vendor's
  // implementation and the family chosen, OK. The family and the name it
  // showed first go into shownFamily_ and shownFor_.
  void Answer(const char* family) {
    td::QueueDialogScript([this, family](HWND dlg) {
      shownFamily_ = dialog_test_support::Text(dlg, kFamily);
      shownFor_ = dialog_test_support::Text(dlg, kSettingsFor);
      if (!dialog_test_support::IsChecked(dlg, kFpgaBox))
        dialog_test_support::Click(dlg, kFpgaBox);
      SendDlgItemMessage(dlg, kTarget, CB_SETCURSEL, 0, 0);
      SendDlgItemMessage(dlg, kFamily, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(family));
      SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
  }
  void Choose(UINT command = kFpgaSettings) {
    app_->mainFrame->SendMessage(WM_COMMAND, command, 0);
    td::RunUntilIdle();
  }
  static std::string Attr(CSchematic* design, const char* name) {
    const char* value = design->GetAttrValue(name);
    return value ? value : "(none)";
  }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  bool started_ = false;
  RecordingFamilies families_;
  IFpgaFamilyServices* previous_ = nullptr;
  std::string shownFamily_, shownFor_;
};

TEST_F(DrevnaFpgaSettings, AFamilyDifferingOnlyInLetterCaseChangesNothing) {
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  design->designAttributes.Set("IMPL", "xilinx");
  design->designAttributes.Set("FAMILY", "xc4000");
  design->fileState = 0;
  const std::time_t stamp = design->Top()->changeTime;
  Answer("XC4000");
  Choose();
  EXPECT_EQ(shownFamily_, "XC4000");
  EXPECT_EQ(shownFor_, "demo.sch");
  EXPECT_TRUE(families_.calls.empty());
  EXPECT_EQ(Attr(design, "IMPL"), "xilinx");
  EXPECT_EQ(Attr(design, "FAMILY"), "xc4000");
  EXPECT_EQ(design->fileState, 0u);
  EXPECT_EQ(design->Top()->changeTime, stamp);
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(DrevnaFpgaSettings, WithoutFamilySymbolsTheLibrariesAreReconfiguredSilently) {
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  design->designAttributes.Set("IMPL", "XILINX");
  design->designAttributes.Set("FAMILY", "XC3000");
  Answer("XC4000");
  Choose();
  EXPECT_EQ(shownFamily_, "XC3000");
  EXPECT_EQ(families_.calls, (std::vector<std::string>{"collect XILINX", "reconfigure XILINX XC4000 0"}));
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(design->analyses->GetXilinxSetup().family, "XC4000");
  EXPECT_TRUE(design->NeedsSave());
}

// A design without IMPL gets the vendor's implementation; with symbols of
// the old family the user is warned first. Cancel leaves the libraries as
// they were but keeps the new IMPL and the modified mark; OK re-configures
// tolerating missing symbols.
TEST_F(DrevnaFpgaSettings, TheFamilySymbolWarningCancelledKeepsTheNewImplAndLeavesTheLibraries) {
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  design->designAttributes.Set("FAMILY", "XC3000");
  design->fileState = 0;
  design->autosaveDirty = 0;
  families_.familyParts = 2;
  const std::string warning =
      "Tornvik|Warning:  libraries will be re-configured.  If you have used symbols specific to family XC3000, you "
      "will get 'Symbol Not Found' errors and have to fix up the schematic.";

  Answer("XC4000");
  td::QueueMessageBoxAnswer(IDCANCEL);
  // Painted up to date first; after the command the view waits for its
  // repaint (the views of the hierarchy are invalidated after Cancel too).
  td::RunUntilIdle();
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(view->m_hWnd, &dirty, FALSE));
  app_->mainFrame->SendMessage(WM_COMMAND, kFpgaSettings, 0);
  EXPECT_TRUE(GetUpdateRect(view->m_hWnd, &dirty, FALSE)) << "the view was not invalidated";
  td::RunUntilIdle();
  EXPECT_EQ(families_.calls, (std::vector<std::string>{"collect "}));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{warning}));
  EXPECT_EQ(Attr(design, "IMPL"), "XILINX");
  EXPECT_TRUE(design->NeedsSave());

  families_.calls.clear();
  td::ClearMessageBoxLog();
  Answer("XC4000");
  td::QueueMessageBoxAnswer(IDOK);
  Choose();
  // The family was not changed by the cancelled round: asked again, the
  // same warning comes, now for the kept IMPL.
  EXPECT_EQ(families_.calls, (std::vector<std::string>{"collect XILINX", "reconfigure XILINX XC4000 1"}));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{warning}));
  EXPECT_EQ(Attr(design, "IMPL"), "XILINX");
  EXPECT_TRUE(design->NeedsSave());
}

// The program's own family services on the example design: none of its
// parts comes from a library of XC3000 (xc3k); the change sets FAMILY
// through the design file's family change without a message.
TEST_F(DrevnaFpgaSettings, TheProgramsOwnReconfigurationSetsTheFamily) {
  ASSERT_TRUE(started_);
  SetFpgaFamilyServices(nullptr);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  design->designAttributes.Set("IMPL", "XILINX");
  design->designAttributes.Set("FAMILY", "XC3000");
  Answer("XC4000");
  Choose();
  EXPECT_EQ(Attr(design, "FAMILY"), "XC4000");
  EXPECT_EQ(Attr(design, "IMPL"), "XILINX");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_TRUE(design->NeedsSave());
}

// A window opened below the design's window (a push into a block's new
// sub-design), no family symbols: the information 29140, the window closes,
// then the libraries are re-configured without the tolerance.
TEST_F(DrevnaFpgaSettings, WindowsOpenedBelowTheDesignAreAnnouncedAndClosedFirst) {
  ASSERT_TRUE(started_);
  CDrevnaView* rootView = app_->GetActiveSchematicView();
  ASSERT_NE(rootView, nullptr);
  CPageEditContext* context = rootView->GetPageContext();
  CSchematic* design = context->shownSchematic;
  CEditWindow::MakeCurrent(rootView->GetEditWindow());
  auto documents = [this] {
    int count = 0;
    for (POSITION p = app_->schematicTemplate->GetFirstDocPosition(); p; app_->schematicTemplate->GetNextDoc(p))
      ++count;
    return count;
  };
  auto block = std::make_unique<CBlockInstance>();
  context->selection.Add(block.get(), 0);
  const auto seen = block_dialog_answers::QueueSetUpBlockAnswer("sub.sch");
  EXPECT_EQ(app_->schematicCommands->OnPush(context), 1);
  EXPECT_TRUE(seen->shown) << "no Set Up Block on the push";
  context->selection.Clear();
  td::RunUntilIdle();
  ASSERT_EQ(documents(), 2);
  ASSERT_EQ(app_->CollectChildDesigns(design, nullptr), 1);

  design->designAttributes.Set("IMPL", "XILINX");
  design->designAttributes.Set("FAMILY", "XC3000");
  td::ClearMessageBoxLog();
  Answer("XC4000");
  OnFpgaSettings(context);
  td::RunUntilIdle();
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{
                                     "Tornvik|Warning: this whole hierarchy of schematics will be closed. Continue ?    "}));
  EXPECT_EQ(documents(), 1);
  EXPECT_EQ(families_.calls, (std::vector<std::string>{"collect XILINX", "reconfigure XILINX XC4000 0"}));
  EXPECT_EQ(design->analyses->GetXilinxSetup().family, "XC4000");
}

// The program's own family services on a design of two pages whose
// libraries are xc3k (the XC3000 family's, holding GATE3K), plain (PLAIN)
// and xc4k's library file beside them: a part is specific to the family
// when its symbol comes from one of the family's libraries.
class DrevnaFpgaFamilySymbols : public DrevnaFpgaSettings {
 protected:
  void SetUp() override {
    dir_.write("work/xc3k.slb", LibraryText({{"GATE3K", "*symbol GATE3K\nd family gate\n@type p\n@graphics 40 20 0 0 10\n"
                                                         "r 0 0 0 40 20\n"}}));
    dir_.write("work/xc4k.slb", LibraryText({{"GATE4K", "*symbol GATE4K\nd family gate\n@type p\n@graphics 40 20 0 0 10\n"
                                                         "r 0 0 0 40 20\n"}}));
    dir_.write("work/plain.slb", LibraryText({{"PLAIN", "*symbol PLAIN\nd plain\n@type p\n@graphics 40 20 0 0 10\n"
                                                        "r 0 0 0 40 20\n"}}));
  }
  // Page 1 holds a PLAIN part, page 2 (not loaded when the design opens)
  // the part named on it.
  void StartWith(const char* pageTwoSymbol) {
    const std::string one = "*page 1 0 0 0 iA\n@parts\npart 1 PLAIN 100 100 h\n";
    const std::string two = std::string("*page 2 0 0 0 iA\n@parts\npart 2 ") + pageTwoSymbol + " 100 100 h\n";
    Start("fam.sch", DesignFileText({one, two}, 50, {"\"xc3k\" [.slb]", "\"plain\" [.slb]"},
                                    {{"IMPL", "XILINX"}, {"FAMILY", "XC3000"}}));
    SetFpgaFamilyServices(nullptr);
  }
  std::string Libraries(CSchematic* design) {
    std::vector<std::string> names;
    CDesignFile(design).CopyLibraryNames(&names);
    std::string out;
    for (const std::string& n : names) out += n + ";";
    return out;
  }
  const std::string warning_ =
      "Tornvik|Warning:  libraries will be re-configured.  If you have used symbols specific to family XC3000, you "
      "will get 'Symbol Not Found' errors and have to fix up the schematic.";
};

// GATE3K on page 2 comes from xc3k: the warning names XC3000. Cancel keeps
// the family and its libraries; OK takes xc3k off, puts xc4k on and sets
// the family.
TEST_F(DrevnaFpgaFamilySymbols, APartOfTheFamilysLibraryOnAnyPageBringsTheWarning) {
  StartWith("GATE3K");
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  ASSERT_EQ(Libraries(design), "\"xc3k\" [.slb];\"plain\" [.slb];");
  Answer("XC4000");
  td::QueueMessageBoxAnswer(IDCANCEL);
  Choose();
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{warning_}));
  EXPECT_EQ(Attr(design, "FAMILY"), "XC3000");
  EXPECT_EQ(Libraries(design), "\"xc3k\" [.slb];\"plain\" [.slb];");

  td::ClearMessageBoxLog();
  // The instances report to the reporter's own client.
  KeepingClient client;
  CMessageViewerClient* own = SchDiagReporter().SetViewerClient(&client);
  Answer("XC4000");
  td::QueueMessageBoxAnswer(IDOK);
  Choose();
  SchDiagReporter().SetViewerClient(own);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{warning_}));
  EXPECT_EQ(Attr(design, "FAMILY"), "XC4000");
  EXPECT_EQ(Libraries(design), "\"plain\" [.slb];xc4k [.slb];");
  // Page 2, kept loaded for its family part, relinked: xc4k has no GATE3K,
  // and the messages say so, as the warning announced.
  bool reported = false;
  for (const std::string& r : client.records)
    reported = reported || (r.find("Cannot find symbol:") != std::string::npos && r.find("GATE3K") != std::string::npos);
  EXPECT_TRUE(reported) << (client.records.empty() ? "nothing sent" : client.records.back());
}

// With only parts of other libraries the family changes without a word.
TEST_F(DrevnaFpgaFamilySymbols, PartsOfOtherLibrariesAreNotTheFamilys) {
  StartWith("PLAIN");
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  Answer("XC4000");
  Choose();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(Attr(design, "FAMILY"), "XC4000");
  EXPECT_EQ(Libraries(design), "\"plain\" [.slb];xc4k [.slb];");
}

// A family that the FPGA tool settings do not configure names no
// libraries: no part is specific to it, and its libraries cannot be taken
// off; the change goes on (the new family's libraries come) and the root
// design's messages get "Family is not configured" with its name.
TEST_F(DrevnaFpgaFamilySymbols, AnOldFamilyTheSettingsDoNotKnowIsReported) {
  StartWith("GATE3K");
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  design->designAttributes.Set("FAMILY", "XC9999");
  KeepingClient client;
  CMessageViewerClient* own = design->Top()->diagRecord;
  design->Top()->diagRecord = &client;
  Answer("XC4000");
  Choose();
  design->Top()->diagRecord = own;
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(Attr(design, "FAMILY"), "XC4000");
  EXPECT_EQ(Libraries(design), "\"xc3k\" [.slb];\"plain\" [.slb];xc4k [.slb];");
  bool reported = false;
  for (const std::string& r : client.records)
    reported = reported || r.find("Family is not configured XC9999") != std::string::npos;
  EXPECT_TRUE(reported) << (client.records.empty() ? "nothing sent" : client.records.back());
}

// The FPGA choice cleared (the FPGA box unticked: no implementation, no
// family): IMPL goes, but the family change asks the family library table
// for the libraries of the empty family first, and the table (the FPGA
// tool settings) configures no family of that name: "Family is not
// configured" (1215) is reported and nothing of the family changes, so
// FAMILY and the libraries still agree.
TEST_F(DrevnaFpgaFamilySymbols, ClearingTheChoiceKeepsTheFamilyTheTableCannotReplace) {
  StartWith("PLAIN");
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  KeepingClient client;
  CMessageViewerClient* own = design->Top()->diagRecord;
  design->Top()->diagRecord = &client;
  td::QueueDialogScript([](HWND dlg) {
    if (dialog_test_support::IsChecked(dlg, kFpgaBox)) dialog_test_support::Click(dlg, kFpgaBox);
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  Choose();
  design->Top()->diagRecord = own;
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(Attr(design, "IMPL"), "(none)");
  EXPECT_EQ(Attr(design, "FAMILY"), "XC3000");
  EXPECT_EQ(Libraries(design), "\"xc3k\" [.slb];\"plain\" [.slb];");
  bool reported = false;
  for (const std::string& r : client.records) reported = reported || r.find("Family is not configured") != std::string::npos;
  EXPECT_TRUE(reported) << (client.records.empty() ? "nothing sent" : client.records.back());
}

// A family change whose new library holds symbols of the names the design
// uses, with other bodies. xc3k (XC3000) and xc4k (XC4000) both hold GATE:
// xc3k's has pins I (0,10) and O (40,10) in a 40 by 20 box, xc4k's pins I
// (0,10), J (0,30) and O (60,20) in a 60 by 40 box. BUF comes from the
// configured library conf.slb (one pin A at (0,10), box 20 by 20) until
// xc4k, a local library searched before the configured ones, brings its
// own (pins A (0,10) and Y (30,10), box 30 by 20). Page 1 (shown) holds
// GATE at (100,100), page 2 (not loaded) BUF at (200,100).
class DrevnaFpgaFamilyRelink : public DrevnaFpgaFamilySymbols {
 protected:
  void SetUp() override {
    dir_.write("work/xc3k.slb",
               LibraryText({{"GATE", "*symbol GATE\nd gate\n@type p\n@pins\np 2 0 0 hln 100 I i 0 10 h\n"
                                     "p 2 0 0 hln 100 O o 40 10 u\n@graphics 40 20 0 0 10\nr 0 0 0 40 20\n"}}));
    dir_.write("work/xc4k.slb",
               LibraryText({{"GATE", "*symbol GATE\nd gate\n@type p\n@pins\np 2 0 0 hln 100 I i 0 10 h\n"
                                     "p 2 0 0 hln 100 J i 0 30 h\np 2 0 0 hln 100 O o 60 20 u\n"
                                     "@graphics 60 40 0 0 10\nr 0 0 0 60 40\n"},
                            {"BUF", "*symbol BUF\nd buffer\n@type p\n@pins\np 2 0 0 hln 100 A i 0 10 h\n"
                                    "p 2 0 0 hln 100 Y o 30 10 u\n@graphics 30 20 0 0 10\nr 0 0 0 30 20\n"}}));
    dir_.write("libs/conf.slb",
               LibraryText({{"BUF", "*symbol BUF\nd buffer\n@type p\n@pins\np 2 0 0 hln 100 A i 0 10 h\n"
                                    "@graphics 20 20 0 0 10\nr 0 0 0 20 20\n"}}));
    const std::string one = "*page 1 0 0 0 iA\n@parts\npart 1 GATE 100 100 h\n";
    const std::string two = "*page 2 0 0 0 iA\n@parts\npart 2 BUF 200 100 h\n";
    Start("relink.sch", DesignFileText({one, two}, 50, {"\"xc3k\" [.slb]"}, {{"IMPL", "XILINX"}, {"FAMILY", "XC3000"}}),
          "[KESTRAVA]\nLIBPATH=" + dir_.win("libs") + "\n[PART LIBS]\nLIB1=conf.slb\n");
    SetFpgaFamilyServices(nullptr);
  }
  // The only part of page: its symbol's name, its pins by name with their
  // places, and its bounds ("GATE I(100,110) O(140,110) [100,100 140,120]").
  static std::string PartOf(CSchPage* page) {
    CObjFilterIter it(page->GetPartList(), 1);
    auto* part = dynamic_cast<CPartInstance*>(it.First());
    if (!part || it.Next()) return "not one part";
    CSymbol* symbol = part->GetSymbol();
    if (!symbol) return "no symbol";
    std::string out = part->GetSymbolName();
    const CSchPoint at = *part->GetPosition();
    for (int i = 0; i < symbol->GetPinCount(); ++i) {
      CSchPoint pin;
      symbol->GetPinPosition(i, &pin, at.x, at.y, 0, 0);
      out += " " + std::string(symbol->GetPinLabel(i)) + "(" + std::to_string(pin.x) + "," + std::to_string(pin.y) + ")";
    }
    CSchRect bounds;
    part->GetBounds(&bounds);
    bounds.Normalize();
    out += " [" + std::to_string(bounds.left) + "," + std::to_string(bounds.top) + " " + std::to_string(bounds.right) +
           "," + std::to_string(bounds.bottom) + "]";
    // The placed part's own pin table follows its symbol.
    if (part->GetPinCount() != symbol->GetPinCount()) out += " pin table " + std::to_string(part->GetPinCount());
    return out;
  }
};

// After the change the part on the shown page is linked to xc4k's GATE;
// page 2, not loaded during the change, reads BUF from xc4k when it is
// loaded; the saved design read back names xc4k alone and gives both parts
// xc4k's symbols.
TEST_F(DrevnaFpgaFamilyRelink, LoadedAndUnloadedPagesTakeTheNewFamilysSymbols) {
  ASSERT_TRUE(started_);
  CSchematic* design = Design();
  ASSERT_NE(design, nullptr);
  CSchPage* one = nullptr;
  ASSERT_EQ(design->FindLoadedPage(1, &one), 0);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(PartOf(one), "GATE I(100,110) O(140,110) [100,100 140,120]");

  // GATE comes from xc3k, a library of XC3000: the warning, then OK.
  Answer("XC4000");
  td::QueueMessageBoxAnswer(IDOK);
  Choose();
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{warning_}));
  EXPECT_EQ(Attr(design, "FAMILY"), "XC4000");
  ASSERT_EQ(design->FindLoadedPage(1, &one), 0);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(PartOf(one), "GATE I(100,110) J(100,130) O(160,120) [100,100 160,140]");
  CSchPage* two = nullptr;
  ASSERT_EQ(design->FindLoadedPage(2, &two), 0);
  EXPECT_EQ(two, nullptr) << "page 2 was to be left unloaded";
  ASSERT_EQ(design->GetPage(2, &two, 0), 0);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(PartOf(two), "BUF A(200,110) Y(230,110) [200,100 230,120]");

  Choose(kFileSave);
  CDesignFile back;
  CDesignLibraryFiles files(&back.Design());
  back.libraries.SetFiles(&files);
  ASSERT_EQ(back.Read(CPathName(dir_.win("work/relink.sch").c_str())), 0);
  EXPECT_STREQ(back.Design().GetAttrValue("FAMILY"), "XC4000");
  EXPECT_EQ(back.LibraryNames(), std::vector<std::string>{"xc4k [.slb]"});
  const std::string text = ReadHostFile(dir_.host("work/relink.sch"));
  EXPECT_EQ(text.find("xc3k"), std::string::npos) << text;
  for (const auto& [number, expected] : std::vector<std::pair<int, std::string>>{
           {1, "GATE I(100,110) J(100,130) O(160,120) [100,100 160,140]"},
           {2, "BUF A(200,110) Y(230,110) [200,100 230,120]"}}) {
    CSchPage* page = nullptr;
    ASSERT_EQ(back.Design().GetPage(number, &page, 0), 0) << number;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PartOf(page), expected) << "page " << number << " read back";
  }
}

// The new family's GATE is an interface port symbol (type h): the relink
// puts a port instance of the same id in the selected part's place, and the
// shown window's selection follows it before the part is freed.
TEST_F(DrevnaFpgaFamilyRelink, ASelectedPartReplacedByAnotherKindLeavesTheSelectionToItsSuccessor) {
  ASSERT_TRUE(started_);
  dir_.write("work/xc4k.slb", LibraryText({{"GATE", PortSymbol("GATE", 'i')}}));
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  CSchPage* one = context->currentPage;
  ASSERT_NE(one, nullptr);
  CObjFilterIter parts(one->GetPartList(), 1);
  CSchObject* part = parts.First();
  ASSERT_NE(part, nullptr);
  context->selection.Add(part, 0);

  Answer("XC4000");
  td::QueueMessageBoxAnswer(IDOK);
  Choose();
  EXPECT_EQ(Attr(one->GetSchematic(), "FAMILY"), "XC4000");
  EXPECT_EQ(CObjFilterIter(one->GetPartList(), 1).First(), nullptr);
  CObjFilterIter ports(one->GetPortList(), 1);
  CSchObject* port = ports.First();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->GetId(), 1u);
  ASSERT_NE(port->GetSymbol(), nullptr);
  EXPECT_EQ(port->GetSymbol()->GetType(), 'h');
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  EXPECT_EQ(context->selection.objects.GetHead()->data, port);
}

}  // namespace drevna_fpga_settings_test
}  // namespace
