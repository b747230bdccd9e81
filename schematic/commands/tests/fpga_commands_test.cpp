// The FPGA commands on a test desktop, with the XNF netlist replaced by a
// double that answers the result the test gives and the vendor's design
// manager (CMDLINE) by a shell script that appends its working directory
// to a record file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/commands/fpga_commands.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/flow/fpga_models.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/objects/tool_output.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {
namespace fpga_commands_test {

namespace td = kstv::testdriver;

struct NetlistDouble : IFpgaTools {
  int StartTranslator(const char*) override { return 0; }
  void AbortTranslator(const char*) override {}
  int TranslatorExitCode() override { return 0; }
  int WriteFpgaNetlist(CSchematic* design, const CToolInterface*, int onlyChanged) override {
    netlisted.push_back(static_cast<const char*>(design->GetPathName().GetFullPath()));
    changedOnly.push_back(onlyChanged);
    if (during) during();
    if (real) {
      CToolOutput target("XILINX");
      target.kind = 5;
      target.SetExt(".xnf");
      return design->CreateNetlist(&target, nullptr, 2, nullptr, nullptr, onlyChanged == 0);
    }
    const int result = results.empty() ? 0 : results.front();
    if (!results.empty()) results.pop_front();
    return result;
  }
  bool FpgaSchematicsChanged(CSchematic*, const CToolInterface*) override { return true; }
  int SelectXilinxDesign(const std::vector<std::string>&, std::string*) override { return IDCANCEL; }
  std::vector<std::string> netlisted;
  std::vector<int> changedOnly;
  std::deque<int> results;
  bool real = false;  // the netlist run itself in place of the results
  std::function<void()> during;  // what happens while the netlist is made
};

class FpgaCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    hier_test::Reset();
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "FpgaCommandsTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    window = std::make_unique<CScriptedEditWindow>(kEditWindowSchematicPage, new CViewRecordingDevice, hwnd);
    window->SetController(new CSchEditController(window.get()));
    app.GetContents()->activeWindow = window.get();
    dir.write("work/vendor.sh", "#!/bin/sh\npwd >> \"" + dir.host("work/ran.txt") + "\"\n");
    chmod(dir.host("work/vendor.sh").c_str(), 0755);
    UseCommand(dir.win("work/vendor.sh"));
    previous = SetFpgaTools(&tools);
  }
  void TearDown() override {
    SetFpgaTools(previous);
    app.GetContents()->activeWindow = nullptr;
    window.reset();
    SaveToolTables();
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    hier_test::Reset();
    DestroyWindow(hwnd);
    DesktopReset();
  }
  void UseCommand(const std::string& command) {
    dir.write("windows/kstv.ini", "[XILINX]\nCMDLINE=" + command + "\nXC4000=x.lib\n");
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    ProgramFpgaSettings().Load();
    BuildToolTables();
  }
  // The working directories the fake design manager recorded, one a
  // line; waits (bounded) for count lines.
  std::string Ran(size_t count) {
    auto lines = [&] {
      if (!dir.exists("work/ran.txt")) return size_t{0};
      const std::string text = dir.read("work/ran.txt");
      return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    td::WaitUntil([&] { return lines() >= count; }, 20000);
    return dir.exists("work/ran.txt") ? dir.read("work/ran.txt") : "";
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  std::unique_ptr<CScriptedEditWindow> window;
  NetlistDouble tools;
  IFpgaTools* previous = nullptr;
};

// 33019 on an FPGA design: with a vendor window open it comes forward and
// CMDLINE is not started; without one CMDLINE runs in the netlist's folder
// (the folder named after the design, beside it); an empty CMDLINE starts
// nothing. The three runs append to one record, so the record holds
// exactly the one run that was due.
TEST_F(FpgaCommands, RunFpgaToolBringsTheVendorWindowForwardOrStartsCmdline) {
  const std::string chip = dir.win("work/chip.sch");
  hier_test::Define(chip, hier_test::FileDef("CHIP", {}, {{"IMPL", "XILINX"}}));
  dir.write("work/chip/keep", "");
  CSchematic* design = hier_test::OpenTop(chip);
  ASSERT_NE(design, nullptr);

  // The suite's hub is one of the windows so titled; the vendor's makes two.
  WNDCLASS hubClass{};
  hubClass.lpfnWndProc = DefWindowProc;
  hubClass.lpszClassName = "KSTVDesignWnd";
  RegisterClass(&hubClass);
  const HWND hub =
      CreateWindow("KSTVDesignWnd", "Duzodu Radovad", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hub, nullptr);
  const HWND vendor = CreateWindow("FpgaCommandsTest", "Duzodu Radovad - vendor", WS_POPUP, 0, 0, 50, 50, nullptr,
                                   nullptr, nullptr, nullptr);
  ASSERT_NE(vendor, nullptr);
  EXPECT_EQ(RunFpgaTool(window.get(), design), 0);
  EXPECT_TRUE(IsWindowVisible(vendor));
  EXPECT_EQ(GetForegroundWindow(), vendor);
  EXPECT_FALSE(IsWindowVisible(hub));
  DestroyWindow(vendor);

  UseCommand("");
  EXPECT_EQ(RunFpgaTool(window.get(), design), 0);

  UseCommand(dir.win("work/vendor.sh"));
  EXPECT_EQ(RunFpgaTool(window.get(), design), 0);
  EXPECT_EQ(Ran(1), dir.host("work/chip") + "\n");
  EXPECT_EQ(tools.netlisted, std::vector<std::string>(3, chip));
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
  GetSchematicList()->Release(&design, 0);
}

// A netlist with errors is the command's result and starts nothing;
// warnings only count as success.
TEST_F(FpgaCommands, RunFpgaToolAnswersTheNetlistResult) {
  const std::string chip = dir.win("work/chip.sch");
  hier_test::Define(chip, hier_test::FileDef("CHIP", {}, {{"IMPL", "XILINX"}}));
  dir.write("work/chip/keep", "");
  CSchematic* design = hier_test::OpenTop(chip);
  ASSERT_NE(design, nullptr);
  tools.results = {2402, 2453};
  EXPECT_EQ(RunFpgaTool(window.get(), design), 2402);
  EXPECT_EQ(RunFpgaTool(window.get(), design), 0);
  EXPECT_EQ(Ran(1), dir.host("work/chip") + "\n");
  GetSchematicList()->Release(&design, 0);
}

// 33019 inside a design flow: the stop button of the flow's progress
// dialog, pressed while the netlist is made, ends the command with 2431
// after that step, and CMDLINE is not started.
TEST_F(FpgaCommands, RunFpgaToolStopsWithTheFlowsProgressDialog) {
  const std::string chip = dir.win("work/chip.sch");
  hier_test::Define(chip, hier_test::FileDef("CHIP", {}, {{"IMPL", "XILINX"}}));
  dir.write("work/chip/keep", "");
  CSchematic* design = hier_test::OpenTop(chip);
  ASSERT_NE(design, nullptr);
  {
    CAbortDlg progress("Flow", nullptr);
    ASSERT_EQ(progress.Open("Running the flow", -1, 0), 0);
    tools.during = [] { SendMessage(CAbortDlg::GetWindow(), WM_COMMAND, IDCANCEL, 0); };
    EXPECT_EQ(RunFpgaTool(window.get(), design), 2431);
    EXPECT_EQ(CAbortDlg::GetStopState(), CAbortDlg::kUserStopped);
    progress.Close();
  }
  tools.during = nullptr;
  EXPECT_EQ(tools.netlisted, std::vector<std::string>{chip});
  // Without the flow's dialog the command runs to its end.
  EXPECT_EQ(RunFpgaTool(window.get(), design), 0);
  EXPECT_EQ(Ran(1), dir.host("work/chip") + "\n");
  GetSchematicList()->Release(&design, 0);
}

// 33020 netlists every FPGA subdesign even when the first fails, and then
// answers 1; a design without any says so (2670).
TEST_F(FpgaCommands, CreateAllXnfNetlistsEverySubdesignWhenTheFirstFails) {
  const std::string f1 = dir.win("work/f1.sch"), f2 = dir.win("work/f2.sch"), board = dir.win("work/board.sch");
  hier_test::Define(f1, hier_test::FileDef("F1", {}, {{"IMPL", "XILINX"}}));
  hier_test::Define(f2, hier_test::FileDef("F2", {}, {{"IMPL", "XILINX"}}));
  hier_test::Define(board, hier_test::FileDef("Board", {{"HB1", f1, {{"IMPL", "XILINX"}, {"XILINX", f1}}},
                                                        {"HB2", f2, {{"IMPL", "XILINX"}, {"XILINX", f2}}}}));
  CSchematic* design = hier_test::OpenTop(board);
  ASSERT_NE(design, nullptr);
  tools.results = {2402, 0};
  EXPECT_EQ(CreateAllXnf(window.get(), design), 1);
  EXPECT_EQ(tools.netlisted, (std::vector<std::string>{f1, f2}));
  EXPECT_EQ(hier_test::Uses(f1), 0) << "every subdesign opened is released";
  GetSchematicList()->Release(&design, 0);

  const std::string plain = dir.win("work/plain.sch");
  hier_test::Define(plain, hier_test::FileDef("Plain"));
  CSchematic* none = hier_test::OpenTop(plain);
  ASSERT_NE(none, nullptr);
  td::ClearMessageBoxLog();
  EXPECT_EQ(CreateAllXnf(window.get(), none), 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("does not contain any XILINX subdesigns"), std::string::npos);
  GetSchematicList()->Release(&none, 0);
}

// The FPGA netlist of a subdesign opened below its board is looked for in
// the folder named after the subdesign, where the XNF writer puts it: made
// whole while it is missing, only for changed schematics once it is there.
TEST_F(FpgaCommands, NetlistForXilinxLooksInTheSubdesignsFolder) {
  const std::string f1 = dir.win("work/f1.sch"), board = dir.win("work/board.sch");
  hier_test::Define(f1, hier_test::FileDef("F1", {}, {{"IMPL", "XILINX"}}));
  hier_test::Define(board, hier_test::FileDef("Board", {{"HB1", f1, {{"IMPL", "XILINX"}, {"XILINX", f1}}}}));
  CSchematic* design = hier_test::OpenTop(board);
  ASSERT_NE(design, nullptr);
  CPtrDList found;
  ASSERT_EQ(design->CollectImplementations(&found, 0), 0);
  ASSERT_EQ(found.GetCount(), 1);
  auto* entry = static_cast<CImplementationEntry*>(found.GetHead()->data);
  CSchematic* chip = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(entry->file.GetFullPath(), design, entry->occurrence.c_str(), &entry->path, &chip,
                                     1),
            0);
  CImplementationEntry::FreeList(&found);
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(app.NetlistForXilinx(chip, 0, 0), 0);
  dir.write("work/f1/f1.xnf", "LCANET,6\n");
  EXPECT_EQ(app.NetlistForXilinx(chip, 0, 0), 0);
  EXPECT_EQ(tools.changedOnly, (std::vector<int>{0, 1}));
  GetSchematicList()->Release(&chip, 0);
  GetSchematicList()->Release(&design, 0);
}

