// The Tools menu's layout commands on a design read from its file, with the
// program's back-annotation tools installed: Back Annotate through its
// dialog into the back-annotation job of the chosen format, the board
// editor's log, the layout netlist in the text editor (a script that
// records its arguments stands for the editor) and View Package Definition
// without a part. Expected texts are the commands' string-table texts with
// the paths this test made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/commands/layout_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tests/occurrence_fixtures.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/design/viewer_records.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/flow/layout_back_annotation.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/tests/instance_test_support.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace layout_commands_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::Notify;

class LayoutCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
    dir.write("windows/kstv.ini",
              "[INTERFACES]\nTRAZELON=EXT:.pcb ECOEXT:.bco\nTANGO=EXT:.net ECOEXT:.was\nNOEXT=ECOEXT:.x\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    BuildToolTables();
    savedFormat = g_layoutFormat.m_value;
    savedEditor = g_inkvaretCmd.m_value;
    dir.write("work/editor.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + dir.host("work/editor.txt") + "\"\n");
    chmod(dir.host("work/editor.sh").c_str(), 0755);
    g_inkvaretCmd.Set(dir.win("work/editor.sh").c_str());
    dir.write("work/d.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50));
    dir.write("work/d.xrf", "1;10;\tU1:A\t7400\tDIP14\n1;11;\tU1:B\t7400\tDIP14\n");
    ASSERT_EQ(GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  }
  void TearDown() override {
    td::ClearDialogScripts();
    g_layoutFormat.Set(savedFormat.c_str());
    g_inkvaretCmd.Set(savedEditor.c_str());
    SaveToolTables();
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  std::string LastBox() const { return td::MessageBoxLog().empty() ? "" : td::MessageBoxLog().back(); }
  // The editor's arguments once it wrote them (bounded wait).
  std::string EditorArguments() {
    td::WaitUntil([&] { return dir.exists("work/editor.txt") && !dir.read("work/editor.txt").empty(); }, 20000);
    return dir.exists("work/editor.txt") ? dir.read("work/editor.txt") : "";
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  CLayoutBackAnnotationTools tools;
  std::string path = dir.win("work/d.sch");
  CSchematic* design = nullptr;
  std::string savedFormat, savedEditor;
};

// The log of the board editor's format only: an undefined format (or one
// without a netlist extension), another format and a missing log are
// warnings naming the format or the log's path; a log that is there opens
// in the text editor (RunCommandOnFile answers 1 for a started program).
TEST_F(LayoutCommands, BackAnnotationLogOfTheBoardEditorOnly) {
  const struct {
    const char* format;
    std::string box;
  } cases[] = {
      {"NOSUCH", "Undefined layout format chosen: NOSUCH"},
      {"NOEXT", "Undefined layout format chosen: NOEXT"},
      {"tango", "Back annotation log not supported with TANGO"},
      {"TRAZELON", "Back annotation log not found: " + dir.win("work/d.blg")},
  };
  for (const auto& c : cases) {
    td::ClearMessageBoxLog();
    g_layoutFormat.Set(c.format);
    EXPECT_EQ(ShowBackAnnotationLog(nullptr, design), 0) << c.format;
    EXPECT_NE(LastBox().find(c.box), std::string::npos) << LastBox();
  }
  // The board editor's success reported by the program's tools is the log.
  dir.write("work/d.blg", "log\n");
  td::ClearMessageBoxLog();
  tools.ReportSuccess(design, "TRAZELON");
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(EditorArguments(), dir.win("work/d.blg") + "\n");
}

// Browse Netlist opens the design's path with the format's netlist
// extension; a design never saved does nothing.
TEST_F(LayoutCommands, BrowseNetlistStartsTheEditorOnTheLayoutNetlist) {
  g_layoutFormat.Set("TANGO");
  CSchematicCommands commands(nullptr);
  CPageEditContext context;
  context.shownSchematic = design;
  EXPECT_EQ(commands.OnBrowseNetlist(&context), 1);
  EXPECT_EQ(EditorArguments(), dir.win("work/d.net") + "\n");
  CSchematic unsaved;
  EXPECT_EQ(OnBrowseLayoutNetlist(&unsaved), 0);
  EXPECT_EQ(dir.read("work/editor.txt"), dir.win("work/d.net") + "\n");
}

// Back Annotate: the dialog chooses the format and the file; the job of
// the format renames through the cross reference. Cancel does nothing.
// The board editor's format writes the run's log.
TEST_F(LayoutCommands, BackAnnotateRunsTheJobOfTheChosenFormat) {
  g_layoutFormat.Set("TRAZELON");
  td::QueueDialogScript([](HWND h) { Click(h, IDCANCEL); });
  EXPECT_EQ(OnBackAnnotate(nullptr, design, nullptr, nullptr, 0), 1);

  dir.write("work/d.was", "U1 U7\n");
  bool chosen = false;
  td::QueueDialogScript([&](HWND h) {
    const std::vector<std::string> formats = dialog_test_support::ComboLines(h, 401);
    for (std::size_t i = 0; i < formats.size(); ++i)
      if (formats[i] == "TANGO") {
        SendDlgItemMessage(h, 401, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        Notify(h, 401, CBN_SELCHANGE);
        chosen = true;
      }
    SetDlgItemText(h, 301, dir.win("work/d.was").c_str());
    Click(h, IDOK);
  });
  EXPECT_EQ(OnBackAnnotate(nullptr, design, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(OccurrenceRecords(design->targets), (std::vector<std::string>{"1;10; pkgref=U7", "1;11; pkgref=U7"}));
  EXPECT_NE(dir.read("work/d.xrf").find("1;10;\tU7:A"), std::string::npos) << dir.read("work/d.xrf");

  // The board editor's change orders: the preview's Apply renames again
  // and the run writes its log (the program shows it in the design's
  // window, which this test has none of). The save before the run warns
  // of the fixture's occurrence records, whose parts no page holds.
  td::ClearMessageBoxLog();
  dir.write("work/d.bco", "*Kestrava backwardECO\n*refrename 1\nU7 U8\n");
  td::QueueDialogScript([](HWND h) { Click(h, IDOK); });
  EXPECT_EQ(OnBackAnnotate(nullptr, design, dir.win("work/d.bco").c_str(), "TRAZELON", 0), 29453);
  EXPECT_EQ(OccurrenceRecords(design->targets), (std::vector<std::string>{"1;10; pkgref=U8", "1;11; pkgref=U8"}));
  EXPECT_NE(dir.read("work/d.blg").find("Rename component with ref U7 to U8."), std::string::npos);
}

// Configure Layout Editor offers the layout formats only: neither the
// built-in simulator, signal-integrity and FPGA rows nor rows of those
// names in another letter case.
TEST_F(LayoutCommands, ConfigureLayoutEditorOffersLayoutFormatsOnly) {
  dir.write("windows/kstv.ini", "[INTERFACES]\nTRAZELON=EXT:.pcb\nxilinx=EXT:.xnf\nSendrik=EXT:.pnt\nPADS=EXT:.asc\n");
  ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  BuildToolTables();
  ASSERT_NE(GetToolInterfaceList()->FindByName("SORVAN"), nullptr);
  std::vector<std::string> offered;
  td::QueueDialogScript([&](HWND h) {
    offered = dialog_test_support::ComboLines(h, 401);
    Click(h, IDCANCEL);
  });
  CSchematicCommands commands(nullptr);
  EXPECT_EQ(commands.OnConfigureLayoutEditor(nullptr), 0);
  EXPECT_EQ(offered, (std::vector<std::string>{"PADS", "TRAZELON"}));
}

// Each selected part with a package definition is shown with its PKGTYPE
// value (empty without one), in selection order; a part without a package
// is passed over. Without such a part the status bar says so.
TEST_F(LayoutCommands, ViewPackageShowsEachSelectedPackage) {
  struct Viewer : IPackageViewer {
    int Show(const CPackageDef* package, const char* type) override {
      shown.push_back(std::string(package == expected ? "LOGIC" : "?") + " " + type);
      return 1;
    }
    const CPackageDef* expected = nullptr;
    std::vector<std::string> shown;
  } viewer;
  int code = -1;
  std::unique_ptr<CPackageDef> package = package_test_support::ReadPackageText(
      dir, "*package LOGIC\n@types 1\ng G A,B\n@pinout\nt DIP8\ng G\np A 1,5\n", &code, "LOGIC");
  ASSERT_EQ(code, 0);
  viewer.expected = package.get();
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("LOGIC", 'p', {{"REFDES", "U?"}}));
  AddTestPin(symbol.get(), "A", 0, 0);
  std::vector<std::unique_ptr<CPartInstance>> parts;
  for (unsigned long id : {12, 13, 14}) {
    parts.push_back(std::make_unique<CPartInstance>("LOGIC", symbol.get(), "h", 0, 0, id, nullptr));
    ASSERT_EQ(instance_test_support::ReadEmptyRecord(parts.back().get(), "part"), 0);
  }
  parts[0]->SetPackage(package.get());
  parts[0]->GetAttributes()->AddTail(instance_test_support::Own(CAttribute::WK_PKGTYPE, "DIP8"));
  parts[2]->SetPackage(package.get());
  IPackageViewer* previous = SetPackageViewer(&viewer);
  {
    CPageEditContext context;
    context.shownSchematic = design;
    for (auto& part : parts) context.selection.objects.AddTail(part.get());
    StatusBarLog().clear();
    EXPECT_EQ(OnViewPackage(&context), 0);
    EXPECT_EQ(viewer.shown, (std::vector<std::string>{"LOGIC DIP8", "LOGIC "}));
    EXPECT_TRUE(PromptIds().empty());
    context.selection.objects.RemoveAll();
    context.selection.objects.AddTail(parts[1].get());
    EXPECT_EQ(OnViewPackage(&context), 0);
    EXPECT_EQ(PromptIds(), std::vector<int>{29087});
    context.selection.objects.RemoveAll();
  }
  SetPackageViewer(previous);
  for (auto& part : parts) part->SetPackage(nullptr);
}

// A back annotation that succeeded (29453 from the run) brings the design's
// message viewer to the top, like every result but 0 and "nothing
// pending".
TEST_F(LayoutCommands, ASuccessfulBackAnnotationBringsTheMessageViewerUp) {
  SchToolRecordingClient viewer(path.c_str());
  CMessageViewerClient* kept = design->Top()->diagRecord;
  design->Top()->diagRecord = &viewer;
  dir.write("work/d.bco", "*Kestrava backwardECO\n*refrename 1\nU1 U8\n");
  td::QueueDialogScript([](HWND h) { Click(h, IDOK); });
  EXPECT_EQ(OnBackAnnotate(nullptr, design, dir.win("work/d.bco").c_str(), "TRAZELON", 0), 29453);
  design->Top()->diagRecord = kept;
  int raised = 0;
  for (const std::string& r : viewer.records) raised += SchToolRecordField(r, "CMD") == MwWordText(MW_ON_TOP);
  EXPECT_EQ(raised, 1) << ::testing::PrintToString(viewer.records);
}

}  // namespace layout_commands_test
}  // namespace
