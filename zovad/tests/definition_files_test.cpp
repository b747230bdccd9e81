// Definition files (.prb): reading sections in any order and case, the
// rewrite of one entry through a file beside the .prb file (a delete of a
// missing entry and a failed replacement leave the file byte for byte), a
// TRACE line far longer than the old line limits, building a .prb file
// from zovad.mac, zovad.dsp and zovad.gf on a Yes, loading a data file's
// definitions, the replacement report and the goal-function text lookup.
// Expected file contents are written out by hand from the section rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/trace_add.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/trace_menu_routines.h"
#include "zovad/data/trace_values.h"
#include "zovad/app/viewer_document.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/variable_tables.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "plot/model/display_options.h"
#include "plot/window/plot_window.h"
#include "plot/model/plot_records.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/definitions/macro_definitions.h"
#include "zovad/expression/goal_functions.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/simulated_files.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace definition_files_test {

// Frees the window's one plot, lets go of the window and the document, and
// gives the document's data files back.
void CloseWindowAndDocument(Plot* plot, PlotWindowData& data, DUzavuZer& doc) {
  PlotFree(plot);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  SetCurrentDocument(nullptr);
  std::vector<DataFileEntry*> files = doc.dataFiles;
  VariableTablesRelease(doc);
  doc.selectedSections.clear();
  doc.dataFiles.clear();
  for (DataFileEntry* e : files) {
    --e->referenceCount;
    DataFileEntryFree(e, true);
  }
}

namespace fs = std::filesystem;
using goaltest::ContextInSlot;
using tracetest::RecordingHost;

constexpr char kGoal[] = "rise(1) = x2-x1\n {1|sfle(10%)!1 sfle(90%)!2}\n";

std::vector<std::string> MacroNames() {
  std::vector<std::string> names;
  for (const MacroDefinition* m = g_viewerContextSlot->macros; m; m = m->next) names.push_back(m->name);
  return names;
}

std::vector<std::string> DisplayNames() {
  std::vector<std::string> names;
  for (const SavedDisplay* s = g_viewerContextSlot->displays; s; s = s->next) names.push_back(s->name);
  return names;
}

std::string Record(const std::string& name, const std::string& trace = "V(1)") {
  return "BEGIN DISPLAY " + name + "\nANALYSIS TRANSIENT_ANALYSIS\nBEGIN ANAPLOT 1\nBEGIN YAXIS 1\nTRACE " + trace +
         "\nEND YAXIS 1\nEND ANAPLOT 1\nEND DISPLAY " + name + "\n";
}

class DefinitionFiles : public ::testing::Test {
 protected:
  void SetUp() override { kstv::testdriver::ClearMessageBoxLog(); }
  std::string Path(const std::string& name) { return dir_.host("work/" + name); }
  std::string Read(const std::string& name) { return dir_.read("work/" + name); }
  void Write(const std::string& name, const std::string& text) { dir_.write("work/" + name, text); }
  // The names left in the folder besides the given ones (temporaries).
  std::vector<std::string> Others(const std::vector<std::string>& known) {
    std::vector<std::string> others;
    for (const auto& e : fs::directory_iterator(dir_.host("work"))) {
      const std::string n = e.path().filename().string();
      if (std::find(known.begin(), known.end(), n) == known.end()) others.push_back(n);
    }
    return others;
  }
  kstv::testing::TestDir dir_;
  RecordingHost host_;
  ContextInSlot slot_;
};

