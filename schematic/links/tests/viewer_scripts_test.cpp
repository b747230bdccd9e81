// The waveform viewer's scripts as a listener registered as "Zovad"
// receives them through the real hub. Expected texts are written out by
// hand from the script formats.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/links/tests/links_hub.h"

namespace {
namespace viewer_scripts_test {

using links_hub::Received;

std::vector<std::string> Texts(const std::vector<Received>& got) {
  std::vector<std::string> out;
  for (const Received& r : got) {
    EXPECT_EQ(r.command, kIpcCmdAppText) << r.text;
    out.push_back(r.text);
  }
  return out;
}

class ViewerScriptsTest : public links_hub::LinksHubTest {};

TEST(SplitTraceSpec, CutsAtTheFirstDoubleSemicolon) {
  const struct {
    const char* text;
    int size;
    const char* first;
    const char* second;
  } cases[] = {
      {"V(1);;red", 20, "V(1)", "red"},
      {"V(1)", 20, "V(1)", ""},
      {"a;;b;;c", 20, "a", "b;;c"},
      {"abcdef;;ghijkl", 4, "abc", "ghi"},
  };
  for (const auto& c : cases) {
    char first[32] = "x", second[32] = "x";
    CLaunchTools::SplitTraceSpec(c.text, first, second, c.size);
    EXPECT_STREQ(first, c.first) << c.text;
    EXPECT_STREQ(second, c.second) << c.text;
  }
  char first[8] = "keep";
  CLaunchTools::SplitTraceSpec(nullptr, first, first, 8);
  EXPECT_STREQ(first, "keep");
}

TEST_F(ViewerScriptsTest, TracesOfABatchGoAsOneScript) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD zovad = StartListener("Zovad");
  tools.BeginTraceBatch();
  std::string expected = "Trace Add\n";
  for (int i = 0; i < 10; ++i) {
    const std::string trace = "V(N" + std::to_string(i) + ")";
    EXPECT_EQ(tools.AddTrace(trace.c_str(), nullptr, i == 3 ? "blue" : nullptr), 0);
    expected += (i ? "!" : "") + trace + (i == 3 ? ";;blue" : "");
  }
  EXPECT_EQ(tools.EndTraceBatch(), 1);
  EXPECT_FALSE(tools.HasBatch());
  // A trace beginning with "-" starts a script of its own.
  tools.BeginTraceBatch();
  tools.AddTrace("V(A)", nullptr, nullptr);
  tools.AddTrace("-V(B)", nullptr, nullptr);
  tools.AddTrace("V(C)", nullptr, nullptr);
  tools.EndTraceBatch();
  // A batch that would reach 1000 bytes is sent first: 60 traces of 20
  // bytes make two scripts.
  tools.BeginTraceBatch();
  std::string longOne = "Trace Add\n", rest;
  for (int i = 0; i < 60; ++i) {
    char trace[32];
    std::snprintf(trace, sizeof trace, "V(LONG_NET_NAME_%03d)", i);
    tools.AddTrace(trace, nullptr, nullptr);
    // 10 + 20 * k + (k - 1) bytes stand in the batch after k traces; the
    // next one goes when 21 * k + 9 + 20 + 5 >= 1000, that is k = 46.
    if (i < 46)
      longOne += (i ? "!" : "") + std::string(trace);
    else
      rest += (rest.empty() ? "Trace Add\n" : "!") + std::string(trace);
  }
  tools.EndTraceBatch();
  EXPECT_EQ(Texts(AllBefore("Zovad", zovad)),
            (std::vector<std::string>{expected + "\nOK", "Trace Add\nV(A)\nOK", "Trace Add\n-V(B)!V(C)\nOK",
                                      longOne + "\nOK", rest + "\nOK"}));
}

TEST_F(ViewerScriptsTest, SingleTracesDeletesAndReplacements) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD zovad = StartListener("Zovad");
  EXPECT_EQ(tools.AddTrace("I(R1)", "C:\\d\\a.dat", nullptr), 1);
  tools.BeginDeleteBatch();
  for (const char* trace : {"V(1)", "V(2)", "V(3)"}) EXPECT_EQ(tools.DeleteTrace(trace, nullptr), 0);
  EXPECT_EQ(tools.EndDeleteBatch(), 1);
  EXPECT_EQ(tools.DeleteTrace("V(9)", nullptr), 1);
  // A trace replaced by itself sends nothing; a new suffix does.
  EXPECT_EQ(tools.ReplaceTrace("V(OUT)", "red", "v(out)", "red", nullptr), 0);
  EXPECT_EQ(tools.ReplaceTrace("V(OUT)", "red", "V(OUT)", "blue", nullptr), 1);
  tools.SelectWindowByFile("C:\\d\\a.dat");
  tools.CloseDataFile("C:\\d\\a.dat");
  tools.RestoreDisplay(nullptr);
  tools.RestoreDisplay("mine");
  EXPECT_EQ(Texts(AllBefore("Zovad", zovad)),
            (std::vector<std::string>{
                "WINDOW SELECT_BY_FILE\nC:\\d\\a.dat",
                "Trace Add\nI(R1)\nOK",
                "Trace Select\nSearch\nV(1)\nTrace Shift_Select\nSearch\nV(2)\nTrace Shift_Select\nSearch\nV(3)\n"
                "Edit Delete",
                "Trace Select\nSearch\nV(9)\nEdit Delete",
                "Trace Select\nSearch\nV(OUT)\nEdit Delete\nTrace Add\nV(OUT);;blue\nOK",
                "WINDOW SELECT_BY_FILE\nC:\\d\\a.dat",
                "File Close\nC:\\d\\a.dat\nOK",
                "Tools Display_Control\nRestore\nLAST SESSION\nExit",
                "Tools Display_Control\nRestore\nmine\nExit",
            }));
}

