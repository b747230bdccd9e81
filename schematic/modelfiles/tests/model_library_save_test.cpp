// The writing side of the model library: parts added and deleted in memory,
// the save that rewrites the file (each part ending in a "*$" line), the
// hold and marks the application manager is told of, and saves that fail
// without touching the library. Expected bytes were worked out by hand from
// the separator rule: a part of more than one line whose last line is not a
// "*$" line gets one (and a line end first when its last line has none).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/modelfiles/model_library.h"

namespace {
namespace model_library_save_test {

namespace td = kstv::testdriver;

std::string Text(char* text) {
  std::string out = text ? text : "<null>";
  std::free(text);
  return out;
}

std::vector<std::string> Names(modLib& lib) {
  std::vector<std::string> out;
  for (char* n = lib.firstName(1); n; n = lib.nextName(1)) out.push_back(Text(n));
  return out;
}

// Records what the library tells the application manager.
class RecordingHub : public modLibHub {
 public:
  void RequestFile(const char* path, int mode) override { Add("request", path, mode); }
  void ReleaseFile(const char* path, int mode) override { Add("release", path, mode); }
  void MarkFile(const char* path, int bits) override { Add("mark", path, bits); }
  void UnmarkFile(const char* path, int bits) override { Add("unmark", path, bits); }
  std::vector<std::string> calls;

 private:
  void Add(const char* what, const char* path, int n) {
    calls.push_back(std::string(what) + " " + std::string(PathGetFileName(path)) + " " + std::to_string(n));
  }
};

class ModelLibrarySaveTest : public ::testing::Test {
 protected:
  void SetUp() override { td::ClearMessageBoxLog(); }
  std::string Put(const std::string& name, const std::string& bytes) {
    dir_.write("work/" + name, bytes);
    return dir_.win("work/" + name);
  }
  // The files left in the work folder (no temporary may stay behind).
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_.host("work"))) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  kstv::testing::TestDir dir_;
};

