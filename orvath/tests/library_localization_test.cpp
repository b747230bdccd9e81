// The copy with LocalizeAll through kstv-orvath on the fixture of
// tests/data/localize: a design whose symbols, package and models come
// from the part libraries and a model library of the system directory.
// The reduced libraries, the library lines the copied schematics gain and
// the copies themselves are compared with a hand-made expected tree, and
// the reduced symbol libraries are read back with library_check.py, a
// reader of the "symloc" index of its own. Also: the members of a
// schematic's System Files and output subcategories that a copy takes
// along.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "orvath/tests/operation_fixture.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace library_localization_test {

namespace fs = std::filesystem;
using kstv::testing::RunCapture;
using kstv::testing::SourceDir;
using kstv::testing::TestDir;
using operation_fixture::Actions;
using operation_fixture::Count;
using operation_fixture::HasLine;
using operation_fixture::Lines;
using operation_fixture::SystemPlace;
using operation_fixture::Tool;

std::string LocalizeData() { return SourceDir() + "/orvath/tests/data/localize"; }

// work/src/design and work/src/syslib (the LIBPATH directory, whose parts
// library pair the settings name as part libraries); the design's model
// usage listing names two models of syslib\models.lib by offset and size:
// ".model D1" at byte 36 (its line 21 bytes long) and ".model Q1" at byte
// 118 (22 bytes), counted by hand.
void Fixture(TestDir& t) {
  fs::create_directories(t.host("work/src"));
  for (const char* d : {"design", "syslib"})
    fs::copy(LocalizeData() + "/" + d, t.host(std::string("work/src/") + d), fs::copy_options::recursive);
  t.write("windows/kstv.ini", "[KESTRAVA]\r\nLIBPATH=" + t.win("work/src/syslib") +
                                  "\r\n[Part Libs]\r\nLIB1=parts [.slb .plb]\r\n");
  const std::string models = t.win("work/src/syslib/models.lib");
  t.write("work/src/design/amp.mif",
          "lib=" + models + ", offset=36, size=21\r\nlib=" + models + ", offset=118, size=22\r\n");
}