TEST_F(ViewerScriptsTest, OpeningDataFilesByTheCheckpointOptions) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD zovad = StartListener("Zovad");
  // PlotOption 1: the first file is appended to what the viewer shows.
  flow_.plotOption = 1;
  EXPECT_EQ(tools.OpenDataFile("C:\\d\\a.dat", 0), 1);
  // AutoLoad with PlotOption 2: the other schematic of the directory has
  // its data file appended, and traces then name their data file. Files of
  // another directory, and the opened one itself, are left alone.
  flow_.autoLoad = 1;
  flow_.plotOption = 2;
  flow_.openFiles = {"C:\\d\\a.sch", "C:\\d\\b.sch", "C:\\other\\c.sch"};
  EXPECT_EQ(tools.OpenDataFile("C:\\d\\a.dat", 1), 1);
  EXPECT_TRUE(tools.IsMultiFile());
  tools.AddTrace("V(1)", "C:\\d\\b.dat", nullptr);
  // A checkpoint copy's data file counts in its design's directory;
  // PlotOption 3 opens the others as files of their own.
  flow_.plotOption = 3;
  EXPECT_EQ(tools.OpenDataFile("C:\\d\\chkpoint.001\\a.dat", 0), 1);
  EXPECT_FALSE(tools.IsMultiFile());
  EXPECT_EQ(Texts(AllBefore("Zovad", zovad)),
            (std::vector<std::string>{
                "File Open_Append\nC:\\d\\a.dat\nOK",
                "File Open\nC:\\d\\a.dat\nOK\nAll Sections\nOK",
                "File Append\nC:\\d\\b.dat\nOK\nAll Sections\nOK",
                "WINDOW SELECT_BY_FILE\nC:\\d\\b.dat",
                "Trace Add\nV(1)@\"C:\\d\\b.dat\"\nOK",
                "File Open\nC:\\d\\chkpoint.001\\a.dat\nOK",
                "File Open\nC:\\d\\a.dat\nOK",
                "File Open\nC:\\d\\b.dat\nOK",
            }));
}