// 33020 with the real netlist run, twice: the first run's save of the
// subdesign (its netlist status) leaves a file the second run opens, and
// both runs make the XNF file.
TEST_F(FpgaCommands, CreateAllXnfTwice) {
  const std::string f1 = dir.win("work/f1.sch"), board = dir.win("work/board.sch");
  hier_test::FileDef chip("F1", {}, {{"IMPL", "XILINX"}});
  chip.ports = {{"CLK", 'i'}};
  hier_test::Define(f1, chip);
  hier_test::Define(board, hier_test::FileDef("Board", {{"HB1", f1, {{"IMPL", "XILINX"}, {"XILINX", f1}}}}));
  CSchematic* design = hier_test::OpenTop(board);
  ASSERT_NE(design, nullptr);
  tools.real = true;
  // The port meets nothing: a warning, which the command counts as a
  // result other than 0.
  EXPECT_EQ(CreateAllXnf(window.get(), design), 1);
  EXPECT_TRUE(dir.exists("work/f1/f1.xnf"));
  std::filesystem::remove(dir.host("work/f1/f1.xnf"));
  EXPECT_EQ(CreateAllXnf(window.get(), design), 1);
  EXPECT_TRUE(dir.exists("work/f1/f1.xnf"));
  EXPECT_EQ(tools.netlisted.size(), 2u);
  GetSchematicList()->Release(&design, 0);
}