std::string Copy(TestDir& t, std::vector<std::string> options) {
  std::vector<std::string> argv = {Tool(), "copy"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(t.win("work/src/design"));
  argv.push_back(t.win("work/out"));
  std::string out;
  EXPECT_EQ(RunCapture(argv, &out), 0) << out;
  return out;
}

// library_check.py's reading of a written library.
std::string CheckLibrary(TestDir& t, const std::string& relative) {
  std::string out;
  EXPECT_EQ(RunCapture({"/usr/bin/python3", SourceDir() + "/orvath/tests/library_check.py", t.host(relative)}, &out),
            0);
  return out;
}

// The host path (below work) of a file of work/src/syslib as placed by a
// copy into work/out.
std::string SystemFile(TestDir& t, const std::string& name) {
  const std::string place = SystemPlace(t).substr(t.win("work").size() + 1);
  return "work/" + operation_fixture::Replace(place, "\\", "/") + "/syslib/" + name;
}

TEST(LibraryLocalization, ReducedLibrariesBesideTheCopyAndNamedByIt) {
  TestDir t;
  Fixture(t);
  const std::string out = Copy(t, {"--localize=all"});
  // By hand: amp.sch uses OPAMP and OA (one part of parts.slb under two
  // names), BLOCKY (a block symbol derived from BASE, which comes along)
  // and MINE1 of its own library mine.slb (copied whole, so not
  // localized), and EXTRA1 of its own library extra.slb, which lies in the
  // system directory: not copied whole, so localized as well, and named
  // by amp.sch's own line for it; OPAMP's package DIP8 lies in parts.plb;
  // b.sch uses OPAMP again, which adds nothing, and is given a line for
  // every reduced library, symbol libraries first. The block blk.sch of
  // amp.sch is given none: another copied file depends on it, and amp.sch
  // finds EXTRA1, a localized symbol of the system directory, in its own
  // library. The listing names D1 and Q1 of models.lib:
  // each reaches back to its "*$" line and forward over its continuation
  // and comment lines up to the next model. The copied schematics name
  // the reduced libraries they did not name (a library line each, the
  // package library's with a comma) and the model library in a .LIB line
  // at the end of the analysis section. SPARE, SO8 and D2 stay behind; the
  // model listing is not copied.
  EXPECT_EQ(operation_fixture::DiffWithExpected(t, LocalizeData() + "/expected/all"), "") << out;
  // The index read independently: the end of the "symloc" lines, and per
  // part its name field, offset, size, kind and the first line of its text
  // cut at end + offset (101 = 24 + 7 + 23 + 27 + 20 bytes of head lines).
  EXPECT_EQ(CheckLibrary(t, SystemFile(t, "parts.slb")),
            "end 101\n"
            "opamp,oa 0 44 - *symbol opamp,oa\n"
            "blocky:BASE 44 34 b *symbol blocky ako BASE b\n"
            "base 78 20 - *symbol base\n");
  EXPECT_EQ(CheckLibrary(t, SystemFile(t, "parts.plb")), "end 50\ndip8 0 21 - *package DIP8\n");
  EXPECT_EQ(CheckLibrary(t, SystemFile(t, "extra.slb")), "end 52\nextra1 0 23 - *symbol extra1\n");

  // Reports: one per library used, one per reduced library written
  // (symbols, models, packages), after the copies and before the unlocks.
  const std::vector<std::string> actions = Actions(out);
  EXPECT_EQ(Count(actions, "DeterminingLibSymbols"), 3) << out;
  EXPECT_EQ(Count(actions, "DeterminingLibModels"), 1) << out;
  EXPECT_TRUE(HasLine(out, "DeterminingLibModels\tDetermining models used from library 'models.lib'")) << out;
  std::vector<std::string> tail;
  for (const std::string& line : Lines(out))
    if (line.rfind("LocalizingLibrary", 0) == 0) tail.push_back(line);
  EXPECT_EQ(tail, (std::vector<std::string>{"LocalizingLibrary\tLocalizing library 'parts.slb'",
                                            "LocalizingLibrary\tLocalizing library 'extra.slb'",
                                            "LocalizingLibrary\tLocalizing library 'models.lib'",
                                            "LocalizingLibrary\tLocalizing library 'parts.plb'"}));
  size_t lastCopy = 0, firstLocalize = 0, firstUnlock = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    if (actions[i] == "CopyingFile") lastCopy = i;
    if (actions[i] == "LocalizingLibrary" && !firstLocalize) firstLocalize = i;
    if (actions[i] == "UnlockSourceFile" && !firstUnlock) firstUnlock = i;
  }
  EXPECT_LT(lastCopy, firstLocalize);
  EXPECT_LT(firstLocalize, firstUnlock);
  EXPECT_GT(Count(actions, "GettingLibDependencies"), 0);
}

TEST(LibraryLocalization, RewrittenLibraryKeepsWhatItHeld) {
  TestDir t;
  Fixture(t);
  Copy(t, {"--localize=all"});
  // b.sch alone uses OPAMP alone (and its package): the reduced libraries
  // already at their targets are reported as overwritten, as is b.sch, and
  // keep their parts, the alias OA (which the copied amp.sch uses) with
  // them.
  const std::string out =
      Copy(t, {"--localize=all", "--select=b.sch", "--answer=FileExistsAtDestination:*=Overwrite"});
  EXPECT_EQ(Count(Actions(out), "OverwritingFile"), 3) << out;
  EXPECT_EQ(CheckLibrary(t, SystemFile(t, "parts.slb")),
            "end 101\n"
            "opamp,oa 0 44 - *symbol opamp,oa\n"
            "blocky:BASE 44 34 b *symbol blocky ako BASE b\n"
            "base 78 20 - *symbol base\n");
}

