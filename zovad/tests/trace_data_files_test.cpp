// The data file of a trace, with two data files in one window: the real
// simulator's temp_divider.dat (two sections, 27 and 50 degrees) opened and
// other_divider.dat appended (the same divider with R2 = 3k, so that its
// curves differ), so that V(out) names four columns, two per file.
// A trace's number is 1 + the document's number of the one data file its
// columns come from (the first file 1, the appended one 2), 0 for a trace
// over both; the plot's largest count of traces from one file; the FILE
// trace colours (mode 3) and their automatic symbols follow them. End to
// end, the viewer program appends the other file from a command file and adds
// V(out): with the FILE colours (ini key tracecolorscheme=unique) its
// capture shows the colours of trace colours 2 and 3 only, with the normal
// colours those of 1 to 4.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/resources/resources.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_records.h"
#include "plot/render/trace_drawing.h"
#include "plot/window/plot_window.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/context/viewer_context.h"
#include "zovad/tests/simulated_files.h"

namespace {
namespace trace_data_files_test {

namespace fs = std::filesystem;

class TraceDataFiles : public simulatedfiles::PlotWindowSuite<TraceDataFiles> {
 public:
  static void Simulate() {
    const fs::path source = fs::path(kstv::testing::SourceDir()) / "zovad/tests/circuits/temp_divider.cir";
    std::ifstream in(source);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.replace(text.find("R2 out 0 1k"), 11, "R2 out 0 3k");
    std::ofstream(files_->host("other_divider.cir")) << text;
    simulated_ = simulatedfiles::SimulateCircuits(*files_, {source, files_->host("other_divider.cir")});
  }

 protected:
  void OpenBoth() {
    OpenWindow("KstvTraceDataFilesView", DefWindowProc, WS_OVERLAPPED);
    doc_.openedForOptimizer = true;  // every section without asking
    ASSERT_TRUE(doc_.OpenDataFile(files_->host("work/temp_divider.dat").c_str()));
    std::string copy = files_->host("work/other_divider.dat");
    DataFileEntry* entry = nullptr;
    int previous = 0;
    ASSERT_TRUE(doc_.AppendDataFile(&copy, &entry, &previous, true, false));
    ASSERT_TRUE(doc_.AppendDataFileFinish(copy.c_str(), entry, previous));
    ASSERT_EQ(doc_.dataFiles.size(), 2u);
    ASSERT_EQ(doc_.sections.size(), 4u);
    AttachPlot();
    ASSERT_NE(plot_, nullptr);
  }
  // Each trace of the plot: "<text> <number>", in plot order (a section
  // sibling has no text and shows as "-").
  std::vector<std::string> Numbers() {
    std::vector<std::string> out;
    for (int i = 0; i < PlotTraceTotal(plot_); ++i) {
      const PlotTrace* t = PlotTraceAt(plot_, i);
      out.push_back(std::string(t->text && *t->text ? t->text : "-") + " " +
                    std::to_string(host_.TraceDataFileNumber(t)));
    }
    return out;
  }
};

// V(out) gives one trace per section, in section order: the first two
// from temp_divider.dat (number 1 + 1), the last two from
// other_divider.dat (1 + 2). "@f2" takes the appended file's columns alone, "@1@f2" its first;
// a difference of both files' first columns comes from several files (0).
// The largest count of traces from one file: other_divider.dat's 2 + 1 + 1 = 4
// after all three additions, 2 before the last two.
TEST_F(TraceDataFiles, EachTraceKnowsTheOneFileItsColumnsComeFrom) {
  ASSERT_NO_FATAL_FAILURE(OpenBoth());
  ASSERT_EQ(TraceAdd(0, "V(out)", 0, 0, 0), 0);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"- 2", "- 2", "- 3", "V(out) 3"}));
  EXPECT_EQ(host_.PlotMaxTracesPerDataFile(plot_), 2);
  ASSERT_EQ(TraceAdd(0, "V(out)@1@f2", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "V(out)@1@f1-V(out)@1@f2", 0, 0, 0), 0);
  ASSERT_EQ(TraceAdd(0, "V(in)@1@f2", 0, 0, 0), 0);
  const std::vector<std::string> numbers = Numbers();
  ASSERT_EQ(numbers.size(), 7u);
  EXPECT_EQ(numbers[4], "V(out)@1@f2 3");
  EXPECT_EQ(numbers[5].substr(numbers[5].size() - 2), " 0") << numbers[5];
  EXPECT_EQ(numbers[6].substr(numbers[6].size() - 2), " 3") << numbers[6];
  EXPECT_EQ(host_.PlotMaxTracesPerDataFile(plot_), 4);

  // The FILE colours are the numbers; the normal ones the plot positions
  // + 1.
  data_.traceColorMode = 3;
  std::vector<int> colours;
  for (int i = 0; i < 7; ++i) colours.push_back(TraceColorNumber(*plot_, i));
  EXPECT_EQ(colours, (std::vector<int>{2, 2, 3, 3, 3, 0, 3}));
  // With them, symbols come automatically when 1 < 4 <= 10 traces share a
  // file.
  EXPECT_TRUE(TraceSymbolsAutomatic(0, false));
  data_.traceColorMode = 0;
  EXPECT_EQ(TraceColorNumber(*plot_, 5), 6);
}

