// The board window's photoplot commands on a copy of
// examples/boards/cam-demo.tza, the dialogs scripted: Plot's "Films" road
// (missing D codes assigned on OK, the aperture log and both films, the
// layers shown as before), Cancel at the D code question, the refusals
// that come before anything is written (a job without pages, two pages of
// one file name), the page file names, and a film that cannot be written
// (nothing further written). Format runs its dialog over the design's CAM
// settings, and Apertures over the gathered apertures.
//
// The expected aperture table of the "Films" job is worked out from the
// board file by hand (board/output/tests/support/cam_demo_expected.py
// holds the same pads), over the job's layers only (BoardOutline with
// Component, BoardOutline with Solder): drawn round apertures for each
// distinct line width (the outline 10 mil, Component's traces and arc
// 12 mil, Component's text and Solder's SIGB traces 8 mil, GND 20 mil, the
// pour's edge 3 mil), flashed ones for each pad on the two copper layers
// (round 60, oval 80 x 50 at 30, square 60, rectangular 80 x 40 at 45, the
// vias' round 40 and 34), the mounting hole's round flash (0.8 times its
// 125 mil, on both copper layers) and the pour's thermal spokes, one
// rectangle and the same turned a quarter (the open poured the fill). The
// layers the job leaves out add no width of their own (the keep-in's
// 10 mil, the silk texts' 8 mil). The table is new, so D codes run from 10
// upward.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board/commands/file_commands.h"
#include "board/commands/message_commands.h"
#include "board/commands/photoplot_commands.h"
#include "board/commands/tests/packaging_support.h"
#include "board/dialogs/aperture_dialog.h"
#include "board/dialogs/format_dialogs.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/apertures.h"
#include "board/model/cam_settings.h"
#include "board/model/drill_tool.h"
#include "board/model/drill_tools.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/output/aperture_collector.h"
#include "board/output/aperture_usage.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace photoplot_commands_test {

namespace td = kstv::testdriver;
using packaging_test::ScriptedWindow;

std::string SourceFile(const std::string& relative) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PhotoplotCommandsTest : public ::testing::Test {
 protected:
  PhotoplotCommandsTest() : canvas_(&design_, &window_) {
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
  }
  ~PhotoplotCommandsTest() override { td::ClearMessageBoxAnswers(); }

  // The board saved as work/cam-demo.tza and opened as the board window
  // opens it (which pours the fill and marks the routed connections).
  void Read() {
    dir_.write("work/cam-demo.tza", SourceFile("examples/boards/cam-demo.tza"));
    PCBOpenBoardCommand open(&canvas_, dir_.win("work/cam-demo.tza").c_str());
    open.RunState();
    ASSERT_EQ(Boxes(), "");
    ASSERT_EQ(design_.GetPath(), dir_.win("work/cam-demo.tza"));
    ASSERT_NE(Job("Films"), nullptr);
    canvas_.layerTable = design_.GetLayerTable();
  }
  // The job dialog answered with the job of name (Cancel for null).
  void ThenJob(const char* name) {
    window_.Then(kJobSelectPhotoplotTemplate, [this, name](CDialogRecord* r) {
      auto* record = dynamic_cast<PCBJobDialogRecord*>(r);
      EXPECT_NE(record, nullptr);
      if (record == nullptr || name == nullptr) return 2;
      EXPECT_EQ(record->design, &design_);
      record->chosen = design_.GetJobList().FindByName(name);
      return 1;
    });
  }
  PCBJob* Job(const char* name) { return design_.GetJobList().FindByName(name); }
  std::vector<std::string> WorkFiles() const { return packaging_test::FolderFiles(dir_.host("work")); }
  std::string Boxes() const {
    std::string all;
    for (const std::string& line : td::MessageBoxLog()) all += line + "\n";
    return all;
  }
  // Each drill tool's diameter and hole counts.
  std::vector<std::tuple<double, int, int>> DrillCounts() {
    std::vector<std::tuple<double, int, int>> counts;
    PCBDrillToolTable* drills = design_.GetDrillList();
    for (int i = 0; i < drills->GetCount(); ++i)
      counts.emplace_back(drills->GetAt(i)->diameter, drills->GetAt(i)->hitCount, drills->GetAt(i)->platedCount);
    return counts;
  }
  std::vector<std::uint32_t> LayerStates() {
    std::vector<std::uint32_t> states;
    PCBLayerTable* table = design_.GetLayerTable();
    for (int i = 0; table != nullptr && i < table->GetCount(); ++i) states.push_back(table->GetAt(i)->GetState());
    return states;
  }

  kstv::testing::TestDir dir_;
  PCBDesign design_;
  ScriptedWindow window_;
  PCBWindowCanvas canvas_;
};

