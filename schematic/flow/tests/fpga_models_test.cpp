// FPGA simulation models with the vendor's programs replaced: XNFMERGE by
// a shell script that writes down its arguments and the log the test asks
// for, the XNF translator by tools that split the command line with the
// kernel's Win32 splitter (the independent reading of the quoting) and end
// at once with the exit code the test gives. The clock is fixed, so the
// polls of XNFMERGE and its log never wait. Expected arguments are spelled
// out from the command forms.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/process.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/design/fpga_settings.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/flow/fpga_models.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/sim_netlist_writer.h"
#include "schematic/netlist/xnf_netlist_writer.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {
namespace fpga_models_test {

namespace td = kstv::testdriver;

std::vector<std::string> Split(const std::string& line) {
  char** argv = nullptr;
  const int count = SplitWinCommandLine(line.c_str(), &argv);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(argv[i]);
  FreeWinArgv(argv);
  return out;
}

struct ScriptedTools : IFpgaTools {
  explicit ScriptedTools(CDrevnaApp& app) : app(app) {}
  int StartTranslator(const char* commandLine) override {
    started.push_back(Split(commandLine));
    exitCode = exitCodes.empty() ? 0 : exitCodes.front();
    if (!exitCodes.empty()) exitCodes.pop_front();
    app.OnTranslatorDone();
    return 0;
  }
  void AbortTranslator(const char*) override {}
  int TranslatorExitCode() override { return exitCode; }
  int WriteFpgaNetlist(CSchematic* design, const CToolInterface*, int) override {
    ++netlists;
    if (design) {
      CString text;
      design->GetHierPath()->Format(&text);
      netlistedPaths.push_back(text.c_str());
    }
    // The writer records the netlist's status on the design.
    if (recordStatus && design) design->MarkNeedsSave();
    return 0;
  }
  bool FpgaSchematicsChanged(CSchematic*, const CToolInterface*) override { return schematicsChanged; }
  int SelectXilinxDesign(const std::vector<std::string>&, std::string*) override { return 2; }
  CDrevnaApp& app;
  std::vector<std::vector<std::string>> started;
  std::deque<int> exitCodes;
  int exitCode = 0;
  bool schematicsChanged = false;
  bool recordStatus = false;
  int netlists = 0;
  std::vector<std::string> netlistedPaths;  // of each design netlisted, as printed
};

class FpgaModels : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    KernelSetFakeTime(1700000000);
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "FpgaModelsTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    window = std::make_unique<CScriptedEditWindow>(kEditWindowSchematicPage, new CViewRecordingDevice, hwnd);
    window->SetController(new CSchEditController(window.get()));
    app.GetContents()->activeWindow = window.get();
    // The fake XNFMERGE: its arguments one a line into FAKE_ARGS, then the
    // text of FAKE_LOG_TEXT into FAKE_LOG unless FAKE_LOG_TEXT is "none".
    dir.write("work/xnfmerge.sh",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_ARGS\"\n"
              "[ \"$FAKE_LOG_TEXT\" = none ] || printf '%s' \"$FAKE_LOG_TEXT\" > \"$FAKE_LOG\"\n");
    chmod(dir.host("work/xnfmerge.sh").c_str(), 0755);
    UseIni("[XILINX]\nMRGCMDLINE=" + dir.win("work/xnfmerge.sh") + " \nAB4000=ab.lib\n");
    setenv("FAKE_ARGS", dir.host("work/args.txt").c_str(), 1);
    setenv("FAKE_LOG", dir.host("work/my dir/chip 1.mrg").c_str(), 1);
    dir.write("work/my dir/chip 1.xnf", "xnf\n");
    dir.write("work/impl.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50, {}, {{"FAMILY", "AB4000"}}));
    dir.write("work/top.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50));
    dir.write("work/self.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50, {}, {{"IMPL", "XILINX"}}));
    previous = SetFpgaTools(&tools);
  }
  void TearDown() override {
    SetFpgaTools(previous);
    app.GetContents()->activeWindow = nullptr;
    window.reset();
    SaveToolTables();
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    unsetenv("FAKE_ARGS");
    unsetenv("FAKE_LOG");
    unsetenv("FAKE_LOG_TEXT");
    DestroyWindow(hwnd);
    DesktopReset();
    KernelClearFakeTime();
  }
  void UseIni(const std::string& text) {
    dir.write("windows/kstv.ini", text);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
    ProgramFpgaSettings().Load();
    BuildToolTables();
  }
  CSchematic* Open(const char* name) {
    CSchematic* design = nullptr;
    EXPECT_EQ(GetSchematicList()->Open(dir.win(std::string("work/") + name).c_str(), nullptr, nullptr, nullptr,
                                       &design, 0),
              0);
    return design;
  }
  int Merge(CSchematic* implementation, std::string* log, int* errors) {
    return app.RunXnfMerge(implementation, implementation, xnf.c_str(), log, errors);
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  std::unique_ptr<CScriptedEditWindow> window;
  ScriptedTools tools{app};
  IFpgaTools* previous = nullptr;
  std::string xnf = dir.win("work/my dir/chip 1.xnf");
};

// XNFMERGE gets exactly -p<family without its first two characters>, the
// XNF file and the ".xff" beside it; the log's "ERROR" lines (any letter
// case) are counted.
TEST_F(FpgaModels, MergeTakesThreeArgumentsAndCountsTheLogsErrorLines) {
  CSchematic* implementation = Open("impl.sch");
  ASSERT_NE(implementation, nullptr);
  setenv("FAKE_LOG_TEXT", "ERROR: one\nwarning: ERROR later\nerror three\nErrors\n", 1);
  std::string log;
  int errors = -1;
  EXPECT_EQ(Merge(implementation, &log, &errors), 3);
  EXPECT_EQ(errors, 3) << "ERROR, error and Errors begin lines; the warning does not";
  EXPECT_EQ(log, dir.win("work/my dir/chip 1.mrg"));
  EXPECT_EQ(dir.read("work/args.txt"), "-p4000\n" + xnf + "\n" + dir.win("work/my dir/chip 1.xff") + "\n");

  // An empty log is read once it has stayed the same long enough: no error.
  setenv("FAKE_LOG_TEXT", "", 1);
  EXPECT_EQ(Merge(implementation, &log, &errors), 0);
  // No log at all: the failed read counts one.
  setenv("FAKE_LOG_TEXT", "none", 1);
  EXPECT_EQ(Merge(implementation, &log, &errors), 1);
  EXPECT_FALSE(dir.exists("work/my dir/chip 1.mrg")) << "the old log was deleted first";
}

// The XNFMERGE command as the progress dialog shows it and the program is
// started with: an argument goes in quotes only when it holds a blank, a
// tab or a quote, so plain ones read exactly "-p4000 C:\x\a.xnf ..." and a
// path with blanks still reaches XNFMERGE whole (read back by the kernel's
// Win32 splitter, an independent reading of the quoting).
TEST(XnfMergeCommand, ArgumentsAreQuotedOnlyWhereTheyHoldBlanks) {
  EXPECT_EQ(XnfMergeCommand("xnfmerge", "XC4000", "C:\\x\\a.xnf", "C:\\x\\a.xff"),
            "xnfmerge -p4000 C:\\x\\a.xnf C:\\x\\a.xff");
  const std::string blanks = XnfMergeCommand("xnfmerge", "XC4000", "C:\\my dir\\a 1.xnf", "C:\\my dir\\a 1.xff");
  EXPECT_EQ(blanks, "xnfmerge -p4000 \"C:\\my dir\\a 1.xnf\" \"C:\\my dir\\a 1.xff\"");
  EXPECT_EQ(Split(blanks), (std::vector<std::string>{"xnfmerge", "-p4000", "C:\\my dir\\a 1.xnf", "C:\\my dir\\a 1.xff"}));
  // A family with a blank or a quote stays one argument.
  const std::string odd = XnfMergeCommand("xnfmerge", "XC40 \"X", "C:\\a.xnf", "C:\\a.xff");
  EXPECT_EQ(Split(odd), (std::vector<std::string>{"xnfmerge", "-p40 \"X", "C:\\a.xnf", "C:\\a.xff"}));
}

// A log that never comes (or stays empty) is given up after 26 readings of
// the same size, 0.2 s apart: 25 sleeps, 5 s of the fixed clock. A log
// that holds something is taken at the first reading.
TEST_F(FpgaModels, TheMergeLogIsGivenUpAfterTwentySixEqualReadings) {
  for (const char* text : {"missing", ""}) {
    if (*text) std::remove(dir.host("work/log.mrg").c_str());
    else dir.write("work/log.mrg", "");
    const DWORD start = GetTickCount();
    EXPECT_TRUE(WaitForMergeLog(dir.win("work/log.mrg"), nullptr));
    EXPECT_EQ(GetTickCount() - start, 5000u) << (*text ? "a missing log" : "an empty log");
  }
  dir.write("work/log.mrg", "ERROR x\n");
  const DWORD start = GetTickCount();
  EXPECT_TRUE(WaitForMergeLog(dir.win("work/log.mrg"), nullptr));
  EXPECT_EQ(GetTickCount() - start, 0u);
}

TEST_F(FpgaModels, MergeRefusesAnUnknownFamilyAMissingFileOrProgram) {
  dir.write("work/other.sch", DesignFileText({"*page 1 0 0 0 iA\n@ports\n"}, 50, {}, {{"FAMILY", "ZZ9000"}}));
  CSchematic* unknown = Open("other.sch");
  int errors = 0;
  EXPECT_EQ(Merge(unknown, nullptr, &errors), -1);
  EXPECT_FALSE(dir.exists("work/args.txt")) << "XNFMERGE was not run";
  CSchematic* implementation = Open("impl.sch");
  EXPECT_EQ(app.RunXnfMerge(implementation, implementation, dir.win("work/none.xnf").c_str(), nullptr, &errors), -1);
  UseIni("[XILINX]\nMRGCMDLINE=" + dir.win("work/no-such-program") + " \nAB4000=ab.lib\n");
  EXPECT_EQ(Merge(implementation, nullptr, &errors), -1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Unable to run XNFMERGE.EXE"), std::string::npos);
  app.GetContents()->activeWindow = nullptr;
  EXPECT_EQ(Merge(implementation, nullptr, &errors), -1) << "no edit window";
}

// An XNF file is translated directly: the translator's arguments exactly
// as the command forms give them, the model name's '-' and blank made '_'.
// A translator error stops the later records; a missing source translates
// nothing; a design that is its own implementation is translated with -V.
TEST_F(FpgaModels, TheTranslatorGetsItsArgumentsAndAFailureStopsTheLaterRecords) {
  CSchematic* top = Open("top.sch");
  ASSERT_NE(top, nullptr);
  dir.write("work/my-fpga 1.xnf", "xnf\n");
  dir.write("work/second.xnf", "xnf\n");
  const std::string first = dir.win("work/my-fpga 1.xnf"), second = dir.win("work/second.xnf");
  const CDesignUnitRequestList list = {{"XILINX", first, "U1", ""}, {"OTHER", second, "U2", ""},
                                       {"xilinx", second, "U3", ""}};
  EXPECT_EQ(app.CreateFpgaModels(top, list), 0);
  ASSERT_EQ(tools.started.size(), 2u) << "the record of another implementation is skipped";
  EXPECT_EQ(tools.started[0], (std::vector<std::string>{"xnf2sv.exe", "-x" + first, "-smy_fpga_1",
                                                        "-O" + dir.win("work/my-fpga 1.sub"),
                                                        "-D" + dir.win("work/top.sch")}));
  EXPECT_EQ(tools.started[1][2], "-ssecond");

  tools.started.clear();
  tools.exitCodes = {3};
  EXPECT_EQ(app.CreateFpgaModels(top, list), 2402);
  EXPECT_EQ(tools.started.size(), 1u) << "the second record is not translated";

  tools.started.clear();
  const CDesignUnitRequestList missing = {{"XILINX", dir.win("work/gone.xnf"), "U1", ""}, {"XILINX", second, "U3", ""}};
  EXPECT_EQ(app.CreateFpgaModels(top, missing), 2402);
  EXPECT_TRUE(tools.started.empty());

  CSchematic* self = Open("self.sch");
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(app.CreateFpgaModels(self, {{"XILINX", second, "U1", ""}}), 0);
  ASSERT_EQ(tools.started.size(), 1u);
  EXPECT_EQ(tools.started[0][1], "-V");
  EXPECT_EQ(tools.started[0][2], "-x" + second);
  EXPECT_EQ(app.CreateFpgaModels(self, {}), 0);
  EXPECT_EQ(tools.started.size(), 1u);
}

// A source path that holds a quote reaches the translator whole: the quote
// is escaped inside the quoted argument, so it cannot end the path early
// and add arguments of its own.
TEST_F(FpgaModels, ASourcePathWithAQuoteStaysOneArgument) {
  CSchematic* top = Open("top.sch");
  ASSERT_NE(top, nullptr);
  dir.write("work/odd\" -sX.xnf", "xnf\n");
  const std::string odd = dir.win("work/odd\" -sX.xnf");
  EXPECT_EQ(app.CreateFpgaModels(top, {{"XILINX", odd, "U1", ""}}), 0);
  ASSERT_EQ(tools.started.size(), 1u);
  ASSERT_EQ(tools.started[0].size(), 5u);
  EXPECT_EQ(tools.started[0][1], "-x" + odd);
  EXPECT_EQ(tools.started[0][2], "-sodd___sX");
}

// The functional kind merges first: errors in the merge log end the run
// with -1, the ".xff" reported missing and the log opened in the text
// editor; a translator error on the last record gives 2673.
TEST_F(FpgaModels, AFailedMergeEndsTheRunAndShowsTheLog) {
  dir.write("work/editor.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$FAKE_EDITOR\"\n");
  chmod(dir.host("work/editor.sh").c_str(), 0755);
  UseIni("[XILINX]\nMRGCMDLINE=" + dir.win("work/xnfmerge.sh") + "\nAB4000=ab.lib\n[Kestrava]\nINKVARETCMD=" +
         dir.win("work/editor.sh") + "\n");
  setenv("FAKE_EDITOR", dir.host("work/editor.txt").c_str(), 1);
  setenv("FAKE_LOG", dir.host("work/impl/impl.mrg").c_str(), 1);
  setenv("FAKE_LOG_TEXT", "ERROR: no pads\n", 1);
  dir.write("work/impl/impl.xnf", "xnf\n");
  CSchematic* top = Open("top.sch");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(app.CreateFpgaModels(top, {{"XILINX", dir.win("work/impl.sch"), "U1", ""}}), -1);
  EXPECT_TRUE(tools.started.empty());
  EXPECT_EQ(dir.read("work/args.txt"), "-p4000\n" + dir.win("work/impl/impl.xnf") + "\n" +
                                           dir.win("work/impl/impl.xff") + "\n");
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_NE(td::MessageBoxLog().back().find("Unable to generate XFF file " + dir.win("work/impl/impl.xff")),
            std::string::npos)
      << td::MessageBoxLog().back();
  EXPECT_TRUE(td::WaitUntil([&] { return dir.exists("work/editor.txt") && !dir.read("work/editor.txt").empty(); },
                            20000))
      << "the text editor was not started on the log";
  EXPECT_EQ(dir.read("work/editor.txt"), dir.win("work/impl/impl.mrg") + "\n");
  unsetenv("FAKE_EDITOR");

  dir.write("work/last.xnf", "xnf\n");
  tools.exitCodes = {3};
  EXPECT_EQ(app.CreateFpgaModels(top, {{"XILINX", dir.win("work/last.xnf"), "U1", ""}}), 2673);
}

// What a run that does not netlist again makes models of: a design that
// is its own implementation (IMPL=XILINX) gives itself, its path and its
// title; a design never netlisted for XILINX gives nothing.
TEST_F(FpgaModels, ImplementationsOfADesignNotNetlistedAgain) {
  CSchematic* self = Open("self.sch");
  ASSERT_NE(self, nullptr);
  CDesignUnitRequestList list;
  EXPECT_EQ(CollectDesignImplementations(self, &list), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].implementation, "XILINX");
  EXPECT_EQ(list[0].path, dir.win("work/self.sch"));
  char title[1024] = "";
  self->GetTitleText(title, sizeof title);
  EXPECT_EQ(list[0].identifier, title);
  CSchematic* top = Open("top.sch");
  ASSERT_NE(top, nullptr);
  list.clear();
  EXPECT_EQ(CollectDesignImplementations(top, &list), 0);
  EXPECT_TRUE(list.empty());
}

// The FPGA schematic of a design: the root itself when it is the
// implementation (with a use for the caller); none in a design without
// FPGA implementations, which is said.
TEST_F(FpgaModels, TheFpgaSchematicOfADesign) {
  CSchematic* self = Open("self.sch");
  CSchematic* found = nullptr;
  const int uses = self->useCount;
  EXPECT_EQ(app.FindXilinxSubdesign(&found, self, 1), 0);
  EXPECT_EQ(found, self);
  EXPECT_EQ(self->useCount, uses + 1);
  GetSchematicList()->Release(&found, 0);
  CSchematic* top = Open("top.sch");
  EXPECT_EQ(app.FindXilinxSubdesign(&found, top, 0), 1);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << "not asked: nothing said";
  EXPECT_EQ(app.FindXilinxSubdesign(&found, top, 1), 1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("does not contain any XILINX subdesigns"), std::string::npos);
  EXPECT_EQ(found, nullptr);
}

// The report of a merge with errors counts them on its first line, with
// the log's name, and goes on to ask the user to look at the log in the
// text editor (opened for it): a second line.
TEST_F(FpgaModels, TheMergeErrorReportCountsAndPointsAtTheLog) {
  char format[512] = "";
  ASSERT_GT(LoadString(nullptr, 2681, format, sizeof format), 0);
  char text[1024] = "";
  std::snprintf(text, sizeof text, format, 2, "C:\\d\\b\\b.mrg");
  const std::string report = text;
  const std::size_t newline = report.find('\n');
  ASSERT_NE(newline, std::string::npos) << report;
  EXPECT_EQ(report.substr(0, newline), "There were 2 errors in the XNFMERGE log file (C:\\d\\b\\b.mrg)");
  EXPECT_NE(report.find("text editor", newline), std::string::npos) << report;
}

// An FPGA netlist made again for changed FPGA schematics leaves its new
// status saved with the design: the design is not left changed, so the
// next run finds the netlist current.
TEST_F(FpgaModels, ANetlistMadeAgainIsSavedWithTheDesign) {
  CSchematic* implementation = Open("impl.sch");
  ASSERT_NE(implementation, nullptr);
  const CToolInterface* row = GetToolInterfaceList()->FindByName("XILINX");
  ASSERT_NE(row, nullptr);
  // The design's XNF netlist exists: in the folder named after the design.
  const std::string file = dir.win("work/impl.sch");
  const std::string xnfFile = XnfFilePath(file, file, row->ext.c_str());
  ASSERT_EQ(xnfFile, dir.win("work/impl/impl") + row->ext);
  dir.write("work/impl/impl" + row->ext, "xnf\n");
  tools.schematicsChanged = true;
  tools.recordStatus = true;
  EXPECT_EQ(app.NetlistForXilinx(implementation, 0, 0), 0);
  EXPECT_EQ(tools.netlists, 1);
  EXPECT_FALSE(implementation->NeedsSave()) << "the netlist's status was left unsaved";
}

// The implementation schematic of a record is opened at the block's place
// in the hierarchy that the record names: its FPGA netlist (made here, as
// the XNF file does not exist yet) is made for that path, printed as it
// was written into the record.
TEST_F(FpgaModels, TheImplementationOpensAtItsRecordsHierarchyPath) {
  CSchematic* top = Open("top.sch");
  ASSERT_NE(top, nullptr);
  for (const char* path : {"HB1.", "HB1.HB2/", ""}) {
    SCOPED_TRACE(path);
    tools.netlistedPaths.clear();
    app.CreateFpgaModels(top, {{"XILINX", dir.win("work/impl.sch"), "U1", path}});
    ASSERT_EQ(tools.netlistedPaths.size(), 1u);
    EXPECT_EQ(tools.netlistedPaths[0], path);
  }
}

}  // namespace fpga_models_test
}  // namespace
