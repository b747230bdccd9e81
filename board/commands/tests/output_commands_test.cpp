// The board window's NC drill output on copies of examples/boards/cam-demo.tza,
// whose holes (read off its lines, cam_demo_expected.py): pads of 0.035
// (U1.1, U1.3, J1.1, J2.1), 0.03 (U1.2) and 0.02 (U1.4), vias of 0.02 and
// 0.012, the mounting hole of 0.125 (not plated), all from Component to
// Solder; its tools T1 0.012, T2 0.02, T3 0.03, T4 0.035, T5 0.125. The
// drill report and the page files are named after the board; the tool
// codes are completed after the user's OK; a drill job made by a generator
// (or any, while the format asks for it) gets a page per layer pair; the
// page files' names and the refusal of a job whose pages would share one;
// a page without a pair of copper layers; a page file that cannot be
// written ends the output. Then the format, tools and print commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/commands/output_commands.h"
#include "board/commands/tests/packaging_support.h"
#include "board/dialogs/drill_dialogs.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/cam_settings.h"
#include "board/model/drill_tools.h"
#include "board/model/environment.h"
#include "board/model/interaction_options.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "common/mvrecord.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace output_commands_test {

namespace td = kstv::testdriver;
using packaging_test::KeptReports;
using packaging_test::ScriptedWindow;