TEST_F(DefinitionFiles, SectionsInAnyOrderAndCaseAreRead) {
  Write("all.prb", std::string("lines before any tag\r\n[Goal Functions]\r\n") + kGoal + "[displays]\r\n" +
                       Record("First") + "junk between records\n" + Record("Second") +
                       "[Macros]\nA(x) = x*x\nB = 2\n");
  ASSERT_EQ(ReadPrbFile(Path("all.prb").c_str(), 1, kPrbAll, 1, 1), 1);
  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(DisplayNames(), (std::vector<std::string>{"First", "Second"}));
  ASSERT_NE(GoalFunctionFindByName("rise"), nullptr);
  EXPECT_TRUE(host_.boxes.empty()) << host_.boxes[0];

  // Only the kind asked for; a missing file with and without complaint.
  MacrosFreeAll(g_viewerContextSlot);
  DisplaysFreeAll(g_viewerContextSlot);
  ASSERT_EQ(ReadPrbFile(Path("all.prb").c_str(), 1, kPrbDisplays, 0, 0), 1);
  EXPECT_TRUE(MacroNames().empty());
  EXPECT_EQ(DisplayNames().size(), 2u);
  EXPECT_EQ(ReadPrbFile(Path("none.prb").c_str(), 1, kPrbAll, 0, 0), 0);
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_EQ(ReadPrbFile("C:\\w\\none.prb", 1, kPrbAll, 0, 1), 0);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad|Cannot open file 'C:\\w\\none.prb'"}));
}

TEST_F(DefinitionFiles, MalformedDefinitionsAreReportedAndTheRestIsRead) {
  const std::string text = "[MACROS]\nVDB(x) = x\nGood = 1\n[DISPLAYS]\nBEGIN DISPLAY Broken\nWHATEVER 1\n"
                           "END DISPLAY Broken\n" + Record("Fine") + "[GOAL FUNCTIONS]\nbad(\n[MACROS]\nLater = 2\n";
  Write("bad.prb", text);
  ASSERT_EQ(ReadPrbFile(Path("bad.prb").c_str(), 1, kPrbAll, 0, 0), 1);
  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"Good", "Later"}));
  // The failing record stops its section: the display behind it is not read.
  EXPECT_TRUE(DisplayNames().empty());
  ASSERT_GE(host_.boxes.size(), 2u);
  EXPECT_EQ(host_.boxes[0], "Zovad|ERROR: illegal macro name 'VDB' at line 2 in " + Path("bad.prb") + "\n");
  EXPECT_EQ(host_.boxes[1], "Zovad|Error in " + Path("bad.prb") + " at line 6 while loading a display, only 0 displays loaded");
  EXPECT_EQ(Read("bad.prb"), text);  // reading never rewrites
}