TEST_F(ModelLibrarySaveTest, SavingEndsEveryPartWithOneSeparatorLine) {
  const std::string big = ".SUBCKT BIG 1 2\n" + [] {
    std::string body;
    for (int i = 0; i < 1200; ++i) body += "R" + std::to_string(i) + " 1 2 1k\n";
    return body;
  }() + ".ENDS\n";
  ASSERT_GT(big.size(), 8192u);  // copied in pieces, kept whole
  const struct {
    std::string in, out;
  } cases[] = {
      // .MODEL lines only: one-line parts get nothing.
      {".MODEL A D\n.model b npn\n", ".MODEL A D\n.model b npn\n"},
      {".SUBCKT X 1\n.ENDS\n", ".SUBCKT X 1\n.ENDS\n*$\n"},
      {".SUBCKT X 1\r\n.ENDS\r\n", ".SUBCKT X 1\r\n.ENDS\r\n*$\r\n"},
      // A .PARAM line between two parts stays with the first.
      {".MODEL A D\n.PARAM P=1\n.MODEL B D\n", ".MODEL A D\n.PARAM P=1\n*$\n.MODEL B D\n"},
      // The last line without a line end is kept and ended.
      {".MODEL A D\n+ IS=1", ".MODEL A D\n+ IS=1\n*$\n"},
      // The model editor's own layout is left as it is.
      {"*$\n*DEVICE=D1,D\n.MODEL D1 D(IS=1n)\n*$\n", "*$\n*DEVICE=D1,D\n.MODEL D1 D(IS=1n)\n*$\n"},
      {"  *$ \n.MODEL A D\n+ N=1\n   *$\n", "  *$ \n.MODEL A D\n+ N=1\n   *$\n"},
      {"", ""},
      {big, big + "*$\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 60));
    const std::string path = Put("save.lib", c.in);
    modLib lib{CPathName(path.c_str())};
    const std::vector<std::string> before = Names(lib);
    ASSERT_EQ(lib.save(nullptr), 0);
    EXPECT_EQ(dir_.read("work/save.lib"), c.out);
    EXPECT_EQ(Names(lib), before);
    // Saved again: nothing more is added.
    ASSERT_EQ(lib.save(nullptr), 0);
    EXPECT_EQ(dir_.read("work/save.lib"), c.out);
    EXPECT_EQ(Files(), std::vector<std::string>{"save.lib"});
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(ModelLibrarySaveTest, AddedPartsAreHeldInMemoryAndAReplacedPartMovesToTheEnd) {
  const std::string d1 = "*$\n*DEVICE=D1,D\n.MODEL D1 D(IS=1n)\n*$\n";
  const std::string q1 = "*DEVICE=Q1,NPN\n.MODEL Q1 NPN(BF=100)\n*$\n";
  const std::string path = Put("parts.lib", d1 + q1);
  modLib lib{CPathName(path.c_str())};
  EXPECT_EQ(lib.isModified(), 0);

  // Added and deleted before a save: the file is as it was.
  EXPECT_EQ(lib.addPart("z1", "*DEVICE=Z1,PIGBT\n.SUBCKT Z1 1 2 3\n.ENDS\n*$\n", 6, 9), 0);
  EXPECT_EQ(lib.isModified(), 1);
  EXPECT_EQ(lib.hasPart("Z1"), 1);
  EXPECT_EQ(lib.kindOf("z1"), 6);
  EXPECT_EQ(lib.devCodeOf("Z1"), 9);
  EXPECT_EQ(Text(lib.getPart("Z1")), "*DEVICE=Z1,PIGBT\n.SUBCKT Z1 1 2 3\n.ENDS\n*$\n");
  EXPECT_EQ(lib.deletePart("Z1"), 0);
  EXPECT_EQ(lib.hasPart("z1"), 0);
  ASSERT_EQ(lib.save(nullptr), 0);
  EXPECT_EQ(dir_.read("work/parts.lib"), d1 + q1);
  EXPECT_EQ(lib.isModified(), 0);

  // Replaced: deleted, then added again; it comes last.
  const std::string newD1 = "*DEVICE=D1,D\n.MODEL D1 D(IS=2n)\n*$\n";
  EXPECT_EQ(lib.deletePart("d1"), 0);
  EXPECT_EQ(lib.addPart("D1", newD1.c_str(), 1, 1), 0);
  EXPECT_EQ(Names(lib), (std::vector<std::string>{"Q1\tQ", "D1\tD"}));
  ASSERT_EQ(lib.save(nullptr), 0);
  EXPECT_EQ(dir_.read("work/parts.lib"), q1 + newD1);
  EXPECT_EQ(Text(lib.getPart("D1")), newD1);
  EXPECT_EQ(lib.partCount(), 2);

  // Lookups of what is not there, and the iteration after a deletion.
  EXPECT_EQ(lib.kindOf("NONE"), -2);
  EXPECT_EQ(lib.devCodeOf("NONE"), -1);
  EXPECT_EQ(lib.hasPart(nullptr), 0);
  EXPECT_EQ(lib.deletePart(nullptr), -1);
  EXPECT_EQ(lib.deletePart("NONE"), 0);
  EXPECT_EQ(lib.isModified(), 0);
  EXPECT_EQ(Text(lib.firstName(0)), "Q1");
  EXPECT_EQ(lib.deletePart("Q1"), 0);
  EXPECT_EQ(Text(lib.nextName(0)), "<null>");  // the iteration stood on D1
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(ModelLibrarySaveTest, AOneLinePartWhoseNeighbourWentGetsASeparator) {
  // By hand from the scan: a "*DEVICE=" line read before the ".MODEL" line
  // that closes a pending part gives its codes to that part, so a one-line
  // part may only stay without a separator while its own neighbour follows.
  const struct {
    std::string in, deleted, out;
    std::vector<std::string> names;
  } cases[] = {
      {".MODEL A D\n.MODEL B D\n*$\n*DEVICE=C,NPN\n.MODEL C NPN\n*$\n", "B",
       ".MODEL A D\n*$\n*DEVICE=C,NPN\n.MODEL C NPN\n*$\n", {"A\tD", "C\tQ"}},
      {".MODEL A D\n.MODEL B D\n.MODEL C NPN\n", "B", ".MODEL A D\n*$\n.MODEL C NPN\n", {"A\tD", "C\tQ"}},
      // The last part, and a neighbour that still follows: nothing added.
      {".MODEL A D\n.MODEL B D\n.MODEL C NPN\n", "C", ".MODEL A D\n.MODEL B D\n", {"A\tD", "B\tD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in + " without " + c.deleted);
    const std::string path = Put("gone.lib", c.in);
    modLib lib{CPathName(path.c_str())};
    ASSERT_EQ(lib.deletePart(c.deleted.c_str()), 0);
    ASSERT_EQ(lib.save(nullptr), 0);
    EXPECT_EQ(dir_.read("work/gone.lib"), c.out);
    EXPECT_EQ(Names(lib), c.names);
    EXPECT_EQ(lib.devCodeOf("A"), 1);
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(ModelLibrarySaveTest, TheManagerHearsOfTheMarkAndTheHoldsOfASave) {
  const std::string path = Put("held.lib", ".MODEL A D\n");
  {
    modLib lib{CPathName(path.c_str())};
    RecordingHub hub;
    lib.setHub(&hub);
    lib.addPart("B", ".MODEL B D\n", 1, 1);
    lib.deletePart("A");
    ASSERT_EQ(lib.save(nullptr), 0);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"mark held.lib 1", "mark held.lib 1", "release held.lib 1",
                                                   "request held.lib 3", "release held.lib 3", "request held.lib 1",
                                                   "unmark held.lib 1", "unmark held.lib 1"}));
    hub.calls.clear();
    // Save as: the old file's mark goes, the new file is held.
    ASSERT_EQ(lib.save(dir_.win("work/copy.lib").c_str()), 0);
    EXPECT_EQ(hub.calls, (std::vector<std::string>{"release held.lib 1", "unmark held.lib 1", "request copy.lib 3",
                                                   "release copy.lib 3", "request copy.lib 1", "unmark copy.lib 1",
                                                   "unmark copy.lib 1"}));
    hub.calls.clear();
    lib.setHub(nullptr);
  }
  EXPECT_EQ(dir_.read("work/held.lib"), ".MODEL B D\n");
  EXPECT_EQ(dir_.read("work/copy.lib"), ".MODEL B D\n");

  RecordingHub hub;
  {
    modLib lib{CPathName(path.c_str())};
    lib.setHub(&hub);
  }
  EXPECT_EQ(hub.calls, std::vector<std::string>{"release held.lib 1"});
}

TEST_F(ModelLibrarySaveTest, SaveAsMovesTheLibraryAndKeepsTheOldFile) {
  const std::string text = ".SUBCKT X 1\n.ENDS\n";
  const std::string path = Put("old.lib", text);
  modLib lib{CPathName(path.c_str())};
  lib.addPart("Y", ".MODEL Y D\n", 1, 1);
  ASSERT_EQ(lib.save(dir_.win("work/new.lib").c_str()), 0);
  EXPECT_EQ(dir_.read("work/old.lib"), text);
  EXPECT_EQ(dir_.read("work/new.lib"), text + "*$\n.MODEL Y D\n");
  EXPECT_EQ(std::string(lib.title()), "new.lib");
  EXPECT_EQ(std::string(lib.fullPath()), dir_.win("work/new.lib"));
  EXPECT_EQ(std::string(lib.basePath()), dir_.win("work/new"));

  // The library's own file under another spelling: saved in place, read
  // whole before it is replaced, never cut short.
  std::string other = dir_.win("work/NEW.lib");
  for (char& c : other)
    if (c == '\\') c = '/';
  ASSERT_NE(other, std::string(lib.fullPath()));
  lib.addPart("Z", ".MODEL Z D\n", 1, 1);
  RecordingHub hub;
  lib.setHub(&hub);
  ASSERT_EQ(lib.save(other.c_str()), 0);
  EXPECT_EQ(hub.calls, (std::vector<std::string>{"release new.lib 1", "request new.lib 3", "release new.lib 3",
                                                 "request new.lib 1", "unmark new.lib 1", "unmark new.lib 1"}));
  lib.setHub(nullptr);
  EXPECT_EQ(std::string(lib.fullPath()), dir_.win("work/new.lib"));
  // Y, one line read from the file, is followed by a part added in
  // memory and so gets a separator.
  EXPECT_EQ(dir_.read("work/new.lib"), text + "*$\n.MODEL Y D\n*$\n.MODEL Z D\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"new.lib", "old.lib"}));
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(ModelLibrarySaveTest, AFailedSaveKeepsTheLibraryAndSaysSo) {
  const std::string text = ".MODEL A D\n+ IS=1\n";
  const std::string path = Put("keep.lib", text);
  modLib lib{CPathName(path.c_str())};
  RecordingHub hub;
  lib.setHub(&hub);
  lib.addPart("B", ".MODEL B D\n", 1, 1);
  hub.calls.clear();

  // A folder that does not exist, and a folder in the target's place.
  dir_.write("work/folder.lib/x", "");
  for (const std::string& target : {dir_.win("nowhere/x.lib"), dir_.win("work/folder.lib")}) {
    SCOPED_TRACE(target);
    td::ClearMessageBoxLog();
    EXPECT_EQ(lib.save(target.c_str()), -1);
    ASSERT_EQ(td::MessageBoxLog().size(), 1u);
    EXPECT_NE(td::MessageBoxLog()[0].find("Cannot create new library file - library not saved"), std::string::npos)
        << td::MessageBoxLog()[0];
  }
  EXPECT_EQ(dir_.read("work/keep.lib"), text);
  EXPECT_EQ(std::string(lib.fullPath()), path);
  EXPECT_EQ(lib.isModified(), 1);
  EXPECT_EQ(Text(lib.getPart("B")), ".MODEL B D\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder.lib", "keep.lib"}));
  // The hold and the mark are given back after each failure.
  EXPECT_EQ(hub.calls.back(), "mark keep.lib 1");
  EXPECT_EQ(hub.calls[hub.calls.size() - 2], "request keep.lib 1");

  // The library's file gone since it was opened: its parts cannot be
  // copied, nothing is written.
  std::filesystem::remove(dir_.host("work/keep.lib"));
  td::ClearMessageBoxLog();
  EXPECT_EQ(lib.save(nullptr), -1);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot open library file - library not saved"), std::string::npos);
  EXPECT_EQ(Files(), std::vector<std::string>{"folder.lib"});
  lib.setHub(nullptr);
}

TEST_F(ModelLibrarySaveTest, ReadOnlyIsTheFilesWritePermission) {
  const std::string path = Put("ro.lib", ".MODEL A D\n");
  EXPECT_EQ(modLib(CPathName(path.c_str())).isReadOnly(), 0);
  std::filesystem::permissions(dir_.host("work/ro.lib"), std::filesystem::perms::owner_read);
  EXPECT_EQ(modLib(CPathName(path.c_str())).isReadOnly(), 1);
}

TEST_F(ModelLibrarySaveTest, TheToolAndTheIndependentIndexerReadASavedLibrary) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const std::string modidx = std::string(KSTV_SCH_TEST_DIR) + "/library/tests/modidx.py";
  const std::string path = Put("mixed.lib", "* header\n.SUBCKT X 1\n.ENDS\n.MODEL A D\n.PARAM P=1\n.MODEL B NPN\n");
  modLib lib{CPathName(path.c_str())};
  lib.deletePart("A");
  lib.addPart("U1", "*DEVICE=U1,OPAMP,NPN,EXT\n.SUBCKT U1 1 2 3 4 5\n.ENDS\n*$\n", 7, 11);
  lib.addPart("Z1", "*DEVICE=Z1,PIGBT\n.SUBCKT Z1 1 2 3\n.ENDS\n*$\n", 6, 9);
  ASSERT_EQ(lib.save(nullptr), 0);
  std::string ours, theirs;
  ASSERT_EQ(kstv::testing::RunCapture({tool, "modlib", dir_.host("work/mixed.lib")}, &ours), 0);
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", modidx, dir_.host("work/mixed.lib")}, &theirs), 0);
  EXPECT_EQ(ours, theirs);
  // X (kind 11), B, U1 and Z1 as added, by hand. B's one line gets a
  // separator because a part with a *DEVICE= line follows it: without one
  // the scan would give B the codes of U1's line and U1 none.
  EXPECT_NE(ours.find("B\tQ\t2\t2\t"), std::string::npos) << ours;
  EXPECT_NE(ours.find("X\tunknown\t11\t0\t0\t"), std::string::npos) << ours;
  EXPECT_NE(ours.find("U1\tOPAMP\t7\t11\t"), std::string::npos) << ours;
  EXPECT_NE(ours.find("Z1\tZ\t6\t9\t"), std::string::npos) << ours;
  EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 4);

  // The symbol generation's library-wide pass reads it too: a symbol for
  // each device model and *DEVICE= subcircuit.
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({tool, "gensym", path, dir_.win("work/mixed.slb")}, &out, true), 0) << out;
  const std::string index = dir_.read("work/mixed.slb");
  for (const char* name : {"symloc B ", "symloc U1 ", "symloc Z1 "}) EXPECT_NE(index.find(name), std::string::npos) << index;
}

}  // namespace model_library_save_test
}  // namespace
