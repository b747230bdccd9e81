// The model library reader: classes and kinds from ".MODEL" types and
// "*DEVICE=" comments, the ranges of the entries, the text of one entry,
// warnings, and the modlib tool against modidx.py, an indexer written in
// Python from the description of the index. Expected classes, kinds and
// ranges were worked out by hand from the class and kind tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/modelfiles/model_library.h"

namespace {
namespace model_library_test {

namespace td = kstv::testdriver;

struct Entry {
  std::string name;
  int deviceClass;
  int modelKind;
};

std::vector<Entry> Entries(const modLib& lib) {
  std::vector<Entry> out;
  for (const modLibNode* n = lib.firstNode(); n; n = n->next) out.push_back({n->name, n->kind, n->deviceCode});
  return out;
}

std::string Text(char* text) {
  std::string out = text ? text : "<null>";
  std::free(text);
  return out;
}

class ModelLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { td::ClearMessageBoxLog(); }
  std::string Put(const std::string& name, const std::string& bytes) {
    dir_.write("work/" + name, bytes);
    return dir_.win("work/" + name);
  }
  kstv::testing::TestDir dir_;
};

TEST_F(ModelLibraryTest, ClassesAndKindsComeFromModelTypesAndDeviceComments) {
  const struct {
    const char* text;
    std::vector<Entry> entries;
  } cases[] = {
      // The model editor's layout: "*$" separators, the *DEVICE= comment in
      // front of its definition; the fourth field sits eleven places after
      // the first comma.
      {"*$\n*DEVICE=U1,OPAMP,NPN,INT\n.SUBCKT U1 1 2 3 4 5\nR1 1 2 1k\n.ENDS\n*$\n", {{"U1", 7, 10}}},
      {"*DEVICE=U2,OPAMP,PNP,EXT\n.SUBCKT U2 1 2 3 4 5 6 7\n.ENDS\n", {{"U2", 7, 11}}},
      {"*DEVICE=U3,OPAMP,NJF,XYZ\n.SUBCKT U3 1 2\n.ENDS\n", {{"U3", 7, 0}}},  // kind stays
      {"*DEVICE=C1,VCOMP,NPN,GND\n.SUBCKT C1 1\n.ENDS\n", {{"C1", 8, 12}}},
      {"*device=c2,vcomp,npn,flt\n.subckt c2 1\n.ends\n", {{"C2", 8, 22}}},
      {"*DEVICE=R1,VREG\n.SUBCKT R1 1\n.ENDS\n", {{"R1", 9, 13}}},
      {"*DEVICE=Z1,NIGBT\n.SUBCKT Z1 1\n.ENDS\n", {{"Z1", 6, 9}}},  // four letters compared
      {"*DEVICE=Z2,PIGBT\n.SUBCKT Z2 1\n.ENDS\n", {{"Z2", 6, 9}}},  // the p-channel form too
      // The model editor's own p-channel IGBT, its .MODEL type last.
      {"*DEVICE=Z3,PIGBT\n.MODEL Z3 PIGBT\n*$\n.MODEL Z4 PIGBT\n", {{"Z3", 6, 9}, {"Z4", 6, 9}}},
      {"*DEVICE=NOCOMMA OPAMP\n.SUBCKT X1 1\n.ENDS\n", {{"X1", 11, 0}}},
      // A lower-case type right before a parenthesis.
      {".model q npn(\n+ bf=100)\n", {{"Q", 2, 2}}},
      {".MODEL D1N4148 D(IS=2.5n)\n.MODEL J1 PJF\n.MODEL RM RES R=1\n.MODEL S1 VSWITCH\n.MODEL W1 ISWITCH\n"
       ".MODEL T1 TRN\n.MODEL QL LPNP\n.MODEL K1 CORE\n",
       {{"D1N4148", 1, 1}, {"J1", 3, 5}, {"RM", 15, 18}, {"S1", 16, 19}, {"W1", 18, 21}, {"T1", 17, 20},
        {"QL", 19, 23}, {"K1", 5, 8}}},
      {".MODEL ODD FOO\n", {{"ODD", -1, 0}}},  // a type outside the table
      // A later .MODEL replaces a class given by a comment; a .SUBCKT keeps it.
      {"*DEVICE=A,NPN\n.MODEL A PNP\n", {{"A", 2, 3}}},
      // No "*$": the comment between two definitions is carried by the
      // earlier one, whose class and kind it sets.
      {".SUBCKT A 1 2\n.ENDS\n*DEVICE=B,VREF\n.SUBCKT B 1 2\n.ENDS\n", {{"A", 10, 14}, {"B", 11, 0}}},
      // A last line without a line end still gives its model.
      {".MODEL FIRST D\n.MODEL LAST NPN", {{"FIRST", 1, 1}, {"LAST", 2, 2}}},
      // CR LF line ends.
      {"*$\r\n*DEVICE=U1,OPAMP,NPN,INT\r\n.SUBCKT U1 1 2\r\n.ENDS\r\n", {{"U1", 7, 10}}},
      {"", {}},
      {"* comments only\n\n; and more\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const modLib lib{CPathName(Put("case.lib", c.text).c_str())};
    EXPECT_TRUE(lib.isValid());
    const std::vector<Entry> got = Entries(lib);
    ASSERT_EQ(got.size(), c.entries.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.entries[i].name);
      EXPECT_EQ(got[i].deviceClass, c.entries[i].deviceClass) << got[i].name;
      EXPECT_EQ(got[i].modelKind, c.entries[i].modelKind) << got[i].name;
    }
  }
  EXPECT_TRUE(td::MessageBoxLog().empty());
}

TEST_F(ModelLibraryTest, EntryTextsAreTheFileSlicesBetweenTheirNeighbours) {
  // Offsets by hand: the opening comment belongs to the first entry; "*$"
  // ends the entry before it, so the *DEVICE= line belongs to U1; the
  // comment after U1's .ENDS runs with U1 up to Q's .MODEL line.
  const std::string first = "* models\r\n.SUBCKT A 1 2\r\nR1 1 2 1k\r\n.ENDS\r\n";
  const std::string separator = "*$\r\n";
  const std::string second = "*DEVICE=U1,OPAMP,NPN,INT\r\n.SUBCKT U1 + - V+ V- OUT\r\n.ENDS\r\n* after\r\n";
  const std::string third = ".model q npn(\r\n+ bf=100)";
  const std::string path = Put("slices.lib", first + separator + second + third);
  modLib lib{CPathName(path.c_str())};
  const modLibNode* a = lib.firstNode();
  ASSERT_TRUE(a && a->next && a->next->next);
  EXPECT_EQ(a->offset, 0);
  EXPECT_EQ(a->length, static_cast<int>(first.size() + separator.size()));
  EXPECT_EQ(a->next->offset, static_cast<int>(first.size() + separator.size()));
  EXPECT_EQ(a->next->next->length, static_cast<int>(third.size()));
  EXPECT_EQ(Text(lib.getPart("a")), first + separator);
  EXPECT_EQ(Text(lib.getPart("U1")), second);
  EXPECT_EQ(Text(lib.getPart("Q")), third);
  EXPECT_EQ(Text(lib.getPart("NONE")), "<null>");

  EXPECT_EQ(lib.devCodeOf("u1"), 10);
  EXPECT_EQ(lib.devCodeOf("A"), 0);  // a subcircuit without *DEVICE=
  EXPECT_EQ(lib.devCodeOf("NONE"), -1);

  EXPECT_EQ(Text(lib.firstName(1)), "A\tunknown");
  EXPECT_EQ(Text(lib.nextName(1)), "U1\tOPAMP");
  EXPECT_EQ(Text(lib.nextName(0)), "Q");
  EXPECT_EQ(Text(lib.nextName(1)), "<null>");
  EXPECT_EQ(Text(lib.firstName(0)), "A");
}

TEST_F(ModelLibraryTest, ANestedSubcircuitWarnsOnceAndOnlyTheOuterIsIndexed) {
  const std::string path = Put("nested.lib",
                               ".SUBCKT A 1 2\n.SUBCKT B 3 4\nR1 3 4 1\n.ENDS B\nR2 1 2 1\n.ENDS A\n.MODEL D1 D\n");
  const modLib lib{CPathName(path.c_str())};
  const std::vector<Entry> got = Entries(lib);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "A");
  EXPECT_EQ(got[1].name, "D1");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("ERROR DETECTED - SUBCKT within subckt <A>"), std::string::npos)
      << td::MessageBoxLog()[0];
}

