// The Part menu's handlers driven in-process through the program's
// dispatcher (a frame window whose WM_COMMAND goes to the menu), with the
// Part menu's dialogs replaced by a scripted double and command files
// played through the command-word table. Libraries are made by
// kstv-parttool; expected library contents are reasoned from the source
// part's text (the name after ".MODEL" replaced) and listed back with the
// library reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/settings.h"
#include "parts/app/parts_ipc_client.h"
#include "parts/app/pt_menu.h"
#include "parts/commands/file_commands.h"
#include "parts/commands/part_commands.h"
#include "parts/commands/tests/support/library_files.h"
#include "parts/commands/tests/support/test_frame.h"
#include "parts/dialogs/part_dialogs.h"
#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/recording_windows.h"
#include "parts/model/device.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "schematic/modelfiles/model_library.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

using namespace kstv::testdriver;
using namespace partsfiletest;

// The Part menu's dialogs as a script: each call is logged with what it
// was given and whether a command file played meanwhile; the answers are
// set by the test.
class ScriptedDialogs : public partsPartDialogs {
 public:
  int newPart(HWND, const char* initialName, partsNewPartChoice* choice) override {
    calls.push_back(std::string("new:") + (initialName ? initialName : "(none)") + (g_playback.active ? ":playing" : ""));
    if (newAnswer == MSGBOX_OK) *choice = newChoice;
    return newAnswer;
  }
  int getPart(HWND, modLib* library, std::string* name) override {
    calls.push_back(std::string("get:") + (library ? static_cast<const char*>(library->title()) : "(none)"));
    *name = getName;
    return getAnswer;
  }
  int copyPart(HWND, modLib* target, modLib* source, std::string* newName, std::string* existingName) override {
    calls.push_back(std::string("copy:") + (target ? static_cast<const char*>(target->title()) : "(none)") + ":" +
                    (source ? static_cast<const char*>(source->title()) : "(none)"));
    if (copyAnswers.empty()) return MSGBOX_CANCEL;
    const int answer = copyAnswers.front();
    copyAnswers.erase(copyAnswers.begin());
    *newName = copyNew;
    *existingName = copyExisting;
    return answer;
  }
  int saveAs(HWND, const char* name, std::string* newName) override {
    calls.push_back(std::string("saveas:") + name);
    *newName = saveAsName;
    // As the program's dialog does: the accepted name, then the answer.
    if (saveAsAnswer != MSGBOX_CANCEL) CommandLogPrintf("%s\n", saveAsName.c_str());
    CommandLogPrintf("%s\n", saveAsAnswer == MSGBOX_OK ? "OK" : "Cancel");
    return saveAsAnswer;
  }
  std::vector<std::string> calls;
  int newAnswer = MSGBOX_OK;
  partsNewPartChoice newChoice;
  int getAnswer = MSGBOX_OK;
  std::string getName;
  std::vector<int> copyAnswers;
  std::string copyNew, copyExisting;
  int saveAsAnswer = MSGBOX_OK;
  std::string saveAsName;
};

class PartCommandsTest : public ::testing::Test, public partsTestFrame {
 protected:
  void SetUp() override {
    registerPartsKinds();
    MakeNoSymbols();
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    files.registerWith(menuBar);
    parts.registerWith(menuBar);
    usePartsDialogs(&dialogs);
    ClearDialogScripts();
    ClearMessageBoxLog();
    ClearMessageBoxAnswers();
    g_libPath.Set("");
  }
  void TearDown() override {
    StopLog();
    usePartsDialogs(nullptr);
    partsPartCommands::unregisterFrom(menuBar);
    partsFileCommands::unregisterFrom(menuBar);
    ClearDialogScripts();
    ClearMessageBoxAnswers();
  }

  void Open(const std::string& lib) { OpenLibrary(lib); }
  void StartLog() {
    g_playback.commandLog = CommandLogFile::Open(logPath.c_str(), kPartsVersion, kPartsProgramName);
    ASSERT_NE(g_playback.commandLog, nullptr);
  }
  // The log's lines after its title line.
  std::string StopLog() {
    if (!g_playback.commandLog) return {};
    StopCommandLog();
    const std::string text = Read(logPath);
    return text.substr(text.find('\n') + 1);
  }
  // A command file of these lines played through the command words.
  void Play(const std::string& lines) {
    const std::string cmd = dir.win("play.cmd");
    Write(cmd, lines);
    RunCommandFile(cmd.c_str(), kPartsMenuTable);
  }
  std::vector<std::string> Names() {
    modLib reread{CPathName(mgr.library()->fullPath())};
    std::vector<std::string> names;
    for (const modLibNode* n = reread.firstNode(); n; n = n->next) names.push_back(n->name);
    return names;
  }
  std::string PartText(const std::string& lib, const char* part) {
    modLib library{CPathName(lib.c_str())};
    std::unique_ptr<char, decltype(&std::free)> text(library.getPart(part), &std::free);
    return text ? text.get() : "";
  }