TEST_F(DefinitionFiles, ARewriteReplacesAddsAndDeletesOneEntry) {
  const std::string path = Path("r.prb");
  Write("r.prb", std::string("* header kept\n[MACROS]\nA(x) = x\n;note\nB = 1\n[GOAL FUNCTIONS]\n") + kGoal +
                     "fall(1) = x1 {1|sfle(50%)!1}\n[DISPLAYS]\n" + Record("Old"));
  EXPECT_EQ(UpdatePrbFile(path.c_str(), kPrbMacros, "a(y) = 2*y", kPrbSave), 1);
  EXPECT_EQ(UpdatePrbFile(path.c_str(), kPrbMacros, "C = 3", kPrbSave), 1);
  EXPECT_EQ(UpdatePrbFile(path.c_str(), kPrbGoalFunctions, "rise", kPrbDelete), 1);
  EXPECT_EQ(UpdatePrbFile(path.c_str(), kPrbGoalFunctions, "*#Desc#* new\nfall(1) = x1 {1|sfle(40%)!1}", kPrbSave), 1);
  EXPECT_EQ(UpdatePrbFile(path.c_str(), kPrbDisplays, "old", kPrbDelete), 1);
  EXPECT_EQ(Read("r.prb"), "* header kept\n[MACROS]\na(y) = 2*y\n;note\nB = 1\nC = 3\n[GOAL FUNCTIONS]\n"
                           "*#Desc#* new\nfall(1) = x1 {1|sfle(40%)!1}\n[DISPLAYS]\n");
  EXPECT_EQ(UpdatePrbFile(path.c_str(), kPrbMacros, "", kPrbClear), 1);
  EXPECT_EQ(Read("r.prb"), "* header kept\n[MACROS]\n[GOAL FUNCTIONS]\n"
                           "*#Desc#* new\nfall(1) = x1 {1|sfle(40%)!1}\n[DISPLAYS]\n");
  EXPECT_TRUE(Others({"r.prb"}).empty()) << Others({"r.prb"})[0];
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(DefinitionFiles, SavingADisplayIntoAMacrosOnlyFileAppendsItsSection) {
  DisplayDef* d = new DisplayDef;
  d->name = "Mine";
  DisplayInsert(d);
  Write("m.prb", "[MACROS]\r\nA = 1\r\n");
  ASSERT_EQ(UpdatePrbFile(Path("m.prb").c_str(), kPrbDisplays, "Mine", kPrbSave), 1);
  EXPECT_EQ(Read("m.prb"), "[MACROS]\nA = 1\n[DISPLAYS]\n" + DisplayRecordText(*d));
  // A display that is not stored is not written.
  EXPECT_EQ(UpdatePrbFile(Path("m.prb").c_str(), kPrbDisplays, "Other", kPrbSave), -1);
  EXPECT_EQ(host_.boxes, (std::vector<std::string>{"Zovad|The requested display does not exist."}));
}

TEST_F(DefinitionFiles, DeletingWhatTheFileDoesNotHoldLeavesItByteForByte) {
  const std::string text = "[MACROS]\r\nA = 1\r\n[DISPLAYS]\r\n";
  Write("k.prb", text);
  EXPECT_EQ(UpdatePrbFile(Path("k.prb").c_str(), kPrbMacros, "Missing", kPrbDelete), -2);
  EXPECT_EQ(UpdatePrbFile(Path("k.prb").c_str(), kPrbDisplays, "Missing", kPrbDelete), -2);
  EXPECT_EQ(UpdatePrbFile(Path("k.prb").c_str(), kPrbGoalFunctions, "missing", kPrbDelete), -2);
  EXPECT_EQ(Read("k.prb"), text);
  EXPECT_TRUE(Others({"k.prb"}).empty());
}

TEST_F(DefinitionFiles, AFailedReplacementIsReportedAndLeavesNothingBehind) {
  // A folder in the file's place: the new file cannot take it.
  fs::create_directories(Path("busy.prb"));
  Write("busy.prb/inside", "x");
  EXPECT_EQ(UpdatePrbFile(Path("busy.prb").c_str(), kPrbMacros, "A = 1", kPrbSave), -1);
  EXPECT_EQ(host_.boxes,
            (std::vector<std::string>{"Zovad|ERROR: cannot replace zovad file '" + Path("busy.prb") + "'...file not updated"}));
  EXPECT_TRUE(Others({"busy.prb"}).empty()) << Others({"busy.prb"})[0];
  EXPECT_EQ(Read("busy.prb/inside"), "x");
}

TEST_F(DefinitionFiles, LongTraceLinesSurviveARewriteAndRead) {
  // Expressions reach 1999 characters: one such TRACE line must stay one
  // line however often the file is rewritten.
  std::string longTrace = "V(1)";
  while (longTrace.size() < 1995) longTrace += "+V(1)";
  Write("l.prb", "[DISPLAYS]\n" + Record("Long", longTrace) + "[MACROS]\n");
  ASSERT_EQ(UpdatePrbFile(Path("l.prb").c_str(), kPrbMacros, "A = 1", kPrbSave), 1);
  EXPECT_EQ(Read("l.prb"), "[DISPLAYS]\n" + Record("Long", longTrace) + "[MACROS]\nA = 1\n");
  ASSERT_EQ(ReadPrbFile(Path("l.prb").c_str(), 1, kPrbAll, 0, 0), 1);
  const DisplayDef* d = DisplayFind("Long");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->plots.size(), 1u);
  ASSERT_EQ(d->plots[0].yAxes[0].traces.size(), 1u);
  EXPECT_EQ(d->plots[0].yAxes[0].traces[0].expression, longTrace);
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(DefinitionFiles, TheReplacementReportCountsEachKind) {
  EXPECT_EQ(ReplacedDefinitionsText("C:\\Work\\Run.PRB", 0, 0, 0), "");
  EXPECT_EQ(ReplacedDefinitionsText("C:\\Work\\Run.PRB", 1, 0, 0),
            "While loading c:\\work\\run.prb,\n identical names were found for\n    1 macro\n"
            "causing it to replace an existing one\nin Zovad's memory for this session.");
  EXPECT_EQ(ReplacedDefinitionsText("r.prb", 2, 1, 0),
            "While loading r.prb,\n identical names were found for\n    2 macros and\n    1 display\n"
            "causing them to replace existing ones\nin Zovad's memory for this session.");
  EXPECT_EQ(ReplacedDefinitionsText("r.prb", 1, 1, 3),
            "While loading r.prb,\n identical names were found for\n    1 macro\n    1 display and\n"
            "    3 goal functions\ncausing them to replace existing ones\nin Zovad's memory for this session.");

  // Read with report: one macro already in memory.
  Write("one.prb", "[MACROS]\nA = 1\n");
  ASSERT_EQ(ReadPrbFile(Path("one.prb").c_str(), 1, kPrbAll, 1, 0), 1);
  EXPECT_TRUE(host_.boxes.empty());
  ASSERT_EQ(ReadPrbFile(Path("one.prb").c_str(), 1, kPrbAll, 1, 0), 1);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_NE(host_.boxes[0].find("    1 macro\ncausing it to replace an existing one\n"), std::string::npos);
}

TEST_F(DefinitionFiles, OldFilesBecomeAPrbFileOnYes) {
  Write("zovad.gf", kGoal);
  const std::string prb = Path("run.prb");
  ASSERT_TRUE(OfferLocalPrbFile(prb.c_str()));
  const auto& log = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  std::string dir = Path("");
  dir.pop_back();
  std::string lower = prb;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(log[0], "Zovad - Local .PRB file does not exist|The .prb file \"" + lower +
                        "\" for this .dat file does not exist.\nDo you want one created from the existing zovad.gf\n"
                        " that is in the " + dir + " directory?");
  EXPECT_EQ(Read("run.prb"), std::string("[GOAL FUNCTIONS]\n") + kGoal);

  // All three: macros, then goal functions, then displays; answered No
  // first (nothing made), then Yes.
  fs::remove(prb);
  Write("zovad.mac", "A(x) = x*x\r\n");
  Write("zovad.dsp", Record("Old"));
  kstv::testdriver::ClearMessageBoxLog();
  kstv::testdriver::QueueMessageBoxAnswer(IDNO);
  ASSERT_TRUE(OfferLocalPrbFile(prb.c_str()));
  EXPECT_FALSE(fs::exists(prb));
  ASSERT_TRUE(OfferLocalPrbFile(prb.c_str()));
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 2u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[1].find(
                "existing zovad.mac,\n zovad.dsp, and zovad.gf that are in the "),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[1];
  EXPECT_EQ(Read("run.prb"), std::string("[MACROS]\nA(x) = x*x\n[GOAL FUNCTIONS]\n") + kGoal + "[DISPLAYS]\n" +
                                 Record("Old"));
  EXPECT_TRUE(Others({"run.prb", "zovad.mac", "zovad.dsp", "zovad.gf"}).empty());
}

TEST_F(DefinitionFiles, ADataFilesDefinitionsAreLoadedWithItsOwnLastSession) {
  Write("global.prb", "[DISPLAYS]\n" + Record("LAST SESSION", "V(9)") + Record("Global") + "[MACROS]\nGg = 1\n");
  Write("zovad.mac", "Mm = 2\n");
  Write("zovad.gf", kGoal);
  Write("extra.prb", "[MACROS]\nE = 3\n");
  LoadDefinitionsForDataFile(Path("global.prb").c_str(), Path("run.dat").c_str(), 1, Path("extra.prb").c_str());
  // The question was answered Yes: the .prb holds the old files' lines.
  EXPECT_EQ(Read("run.prb"), std::string("[MACROS]\nMm = 2\n[GOAL FUNCTIONS]\n") + kGoal);
  EXPECT_STREQ(g_viewerContextSlot->localSettingsFile, Path("run.prb").c_str());
  EXPECT_EQ(MacroNames(), (std::vector<std::string>{"E", "Gg", "Mm"}));
  EXPECT_EQ(DisplayNames(), (std::vector<std::string>{"Global"}));  // no program-wide LAST SESSION
  EXPECT_STREQ(g_viewerContextSlot->currentDisplayName, "Global");
  ASSERT_NE(GoalFunctionFindByName("rise"), nullptr);

  // The data file's own LAST SESSION is loaded.
  Write("run.prb", "[DISPLAYS]\n" + Record("LAST SESSION", "V(2)"));
  LoadDefinitionsForDataFile("", Path("run.dat").c_str(), 1);
  EXPECT_EQ(DisplayNames(), (std::vector<std::string>{"LAST SESSION"}));
  EXPECT_EQ(GoalFunctionFindByName("rise"), nullptr);  // emptied before reading
  EXPECT_EQ(PrbPathForDataFile("C:\\a.b\\run"), "C:\\a.b\\run.prb");
}

TEST_F(DefinitionFiles, TracesUsingAChangedMacroAreEvaluatedAgain) {
  tracetest::HandDocument hand({tracetest::ThreeVoltageSection(1)});  // V(1) = 1, 2, 3, 4
  tracetest::TracePlot plot(hand.doc);
  ASSERT_EQ(AddMacro("Twice(x) = x*2", nullptr), 0);
  ASSERT_EQ(TraceAdd(0, "Twice(V(1)) V(2)", 0, 0, 0), 0);
  auto values = [&](int k) {
    PlotTrace* t = plot.plot->yAxes[0]->traces[k];
    EXPECT_TRUE(TraceComputeValues(t, nullptr, 0, 0));
    return t->values.Widened(t->pointCount);
  };
  EXPECT_EQ(values(0), (std::vector<double>{2, 4, 6, 8}));
  Write("t.prb", "[MACROS]\nTwice(x) = x*3\n");
  const PlotTrace* old = plot.plot->yAxes[0]->traces[0];
  ASSERT_EQ(ReadPrbFile(Path("t.prb").c_str(), 1, kPrbAll, 0, 0), 1);
  EXPECT_NE(plot.plot->yAxes[0]->traces[0], old);  // made anew
  EXPECT_EQ(values(0), (std::vector<double>{3, 6, 9, 12}));
  EXPECT_EQ(values(1), (std::vector<double>{2, 4, 6, 8}));
}

TEST_F(DefinitionFiles, AGoalFunctionsTextAndName) {
  Write("g.prb", std::string("[MACROS]\nrise = 1\n[GOAL FUNCTIONS]\n* rise(1) in a comment\n") + kGoal +
                     "[DISPLAYS]\n");
  std::string text;
  ASSERT_EQ(FindGoalFunctionText(Path("g.prb").c_str(), "rise", &text, 1), 1);
  EXPECT_EQ(text, "rise(1) = x2-x1\r\n {1|sfle(10%)!1 sfle(90%)!2}\r\n");
  EXPECT_EQ(FindGoalFunctionText(Path("g.prb").c_str(), "fall", &text, 0), 0);
  std::string name;
  EXPECT_EQ(GoalFunctionName("* c\n  \n bw(1) = x1 {1|sfle(1)!1}", &name), 1);
  EXPECT_EQ(name, "bw");
  EXPECT_EQ(GoalFunctionName("bw (1)", &name), 0);
  EXPECT_EQ(GoalFunctionName("(1)", &name), 0);
}

// End to end: the simulator writes the mixed example; the viewer program
// opens it beside zovad.mac and zovad.gf and, on the question's default
// answer Yes, builds its .prb file from them; a window with V(OUT) saves
// its LAST SESSION there, which a Python parser of the display grammar
// reads back.
class DefinitionFilesOfASimulation : public simulatedfiles::SimulatedSuite<DefinitionFilesOfASimulation> {
 public:
  static void Simulate() {
    simulated_ = simulatedfiles::SimulateMixedExample(*files_);
  }
};

TEST_F(DefinitionFilesOfASimulation, TheViewerBuildsThePrbAndSavesTheLastSession) {
  DesktopReset();
  fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/mixed.dat"));
  dir_.write("work/zovad.mac", "Gain(a,b) = b/a\n");
  dir_.write("work/zovad.gf", kGoal);
  dir_.write("work/exit.cmd", "file exit\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/zovad", "-c", "exit",
                                       dir_.win("work/mixed.dat")},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(dir_.read("work/mixed.prb"), std::string("[MACROS]\nGain(a,b) = b/a\n[GOAL FUNCTIONS]\n") + kGoal) << out;

  // The same file in a window of the tests' own: V(OUT) saved as the LAST
  // SESSION into that .prb.
  RecordingHost host;
  ContextInSlot slot;
  DUzavuZer doc;
  doc.openedForOptimizer = true;
  ASSERT_TRUE(doc.OpenDataFile(dir_.host("work/mixed.dat").c_str()));
  SetCurrentDocument(&doc);
  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  ASSERT_NE(plot, nullptr);
  LoadDefinitionsForDataFile("", dir_.host("work/mixed.dat").c_str(), 1);
  EXPECT_NE(MacroFind("Gain"), nullptr);
  ASSERT_EQ(TraceAdd(0, "V(OUT)", 0, 0, 0), 0) << (host.boxes.empty() ? "" : host.boxes[0]);
  EXPECT_EQ(SaveLastSession(), 0);
  const int code = kstv::testing::RunCapture({kstv::testing::FindTool("python3"), KSTV_CHECK_DISPLAY_RECORD, dir_.host("work/mixed.prb"),
                                              "LAST SESSION", "TRANSIENT_ANALYSIS", "NORMAL", "1:V(OUT)"},
                                             &out, true);
  EXPECT_EQ(code, 0) << out << dir_.read("work/mixed.prb");
  EXPECT_NE(dir_.read("work/mixed.prb").find("[MACROS]\nGain(a,b) = b/a\n[GOAL FUNCTIONS]\n"), std::string::npos);

  // Digital rows come back from the display's text: B and C behind V(OUT).
  ASSERT_EQ(TraceAdd(0, "B C", 0, 0, 0), 0);
  plot->digital->percent = 40;
  std::unique_ptr<DisplayDef> captured(CaptureDisplay("Rows"));
  ASSERT_EQ(captured->digital.size(), 1u);
  EXPECT_EQ(captured->digital[0].traces, (std::vector<std::string>{"B", "C"}));
  std::vector<std::string> lines;
  std::string text = DisplayRecordText(*captured), line;
  for (char ch : text) {
    if (ch != '\n') {
      line += ch;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  const std::vector<DisplayDef> read = ParseDisplayRecords(lines, nullptr);
  ASSERT_EQ(read.size(), 1u);
  DisplayInsert(new DisplayDef(read[0]));
  ASSERT_EQ(ApplyDisplay("Rows", 1, 1), 0) << (host.boxes.empty() ? "" : host.boxes.back());
  std::unique_ptr<DisplayDef> again(CaptureDisplay("Rows"));
  // The window gives the record back as its file holds it.
  EXPECT_EQ(DisplayRecordText(*again), text);
  EXPECT_EQ(plot->digital->traceCount, 2);
  CloseWindowAndDocument(plot, data, doc);
}

// The program itself plays a command file that adds V(OUT) through the
// Trace menu; when it ends, the window's LAST SESSION in the .prb holds that
// trace (read back by the Python parser of the display grammar), the macro
// its Macros dialog added is in the same file, and the log recorded
// meanwhile holds the same lines.
TEST_F(DefinitionFilesOfASimulation, ACommandFileAddsATraceThatTheLastSessionKeeps) {
  // The window's trace colouring comes from "tracecolorscheme" of the suite
  // ini file: "match" colours the traces by their y axis.
  const struct {
    const char* ini;
    const char* colour;
  } cases[] = {{"", "NORMAL"}, {"[Zovad]\ntracecolorscheme=match\n", "YAXIS"}};
  for (const auto& c : cases) {
    DesktopReset();
    fs::remove(dir_.host("work/mixed.prb"));
    fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/mixed.dat"), fs::copy_options::overwrite_existing);
    dir_.write("windows/kstv.ini", c.ini);
    dir_.write("work/add.cmd", "Trace Add\nV(OUT)\nOK\nTrace Macro\nAdd\nHalf(x) = x/2\nExit\nFile Exit\n");
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/zovad", "-c", "add", "-l", "again.cmd",
                                         dir_.win("work/mixed.dat")},
                                        &out, true),
              0)
        << out;
    const int code = kstv::testing::RunCapture({kstv::testing::FindTool("python3"), KSTV_CHECK_DISPLAY_RECORD,
                                                dir_.host("work/mixed.prb"), "LAST SESSION", "TRANSIENT_ANALYSIS",
                                                c.colour, "1:V(OUT)"},
                                               &out, true);
    EXPECT_EQ(code, 0) << c.colour << "\n" << out << dir_.read("work/mixed.prb");
    // The Macros dialog's Add went into the data file's own .prb as well.
    EXPECT_NE(dir_.read("work/mixed.prb").find("[MACROS]\nHalf(x) = x/2\n"), std::string::npos)
        << dir_.read("work/mixed.prb");
    const std::string log = dir_.read("work/again.cmd");
    EXPECT_NE(log.find("\nTrace Add\nV(OUT)\nOK\nTrace Macro\nAdd\nHalf(x) = x/2\nExit\nFile Exit\n"),
              std::string::npos)
        << log;
  }
}

