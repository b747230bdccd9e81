// The symbol made for a saved part: its symbol library beside the model
// library, the replace question, a library that does not load left alone,
// the exclusive open retried while the schematic editor holds the file,
// and the entry in "PART LIBS" with the messages to the schematic editor.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "parts/library/device_kinds.h"
#include "parts/library/device_mgr.h"
#include "parts/library/tests/support/counting_kind.h"
#include "parts/library/tests/support/recording_windows.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/profile.h"
#include "platform/testing/testdir.h"
#include "schematic/modelfiles/model_library.h"
#include "schematic/modelfiles/symbol_index_file.h"
#include "schematic/modelfiles/symbol_templates.h"

namespace {
namespace symbol_step_test {

class SymbolStep : public countingKindTest {
 protected:
  // A manager with an empty library d.lib and a saved diode D1.
  std::unique_ptr<deviceMgr> Saved() {
    auto mgr = std::make_unique<deviceMgr>(windows, dir.host("parts.ini"));
    dir.write("d.lib", "");
    mgr->setLibrary(std::make_unique<modLib>(CPathName(dir.host("d.lib").c_str())));
    mgr->m_sleep = [this](int ms) { sleeps.push_back(ms); };
    EXPECT_EQ(mgr->loadDev("D1", kKindDiode, 1, 0), 0);
    return mgr;
  }
  std::vector<std::string> Told() const {
    std::vector<std::string> out;
    for (const std::string& line : windows.log)
      if (line.rfind("tornvik:", 0) == 0) out.push_back(line.substr(8));
    return out;
  }
  std::string Lib(int n) {
    char value[512] = "";
    GetPrivateProfileString("PART LIBS", ("LIB" + std::to_string(n)).c_str(), "", value, sizeof value,
                            dir.host("parts.ini").c_str());
    return value;
  }
  std::vector<int> sleeps;
};

TEST_F(SymbolStep, ANewSymbolLibraryBesideTheModelLibraryIsWrittenListedAndAnnounced) {
  auto mgr = Saved();
  // An entry of another library stays first; the new one is appended.
  dir.write("parts.ini", "[PART LIBS]\nLIB1=\"C:\\other\\lib\" [.slb]\n");
  ASSERT_EQ(mgr->savePart(nullptr), 0);
  const std::string slb = mgr->symbolLibraryPath();
  // The model library's directory and base name with ".slb".
  EXPECT_EQ(slb, std::string(mgr->library()->basePath()) + ".slb");
  std::string host;
  ASSERT_TRUE(HostPathFromName(slb.c_str(), host));
  EXPECT_EQ(host, dir.host("d.slb"));
  const std::string text = dir.read("d.slb");
  EXPECT_EQ(text.rfind("*version 8.0 0\n@index\nsymloc D1 ", 0), 0u) << text;
  ptSymLib symbols{CPathName(slb.c_str())};
  ASSERT_NE(symbols.GetText("D1"), nullptr);
  EXPECT_EQ(std::string(symbols.GetText("D1")).rfind("*symbol D1", 0), 0u);
  // The schematic side's own tool reads the file and draws the symbol.
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "symbol-png",
                                       dir.host("d.slb"), "D1", dir.host("d1.png")},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(dir.read("d1.png").rfind("\x89PNG", 0), 0u);
  const std::string stem = slb.substr(0, slb.size() - 4);
  EXPECT_EQ(Lib(1), "\"C:\\other\\lib\" [.slb]");
  EXPECT_EQ(Lib(2), "\"" + stem + "\" [.slb]");
  EXPECT_EQ(Told(), (std::vector<std::string>{"LibraryListChanged", "CloseFile \"" + slb + "\""}));
  EXPECT_EQ(windows.log.back(), "status:Part D1 saved. Symbol library " + slb + " updated.");
  EXPECT_TRUE(sleeps.empty());

