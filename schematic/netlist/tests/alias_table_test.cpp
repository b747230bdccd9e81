// The alias table: its line syntax, lookups with and without the net-name
// map, output-variable translation, the alias file a design reads when it
// is opened, the tool's translate command, and a deck whose output request
// holds translations the simulator reads and checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/netlist/alias_table.h"

namespace {
namespace alias_table_test {

namespace fs = std::filesystem;

// The alias lines of a small netlist as the netlister writes them; U1's
// entry is folded into a '+' line as the alias file holds it.
const char kLines[] =
    "R_R1    R1(1=$N_0001 2=$N_0002 )\n"
    "X_U1    U1(1=A 2=B\n"
    "+ 3=C 4=D )\n"
    "Q_Q1    Q1(C=N1 B=N2 E=0 )\n"
    "_    _(OUT=$N_0003)\n"
    "_    _(OUT=$N_9999)\n"
    "_    _(D[3]=ND3)\n"
    "odd line without parentheses\n";

struct Translation {
  const char* expression;
  const char* expected;
  int code;
};

void Check(const CAliasTable& table, const std::vector<Translation>& cases) {
  for (const Translation& c : cases) {
    SCOPED_TRACE(c.expression);
    char out[256] = "junk";
    EXPECT_EQ(table.TranslateOutputVariable(c.expression, out, sizeof out), c.code);
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(AliasTable, OutputVariablesBecomeNetlistNames) {
  CAliasTable table;
  table.AddLines(kLines);
  Check(table, {
                   {"V(OUT)", "V([$N_0003])", 0},  // the first line of a net wins
                   {"VDB(OUT)", "VDB([$N_0003])", 0},
                   {"vm(out)", "vm([$N_0003])", 0},
                   {"V(OUT,R1:2)", "V([$N_0003],[$N_0002])", 0},
                   {"V(OUT, IN)", "V([$N_0003],[??])", 2407},
                   {"V(U1:3)", "V([C])", 0},  // a pair on the '+' line
                   {"V(R1)", "V(R_R1)", 0},   // no such net: the part's device
                   {"V(NOWHERE)", "V([??])", 2407},
                   {"  V( OUT)", "V([$N_0003])", 0},
                   {"I(R1)", "I(R_R1)", 0},
                   {"IB(Q1)", "IB(Q_Q1)", 0},
                   {"I(OUT)", "", 2404},
                   {"VB(Q1)", "VB(Q_Q1)", 0},
                   {"VB(Q1,Q2)", "VB(Q_Q1)", 2407},
                   {"VC(NOPART)", "", 2404},
                   {"V(OUT", "", 2414},
                   {"VOUT)", "", 2414},
               });
  char out[64];
  EXPECT_STREQ(table.FindDeviceName("u1", out, sizeof out), "X_U1");
  EXPECT_STREQ(table.FindNode("U1:4", out, sizeof out), "D");
  EXPECT_EQ(table.FindNode("U1:9", out, sizeof out), nullptr);
  EXPECT_EQ(table.FindNetNode("D3", out, sizeof out), nullptr);  // the map holds names as written
  // A short buffer gets what fits.
  EXPECT_STREQ(table.FindDeviceName("R1", out, 3), "R_");
}

TEST(AliasTable, WithoutTheNetMapNetLinesAreScannedWithSignalNameRules) {
  const int saved = g_biasBackAnnotateCache.m_value;
  g_biasBackAnnotateCache.m_value = 0;
  CAliasTable table;
  table.AddLines(kLines);
  char out[64];
  EXPECT_STREQ(table.FindNetNode("D3", out, sizeof out), "ND3");
  EXPECT_STREQ(table.FindNetNode("out", out, sizeof out), "$N_0003");
  Check(table, {{"V(D3,OUT)", "V([ND3],[$N_0003])", 0}});
  g_biasBackAnnotateCache.m_value = saved;
}

TEST(AliasTable, TheAliasFileIsReadUpToItsEndLine) {
  kstv::testing::TestDir dir;
  dir.write("work/t.als",
            "* Tornvik Aliases *\r\n\r\n.ALIASES\r\n  R_R1    R1(1=IN 2=OUT )\r\n# a comment\r\n"
            "_    _(OUT=$N_0003)\r\n.ENDALIASES\r\n_    _(AFTER=X)\r\n");
  CManagedFile file(CPathName(dir.win("work/t.als").c_str()), "rt");
  CAliasTable table;
  table.AddLines("_    _(STALE=S)");
  table.ReadFile(&file);
  char out[64];
  EXPECT_EQ(table.FindNetNode("STALE", out, sizeof out), nullptr);
  EXPECT_EQ(table.FindNetNode("AFTER", out, sizeof out), nullptr);
  EXPECT_STREQ(table.FindNetNode("OUT", out, sizeof out), "$N_0003");
  EXPECT_STREQ(table.FindPinNode("R1:2", out, sizeof out), "OUT");
  EXPECT_EQ(table.Lines(), (std::vector<std::string>{"* Tornvik Aliases *", "R_R1    R1(1=IN 2=OUT )",
                                                     "_    _(OUT=$N_0003)"}));
}

// The demo design with an alias file beside it.
std::string DesignWithAliases(const kstv::testing::TestDir& dir) {
  const std::string examples = kstv::testing::SourceDir() + "/examples/designs/";
  for (const char* name : {"demo.sch", "local.slb", "local.plb"})
    fs::copy_file(examples + name, dir.host(std::string("work/") + name));
  dir.write("work/demo.als", ".ALIASES\nR_R1    R1(1=IN 2=$N_0003 )\n_    _(OUT=$N_0003)\n.ENDALIASES\n");
  return dir.win("work/demo.sch");
}

TEST(AliasTable, ADesignKeepsTheTableOfItsAliasFile) {
  kstv::testing::TestDir dir;
  const std::string path = DesignWithAliases(dir);
  CDesignFile design;
  design.Read(CPathName(path.c_str()));
  char out[64];
  ASSERT_NE(design.Design().aliasTable, nullptr);
  EXPECT_STREQ(design.Design().aliasTable->FindNetNode("OUT", out, sizeof out), "$N_0003");
  // The marker outputs of the design go through it.
  EXPECT_STREQ(design.Design().MarkerZovadOutputs("V(R1:2)", out, sizeof out), "V([$N_0003])");
}

TEST(AliasTable, TheToolTranslatesThroughTheDesignsAliasFile) {
  kstv::testing::TestDir dir;
  const std::string path = DesignWithAliases(dir);
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({tool, "translate", path, "V(OUT)"}, &out), 0);
  EXPECT_EQ(out, "V([$N_0003])\n");
  EXPECT_EQ(kstv::testing::RunCapture({tool, "translate", path, "V(OUT,IN)"}, &out), 2);
  EXPECT_EQ(out, "V([$N_0003],[??])\n");
  EXPECT_EQ(kstv::testing::RunCapture({tool, "translate", path, "I(OUT)"}, &out, true), 2);
  EXPECT_EQ(out, "kstv-schtool: error 2404: No such pin I(OUT)\n");
}

// A deck whose .PRINT TRAN request holds the translations and which
// includes the alias file: the simulator reads and checks it (-c) without
// an error, so every translated name is one it knows.
TEST(AliasTable, TranslatedOutputRequestsPassTheSimulatorsCheck) {
  const char aliases[] =
      "* Tornvik Aliases *\n\n.ALIASES\nV_V1    V1(+=IN -=0 )\nR_R1    R1(1=IN 2=$N_0003 )\n"
      "R_R2    R2(1=$N_0003 2=0 )\nC_C1    C1(1=$N_0003 2=0 )\nQ_Q1    Q1(C=IN B=$N_0003 E=0 )\n"
      "_    _(IN=IN)\n_    _(OUT=$N_0003)\n.ENDALIASES\n";
  CAliasTable table;
  table.AddLines(aliases);
  std::string request = ".PRINT TRAN";
  for (const char* expression : {"V(OUT)", "V(OUT,IN)", "V(R1:2)", "V(C1)", "I(R1)", "I(V1)", "IC(Q1)", "VBE(Q1)"}) {
    char out[128];
    ASSERT_EQ(table.TranslateOutputVariable(expression, out, sizeof out), 0) << expression;
    request += " ";
    request += out;
  }
  kstv::testing::TestDir dir;
  dir.write("work/t.als", aliases);
  dir.write("work/t.cir",
            "alias translations\nV_V1    IN 0 DC 10\nR_R1    IN $N_0003 1k\nR_R2    $N_0003 0 1k\n"
            "C_C1    $N_0003 0 1n\nQ_Q1    IN $N_0003 0 QN\n.MODEL QN NPN\n.TRAN 1n 10n\n" + request + "\n.INC \"t.als\"\n.END\n");
  setenv("KSTV_DISPLAY", "headless", 1);
  std::string out;
  const int rc = kstv::testing::RunCapture(
      {kstv::testing::BinaryDir() + "/bin/sorvanad", "-c", "-wonly", "-wno_notify", "t.cir"}, &out, true);
  const std::string listing = dir.exists("work/t.out") ? dir.read("work/t.out") : std::string();
  EXPECT_EQ(rc, 0) << request << "\n" << out << listing;
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("WARNING"), std::string::npos) << listing;
}

}  // namespace alias_table_test
}  // namespace