// File Append played from a command file: the second file joins the
// document, its own .prb file's macro is read, and its traces can be added
// by the data-file suffix.
TEST_F(DefinitionFilesOfASimulation, FileAppendReadsTheAppendedFilesDefinitions) {
  DesktopReset();
  fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/one.dat"));
  fs::copy_file(files_->host("work/mixed.dat"), dir_.host("work/two.dat"));
  dir_.write("work/two.prb", "[MACROS]\nTwice(x) = 2*x\n");
  RecordingHost host;
  ContextInSlot slot;
  DUzavuZer doc;
  doc.openedForOptimizer = true;
  ASSERT_TRUE(doc.OpenDataFile(dir_.host("work/one.dat").c_str()));
  SetCurrentDocument(&doc);
  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(StartCommandLog(dir_.win("work/append.cmd").c_str()), 1);
  const std::string lines = dir_.win("work/two.dat") + "\nOK\n";
  auto source = std::make_unique<CIpcTextSource>(lines.c_str());
  g_playback.active = g_playback.running = source.get();
  EXPECT_EQ(OnFileAppend(), 1) << (host.boxes.empty() ? "" : host.boxes[0]);
  g_playback.active = g_playback.running = nullptr;
  StopCommandLog();
  EXPECT_EQ(doc.dataFiles.size(), 2u);
  EXPECT_NE(MacroFind("Twice"), nullptr);
  EXPECT_EQ(TraceAdd(0, "V(OUT)@2", 0, 0, 0), 0) << (host.boxes.empty() ? "" : host.boxes.back());
  const std::vector<std::string> logged = kstv::testing::ReadLines(dir_.host("work/append.cmd"));
  EXPECT_EQ(std::vector<std::string>(logged.begin() + 1, logged.end()),
            (std::vector<std::string>{"File Append", dir_.win("work/two.dat"), "OK"}));
  CloseWindowAndDocument(plot, data, doc);
}