std::string ExampleBoard(const std::string& name = "cam-demo.tza") {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// text with its first line `from` replaced by `to` (a failure when there is
// none: the test would run on the example as it is).
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

// The example's drill job: one page of both copper layers.
constexpr char kDrillJob[] =
    "*job Drill\ntype drill\nflags -\ntranslation\n@page 1\nselFilter psvrfgthkm--e\nlayer Component\nlayer Solder\n";
// The drill format without regeneration (the example asks for it).
constexpr char kRegenerate[] = "NCD --r 2 4 leading";
constexpr char kNoRegenerate[] = "NCD --- 2 4 leading";

// A drill job's record of the pages given as (number, layers).
std::string DrillJob(const std::string& flags, const std::vector<std::pair<int, std::string>>& pages) {
  std::string job = "*job Drill\ntype drill\nflags " + flags + "\ntranslation\n";
  for (const auto& [number, layers] : pages) {
    job += "@page " + std::to_string(number) + "\nselFilter psvrfgthkm--e\n";
    std::istringstream names(layers);
    for (std::string name; names >> name;) job += "layer " + name + "\n";
  }
  return job;
}

class OutputCommands : public ::testing::Test {
 protected:
  // The board's unit (inches) is the one lengths are written in.
  OutputCommands() : canvas_(&design_, &window_), previous_(PCBEnvironment::SetCurrent(&design_.GetEnvironment())) {
    td::ClearMessageBoxLog();
  }
  ~OutputCommands() override {
    td::ClearMessageBoxAnswers();
    PCBEnvironment::SetCurrent(previous_);
  }

  void Load(const std::string& board) {
    dir_.write("work/cam-demo.tza", board);
    design_.SetName(dir_.win("work/cam-demo.tza").c_str());
    ASSERT_EQ(design_.GetBoardFile().OpenRead(dir_.win("work/cam-demo.tza").c_str()), 0);
    ASSERT_EQ(design_.GetBoardFile().Import(&canvas_), 0);
    design_.GetBoardFile().Close();
    canvas_.layerTable = design_.GetLayerTable();
  }
  // The job selection answers with the design's job "Drill".
  void ThenDrillJob() {
    window_.Then(kJobSelectDrillTemplate, [this](CDialogRecord* r) {
      auto* record = dynamic_cast<PCBJobDialogRecord*>(r);
      EXPECT_NE(record, nullptr);
      if (record == nullptr) return 2;
      EXPECT_EQ(record->design, &design_);
      record->chosen = design_.GetJobList().FindByName("Drill");
      return 1;
    });
  }
  void Run() {
    PCBDrillOutputCommand command(&canvas_);
    command.Execute();
    written_ = command.WrittenPaths();
    errors_ = command.ErrorCount();
    EXPECT_TRUE(window_.Done());
  }
  std::vector<std::string> WorkFiles() const { return packaging_test::FolderFiles(dir_.host("work")); }
  std::string Report() const { return dir_.read("work/cam-demo.dlg"); }
  // Which layers are shown, in table order.
  std::vector<int> Shown() {
    std::vector<int> shown;
    PCBLayerTable* table = design_.GetLayerTable();
    for (int i = 0; i < table->GetCount(); ++i) shown.push_back(table->GetAt(i)->TestFlag(PCB_LFLAG_DISPLAYED));
    return shown;
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
  PCBEnvironment* previous_;
  KeptReports reports_{"cam-demo.tza"};
  std::vector<std::string> written_;
  int errors_ = 0;
};

// The example's one-page job: the report, then .d01. The report's tables
// count what the hand list above gives: T1 one via, T2 U1.4 and a via, T3
// U1.2, T4 four pads, T5 the mounting hole; nine holes.
TEST_F(OutputCommands, TheExamplesJobWritesTheReportAndItsOnePage) {
  Load(Replaced(ExampleBoard(), kRegenerate, kNoRegenerate));
  const std::vector<int> shownBefore = Shown();
  ThenDrillJob();
  Run();
  EXPECT_EQ(written_, (std::vector<std::string>{dir_.win("work/cam-demo.dlg"), dir_.win("work/cam-demo.d01")}));
  EXPECT_EQ(errors_, 0);
  EXPECT_EQ(reports_.raised, 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Shown(), shownBefore);
  const std::string report = Report();
  EXPECT_EQ(report.rfind("Kestrava Trazelon written on ", 0), 0u) << report;
  const std::size_t settings = report.find("\n\nNCD settings:\n");
  EXPECT_EQ(settings, report.find('\n')) << report;
  const std::size_t pages = report.find("\nThere is 1 page in this job\n\n");
  EXPECT_NE(pages, std::string::npos) << report;
  EXPECT_GT(pages, settings);
  EXPECT_NE(report.find("   File:  cam-demo.d01\n"), std::string::npos) << report;
  EXPECT_NE(report.find("      Layers:\n         Component\n         Solder\n"), std::string::npos) << report;
  EXPECT_NE(report.find("   Tool   Diameter     Symbol   Feed   Speed    Plt     NPt    Total\n"), std::string::npos);
  // One row per tool: its code right-aligned in four and its diameter in
  // the board's unit (mil).
  for (const char* row : {"     T1   12mil        A ", "     T2   20mil        B ", "     T3   30mil        C ",
                          "     T4   35mil        D ", "     T5   125mil       E "})
    EXPECT_NE(report.find(std::string("\n") + row), std::string::npos) << row << "\n" << report;
  // Each row's last word is its total.
  std::istringstream lines(report);
  std::vector<std::string> counts;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, last;
    words >> first;
    for (std::string word; words >> word;) last = word;
    if ((first.size() == 2 && first[0] == 'T') || first == "Totals:") counts.push_back(first + last);
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"T11", "T22", "T31", "T44", "T51", "Totals:9"})) << report;
  // One page: no totals of all layers.
  EXPECT_EQ(report.find("Totals for all layers:"), std::string::npos);
  // The page file drills all nine holes: nine coordinate lines.
  const std::string page = dir_.read("work/cam-demo.d01");
  int hits = 0;
  std::istringstream pageLines(page);
  for (std::string line; std::getline(pageLines, line);) hits += line.rfind('X', 0) == 0 || line.rfind('Y', 0) == 0;
  EXPECT_EQ(hits, 9) << page;
}

// Codes 1, 2 and 4 in use and the tools of 0.03 (U1.2, met first) and of
// 0.125 (the hole) without: the user is asked; OK gives them 3 and 5 and
// notes it, Cancel writes nothing.
std::string WithTwoToolsUncoded() {
  return Replaced(Replaced(ExampleBoard(), "*drill 3 0.03 0 0 C\n", ""), "*drill 5 0.125 0 0 E\n", "");
}
constexpr char kAssignQuestion[] = "There are hole diameters which do not have tool codes defined. \nClick OK";

TEST_F(OutputCommands, MissingToolCodesTakeTheLowestFreeOnesAfterOk) {
  Load(WithTwoToolsUncoded());
  td::QueueMessageBoxAnswer(IDOK);
  ThenDrillJob();
  Run();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(kAssignQuestion), std::string::npos);
  PCBDrillToolTable* tools = design_.GetDrillList();
  EXPECT_EQ(tools->FindByDiameter(0.03)->tCode, 3);
  EXPECT_EQ(tools->FindByDiameter(0.125)->tCode, 5);
  EXPECT_EQ(tools->FindByDiameter(0.035)->tCode, 4);
  EXPECT_NE(std::find(reports_.texts.begin(), reports_.texts.end(), "Tool codes automatically generated"),
            reports_.texts.end());
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.d01", "cam-demo.dlg", "cam-demo.tza"}));
}