// A reduced model library written where a model library lies already
// holds the models the copy collected, in their order, then every model of
// the library there that the copy did not bring (a model of the same name
// is the copy's); nothing else of the old library is lost.
TEST(LibraryLocalization, ModelLibraryAtTheTargetKeepsItsOtherModels) {
  TestDir t;
  Fixture(t);
  Copy(t, {"--localize=all"});
  const std::string target = SystemFile(t, "models.lib");
  ASSERT_TRUE(t.exists(target));
  // The library at the target, edited by hand after the first copy: its
  // Q1 changed, a model of its own (MINE, with a comment line after it)
  // and a subcircuit (whose body holds a .model line of its own) added.
  t.write(target,
          "*$\n* diode d1\n.model D1 D(IS=1e-14\n+ N=1.5)\n* after d1\n"
          "*$\n* transistor q1\n.model Q1 NPN(BF=50)\n"
          ".model MINE D(IS=5e-14)\n* mine only\n"
          ".subckt BUF IN OUT\n.model QB NPN\nR1 IN OUT 1k\n.ends\n");
  // b.sch's model listing names D2 (byte 77, 22 bytes) and Q1 (byte 118,
  // 22 bytes) of syslib\models.lib, counted by hand.
  const std::string models = t.win("work/src/syslib/models.lib");
  t.write("work/src/design/b.mif",
          "lib=" + models + ", offset=77, size=22\r\nlib=" + models + ", offset=118, size=22\r\n");
  const std::string out =
      Copy(t, {"--localize=all", "--select=b.sch", "--answer=FileExistsAtDestination:*=Overwrite"});
  EXPECT_TRUE(HasLine(out, "LocalizingLibrary\tLocalizing library 'models.lib'")) << out;
  // By hand: the copy's D2 (its own line: the line before it is D1's
  // continuation, and a "*$" line follows it) and Q1 with its "*$" block
  // from the source; then what the library held apart from Q1, in its
  // order: D1 with its block and the comment after it, MINE with its
  // comment, BUF up to its .ends.
  EXPECT_EQ(t.read(target),
            ".model D2 D(IS=2e-14)\n"
            "*$\n* transistor q1\n.model Q1 NPN(BF=100)\n"
            "*$\n* diode d1\n.model D1 D(IS=1e-14\n+ N=1.5)\n* after d1\n"
            ".model MINE D(IS=5e-14)\n* mine only\n"
            ".subckt BUF IN OUT\n.model QB NPN\nR1 IN OUT 1k\n.ends\n");
  // Written beside the target and renamed over it: no working file stays.
  const std::string folder = t.host(target.substr(0, target.rfind('/')));
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(e.path().extension().string().find("TMP"), std::string::npos) << e.path();
}

// A model library at the target that cannot be read as a file (here a
// pipe, which would never end) is not replaced by the collected models
// alone: the copy says it cannot write it and goes on.
TEST(LibraryLocalization, ModelLibraryAtTheTargetThatCannotBeReadIsLeftAlone) {
  TestDir t;
  Fixture(t);
  Copy(t, {"--localize=all"});
  const std::string target = SystemFile(t, "models.lib");
  ASSERT_EQ(std::remove(t.host(target).c_str()), 0);
  ASSERT_EQ(mkfifo(t.host(target).c_str(), 0600), 0);
  std::string out;
  std::vector<std::string> argv = {Tool(), "copy", "--localize=all", "--answer=FileExistsAtDestination:*=Overwrite",
                                   t.win("work/src/design"), t.win("work/out")};
  EXPECT_EQ(RunCapture(argv, &out, false, 60000), 0) << out;
  EXPECT_TRUE(HasLine(out, "LocalizingLibrary\tLocalizing library 'models.lib'")) << out;
  const std::vector<std::string> lines = Lines(out);
  const auto localizing = std::find(lines.begin(), lines.end(), "LocalizingLibrary\tLocalizing library 'models.lib'");
  ASSERT_NE(localizing, lines.end());
  size_t cannot = 0;
  for (auto it = localizing; it != lines.end() && it->rfind("LocalizingLibrary\tLocalizing library 'parts.plb'", 0) != 0;
       ++it)
    if (it->rfind("CannotWriteFile", 0) == 0) ++cannot;
  EXPECT_EQ(cannot, 1u) << out;
  EXPECT_TRUE(fs::is_fifo(t.host(target)));
  // The other reduced libraries are written as before.
  EXPECT_EQ(CheckLibrary(t, SystemFile(t, "parts.plb")), "end 50\ndip8 0 21 - *package DIP8\n");
}