// 33021: an empty net name keeps "Find Xilinx Net" open after 13088; a
// cancelled dialog and a net the design lacks answer -1.
TEST_F(FpgaCommands, FindFpgaNetKeepsTheDialogOpenForAnEmptyName) {
  const std::string chip = dir.win("work/chip.sch");
  hier_test::Define(chip, hier_test::FileDef("CHIP", {}, {{"IMPL", "XILINX"}}));
  CSchematic* design = hier_test::OpenTop(chip);
  ASSERT_NE(design, nullptr);
  bool open = false;
  std::string offered;
  td::QueueDialogScript([&](HWND h) {
    char text[1100] = "";
    GetDlgItemText(h, 401, text, sizeof text);
    offered = text;
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
    open = IsWindow(h) != FALSE;
    SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(FindFpgaNet(window.get(), design), -1);
  EXPECT_TRUE(open);
  EXPECT_EQ(offered, chip);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("You must enter a Xilinx net name"), std::string::npos);

  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "NOSUCH");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(FindFpgaNet(window.get(), design), -1);
  GetSchematicList()->Release(&design, 0);
}

// 33021 finds a net the design holds (the interface port CLK); the name is
// taken with its white space tidied.
TEST_F(FpgaCommands, FindFpgaNetFindsANetOfTheDesign) {
  const std::string chip = dir.win("work/chip.sch");
  hier_test::FileDef def("CHIP", {}, {{"IMPL", "XILINX"}});
  def.ports = {{"CLK", 'i'}};
  hier_test::Define(chip, def);
  CSchematic* design = hier_test::OpenTop(chip);
  ASSERT_NE(design, nullptr);
  td::QueueDialogScript([&](HWND h) {
    SetDlgItemText(h, 301, "  CLK ");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(FindFpgaNet(window.get(), design), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog()[0];
  GetSchematicList()->Release(&design, 0);
}

// The status-bar texts after a net search, by their string ids.
TEST_F(FpgaCommands, NetSearchPromptTexts) {
  const struct {
    UINT id;
    const char* text;
  } rows[] = {{29204, "Xilinx net found '%s'"}, {2683, "Xilinx net '%s' not found"}};
  for (const auto& row : rows) {
    char text[256] = "";
    LoadString(nullptr, row.id, text, sizeof text);
    EXPECT_STREQ(text, row.text) << row.id;
  }
}

}  // namespace fpga_commands_test
}  // namespace