// Without a document no trace comes from a file.
TEST_F(TraceDataFiles, WithoutADocumentNothingComesFromAFile) {
  ViewerPlotHost host;
  PlotTrace trace{};
  EXPECT_EQ(host.TraceDataFileNumber(&trace), 0);
  EXPECT_EQ(host.PlotMaxTracesPerDataFile(nullptr), 0);
}

// The trace pixels of the plot windows in a capture: which of the first
// four trace colours (BRIGHTGREEN, BRIGHTRED, BRIGHTBLUE, BRIGHTYELLOW of
// the suite's named colours, common/named_colors.cpp) show, each by more
// than 20 pixels.
std::set<int> TraceColoursShown(const ImagePixels& image) {
  const std::uint32_t kColours[] = {0x55FF55, 0xFF5555, 0x5500FF, 0xFFFF55};
  std::set<int> shown;
  for (int c = 0; c < 4; ++c) {
    int n = 0;
    for (std::uint32_t p : image.pixels) n += (p & 0xFFFFFF) == kColours[c];
    if (n > 20) shown.insert(c + 1);
  }
  return shown;
}

TEST_F(TraceDataFiles, TheViewerProgramColoursTheAppendedFilesTracesByFile) {
  const std::string zovad = kstv::testing::BinaryDir() + "/bin/zovad";
  std::ofstream(dir_.host("work/both.cmd")) << "file append\n" + files_->win("work/other_divider.dat") +
                                                   "\nOK\nAll Sections\nOK\ntrace add\nV(out)\nOK\nfile exit\n";
  auto run = [&](const std::string& scheme, std::set<int>* shown) {
    std::ofstream(dir_.host("windows/kstv.ini")) << "[Zovad]\ntracecolorscheme=" + scheme + "\n";
    DesktopReset();
    const std::string png = dir_.host("work/" + scheme + ".png");
    setenv("KSTV_ZOVAD_CAPTURE", png.c_str(), 1);
    std::string out;
    const int rc = kstv::testing::RunCapture({zovad, "-c", "both", files_->win("work/temp_divider.dat")}, &out,
                                             true, 120000);
    unsetenv("KSTV_ZOVAD_CAPTURE");
    ASSERT_EQ(rc, 0) << out;
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ImagePixels image;
    ASSERT_TRUE(!bytes.empty() && DecodePng(bytes.data(), bytes.size(), &image)) << "no capture\n" << out;
    *shown = TraceColoursShown(image);
  };
  std::set<int> byFile, normal;
  ASSERT_NO_FATAL_FAILURE(run("unique", &byFile));
  ASSERT_NO_FATAL_FAILURE(run("normal", &normal));
  EXPECT_EQ(byFile, (std::set<int>{2, 3}));
  EXPECT_EQ(normal, (std::set<int>{1, 2, 3, 4}));
}

}  // namespace trace_data_files_test
}  // namespace