TEST_F(OutputCommands, CancelToTheToolCodeQuestionWritesNothing) {
  Load(WithTwoToolsUncoded());
  td::QueueMessageBoxAnswer(IDCANCEL);
  ThenDrillJob();
  Run();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find(kAssignQuestion), std::string::npos);
  EXPECT_TRUE(written_.empty());
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza"}));
  EXPECT_EQ(design_.GetDrillList()->FindByDiameter(0.03)->tCode, 0);
}

// Pages 1, 99, 100 and 2500: the letter moves on every hundred from d
// (25 hundreds: d+25 passes z, 23 letters from d, and comes round to f).
// Page 99 names one copper layer: no pair, reported with its page and job,
// and said in the report, which also ends with the totals of all layers.
TEST_F(OutputCommands, PageFilesTakeTheirLetterFromTheHundredsAndAPageWithoutAPairIsReported) {
  std::string board = Replaced(ExampleBoard(), kRegenerate, kNoRegenerate);
  board = Replaced(board, kDrillJob,
                   DrillJob("-", {{1, "Component Solder"}, {99, "Component"}, {100, "Component Solder"},
                                  {2500, "Solder Component"}}));
  Load(board);
  ThenDrillJob();
  Run();
  EXPECT_EQ(written_, (std::vector<std::string>{dir_.win("work/cam-demo.dlg"), dir_.win("work/cam-demo.d01"),
                                                dir_.win("work/cam-demo.d99"), dir_.win("work/cam-demo.e00"),
                                                dir_.win("work/cam-demo.f00")}));
  EXPECT_EQ(errors_, 1);
  EXPECT_EQ(reports_.raised, 1);
  EXPECT_EQ(reports_.texts, (std::vector<std::string>{"Need pair of signal layers Page 99 of Job 'Drill'"}));
  const std::string report = Report();
  EXPECT_NE(report.find("\nThere are 4 pages in this job\n\n"), std::string::npos) << report;
  for (const char* file : {"cam-demo.d01", "cam-demo.d99", "cam-demo.e00", "cam-demo.f00"})
    EXPECT_NE(report.find(std::string("   File:  ") + file + "\n"), std::string::npos) << file;
  EXPECT_NE(report.find("         Component\n\n   Job page does not define a pair of signal layers.\n\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nTotals for all layers:\n\n   Tool   Diameter"), std::string::npos) << report;
}

// Pages 1 and 2301 would both be written to .d01: the job is refused,
// naming both, and nothing is written, not even the report.
TEST_F(OutputCommands, PagesThatWouldShareAFileRefuseTheJob) {
  std::string board = Replaced(ExampleBoard(), kRegenerate, kNoRegenerate);
  board = Replaced(board, kDrillJob, DrillJob("-", {{1, "Component Solder"}, {2301, "Component Solder"}}));
  Load(board);
  ThenDrillJob();
  Run();
  EXPECT_TRUE(written_.empty());
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("pages 1 and 2301"), std::string::npos) << td::MessageBoxLog()[0];
}

// A job made by a generator gets one page per layer pair of the holes,
// here the one from Component to Solder, in place of its own pages; noted.
TEST_F(OutputCommands, AGeneratedJobGetsAPagePerLayerPair) {
  std::string board = Replaced(ExampleBoard(), kRegenerate, kNoRegenerate);
  Load(Replaced(board, kDrillJob, DrillJob("a", {{7, "Component"}, {8, "Solder"}})));
  ThenDrillJob();
  Run();
  EXPECT_EQ(written_, (std::vector<std::string>{dir_.win("work/cam-demo.dlg"), dir_.win("work/cam-demo.d01")}));
  EXPECT_EQ(reports_.texts, (std::vector<std::string>{"NCD job automatically regenerated."}));
  const PCBJob* job = design_.GetJobList().FindByName("Drill");
  ASSERT_EQ(job->GetPageCount(), 1);
  EXPECT_EQ(job->GetPage(0)->number, 1);
  EXPECT_EQ(job->GetPage(0)->layers, (std::vector<std::string>{"Component", "Solder"}));
}