PlotWindow* g_window = nullptr;
LRESULT ViewProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  if (m == WM_ERASEBKGND) return 1;
  if (g_window && g_window->hwnd == h && g_window->Dispatch(m, w, l, &r)) return r;
  return DefWindowProc(h, m, w, l);
}

// In a headless plot window: the cursors of a display (the second on the
// second trace) come back on their traces at their x values.
TEST_F(DefinitionFilesOfASimulation, CursorsComeBackOnTheirTraces) {
  kstv::display::StartDisplay();
  RecordingHost host;
  ContextInSlot slot;
  CDisplayOptions options;
  g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
  WNDCLASS wc{};
  wc.lpfnWndProc = ViewProc;
  wc.lpszClassName = "KstvDefinitionFiles";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("KstvDefinitionFiles", "view", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
  host.mainWindow = host.viewWindow = hwnd;
  host.options = &options;
  DUzavuZer doc;
  doc.openedForOptimizer = true;
  ASSERT_TRUE(doc.OpenDataFile(files_->host("work/mixed.dat").c_str()));
  SetCurrentDocument(&doc);
  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  Plot* plot = PlotWindowAttachData(doc, 0, true);
  ASSERT_NE(plot, nullptr);
  ASSERT_NE(plot->window, nullptr);
  g_window = plot->window;
  ASSERT_EQ(TraceAdd(0, "V(OUT) V(OUT)*2", 0, 0, 0), 0) << (host.boxes.empty() ? "" : host.boxes.back());
  ASSERT_EQ(g_window->CursorCommand(1, 0), 1);
  g_window->CursorNextAnalogTrace(1, 1);
  g_window->SetCursorXs(1e-7, 2e-7);
  std::unique_ptr<DisplayDef> captured(CaptureDisplay("Cur"));
  ASSERT_TRUE(captured->cursors.has_value());
  EXPECT_EQ(captured->cursors->cursor[1].analogPlot, 0);
  EXPECT_EQ(captured->cursors->cursor[1].analogTrace, 1);  // its real trace
  g_window->CursorCommand(0, 0);
  std::vector<std::string> lines;
  std::string line;
  for (char ch : DisplayRecordText(*captured)) {
    if (ch != '\n') {
      line += ch;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  const std::vector<DisplayDef> read = ParseDisplayRecords(lines, nullptr);
  ASSERT_EQ(read.size(), 1u);
  DisplayInsert(new DisplayDef(read[0]));
  ASSERT_EQ(ApplyDisplay("Cur", 1, 1), 0) << (host.boxes.empty() ? "" : host.boxes.back());
  EXPECT_EQ(data.cursorsOn, 1);
  EXPECT_EQ(cursors.cursors[1].analogPlot, 0);
  EXPECT_EQ(cursors.cursors[1].analogTrace, 1);
  EXPECT_EQ(cursors.cursors[0].analogTrace, 0);
  EXPECT_NEAR(cursors.cursors[0].x, 1e-7, 1e-12);
  EXPECT_NEAR(cursors.cursors[1].x, 2e-7, 1e-12);

  g_window->CursorCommand(2, 0);
  g_window = nullptr;
  CloseWindowAndDocument(plot, data, doc);
  g_plotCurrent.viewerContextSlot = nullptr;
  DestroyWindow(hwnd);
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
}

}  // namespace definition_files_test
}  // namespace