  partsFileCommands files{*this};
  partsPartCommands parts{*this, files};
  ScriptedDialogs dialogs;
  std::string logPath = dir.win("log.cmd");
};

TEST_F(PartCommandsTest, NewPartAsksOnlyAboutAnExistingNameAndLogsTheAnswerAfterTheQuestion) {
  const std::string lib = ThreeParts(dir, "three.lib");
  const std::string exists = "ask3:Part D2 already exists in library " + lib + ".  Abort operation?";
  struct Case {
    const char* what;
    int dialog;
    const char* name;
    int question;  // 0: none asked
    bool made;
    const char* logged;
  } cases[] = {
      {"cancelled", MSGBOX_CANCEL, "Q1", 0, false, "Part New_Part\nCancel\n"},
      {"new name", MSGBOX_OK, "Q1", 0, true, "Part New_Part\nOK\n"},
      // A recorded abort plays back as a cancelled dialog.
      {"existing, aborted", MSGBOX_OK, "D2", kAnswerYes, false, "Part New_Part\nCancel\n"},
      {"existing, kept", MSGBOX_OK, "D2", kAnswerNo, true, "Part New_Part\nOK\n"},
  };
  for (const Case& c : cases) {
    Open(lib);
    mgr.closePart();
    windows.log.clear();
    windows.answer = c.question ? c.question : kAnswerYes;
    dialogs.newAnswer = c.dialog;
    dialogs.newChoice = {c.name, 2, -1};
    StartLog();
    Dispatch(kCmdPartNew);
    EXPECT_EQ(StopLog(), c.logged) << c.what;
    const bool asked = std::find(windows.log.begin(), windows.log.end(), exists) != windows.log.end();
    EXPECT_EQ(asked, c.question != 0) << c.what;
    ASSERT_EQ(mgr.hasDevice() != 0, c.made) << c.what;
    if (c.made) {
      EXPECT_EQ(mgr.currentDevice()->name, c.name) << c.what;
      EXPECT_EQ(mgr.currentDevice()->kind, 2) << c.what;
      EXPECT_EQ(mgr.currentDevice()->polarity, -1) << c.what;
      EXPECT_EQ(mgr.m_externalRequest, 0) << c.what;
    }
  }
  EXPECT_EQ(dialogs.calls, std::vector<std::string>(4, "new:(none)"));
}

TEST_F(PartCommandsTest, CreatePartTakesTheLastNameLineAndShowsTheDialogWithoutQuestions) {
  const std::string lib = ThreeParts(dir, "three.lib");
  dialogs.newChoice = {"D3", 1, 1};
  Play("File OpenLib\n" + lib + "\nOK\nPart CreatePart\n  Q7 first\n\tD3 second\nok\n");
  // The dialog was shown (no command file played while it ran), preset
  // with the last line's first word.
  EXPECT_EQ(dialogs.calls, std::vector<std::string>{"new:D3"});
  ASSERT_TRUE(mgr.hasDevice());
  EXPECT_EQ(mgr.currentDevice()->name, "D3");
  EXPECT_EQ(mgr.m_externalRequest, 1);
  for (const std::string& line : windows.log) EXPECT_EQ(line.rfind("ask3:", 0), std::string::npos) << line;
  EXPECT_TRUE(MessageBoxLog().empty()) << MessageBoxLog().front();
}

TEST_F(PartCommandsTest, GetLoadsALibraryPartAndOffersANewPartForAMissingName) {
  const std::string lib = ThreeParts(dir, "three.lib");
  Open(lib);
  dialogs.getName = "D2";
  StartLog();
  Dispatch(kCmdPartGet);
  EXPECT_EQ(StopLog(), "Part Get_Part\nOK\n");
  ASSERT_TRUE(mgr.hasDevice());
  EXPECT_EQ(mgr.currentDevice()->name, "D2");
  EXPECT_EQ(mgr.m_externalRequest, 0);
  EXPECT_TRUE(MessageBoxLog().empty());

  mgr.m_externalRequest = 0;
  dialogs.calls.clear();
  dialogs.newAnswer = MSGBOX_CANCEL;
  parts.getPart("Q9");
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0], "Varad|Model Q9 does not exist in library " + lib + ", creating a new part");
  EXPECT_EQ(dialogs.calls, std::vector<std::string>{"new:(none)"});

  // Asked for by a command file: the part is marked as brought in.
  mgr.closePart();
  Play("Part Get_Part\n");
  ASSERT_TRUE(mgr.hasDevice());
  EXPECT_EQ(mgr.m_externalRequest, 1);
}