// One row of the log's aperture table: usage, shape, width, height, angle.
using Row = std::tuple<std::string, std::string, std::string, std::string, std::string>;

TEST_F(PhotoplotCommandsTest, FilmsAssignsTheMissingAperturesThenWritesTheLogAndBothFilms) {
  Read();
  ASSERT_EQ(design_.GetApertureList(), nullptr);
  // Layer 3 hidden by the user: the films do not change what is shown.
  design_.GetLayerTable()->GetAt(3)->Flag(0, PCB_LAYER_DISPLAYED);
  const std::vector<std::uint32_t> before = LayerStates();
  design_.RebuildDrillList();
  const auto drills = DrillCounts();
  ThenJob("Films");
  td::QueueMessageBoxAnswer(1);  // OK: assign the D codes
  PlotTool plot(&canvas_);
  plot.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(LayerStates(), before);
  // The films leave the drill table as it was.
  EXPECT_EQ(DrillCounts(), drills);

  const std::string boxes = Boxes();
  EXPECT_NE(boxes.find("There are apertures which do not have DCodes defined. \nClick OK to automatically assign "
                       "apertures, or cancel and use \nFile/Photoplot/Apertures to define all apertures before "
                       "plotting."),
            std::string::npos)
      << boxes;
  EXPECT_NE(boxes.find("Apertures automatically generated"), std::string::npos) << boxes;
  EXPECT_EQ(plot.WrittenPaths(),
            (std::vector<std::string>{dir_.win("work/cam-demo.g01"), dir_.win("work/cam-demo.g02")}));
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.g01", "cam-demo.g02", "cam-demo.glg", "cam-demo.tza"}));
  // The pages said in the status line, each with its count.
  EXPECT_NE(std::find(window_.status.begin(), window_.status.end(), "Plotting page 2 (2 of 2)..."),
            window_.status.end());

  // The log: header, empty line, the table, the job's description.
  std::istringstream log(dir_.read("work/cam-demo.glg"));
  std::string line;
  std::getline(log, line);
  EXPECT_EQ(line.rfind("Kestrava Trazelon written on ", 0), 0u) << line;
  std::getline(log, line);
  EXPECT_EQ(line, "");
  std::getline(log, line);
  EXPECT_EQ(line, "DCODE  USAGE    SHAPE          WIDTH      HEIGHT     ANGLE");
  std::multiset<Row> rows;
  std::vector<int> codes;
  while (std::getline(log, line) && !line.empty()) {
    std::istringstream cells(line);
    std::string code;
    Row row;
    cells >> code >> std::get<0>(row) >> std::get<1>(row) >> std::get<2>(row) >> std::get<3>(row) >> std::get<4>(row);
    codes.push_back(std::stoi(code.substr(1)));
    rows.insert(row);
  }
  std::vector<int> fromTen(codes.size());
  for (std::size_t i = 0; i < fromTen.size(); ++i) fromTen[i] = 10 + static_cast<int>(i);
  EXPECT_EQ(codes, fromTen);
  const std::multiset<Row> handRows = {
      {"Drawn", "Round", "10mil", "10mil", "0"},  {"Drawn", "Round", "12mil", "12mil", "0"},
      {"Drawn", "Round", "8mil", "8mil", "0"},    {"Drawn", "Round", "20mil", "20mil", "0"},
      {"Drawn", "Round", "3mil", "3mil", "0"},    {"Flashed", "Round", "60mil", "60mil", "0"},
      {"Flashed", "Oval", "80mil", "50mil", "30"}, {"Flashed", "Square", "60mil", "60mil", "0"},
      {"Flashed", "Rectangular", "80mil", "40mil", "45"}, {"Flashed", "Round", "40mil", "40mil", "0"},
      {"Flashed", "Round", "34mil", "34mil", "0"}, {"Flashed", "Round", "100mil", "100mil", "0"},
  };
  std::multiset<Row> spokes;
  for (const Row& row : rows)
    if (handRows.count(row) == 0) spokes.insert(row);
  for (const Row& row : handRows) EXPECT_EQ(rows.count(row), 1u) << std::get<0>(row) << " " << std::get<2>(row);
  // The spokes: one flashed rectangle, and the same a quarter turned.
  ASSERT_EQ(spokes.size(), 2u) << dir_.read("work/cam-demo.glg");
  const Row first = *spokes.begin();
  const Row second = *std::next(spokes.begin());
  EXPECT_EQ(std::get<0>(first), "Flashed");
  EXPECT_EQ(std::get<1>(first), "Rectangular");
  EXPECT_EQ(std::get<2>(first), std::get<3>(second));
  EXPECT_EQ(std::get<3>(first), std::get<2>(second));
  // The job description follows, naming each page's file.
  const std::string rest((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(rest.rfind("Job Title:  Films\nJob Type:   Photoplot\n", 0), 0u) << rest;
  EXPECT_NE(rest.find("   File:  cam-demo.g01\n"), std::string::npos) << rest;
  EXPECT_NE(rest.find("   File:  cam-demo.g02\n"), std::string::npos) << rest;
  // Each film is a whole RS-274X film.
  for (const char* film : {"work/cam-demo.g01", "work/cam-demo.g02"}) {
    const std::string text = dir_.read(film);
    EXPECT_NE(text.find("%ADD10C,"), std::string::npos) << film;
    EXPECT_EQ(text.substr(text.size() - 5), "M02*\n") << film;
  }

  // A second plot finds every aperture defined: no question, the films
  // written again in their place.
  td::ClearMessageBoxLog();
  ThenJob("Films");
  PlotTool again(&canvas_);
  again.Execute();
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(again.WrittenPaths().size(), 2u);
}

// A job is given the apertures its own films draw, not those of layers
// it never plots: with both pages showing BoardOutline alone, the only
// items drawn are the four outline lines of 10 mil (no pad resolves on a
// layer that is not copper), so OK makes one definition, D10, round and
// drawn at 10 mil, where the whole board needs fourteen.
TEST_F(PhotoplotCommandsTest, AJobIsGivenTheAperturesOfItsOwnLayersOnly) {
  Read();
  auto* outline = new PCBJob(*Job("Films"), nullptr, 0);
  outline->SetName("Outline");
  for (int i = 0; i < outline->GetPageCount(); ++i) outline->GetPage(i)->layers = {"BoardOutline"};
  ASSERT_EQ(design_.GetJobList().AddJob(outline, 0), 0);
  ThenJob("Outline");
  td::QueueMessageBoxAnswer(1);  // OK: assign the D codes
  PlotTool plot(&canvas_);
  plot.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_EQ(plot.WrittenPaths().size(), 2u);
  const PCBApertureList* table = design_.GetApertureList();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetCount(), 1);
  const PCBAperture* only = table->GetAt(0);
  EXPECT_EQ(only->GetDCode(), 10);
  EXPECT_EQ(only->GetUsage(), PCB_APERTURE_DRAWN);
  EXPECT_EQ(only->GetShape(), PCB_PAD_ROUND);
  EXPECT_NEAR(only->GetWidth(), 0.010, 1e-9);
  EXPECT_NEAR(only->GetHeight(), 0.010, 1e-9);
}

TEST_F(PhotoplotCommandsTest, CancelledOrRefusedJobsWriteNothing) {
  Read();
  // A job without pages, and one whose page 2000 would land on page 0's
  // file (the letters go round after z).
  auto* empty = new PCBJob();
  empty->SetName("Empty");
  empty->type.Set(PCB_JOB_PHOTOPLOT);
  ASSERT_EQ(design_.GetJobList().AddJob(empty, 0), 0);
  auto* wrapping = new PCBJob(*Job("Films"), nullptr, 0);
  wrapping->SetName("Wrapping");
  wrapping->GetPage(0)->number = 0;
  wrapping->GetPage(1)->number = 2000;
  ASSERT_EQ(design_.GetJobList().AddJob(wrapping, 0), 0);

  const struct {
    const char* what;
    const char* job;  // null: the job dialog cancelled
    int answer;       // the D code question's answer, 0: not asked
    std::string said;  // empty: no box
  } cases[] = {
      {"job dialog cancelled", nullptr, 0, ""},
      {"no pages", "Empty", 0, "Job 'Empty' has no pages defined"},
      {"pages 0 and 2000", "Wrapping", 0,
       ("Job 'Wrapping' cannot be output: pages 0 and 2000 would both be written to " + dir_.win("work/cam-demo.g00") +
        ". Renumber one of them; no page was written.")},
      {"missing D codes, Cancel", "Films", 2, "There are apertures which do not have DCodes defined."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    td::ClearMessageBoxLog();
    ThenJob(c.job);
    if (c.answer != 0) td::QueueMessageBoxAnswer(c.answer);
    PlotTool plot(&canvas_);
    plot.Execute();
    EXPECT_TRUE(window_.Done());
    EXPECT_TRUE(plot.WrittenPaths().empty());
    EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.tza"}));
    EXPECT_EQ(design_.GetApertureList(), nullptr);
    if (c.said.empty())
      EXPECT_EQ(Boxes(), "");
    else
      EXPECT_NE(Boxes().find(c.said), std::string::npos) << Boxes();
  }
}

TEST_F(PhotoplotCommandsTest, PagesAreNamedFromGAndTheLetterStepsEveryHundred) {
  Read();
  PCBJob* films = Job("Films");
  films->GetPage(0)->number = 7;
  films->GetPage(1)->number = 107;
  ThenJob("Films");
  td::QueueMessageBoxAnswer(1);
  PlotTool plot(&canvas_);
  plot.Execute();
  EXPECT_EQ(plot.WrittenPaths(),
            (std::vector<std::string>{dir_.win("work/cam-demo.g07"), dir_.win("work/cam-demo.h07")}));
  EXPECT_NE(dir_.read("work/cam-demo.glg").find("   File:  cam-demo.h07\n"), std::string::npos);
}

TEST_F(PhotoplotCommandsTest, AFilmThatCannotBeWrittenIsToldAndNoFurtherPageIsWritten) {
  // A folder where the log goes: told (805), and the films follow.
  Read();
  std::filesystem::create_directory(dir_.host("work/cam-demo.glg"));
  ThenJob("Films");
  td::QueueMessageBoxAnswer(1);
  PlotTool noLog(&canvas_);
  noLog.Execute();
  EXPECT_NE(Boxes().find("Cannot open file: " + dir_.win("work/cam-demo.glg")), std::string::npos) << Boxes();
  EXPECT_EQ(noLog.WrittenPaths().size(), 2u);
  std::filesystem::remove(dir_.host("work/cam-demo.glg"));
  for (const char* name : {"work/cam-demo.g01", "work/cam-demo.g02"}) std::filesystem::remove(dir_.host(name));

  // A folder where the first film goes: it cannot be put in place (805).
  td::ClearMessageBoxLog();
  std::filesystem::create_directory(dir_.host("work/cam-demo.g01"));
  ThenJob("Films");
  PlotTool unopenable(&canvas_);
  unopenable.Execute();
  EXPECT_TRUE(unopenable.WrittenPaths().empty());
  EXPECT_NE(Boxes().find("Cannot open file: " + dir_.win("work/cam-demo.g01")), std::string::npos) << Boxes();
  EXPECT_FALSE(dir_.exists("work/cam-demo.g02"));
  std::filesystem::remove(dir_.host("work/cam-demo.g01"));

  // The disk fills during the second film: 801 with its path, nothing of
  // it left. A plot without limit gives the files' sizes (page 2 also
  // carries the pour, so it is the larger film); then the file size limit
  // lies above the log and the first film and below the second (SIGXFSZ
  // ignored, so the write answers EFBIG).
  td::ClearMessageBoxLog();
  ThenJob("Films");
  PlotTool measure(&canvas_);
  measure.Execute();
  ASSERT_EQ(measure.WrittenPaths().size(), 2u);
  const std::uintmax_t log = std::filesystem::file_size(dir_.host("work/cam-demo.glg"));
  const std::uintmax_t film1 = std::filesystem::file_size(dir_.host("work/cam-demo.g01"));
  const std::uintmax_t film2 = std::filesystem::file_size(dir_.host("work/cam-demo.g02"));
  const std::uintmax_t room = film1 + 16;
  ASSERT_LT(room, film2);
  ASSERT_LT(log, room);
  for (const char* name : {"work/cam-demo.g01", "work/cam-demo.g02", "work/cam-demo.glg"})
    std::filesystem::remove(dir_.host(name));
  td::ClearMessageBoxLog();
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit limit = old;
  limit.rlim_cur = static_cast<rlim_t>(room);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ThenJob("Films");
  PlotTool full(&canvas_);
  full.Execute();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(full.WrittenPaths(), (std::vector<std::string>{dir_.win("work/cam-demo.g01")}));
  EXPECT_NE(Boxes().find("Unable to write to disk:  check if disk is full " + dir_.win("work/cam-demo.g02")),
            std::string::npos)
      << Boxes();
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"cam-demo.g01", "cam-demo.glg", "cam-demo.tza"}));
}

