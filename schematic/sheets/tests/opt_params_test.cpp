// The optimizer parameter file (the "@params" section of the ".opt" file
// beside the top-level design) and the design's link to the parameter part.
// Expected file texts are written by hand from the section's line formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/analysis/opt_params.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/part_instance.h"

namespace {
namespace opt_params_test {

using kstv::testing::TestDir;

COptParamList& OneRow(COptParamList& list) {
  list.Add(std::make_unique<COptParam>("R1", 1, "1k", "1.2k", "500", "2k", "5%"));
  return list;
}

TEST(OptParamFile, NewFileHoldsVersionSectionAndRows) {
  TestDir t;
  COptParamList list;
  ASSERT_EQ(COptParamList::Write(t.win("work/top.opt").c_str(), OneRow(list)), 0);
  // "val": current value first, then initial, low, high, tolerance.
  EXPECT_EQ(t.read("work/top.opt"), "* Version 1.0\n@params\nchanged\nparam R1 1\nval 1.2k 1k 500 2k 5%\n");
  EXPECT_FALSE(t.exists("work/top.tmp"));
}

// The optimizer program owns the rest of the file: every line outside the
// "@params" section comes back byte for byte, comments and empty lines and
// their CRLF ends included. diff shows that only the section changed.
TEST(OptParamFile, RewriteKeepsEveryOtherLineAsItStands) {
  TestDir t;
  const std::string old =
      "* Version 1.0\r\n# a comment\r\n\r\nopt tolerance 1e-3\r\n@params\r\nchanged\r\n# ours\r\nparam OLD 0\r\n"
      "val 1 2 3 4 5\r\n@results\r\nbest 1.1k\r\n\r\n# late comment\r\n";
  t.write("work/top.opt", old);
  t.write("work/old.opt", old);
  COptParamList list;
  ASSERT_EQ(COptParamList::Write(t.win("work/top.opt").c_str(), OneRow(list)), 0);
  EXPECT_EQ(t.read("work/top.opt"),
            "* Version 1.0\r\n# a comment\r\n\r\nopt tolerance 1e-3\r\n@params\nchanged\nparam R1 1\n"
            "val 1.2k 1k 500 2k 5%\n@results\r\nbest 1.1k\r\n\r\n# late comment\r\n");
  const std::string diff = kstv::testing::FindTool("diff");
  KSTV_REQUIRE_TOOL(!diff.empty(), "diff (diffutils)");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({diff, t.host("work/old.opt"), t.host("work/top.opt")}, &out), 1);
  EXPECT_EQ(out,
            "5,9c5,8\n< @params\r\n< changed\r\n< # ours\r\n< param OLD 0\r\n< val 1 2 3 4 5\r\n---\n"
            "> @params\n> changed\n> param R1 1\n> val 1.2k 1k 500 2k 5%\n");