TEST_F(PartCommandsTest, SaveNeedsALibraryAndSaveAsStoresUnderTheNewName) {
  Dispatch(kCmdPartSave);
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0], "Warning|You should open a library before saving");
  // Save As without a library: the question, No ends it.
  ClearMessageBoxLog();
  QueueMessageBoxAnswer(IDNO);
  StartLog();
  Dispatch(kCmdPartSaveAs);
  EXPECT_EQ(StopLog(), "");
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0],
            "Warning: library not open|No library opened, do you want to open a library to save current part?");

  const std::string lib = ThreeParts(dir, "three.lib");
  Open(lib);
  ASSERT_EQ(mgr.loadDev("Q1", 2, 1, 0), 0);
  StartLog();
  Dispatch(kCmdPartSave);
  EXPECT_EQ(StopLog(), "Part Save_Part\n");
  EXPECT_EQ(mgr.libraryPartNames(), (std::vector<std::string>{"D1", "D2", "D3", "Q1"}));

  dialogs.saveAsName = "Q5";
  StartLog();
  Dispatch(kCmdPartSaveAs);
  EXPECT_EQ(StopLog(), "Part SaveAs_Part\nQ5\nOK\n");
  EXPECT_EQ(dialogs.calls.back(), "saveas:Q1");
  EXPECT_EQ(mgr.currentDevice()->name, "Q5");
  EXPECT_EQ(mgr.libraryPartNames(), (std::vector<std::string>{"D1", "D2", "D3", "Q1", "Q5"}));

  dialogs.saveAsAnswer = MSGBOX_CANCEL;
  StartLog();
  Dispatch(kCmdPartSaveAs);
  EXPECT_EQ(StopLog(), "Part SaveAs_Part\nCancel\n");
  EXPECT_EQ(mgr.libraryPartNames().size(), 5u);
}

TEST_F(PartCommandsTest, ExportThenImportGivesThePartBackAndAMissingFileIsRefused) {
  ASSERT_EQ(mgr.loadDev("D7", 1, 1, 0), 0);
  const std::string mod = dir.win("d7.mod");
  CommonDialogAnswer answer;
  answer.files = {mod};
  QueueCommonDialogAnswer(answer);
  StartLog();
  Dispatch(kCmdPartExport);
  EXPECT_EQ(StopLog(), "Part Export\n" + mod + "\nOK\n");
  ASSERT_TRUE(Exists(mod));
  // The file holds the part's own text (the part tool's "text" of it).
  std::string text;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-parttool", "text", Host(mod)}, &text),
            0);
  EXPECT_EQ(Read(mod), text);

  mgr.m_externalRequest = 1;
  ASSERT_EQ(mgr.closePart(), 0);
  QueueCommonDialogAnswer(answer);
  Dispatch(kCmdPartImport);
  ASSERT_TRUE(mgr.hasDevice()) << (MessageBoxLog().empty() ? windows.log.back() : MessageBoxLog().back());
  EXPECT_EQ(mgr.currentDevice()->name, "D7");
  EXPECT_EQ(mgr.m_externalRequest, 0);

  const std::string missing = dir.win("none.mod");
  answer.files = {missing};
  QueueCommonDialogAnswer(answer);
  Dispatch(kCmdPartImport);
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_NE(MessageBoxLog()[0].find("Model file " + missing + " does not exist"), std::string::npos)
      << MessageBoxLog()[0];
}

