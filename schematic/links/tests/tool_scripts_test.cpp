// The scripts for the stimulus editor, the model editor, the board editor,
// the text editor and the editor itself, as listeners registered under
// those programs' names receive them through the real hub. Expected texts
// are written out by hand from the script formats.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/kernel/clock.h"
#include "platform/window/testdriver.h"
#include "schematic/links/tests/links_hub.h"
#include "platform/testing/argv_logger.h"
#include "schematic/objects/tests/support/kept_settings.h"

namespace {
namespace tool_scripts_test {

namespace td = kstv::testdriver;
using links_hub::Received;

std::vector<std::string> Texts(const std::vector<Received>& got, int command = kIpcCmdAppText) {
  std::vector<std::string> out;
  for (const Received& r : got) out.push_back((r.command == command ? "" : std::to_string(r.command) + ": ") + r.text);
  return out;
}

class ToolScriptsTest : public links_hub::LinksHubTest {
 protected:
  void TearDown() override {
    KernelClearFakeTime();
    links_hub::LinksHubTest::TearDown();
  }
};

TEST_F(ToolScriptsTest, StimulusBatchIsSentScriptByScript) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD tivak = StartListener("Tivak");
  dir_.write("work/old.stl", ".stimulus X\n");
  const std::string oldFile = dir_.win("work/old.stl"), newFile = dir_.win("work/new.stl");
  tools.BeginStimulusBatch();
  EXPECT_EQ(tools.AddStimulus("CLK", 1, "clock", newFile.c_str(), 1), 0);
  EXPECT_EQ(tools.AddStimulus("D", 8, "signal", newFile.c_str(), 1), 0);
  EXPECT_EQ(tools.AddStimulus("EN", 0, "signal", oldFile.c_str(), 0), 0);
  // "File " inside a line starts no script of its own.
  EXPECT_EQ(tools.AddStimulus("ProfFile", 1, "signal", oldFile.c_str(), 0), 0);
  EXPECT_EQ(tools.EndStimulusBatch(), 1);
  EXPECT_FALSE(tools.HasBatch());
  // Without a batch a script goes at once; opening a file alone.
  tools.AddStimulus("R", 1, "signal", oldFile.c_str(), 0);
  EXPECT_EQ(tools.OpenStimulusFile(newFile.c_str()), 1);
  const std::string n = "File New\n" + newFile + "\nOK\n";
  EXPECT_EQ(Texts(AllBefore("Tivak", tivak)),
            (std::vector<std::string>{
                n + "Stimulus New\nCLK clock\nOK",
                n + "Stimulus New\nD[8] bus\nOK\n",
                "File Open\n" + oldFile + "\nOK\nStimulus Get\nEN signal\nOK",
                "File Open\n" + oldFile + "\nOK\nStimulus Get\nProfFile signal\nOK",
                "File Open\n" + oldFile + "\nOK\nStimulus Get\nR signal\nOK",
                "File New\n" + newFile + "\nOK",
            }));
}

TEST_F(ToolScriptsTest, ClosingALockedStimulusFileSavesItFirst) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD tivak = StartListener("Tivak");
  dir_.write("work/s.stl", ".stimulus X\n");
  const std::string file = dir_.win("work/s.stl");
  // Not changed by the stimulus editor: closed at once.
  EXPECT_EQ(tools.IsStimulusFileLocked(file.c_str()), 0);
  EXPECT_EQ(tools.CloseStimulusFile(file.c_str()), 1);
  // The stimulus editor holds the file and has changed it (lock bit 1).
  EXPECT_EQ(ListenerSends("Tivak", tivak, 0, kIpcCmdRequestFile, "\"" + file + "\" 3").rfind("SENT 0", 0), 0u);
  ListenerSends("Tivak", tivak, 0, kIpcCmdLockFile, "\"" + file + "\" 1");
  EXPECT_EQ(tools.IsStimulusFileLocked(file.c_str()), 1);
  // The wait for the saved file runs on the fixed clock: 20 looks half a
  // second apart and 100 ms more, without a real wait.
  KernelSetFakeTime(1700000000);
  const DWORD before = GetTickCount();
  EXPECT_EQ(tools.CloseStimulusFile(file.c_str()), 1);
  EXPECT_EQ(GetTickCount() - before, 20u * 500u + 100u);
  EXPECT_EQ(Texts(AllBefore("Tivak", tivak)),
            (std::vector<std::string>{"File Close\n" + file + "\nOK", "File Save\n" + file + "\nOK",
                                      "File Close\n" + file + "\nOK"}));
}