// examples/boards/two-layer.tza asks for regeneration; its holes: the
// via (Component to Solder) and its six surface pads, whose padstack gives
// a drill but which lie on Component alone (two_layer_expected.py: no
// drill). Only the via's pair makes a page, and the surface pads are
// drilled nowhere.
TEST_F(OutputCommands, HolesOfOneLayerMakeNoRegeneratedPage) {
  Load(ExampleBoard("two-layer.tza"));
  ThenDrillJob();
  Run();
  EXPECT_EQ(written_, (std::vector<std::string>{dir_.win("work/cam-demo.dlg"), dir_.win("work/cam-demo.d01")}));
  const PCBJob* job = design_.GetJobList().FindByName("Drill");
  ASSERT_EQ(job->GetPageCount(), 1);
  EXPECT_EQ(job->GetPage(0)->layers, (std::vector<std::string>{"Component", "Solder"}));
  EXPECT_EQ(reports_.texts, (std::vector<std::string>{"NCD job automatically regenerated."}));
  EXPECT_NE(Report().find("\nThere is 1 page in this job\n"), std::string::npos) << Report();
}

// An inner copper layer and a hole from Component to it, the drill format
// not regenerating: the holes span a pair other than Top to Bottom, which
// is warned of; the job's own page is written.
TEST_F(OutputCommands, AHoleStoppingAtAnInnerLayerIsWarnedOf) {
  std::string board = Replaced(ExampleBoard(), kRegenerate, kNoRegenerate);
  board = Replaced(board, "@layer [Top] Component SD-- 255 0 0\n",
                   "@layer [Top] Component SD-- 255 0 0\n@layer [UserLayer] Inner1 SD-- 128 128 128\n");
  board = Replaced(board, "*net SIGA\n", "*hole Component Inner1 2.6 1.8 0.03 0.02\n*net SIGA\n");
  Load(board);
  ThenDrillJob();
  Run();
  // The reporter puts a blank between the message and its (empty) text.
  EXPECT_EQ(reports_.texts, (std::vector<std::string>{"Blind or buried vias detected - output may be incorrect. "}));
  // A warning alone leaves the viewer where it is.
  EXPECT_EQ(reports_.raised, 0);
  EXPECT_EQ(written_, (std::vector<std::string>{dir_.win("work/cam-demo.dlg"), dir_.win("work/cam-demo.d01")}));
}

// A job without pages is refused with its name.
TEST_F(OutputCommands, AJobWithoutPagesIsRefused) {
  Load(ExampleBoard());
  PCBJob* job = design_.GetJobList().FindByName("Drill");
  while (job->GetPageCount() > 0) {
    PCBJobPage* page = job->GetPage(0);
    job->RemovePage(page);
    delete page;
  }
  ThenDrillJob();
  Run();
  EXPECT_TRUE(written_.empty());
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Job 'Drill' has no pages defined"}));
}

// A page file that cannot be made (a folder holds its name) is reported
// with its path and ends the output: the next page is not written.
TEST_F(OutputCommands, APageFileThatCannotBeWrittenEndsTheOutput) {
  std::string board = Replaced(ExampleBoard(), kRegenerate, kNoRegenerate);
  Load(Replaced(board, kDrillJob, DrillJob("-", {{1, "Component Solder"}, {2, "Component Solder"}})));
  std::filesystem::create_directory(dir_.host("work/cam-demo.d01"));
  ThenDrillJob();
  Run();
  EXPECT_EQ(written_, (std::vector<std::string>{dir_.win("work/cam-demo.dlg")}));
  EXPECT_EQ(errors_, 1);
  ASSERT_EQ(reports_.texts.size(), 1u);
  EXPECT_NE(reports_.texts[0].find(dir_.win("work/cam-demo.d01")), std::string::npos) << reports_.texts[0];
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.d01", "cam-demo.dlg", "cam-demo.tza"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.host("work/cam-demo.d01")));
}