TEST_F(PhotoplotCommandsTest, FormatEditsTheDesignsCamSettings) {
  Read();
  window_.Then(kPhotoplotFormatTemplate, [this](CDialogRecord* r) {
    auto* record = dynamic_cast<PCBCamFormatRecord*>(r);
    EXPECT_NE(record, nullptr);
    if (record != nullptr) EXPECT_EQ(record->cam, &design_.GetCamSettings());
    return 1;
  });
  PhotoplotFormatTool format(&canvas_);
  format.Execute();
  EXPECT_TRUE(window_.Done());
  EXPECT_NE(std::find(window_.status.begin(), window_.status.end(),
                      "File/PhotoPlot/Format: Edit the photoplot output options as needed."),
            window_.status.end());
}

TEST_F(PhotoplotCommandsTest, AperturesOffersTheGatheredOnesAndOkKeepsTheWorkingTable) {
  Read();
  // Gathering over every layer draws the drill symbols layer too: its
  // mounting hole is not counted again into the drill table (nor is any
  // other hole).
  design_.RebuildDrillList();
  const auto drills = DrillCounts();
  PCBApertureUsageList all;
  PCBApertureCollector(&design_).Collect(&all);
  EXPECT_EQ(all.GetCount(), 15);
  EXPECT_EQ(DrillCounts(), drills);
  // Without a table: the gathered apertures, no definitions; Cancel
  // leaves the design without a table.
  std::size_t gathered = 0;
  window_.Then(kApertureTemplate, [&](CDialogRecord* r) {
    auto* set = dynamic_cast<PCBApertureSetRecord*>(r);
    EXPECT_NE(set, nullptr);
    if (set == nullptr) return 2;
    EXPECT_NE(set->usages, nullptr);
    EXPECT_NE(set->definitions, nullptr);
    EXPECT_EQ(set->definitions->GetCount(), 0);
    gathered = static_cast<std::size_t>(set->usages->GetCount());
    // The 14 apertures worked out above, the 12 mil arc apart from the
    // 12 mil lines (each kind of use is gathered by itself).
    EXPECT_EQ(gathered, 15u);
    return 2;
  });
  PCBAperturesCommand cancelled(&canvas_);
  cancelled.Execute();
  EXPECT_EQ(design_.GetApertureList(), nullptr);
  // OK keeps what the dialog left in the working table.
  window_.Then(kApertureTemplate, [](CDialogRecord* r) {
    auto* set = dynamic_cast<PCBApertureSetRecord*>(r);
    set->definitions->InsertSorted(new PCBAperture(42, PCB_APERTURE_FLASHED, 1, 0.05, 0.05, 0.0));
    return 1;
  });
  PCBAperturesCommand kept(&canvas_);
  kept.Execute();
  EXPECT_TRUE(window_.Done());
  ASSERT_NE(design_.GetApertureList(), nullptr);
  ASSERT_EQ(design_.GetApertureList()->GetCount(), 1);
  EXPECT_EQ(design_.GetApertureList()->GetAt(0)->GetDCode(), 42);
}

}  // namespace photoplot_commands_test