  // A file without the section keeps all of it and gets the section at its
  // end, its last line ended first.
  t.write("work/bare.opt", "* Version 1.0\n# only a header");
  ASSERT_EQ(COptParamList::Write(t.win("work/bare.opt").c_str(), list), 0);
  EXPECT_EQ(t.read("work/bare.opt"),
            "* Version 1.0\n# only a header\n@params\nchanged\nparam R1 1\nval 1.2k 1k 500 2k 5%\n");
}

// The new file is written under a name of its own, made exclusively beside
// the old one, and takes the old one's place only when complete: a file
// that happens to be called "top.tmp" is left alone, and a write that
// cannot complete answers -1 with nothing changed and nothing left behind.
TEST(OptParamFile, WritesThroughAnExclusiveTemporaryFile) {
  TestDir t;
  t.write("work/top.tmp", "someone else's file\n");
  t.write("work/top.opt", "@params\nchanged\n");
  COptParamList list;
  ASSERT_EQ(COptParamList::Write(t.win("work/top.opt").c_str(), OneRow(list)), 0);
  EXPECT_EQ(t.read("work/top.tmp"), "someone else's file\n");

  auto entries = [&](const char* dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(t.host(dir))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(entries("work"), (std::vector<std::string>{"top.opt", "top.tmp"}));

  // The place of the file is taken by a folder: the rename fails.
  std::filesystem::create_directories(t.host("work/held.opt/inside"));
  EXPECT_EQ(COptParamList::Write(t.win("work/held.opt").c_str(), list), -1);
  EXPECT_TRUE(std::filesystem::is_directory(t.host("work/held.opt/inside")));
  EXPECT_EQ(entries("work"), (std::vector<std::string>{"held.opt", "top.opt", "top.tmp"}));
  // No folder to write in.
  EXPECT_EQ(COptParamList::Write(t.win("work/none/top.opt").c_str(), list), -1);
  EXPECT_FALSE(t.exists("work/none"));

  // A write the disk stops part way (the file size limit of the process;
  // the new file would be longer than the 300 bytes kept before the
  // section) leaves the file byte for byte as it was.
  const std::string kept = "* Version 1.0\n" + std::string(300, '*') + "\n@params\nchanged\n";
  t.write("work/full.opt", kept);
  int rc = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(
      128, [&] { rc = COptParamList::Write(t.win("work/full.opt").c_str(), OneRow(list)); }));
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(t.read("work/full.opt"), kept);
  EXPECT_EQ(entries("work"), (std::vector<std::string>{"full.opt", "held.opt", "top.opt", "top.tmp"}));
}

TEST(OptParamFile, ParameterStatementsAndTheIterator) {
  TestDir t;
  COptParamList list;
  list.Add(std::make_unique<COptParam>("R1", 1, "1k", "1.2k", "500", "2k", "5%"));
  list.Add(std::make_unique<COptParam>("Cload", 0, "10p", nullptr, nullptr, nullptr, nullptr));
  {
    CManagedFile file(CPathName(t.win("work/p.inc").c_str()), "wb");
    ASSERT_EQ(COptParamList::WriteParamStatements(list, &file, 0), 0);
    ASSERT_EQ(COptParamList::WriteParamStatements(list, &file, 1), 0);
    file.Close();
  }
  // Enabled or not, every parameter; a value not given is "0".
  EXPECT_EQ(t.read("work/p.inc"), ".param R1 = 1k\n.param Cload = 10p\n.param R1 = 1.2k\n.param Cload = 0\n");

  COptParamIter it(list);
  EXPECT_EQ(it.First(), list.At(0));
  EXPECT_EQ(it.Next(), list.At(1));
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.FindByName("cLOAD"), list.At(1));
  EXPECT_EQ(it.FindByName("L3"), nullptr);
  ASSERT_EQ(it.Seek(list.At(0)), 1);
  EXPECT_EQ(it.Next(), list.At(1));
  const COptParam stranger("X", 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(it.Seek(&stranger), 0);
  COptParamList empty;
  EXPECT_EQ(COptParamIter(empty).First(), nullptr);
}

TEST(OptParamFile, ReadTakesQuotedNamesAndStopsAtADamagedRow) {
  TestDir t;
  t.write("work/a.opt",
          "@params\nchanged\nparam \"R 1\" 1\nval 1 2 3 4 5\nparam C2 x\nval 10p 20p 1p 1n 0.1\n"
          "param L3 1\nval 1 2\nparam L4 1\nval 1 2 3 4 5\n");
  COptParamList list;
  ASSERT_EQ(COptParamList::Read(t.win("work/a.opt").c_str(), &list), 0);
  ASSERT_EQ(list.Count(), 2) << "the row of L3 has too few values and ends the section";
  EXPECT_EQ(list.At(0)->name, "R 1");
  EXPECT_EQ(list.At(0)->enabled, 1);
  EXPECT_EQ(list.At(0)->currentValue, "1");
  EXPECT_EQ(list.At(0)->initialValue, "2");
  EXPECT_EQ(list.At(0)->lowerLimit, "3");
  EXPECT_EQ(list.At(0)->upperLimit, "4");
  EXPECT_EQ(list.At(0)->tolerance, "5");
  EXPECT_EQ(list.At(1)->name, "C2");
  EXPECT_EQ(list.At(1)->enabled, 0) << "a flag that is no number";

  t.write("work/b.opt", "* Version 1.0\n@params2\n");
  EXPECT_EQ(COptParamList::Read(t.win("work/b.opt").c_str(), &list), -1);
  EXPECT_EQ(COptParamList::Read(t.win("work/none.opt").c_str(), &list), -1);
  EXPECT_EQ(list.Count(), 2) << "a failed read leaves the list alone";
  EXPECT_EQ(COptParamList::FilePath("/d/top.sch"), "/d/top.opt");
  EXPECT_EQ(COptParamList::FilePath("/d.x/top"), "/d.x/top.opt");
}

// The part and the file: a missing file marks the design and the next write
// of the part creates it; a second part in one pass gets 2905, a part of a
// child design 2906.
struct OptLink : ::testing::Test {
  OptLink() {
    t.write("work/top.sch", "");
    EXPECT_EQ(design.BindFile(t.win("work/top.sch").c_str(), "r"), 0);
    symbol.reset(MakeTestSymbol("OPTPARAM", 'r', {}));
    part = std::make_unique<CPartInstance>("OPTPARAM", symbol.get(), "h", 0, 0, 4, nullptr);
    for (const char* name : {"name1", "curval1", "initval1", "enable1", "loval1", "hival1", "tol1"})
      part->AddAttribute(new CAttribute(name, std::string(name) == "name1" ? "R1" : ""));
    CSchematic::ResetOptParamPass();
  }
  ~OptLink() override { CSchematic::ResetOptParamPass(); }
  std::string Attr(const char* name) {
    const char* v = GetAttrValueByName(part->GetAttributes(), name, 0);
    return v ? v : "";
  }
  TestDir t;
  TestSchematic design;
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CPartInstance> part;
};

TEST_F(OptLink, MissingFileIsWrittenOnTheNextSave) {
  ASSERT_EQ(design.LoadOptParams(part.get()), 0);
  EXPECT_NE(design.GetFlags() & DESIGN_FILE_WRITE_PARAMS, 0u);
  EXPECT_EQ(design.LoadOptParams(part.get()), 2905) << "a second part in the same pass";
  CSchematic::ResetOptParamPass();
  ASSERT_EQ(design.SaveOptParams(part.get()), 0);
  EXPECT_EQ(t.read("work/top.opt"), "* Version 1.0\n@params\nchanged\nparam R1 0\nval 0 0 0 0 0\n");
  EXPECT_EQ(design.GetFlags() & DESIGN_FILE_WRITE_PARAMS, 0u);
}

TEST_F(OptLink, FileValuesReachThePartAndChildDesignsAreRefused) {
  t.write("work/top.opt", "@params\nchanged\nparam R1 1\nval 2.2k 1k 100 10k 1%\n");
  ASSERT_EQ(design.LoadOptParams(part.get()), 0);
  EXPECT_EQ(design.GetFlags() & DESIGN_FILE_WRITE_PARAMS, 0u);
  EXPECT_EQ(Attr("curval1"), "2.2k");
  EXPECT_EQ(Attr("initval1"), "1k");
  EXPECT_EQ(Attr("enable1"), "Y");
  EXPECT_EQ(Attr("tol1"), "1%");

  TestSchematic child(nullptr, &design);
  CSchematic::ResetOptParamPass();
  EXPECT_EQ(child.LoadOptParams(part.get()), 2906);
  const std::string before = t.read("work/top.opt");
  EXPECT_EQ(child.SaveOptParams(part.get()), 0);
  EXPECT_EQ(t.read("work/top.opt"), before) << "the top-level file is left as it was";
}

// Collecting the rows for the design: a row whose enable attribute exists
// but is empty is a disabled parameter, so the optimizer leaves it alone;
// the marked file is written from the rows.
TEST_F(OptLink, CollectCountsOnlyNonEmptyEnableAsEnabled) {
  part->AddAttribute(new CAttribute("name2", "C1"));
  part->AddAttribute(new CAttribute("enable2", "Y"));
  design.SetFlags(design.GetFlags() | DESIGN_FILE_WRITE_PARAMS);
  COptParamList list;
  list.Add(std::make_unique<COptParam>("STALE", 1, "1", "1", "1", "1", "1"));
  ASSERT_EQ(design.CollectOptParams(part.get(), &list), 0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.At(0)->name, "R1");
  EXPECT_EQ(list.At(0)->enabled, 0) << "enable1 exists but is empty";
  EXPECT_EQ(list.At(1)->enabled, 1);
  EXPECT_EQ(t.read("work/top.opt"),
            "* Version 1.0\n@params\nchanged\nparam R1 0\nval 0 0 0 0 0\nparam C1 1\nval 0 0 0 0 0\n");
  EXPECT_EQ(design.GetFlags() & DESIGN_FILE_WRITE_PARAMS, 0u);
}

}  // namespace opt_params_test
}  // namespace