// Writes that fail (files may not grow past 64 bytes): the report and the
// first page are each reported with their path (801) and leave no part
// behind; the output ends there, so the second page is not tried.
TEST_F(OutputCommands, WritesThatFailLeaveNothingAndEndTheOutput) {
  std::string board = Replaced(ExampleBoard(), kRegenerate, kNoRegenerate);
  Load(Replaced(board, kDrillJob, DrillJob("-", {{1, "Component Solder"}, {2, "Component Solder"}})));
  ThenDrillJob();
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(64, [this] { Run(); }));
  EXPECT_TRUE(written_.empty());
  EXPECT_EQ(errors_, 2);
  ASSERT_EQ(reports_.texts.size(), 2u);
  EXPECT_NE(reports_.texts[0].find(dir_.win("work/cam-demo.dlg")), std::string::npos) << reports_.texts[0];
  EXPECT_NE(reports_.texts[1].find(dir_.win("work/cam-demo.d01")), std::string::npos) << reports_.texts[1];
  EXPECT_EQ(reports_.texts[0].substr(0, reports_.texts[0].find(' ')),
            reports_.texts[1].substr(0, reports_.texts[1].find(' ')));
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza"}));
}

// Format edits the design's own settings; Tools hands the dialog the
// design and draws the board again after OK only while the on-line check
// is on.
TEST_F(OutputCommands, FormatAndToolsOpenTheirDialogsOverTheDesign) {
  window_.Then(kDrillFormatTemplate, [this](CDialogRecord* r) {
    auto* record = dynamic_cast<PCBCamFormatRecord*>(r);
    EXPECT_TRUE(record != nullptr && record->cam == &design_.GetCamSettings());
    return 1;
  });
  PCBDrillFormatCommand(&canvas_).Execute();
  EXPECT_NE(std::find(window_.status.begin(), window_.status.end(),
                      "File/NCDrill/Format: Edit the NC Drill output options as needed."),
            window_.status.end());
  // (on-line check, button, redraws): only OK with the check on draws.
  const struct {
    bool online;
    int button;
    int redraws;
  } cases[] = {{true, IDOK, 1}, {true, IDCANCEL, 0}, {false, IDOK, 0}, {false, IDCANCEL, 0}};
  std::uint32_t& options = design_.GetEnvironment().GetOptions().flags;
  for (const auto& c : cases) {
    if (c.online)
      options |= PCB_OPT_ONLINE_DRC;
    else
      options &= ~static_cast<std::uint32_t>(PCB_OPT_ONLINE_DRC);
    window_.Then(kDrillToolsTemplate, [this, &c](CDialogRecord* r) {
      auto* record = dynamic_cast<CDrillToolsRecord*>(r);
      EXPECT_TRUE(record != nullptr && record->design == &design_);
      return c.button;
    });
    const int before = window_.redraws;
    PCBDrillToolsCommand(&canvas_).Execute();
    EXPECT_TRUE(window_.Done());
    EXPECT_EQ(window_.redraws - before, c.redraws) << c.online << " " << c.button;
  }
}

// A print job without pages is refused with its name; nothing is printed.
TEST_F(OutputCommands, PrintingAJobWithoutPagesIsRefused) {
  auto* job = new PCBJob();
  job->SetName("Empty");
  design_.GetJobList().AddJob(job, 0);
  window_.Then(kJobSelectPrintTemplate, [job](CDialogRecord* r) {
    static_cast<PCBJobDialogRecord*>(r)->chosen = job;
    return 1;
  });
  PCBPrintCommand command(&canvas_);
  command.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(command.Result(), -1);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Job 'Empty' has no pages defined"}));
}

// The example's print job into a folder that does not exist: nothing comes
// out, which is an error with the printing's answer and the file, and the
// viewer comes forward.
TEST_F(OutputCommands, APrintThatDoesNotComeOutIsReported) {
  Load(ExampleBoard());
  window_.Then(kJobSelectPrintTemplate, [this](CDialogRecord* r) {
    static_cast<PCBJobDialogRecord*>(r)->chosen = design_.GetJobList().FindByName("Print");
    return 1;
  });
  const std::string pdf = dir_.win("work/missing/board.pdf");
  PCBPrintCommand command(&canvas_, pdf);
  command.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_NE(command.Result(), -1);
  EXPECT_NE(command.Result(), 0);
  ASSERT_EQ(reports_.texts.size(), 1u);
  EXPECT_EQ(reports_.texts[0], "The board was not printed (print result, PDF file): " +
                                   std::to_string(command.Result()) + " " + pdf);
  EXPECT_EQ(reports_.raised, 1);
  EXPECT_FALSE(dir_.exists("work/missing/board.pdf"));
}

}  // namespace output_commands_test