TEST_F(PartCommandsTest, CopyWithinTheLibraryKeepsBothPartsAndLoadsTheNewOneModified) {
  const std::string lib = ThreeParts(dir, "three.lib");
  const std::string d2 = PartText(lib, "D2");
  ASSERT_NE(d2.find(".MODEL D2 "), std::string::npos) << d2;
  StartLog();
  Play("File OpenLib\n" + lib + "\nOK\nPart Copy_Part\nD4\n" + lib + "\nD2\nOK\n");
  EXPECT_EQ(StopLog(), "File OpenLib\n" + lib + "\nOK\nPart Copy_Part\nD4\n" + lib + "\nD2\nOK\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
  // The copy is the source text with the name after ".MODEL" replaced.
  std::string expected = d2;
  expected.replace(expected.find(".MODEL D2 "), 10, ".MODEL D4 ");
  EXPECT_EQ(PartText(lib, "D4"), expected);
  EXPECT_EQ(PartText(lib, "D2"), d2);
  ASSERT_TRUE(mgr.hasDevice());
  EXPECT_EQ(mgr.currentDevice()->name, "D4");
  EXPECT_EQ(mgr.currentDevice()->modified, 1);
  EXPECT_EQ(mgr.m_externalRequest, 1);
  EXPECT_EQ(std::string(mgr.library()->fullPath()), lib);
  EXPECT_EQ(windows.log.back().rfind("title:D4", 0), 0u) << windows.log.back();

  // A second copy under the same name replaces the first: one D4, D3's.
  const std::string d3 = PartText(lib, "D3");
  windows.answer = kAnswerNo;  // the modified copy in hand is given up
  Play("Part Copy_Part\nD4\n" + lib + "\nD3\nOK\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
  expected = d3;
  expected.replace(expected.find(".MODEL D3 "), 10, ".MODEL D4 ");
  EXPECT_EQ(PartText(lib, "D4"), expected);
}

TEST_F(PartCommandsTest, CopyRenamesAfterTheKeywordInAnyCase) {
  // Hand-written parts: a model whose keyword is lower case and a
  // subcircuit whose name follows "(".
  const std::string lib = dir.win("hand.lib");
  Write(lib,
        "*DEVICE=DA,D\n.model DA D(IS=1e-14)\n*$\n"
        "*DEVICE=OA,OPAMP\n.SUBCKT OA 1 2 3 4 5\nR1 1 2 1k\n.ENDS\n*$\n");
  struct Case {
    const char* source;
    const char* copy;
    const char* line;  // the copy's renamed line, as reasoned
  } cases[] = {{"DA", "DB", ".model DB D(IS=1e-14)"}, {"OA", "OB", ".SUBCKT OB 1 2 3 4 5"}};
  // The copied part in hand is given up unsaved before the next copy.
  windows.answer = kAnswerNo;
  for (const Case& c : cases) {
    Play("File OpenLib\n" + lib + "\nOK\nPart Copy_Part\n" + c.copy + "\n" + lib + "\n" + c.source + "\nOK\n");
    const std::string copied = PartText(lib, c.copy);
    EXPECT_NE(copied.find(c.line), std::string::npos) << copied;
    EXPECT_NE(PartText(lib, c.source), "") << c.source;
  }
  // A copy without its answer word, or cancelled, changes nothing.
  const std::string before = Read(lib);
  Play("File OpenLib\n" + lib + "\nOK\nPart Copy_Part\nDC\n" + lib + "\nDA\nCancel\n");
  Play("File OpenLib\n" + lib + "\nOK\nPart Copy_Part\nDC\n" + lib + "\nDA\n");
  EXPECT_EQ(Read(lib), before);
}

TEST_F(PartCommandsTest, CopyFromAnotherLibraryThroughTheDialog) {
  const std::string source = ThreeParts(dir, "source.lib");
  const std::string target = dir.win("target.lib");
  Write(target, "*DEVICE=DX,D\n.MODEL DX D(IS=2e-14)\n*$\n");
  Open(target);
  dialogs.copyAnswers = {kCopySelectLibrary, MSGBOX_OK};
  dialogs.copyNew = "D9";
  dialogs.copyExisting = "D1";
  CommonDialogAnswer answer;
  answer.files = {source};
  QueueCommonDialogAnswer(answer);
  StartLog();
  Dispatch(kCmdPartCopy);
  EXPECT_EQ(StopLog(), "Part Copy_Part\nD9\n" + source + "\nD1\nOK\n");
  EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"copy:target.lib:target.lib", "copy:target.lib:source.lib"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"DX", "D9"}));
  // The target is current again and the part in hand is the copy.
  EXPECT_EQ(std::string(mgr.library()->fullPath()), target);
  EXPECT_EQ(windows.log.back(), "title:D9");
  EXPECT_EQ(mgr.currentDevice()->name, "D9");
  EXPECT_EQ(mgr.m_externalRequest, 0);
}

// Without the line that dates each written part.
std::string Undated(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    if (line.rfind("* created using Varad", 0) != 0) out += line;
    at = end;
  }
  return out;
}