  // A second save: the question, Yes replaces it, the listed library (any
  // case) is not appended again and gets LibraryChange.
  std::string upper = stem;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  WritePrivateProfileString("PART LIBS", "LIB2", ("\"" + upper + "\" [.slb]").c_str(), dir.host("parts.ini").c_str());
  windows.log.clear();
  mgr->currentDevice()->setModified(1);
  ASSERT_EQ(mgr->savePart(nullptr), 0);
  const std::string asked = "ask3:Symbol D1 already exists in " + slb + ", do you want to replace it?";
  EXPECT_NE(std::find(windows.log.begin(), windows.log.end(), asked), windows.log.end());
  EXPECT_EQ(Lib(3), "");
  EXPECT_EQ(Told(), (std::vector<std::string>{"LibraryChange \"" + slb + "\"", "CloseFile \"" + slb + "\""}));
}

// The symbol follows the part's device code, not its kind: a PNP (kind 2,
// code 3) gets the pnp template, which differs from the npn one (code 2).
TEST_F(SymbolStep, APnpPartGetsThePnpSymbol) {
  registerPartsKinds();
  auto mgr = std::make_unique<deviceMgr>(windows, dir.host("parts.ini"));
  dir.write("q.lib", "");
  mgr->setLibrary(std::make_unique<modLib>(CPathName(dir.host("q.lib").c_str())));
  mgr->m_sleep = [this](int ms) { sleeps.push_back(ms); };
  ASSERT_EQ(mgr->loadDev("Q1", kKindBipolar, -1, 0), 0);
  windows.answer = kAnswerNo;  // no extraction before the save
  ASSERT_EQ(mgr->savePart(nullptr), 0);
  ASSERT_EQ(mgr->library()->devCodeOf("Q1"), 3);
  ptSymLib symbols{CPathName(mgr->symbolLibraryPath().c_str())};
  ASSERT_NE(symbols.GetText("Q1"), nullptr);
  std::unique_ptr<char, decltype(&std::free)> pnp(TemplateSymbolText(3, "Q1", "Q1"), &std::free);
  std::unique_ptr<char, decltype(&std::free)> npn(TemplateSymbolText(2, "Q1", "Q1"), &std::free);
  ASSERT_TRUE(pnp && npn);
  EXPECT_STRNE(pnp.get(), npn.get());
  EXPECT_STREQ(symbols.GetText("Q1"), pnp.get());
}

TEST_F(SymbolStep, NoToTheReplaceQuestionAndAnInvalidLibraryLeaveTheFileAsItWas) {
  struct Row {
    const char* existing;  // the symbol library's text before the save
    int answer;
    const char* message;   // the message shown, "" for none
  };
  const Row rows[] = {
      {"", kAnswerNo, ""},  // made by a first save below
      {"not a symbol library\n", kAnswerYes, "Error loading symbol library \"@\" - invalid format.  No symbol will be created."},
  };
  for (const Row& row : rows) {
    windows.log.clear();
    auto mgr = Saved();
    if (row.existing[0]) {
      dir.write("d.slb", row.existing);
    } else {
      ASSERT_EQ(mgr->savePart(nullptr), 0);
      mgr->currentDevice()->setModified(1);
      windows.log.clear();
    }
    const std::string before = dir.read("d.slb");
    windows.answer = row.answer;
    ASSERT_EQ(mgr->savePart(nullptr), 0);
    EXPECT_EQ(dir.read("d.slb"), before) << row.existing;
    EXPECT_EQ(windows.log.back(), "status:Part D1 saved.");
    EXPECT_TRUE(Told().empty());
    bool shown = false;
    std::string message = row.message;
    if (const size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, mgr->symbolLibraryPath());
    for (const std::string& line : windows.log) shown = shown || line == "msg:" + message;
    EXPECT_EQ(shown, row.message[0] != '\0') << row.existing;
  }
}

TEST_F(SymbolStep, AHeldFileIsAskedFor20TimesThenReportedAndThePartStaysSaved) {
  auto mgr = Saved();
  dir.write("d.slb", "*version 8.0 0\n@index\n");
  const int fd = ::open(dir.host("d.slb").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  ASSERT_EQ(mgr->savePart(nullptr), 0);
  ::close(fd);
  const std::string slb = mgr->symbolLibraryPath();
  EXPECT_EQ(sleeps, std::vector<int>(20, 300));
  // Each failed try asks the schematic editor for the file, then says so;
  // after the last the user is told and the status line names the part only.
  std::vector<std::string> expected;
  for (int n = 0; n < 20; ++n) {
    expected.push_back("tornvik:CloseFile \"" + slb + "\"");
    expected.push_back("status:Waiting for Tornvik to close symbol file");
  }
  expected.push_back("msg:Cannot write to symbol library " + slb + ", possible locked by Tornvik, or disk is full.");
  expected.push_back("status:Part D1 saved.");
  const auto first = std::find(windows.log.begin(), windows.log.end(), expected.front());
  EXPECT_EQ(std::vector<std::string>(first, windows.log.end()), expected);
  EXPECT_EQ(dir.read("d.slb"), "*version 8.0 0\n@index\n");
  EXPECT_TRUE(mgr->library()->hasPart("D1"));
}

TEST_F(SymbolStep, SettingsThatAskForNoSymbolSkipTheStep) {
  // Symbols off; a part brought in from outside; no library of one's own.
  const struct {
    partSymbolOptions options;
    int external;
  } off[] = {{{0, 1, "(none)"}, 0}, {{1, 1, "(none)"}, 1}, {{1, 0, "(none)"}, 0}};
  for (const auto& row : off) {
    windows.log.clear();
    auto mgr = Saved();
    mgr->m_symbolOptions = [options = row.options] { return options; };
    mgr->m_externalRequest = row.external;
    ASSERT_EQ(mgr->savePart(nullptr), 0);
    EXPECT_EQ(windows.log.back(), "status:Part D1 saved.");
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(access(dir.host("d.slb").c_str(), F_OK), -1);
  }
}

}  // namespace symbol_step_test
}  // namespace