TEST(LibraryLocalization, OtherModesAndCancelWriteNoReducedLibrary) {
  struct Case {
    std::vector<std::string> options;
    int scans;  // GettingLibDependencies reports
  } cases[] = {
      {{"--localize=global"}, 0},
      // Cancelled when the first reduced library is to be written: none is.
      {{"--localize=all", "--answer=LocalizingLibrary:1=Cancel"}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back());
    TestDir t;
    Fixture(t);
    const std::string out = Copy(t, c.options);
    const std::vector<std::string> actions = Actions(out);
    EXPECT_EQ(Count(actions, "GettingLibDependencies"), c.scans) << out;
    EXPECT_LE(Count(actions, "LocalizingLibrary"), 1) << out;
    EXPECT_FALSE(t.exists(SystemFile(t, "parts.slb")));
    EXPECT_FALSE(t.exists(SystemFile(t, "models.lib")));
    EXPECT_FALSE(t.exists(SystemFile(t, "parts.plb")));
    EXPECT_EQ(actions.back(), "FinishedCopy") << out;
  }
}

TEST(LibraryLocalization, MoveWritesTheReducedLibrariesToo) {
  TestDir t;
  Fixture(t);
  const std::string parts = t.read("work/src/syslib/parts.slb");
  std::string out;
  ASSERT_EQ(RunCapture({Tool(), "move", "--localize=all", t.win("work/src/design"), t.win("work/out")}, &out), 0)
      << out;
  // The same reduced library as the copy's; the workspace's copied files
  // are gone from it (the model listing, never copied, stays), the system
  // directory's files stay as they were.
  EXPECT_EQ(CheckLibrary(t, SystemFile(t, "parts.slb")),
            "end 101\n"
            "opamp,oa 0 44 - *symbol opamp,oa\n"
            "blocky:BASE 44 34 b *symbol blocky ako BASE b\n"
            "base 78 20 - *symbol base\n");
  EXPECT_FALSE(t.exists("work/src/design/amp.sch"));
  EXPECT_TRUE(t.exists("work/src/design/amp.mif"));
  EXPECT_EQ(t.read("work/src/syslib/parts.slb"), parts);
  EXPECT_EQ(Count(Actions(out), "DeletingSourceFiles"), 1) << out;
}

TEST(SubCategoryMembers, SystemFilesAlwaysOutputFilesOnRequest) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> copied;
  } cases[] = {
      // The netlist of amp is a System File of amp.sch and comes along; its
      // simulation output only with --output-files; another design's
      // netlist never; the model usage listing is placed, never copied.
      {{"--localize=none", "--select=amp.sch"}, {"amp.net", "amp.sch"}},
      {{"--localize=none", "--output-files", "--select=amp.sch"}, {"amp.net", "amp.out", "amp.sch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[1]);
    TestDir t;
    Fixture(t);
    const std::string out = Copy(t, c.options);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(t.host("work/out"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.copied) << out;
    EXPECT_EQ(t.read("work/out/amp.net"), t.read("work/src/design/amp.net"));
  }
}

}  // namespace library_localization_test
}  // namespace