TEST_F(PartCommandsTest, ARecordedSessionReplaysToTheSameLibrary) {
  // The program's own dialogs replay their lines; extraction runs as the
  // frame runs it.
  usePartsDialogs(nullptr);
  menuBar.setHandler(kCmdExtractParameters, [this](ptCommandCall&) { mgr.runExtraction(); });
  windows.answer = kAnswerNo;
  const std::string mod = dir.win("d7.mod");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-parttool", "new", "diode", "D7",
                                       Host(mod)},
                                      &out, true),
            0)
      << out;
  const std::string lib = dir.win("new.lib");
  const std::string session = "File OpenLib\n" + lib + "\nOK\nPart New_Part\nQ1 NPN\nOK\nPart Save_Part\n" +
                              "Part Import\n" + mod + "\nOK\nExtract Parameter\nPart Save_Part\n" +
                              "Part Copy_Part\nD8\n" + lib + "\nD7\nOK\nFile SaveLib\n";
  StartLog();
  Play(session);
  // Every command and answer is logged as it plays back.
  EXPECT_EQ(StopLog(), session);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Q1", "D7", "D8"}));
  const std::string first = Read(lib);

  mgr.closePart();
  mgr.setLibrary(nullptr);
  std::remove(Host(lib).c_str());
  const std::string log = dir.win("session.cmd");
  Write(log, Read(logPath));
  RunCommandFile(log.c_str(), kPartsMenuTable);
  EXPECT_EQ(Undated(Read(lib)), Undated(first));
  EXPECT_NE(first.find(".MODEL D8 D"), std::string::npos) << first;
  EXPECT_NE(first.find(".MODEL Q1 NPN"), std::string::npos) << first;
  menuBar.setHandler(kCmdExtractParameters, nullptr);
}

// A peer's text (played as the messaging client plays received texts:
// quietly) creates a library with a new NPN part and saves it. The hub is
// told of the file as the library opens, marks it once on the first change,
// and on the save sees the file released and requested again around the
// rewrite and the mark cleared; the library is listed for the netlist and
// ngspice (the independent simulator) includes it and solves an operating
// point of one transistor with its model.
TEST_F(PartCommandsTest, APeerTextCreatesAndSavesANewNpnLibrary) {
  usePartsDialogs(nullptr);
  const std::string lib = dir.win("new.lib");
  PartsIpcClient::playText(("File OpenLib\n" + lib + "\nOK\nPart New_Part\nQ2N2222 NPN\nOK\nPart Save_Part\n" +
                            "File SaveLib\n")
                               .c_str(),
                           kPartsMenuTable);
  std::vector<std::string> hub;
  for (const std::string& line : windows.log)
    if (line.rfind("hub", 0) == 0) hub.push_back(line);
  const std::string q = "\"" + lib + "\" ";
  EXPECT_EQ(hub, (std::vector<std::string>{"hub20:" + q + "1", "hub24:" + q + "1", "hub22:" + q + "1",
                                           "hub20:" + q + "3", "hub22:" + q + "3", "hub20:" + q + "1",
                                           "hub25:" + q + "1", "hub25:" + q + "1"}));
  const std::string text = Read(lib);
  EXPECT_NE(text.find("*DEVICE=Q2N2222,NPN\n"), std::string::npos) << text;
  EXPECT_NE(text.find(".MODEL Q2N2222 NPN\n+ IS="), std::string::npos) << text;
  const std::string ini = Read(dir.host("kstv.ini"));
  EXPECT_NE(ini.find("[TORNVIK NETLIST]"), std::string::npos) << ini;
  EXPECT_NE(ini.find(".lib \"" + lib + "\""), std::string::npos) << ini;

  const std::string deck = dir.host("op.cir");
  // ngspice's ".lib" wants a section name; ".include" reads the file whole
  // as the suite's netlist line ".lib <path>" does.
  Write(deck, "one npn\n.include \"" + Host(lib) + "\"\nVC c 0 5\nVB b 0 0.7\nQ1 c b 0 Q2N2222\n.op\n.end\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/ngspice", "-b", deck}, &out, true), 0) << out;
  EXPECT_EQ(out.find("rror"), std::string::npos) << out;
  // The collector current of the start values (IS 10f, VAF 100) at 27 C:
  // IS * exp(VBE / VT) * (1 + VCB / VAF), about 5.9 mA into the collector.
  const std::size_t at = out.find("vc#branch");
  ASSERT_NE(at, std::string::npos) << out;
  const double current = -std::strtod(out.c_str() + out.find_first_of("-0123456789", at + 9), nullptr);
  const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
  const double expected = 10e-15 * std::exp(0.7 / vt) * (1 + 4.3 / 100);
  EXPECT_NEAR(current, expected, 0.05 * expected) << out;
}

}  // namespace