TEST_F(ToolScriptsTest, ModelEditorSynthesisAndOtherTools) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD varad = StartListener("Varad");
  const DWORD kavro = StartListener("Kavro");
  EXPECT_EQ(tools.GetPart("Q1", 16), 1);  // not the model editor: nothing sent
  EXPECT_EQ(tools.GetPart("Q1", 32), 1);
  EXPECT_EQ(tools.CopyPart("Q1", "a.lib", "Q2", 32), 1);
  EXPECT_EQ(tools.CreatePart("Q3", 32), 1);
  EXPECT_EQ(tools.OpenLibInTool("m.lib", 32), 1);
  EXPECT_EQ(tools.SaveAsLib("n.lib", varad), 1);
  EXPECT_EQ(tools.OpenInTool("x.txt", CLaunchTools::kBoardEditor), 1);  // not running
  EXPECT_EQ(tools.CompileAndMakeDatabase({"a.abl", "b.abl"}, "d.jed", 2), 0);
  EXPECT_EQ(tools.AbortSynthesis("d.jed"), 0);
  EXPECT_EQ(tools.OpenInSynthesis("a.abl"), 1);
  EXPECT_EQ(Texts(AllBefore("Varad", varad)),
            (std::vector<std::string>{"PART GET_PART\nQ1\nOK", "PART COPY_PART\nQ1\na.lib\nQ2\nOK",
                                      "PART CREATE_PART\nQ3\nOK", "File OpenLib\nm.lib\nOK",
                                      "File SaveAsLib\nn.lib\nOK"}));
  EXPECT_EQ(Texts(AllBefore("Kavro", kavro)),
            (std::vector<std::string>{"Compile \"a.abl\"", "Compile \"b.abl\"", "MakeDatabase \"d.jed\" 2 ",
                                      "Abort \"d.jed\"", "File Open\na.abl\nOK"}));
}

TEST_F(ToolScriptsTest, BoardSelections) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD board = StartListener("Trazelon");
  tools.BeginBoardSelection("C:\\d\\d.sch");
  tools.AddBoardSelection("U1");
  tools.AddBoardSelection(nullptr);
  tools.AddBoardSelection("U2");
  EXPECT_EQ(tools.EndBoardSelection(), 1);
  // The design name alone: nothing at the end.
  tools.BeginBoardSelection("C:\\d\\d.sch");
  EXPECT_EQ(tools.EndBoardSelection(), 0);
  // A selection past one slot goes on in a second batch that begins with
  // the design again and clears nothing: 20 + 150 * 7 bytes.
  tools.BeginBoardSelection("C:\\d\\d.sch");
  std::string first = "\"C:\\d\\d.sch\"", second = first;
  for (int i = 0; i < 150; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "R%05d", i);
    tools.AddBoardSelection(name);
    // 12 + 7 * k bytes after k names; the next goes on when 12 + 7k + 7 >= 1000, k = 141.
    (i < 141 ? first : second) += std::string(" ") + name;
  }
  tools.EndBoardSelection();
  EXPECT_EQ(Texts(AllBefore("Trazelon", board)),
            (std::vector<std::string>{"Clear_Selection \"C:\\d\\d.sch\"", "33: \"C:\\d\\d.sch\" U1 U2",
                                      "Clear_Selection \"C:\\d\\d.sch\"", "Clear_Selection \"C:\\d\\d.sch\"",
                                      "33: " + first, "33: " + second}));
}

TEST_F(ToolScriptsTest, FileOpenInATextEditorMovesItToTheLine) {
  CLaunchTools& tools = StartHubAndTools();
  const DWORD editor = StartListener("Inkvaret");
  const std::string file = dir_.win("work/out.txt");
  ListenerSends("Inkvaret", editor, 0, kIpcCmdRequestFile, "\"" + file + "\" 3");
  EXPECT_EQ(tools.ShowFileAtLine(file.c_str(), 12), 0);
  EXPECT_EQ(Texts(AllBefore("Inkvaret", editor)), (std::vector<std::string>{"GOTO 12"}));
}

TEST_F(ToolScriptsTest, TextEditorGetsProgramFileAndLineAsThreeArguments) {
  ArgvLogger argv;
  ASSERT_TRUE(argv.Available()) << "python3 is needed";
  KeptSettings kept(g_waitForApp);
  g_waitForApp.m_value = 0;
  const std::string saved = g_inkvaretCmd.m_value;
  CLaunchTools& tools = StartHubAndTools();
  argv.Make(dir_);
  std::snprintf(g_inkvaretCmd.m_value, sizeof g_inkvaretCmd.m_value, "%s", argv.Command("").c_str());
  // A quote and blanks in the file name add no argument (Python's argv is
  // the independent reader of the command line).
  const char* file = "C:\\w\\a \" /x b.txt";
  tools.ShowFileAtLine(file, 7);
  const std::vector<std::string> runs = argv.WaitForRuns(1);
  std::snprintf(g_inkvaretCmd.m_value, sizeof g_inkvaretCmd.m_value, "%s", saved.c_str());
  EXPECT_EQ(runs, (std::vector<std::string>{"[\"C:\\\\w\\\\a \\\" /x b.txt\", \"/G7\"]"}));
}

TEST_F(ToolScriptsTest, BackAnnotationQueuedToItself) {
  CLaunchTools& tools = StartHubAndTools();
  flow_.result = 0;
  EXPECT_EQ(tools.QueueBackAnnotation("C:\\d\\d.sch", "TRAZELON", "C:\\d\\d.bco"), 0);
  EXPECT_TRUE(td::WaitUntil([&] { return !flow_.calls.empty(); }, 10000));
  EXPECT_EQ(flow_.calls, (std::vector<std::string>{"BackAnnotate C:\\d\\d.sch TRAZELON C:\\d\\d.bco"}));
}

}  // namespace tool_scripts_test
}  // namespace