TEST_F(ModelLibraryTest, LongLinesAreWarnedAndReadOnAndLongNamesKeptWhole) {
  const std::string longName(80, 'N');
  const std::string text = "* " + std::string(1500, 'x') + "\n.MODEL " + longName + " NPN\n.MODEL SHORT D\n";
  const std::string path = Put("long.lib", text);
  modLib lib{CPathName(path.c_str())};
  const std::vector<Entry> got = Entries(lib);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, longName);
  EXPECT_EQ(got[0].deviceClass, 2);
  EXPECT_EQ(Text(lib.getPart(longName.c_str())), text.substr(0, text.find(".MODEL SHORT")));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Warning: line too long (>1024 char) in library long.lib"), std::string::npos)
      << td::MessageBoxLog()[0];
}

TEST_F(ModelLibraryTest, AnUnreadableLibraryGivesItsWarningAndAnEmptyIndex) {
  const std::string path = dir_.win("work/missing.lib");
  modLib lib{CPathName(path.c_str())};
  EXPECT_FALSE(lib.isValid());
  EXPECT_EQ(lib.firstNode(), nullptr);
  EXPECT_EQ(lib.count(), 0);
  EXPECT_EQ(Text(lib.firstName(0)), "<null>");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot open file: " + path), std::string::npos) << td::MessageBoxLog()[0];
}