TEST_F(ViewerScriptsTest, WithoutAViewerEverythingAnswersZeroAndBatchesAreFreed) {
  CLaunchTools& tools = StartHubAndTools();
  flow_.autoLoad = 1;
  flow_.openFiles = {"C:\\d\\a.sch", "C:\\d\\b.sch"};
  tools.BeginTraceBatch();
  EXPECT_EQ(tools.AddTrace("V(1)", "C:\\d\\a.dat", nullptr), 0);
  EXPECT_EQ(tools.AddTrace("-V(2)", nullptr, nullptr), 0);
  EXPECT_EQ(tools.EndTraceBatch(), 0);
  EXPECT_FALSE(tools.HasBatch());
  tools.BeginDeleteBatch();
  EXPECT_EQ(tools.DeleteTrace("V(1)", nullptr), 0);
  EXPECT_EQ(tools.EndDeleteBatch(), 0);
  EXPECT_FALSE(tools.HasBatch());
  EXPECT_EQ(tools.AddTrace("V(1)", nullptr, nullptr), 0);
  EXPECT_EQ(tools.DeleteTrace("V(1)", nullptr), 0);
  EXPECT_EQ(tools.ReplaceTrace("V(1)", nullptr, "V(2)", nullptr, nullptr), 0);
  EXPECT_EQ(tools.OpenDataFile("C:\\d\\a.dat", 0), 0);
  EXPECT_EQ(tools.CloseDataFile("C:\\d\\a.dat"), 0);
  EXPECT_EQ(tools.RestoreDisplay(nullptr), 0);
  EXPECT_EQ(tools.SelectWindowByFile("C:\\d\\a.dat"), 0);
}

// The real viewer opens the data file the simulator wrote: it answers the
// editor with "OKtoAddTraces" and the file's name only once the file is
// open (the viewer's own rule), and that answer reaches the design flow.
TEST_F(ViewerScriptsTest, TheViewerOpensTheDataFileTheSimulatorWrote) {
  for (const char* program : {"sorvanad", "zovad"})
    ASSERT_TRUE(std::filesystem::exists(hub_peer::BinDir() + program)) << "not built: " << program;
  for (const char* name : {"mixed.cir", "digital_io.lib"}) {
    std::ifstream in(kstv::testing::SourceDir() + "/examples/circuits/" + name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::string(name) == "mixed.cir") text.replace(text.rfind(".END"), 4, ".ZOVAD\n.END");
    dir_.write(std::string("work/") + name, text);
  }
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({hub_peer::BinDir() + "sorvanad", "-wonly", "-wno_notify", "mixed.cir"}, &out,
                                      true),
            0)
      << out;
  ASSERT_TRUE(dir_.exists("work/mixed.dat")) << "the simulator wrote no data file: " << out;

  CLaunchTools& tools = StartHubAndTools();
  DWORD viewer = 0;
  ASSERT_EQ(tools.Launch((hub_peer::BinDir() + "zovad").c_str(), CLaunchTools::kViewer, 29022, &viewer), 0);
  ASSERT_NE(viewer, 0u);
  const std::string data = dir_.win("work/mixed.dat");
  EXPECT_EQ(tools.OpenDataFile(data.c_str(), 0), 1);
  const std::string answer = "OkToAddTraces " + data;
  EXPECT_TRUE(kstv::testdriver::WaitUntil(
      [&] { return std::find(flow_.calls.begin(), flow_.calls.end(), answer) != flow_.calls.end(); }, 60000))
      << "the viewer did not report the opened file";
  // The hub started the viewer, so the test ends it itself: asked to
  // close, then killed when it has not ended within 10 s.
  DWORD pid = 0;
  GetWindowThreadProcessId(HwndFromId(viewer), &pid);
  PostMessage(HwndFromId(viewer), WM_CLOSE, 0, 0);
  if (pid > 0 && !kstv::testdriver::WaitUntil([&] { return kill(static_cast<pid_t>(pid), 0) != 0; }, 10000))
    kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace viewer_scripts_test
}  // namespace
