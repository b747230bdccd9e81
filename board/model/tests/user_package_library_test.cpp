// A package of the board stored into the user package library, with the
// real application manager (quenta) and a peer program (kstv-ipc-peer)
// registered as the schematic editor "Tornvik": the library file written
// (read back by the independent reader libread.py), the ini list it heads,
// and the text the schematic editor gets, the path quoted whole though it
// holds a blank. A package a library holds, or one the user library holds
// already, is never stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/model/library_lists.h"
#include "board/model/library_order.h"
#include "board/model/suite_links.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/processes.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace user_package_library_test {

using Texts = std::vector<std::string>;

std::string ExampleLibrary() {
  std::string text;
  if (FILE* f = std::fopen((kstv::testing::SourceDir() + "/examples/libraries/packages.plb").c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

class UserPackageLibrary : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    HubPeerTest::SetUp();
    savedLibPath_ = g_libPath.m_value;
    // The first LIBPATH directory holds a blank.
    dir_.write("work/my libs/.keep", "");
    dir_.write("work/other/src.plb", ExampleLibrary());
    g_libPath.Set(("\"" + dir_.win("work/my libs") + "\";" + dir_.win("work/other")).c_str());
    StartHubAndRegister();
    ASSERT_NE(StartPeer(), 0u);
  }
  void TearDown() override {
    PCBLibraryLists::ReleaseSharedLibraries();
    g_libPath.Set(savedLibPath_.c_str());
    HubPeerTest::TearDown();
  }
  // The command-30 texts the schematic editor got, in order ("RECV 30
  // <capacity> <length> <text>").
  Texts EditorTexts() {
    Texts texts;
    for (const std::string& line : kstv::testing::ReadLines(peerLog_)) {
      if (line.rfind("RECV 30 ", 0) != 0) continue;
      size_t at = 0;
      for (int word = 0; word < 4 && at != std::string::npos; ++word) at = line.find(' ', at + 1);
      if (at != std::string::npos && line.compare(at + 1, 5, "peer:") != 0) texts.push_back(line.substr(at + 1));
    }
    return texts;
  }
  bool EditorGot(const Texts& texts) {
    kstv::testdriver::WaitUntil([&] { return EditorTexts().size() >= texts.size(); }, 10000);
    return EditorTexts() == texts;
  }
  std::string LibRead(const std::string& rel) {
    const std::string python = kstv::testing::FindTool("python3");
    if (python.empty()) return "no python3";
    std::string out;
    kstv::testing::RunCapture(
        {python, kstv::testing::SourceDir() + "/schematic/library/tests/libread.py", dir_.host(rel)}, &out, true);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out.substr(out.find(": ") == std::string::npos ? 0 : out.find(": ") + 2);
  }
  // The example's package of name, read from a library of its own.
  CPackageDef* Package(const char* name) {
    if (source_.GetIndex()->FindEntry("GATES7") == nullptr) source_.Read(CPathName(dir_.win("work/other/src.plb").c_str()));
    CPackageDef* package = nullptr;
    int loadedNow = 0;
    source_.GetPackage(name, &package, &loadedNow);
    return package;
  }
  static bool Shown(const std::string& text) {
    for (const std::string& box : kstv::testdriver::MessageBoxLog())
      if (box.find(text) != std::string::npos) return true;
    return false;
  }

  KeptBoardReports reports_;
  CPackageLibrary source_;
  std::string savedLibPath_;
};

TEST_F(UserPackageLibrary, APackageIsStoredAndTheSchematicEditorToldWithThePathQuoted) {
  dir_.write("windows/kstv.ini", "[PART LIBS]\r\nLIB1=std [.slb, .plb]\r\n");
  CPackageDef* gates = Package("GATES7");
  ASSERT_NE(gates, nullptr);
  EXPECT_EQ(StoreInUserPackageLibrary(nullptr, gates), 0);
  const std::string path = dir_.win("work/my libs") + "\\usr.plb";
  EXPECT_EQ(std::string(UserPackageLibraryPath()), path);
  EXPECT_TRUE(EditorGot({"LibraryChange \"" + path + "\""}));
  EXPECT_EQ(LibRead("work/my libs/usr.plb"), "ok 1 entries");
  CPackageLibrary stored;
  ASSERT_EQ(stored.Read(CPathName(path.c_str())), 0);
  EXPECT_NE(stored.GetIndex()->FindEntry("GATES7"), nullptr);
  char value[600] = "";
  ASSERT_NE(CSettingRegistry::Get().GetSuiteIniString("PART LIBS", "LIB1", value, sizeof value, 0), nullptr);
  EXPECT_STREQ(value, "usr [.slb , .plb]");
  ASSERT_NE(CSettingRegistry::Get().GetSuiteIniString("PART LIBS", "LIB2", value, sizeof value, 0), nullptr);
  EXPECT_STREQ(value, "std [.slb, .plb]");
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  // Stored once only: the second store is refused, and nothing is sent.
  const std::string before = dir_.read("work/my libs/usr.plb");
  EXPECT_EQ(StoreInUserPackageLibrary(nullptr, gates), 1);
  EXPECT_TRUE(Shown("Pkg GATES7 is already in usr pkg lib, the system won't do the update."));
  EXPECT_EQ(dir_.read("work/my libs/usr.plb"), before);
  EXPECT_TRUE(EditorGot({"LibraryChange \"" + path + "\""}));
}

TEST_F(UserPackageLibrary, APackageOfALoadedLibraryIsNeverStored) {
  dir_.write("windows/kstv.ini", "[PART LIBS]\r\nLIB1=src [.slb, .plb]\r\n");
  PCBLibraryLists lists;
  EXPECT_EQ(lists.LoadPackageLibraries(nullptr), 0);
  CPackageDef* dual = Package("DUAL2");
  ASSERT_NE(dual, nullptr);
  EXPECT_EQ(StoreInUserPackageLibrary(nullptr, dual), 1);
  EXPECT_TRUE(Shown("You may need to update package lib: DUAL2"));
  EXPECT_FALSE(PathIsFile(dir_.win("work/my libs/usr.plb").c_str()));
  EXPECT_EQ(dir_.read("windows/kstv.ini"), "[PART LIBS]\r\nLIB1=src [.slb, .plb]\r\n");
  // Nothing went to the schematic editor: a text sent now is the first.
  SendPathToSchematicEditor("Probe", "x");
  EXPECT_TRUE(EditorGot({"Probe \"x\""}));
}

}  // namespace user_package_library_test
}  // namespace