// A library of 2,000 definitions of every kind the reader tells apart, with
// and without separators, comments in between, CR LF lines and a last line
// without a line end.
std::string GeneratedLibrary() {
  const char* types[] = {"D", "NPN", "PNP", "NJF", "PJF", "NMOS", "PMOS", "CORE", "NIGBT", "GASFET", "CAP",
                         "IND", "RES", "VSWITCH", "TRN", "ISWITCH", "LPNP", "XYZ"};
  const char* devices[] = {"OPAMP,NPN,INT", "OPAMP,PNP,EXT", "VCOMP,NPN,GND", "VCOMP,NPN,FLT", "VREG", "VREF",
                           "NPN", "PNP", "NJF", "PJF", "NMOS", "PMOS", "NIGBT", "D", "CORE", "NONE"};
  std::string text = "* generated library\n";
  for (int i = 0; i < 2000; ++i) {
    const std::string eol = i % 7 == 0 ? "\r\n" : "\n";
    const std::string name = "M" + std::to_string(i);
    if (i % 3 == 0) text += "*$" + eol;
    if (i % 2 == 0) {
      text += "*DEVICE=" + name + "," + devices[i % 16] + eol;
      text += ".SUBCKT " + name + " 1 2 3" + eol + "R1 1 2 {R}" + eol + ".ENDS" + eol;
    } else {
      text += ".model " + name + " " + types[i % 18] + "(is=1e-14" + eol + "+ bf=100)" + eol;
    }
    if (i % 5 == 0) text += "; a comment" + eol + eol;
  }
  return text + ".MODEL LAST D";
}

TEST_F(ModelLibraryTest, TheToolListsWhatTheIndependentIndexerFinds) {
  const std::string python = "/usr/bin/python3";
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  const std::string modidx = std::string(KSTV_SCH_TEST_DIR) + "/library/tests/modidx.py";
  const std::string example = std::string(KSTV_SCH_TEST_DIR) + "/../examples/circuits/digital_io.lib";
  dir_.write("work/generated.lib", GeneratedLibrary());
  for (const std::string& file : {example, dir_.host("work/generated.lib")}) {
    SCOPED_TRACE(file);
    std::string ours, theirs;
    ASSERT_EQ(kstv::testing::RunCapture({tool, "modlib", file}, &ours), 0);
    ASSERT_EQ(kstv::testing::RunCapture({python, modidx, file}, &theirs), 0);
    // The example: three subcircuits and four models (DO_STD, DIN_STD,
    // IO_STD, IO_STM).
    EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), file == example ? 7 : 2001);
    EXPECT_EQ(ours, theirs);
  }
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({tool, "modlib"}, &out), 1);
  EXPECT_EQ(kstv::testing::RunCapture({tool, "modlib", dir_.host("work/none.lib")}, &out), 2);
}

}  // namespace model_library_test
}  // namespace
