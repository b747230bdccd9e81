// The translation of a "*PADS" netlist: its context lets go of both files'
// streams at its end (they stay usable where they were) and frees the maps
// it read; the maps are read on first need, beside the netlist, then along
// LIBPATH, and an empty replacement keeps the name. The translation writes
// parts and nets in the native netlist's records; an error ends it with its
// code, shown with its line, after "*END". Expected netlists were written
// out by hand from the input lines and the record forms.
#include "board/model/pads_translation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/name_map.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"

namespace {
namespace pads_translation_test {

using kstv::testing::TestDir;

TEST(PadsNetlistTranslator, AContextThatMappedNothingOnlySuspendsItsFiles) {
  TestDir dir;
  dir.write("work/in.asc", "*PADS-PCB*\n*PART*\nU1 74LS00\n");
  CManagedFile source(CPathName(dir.win("work/in.asc").c_str()), "r");
  CManagedFile target(CPathName(dir.win("work/out.nlf").c_str()), "w+");
  char line[64];
  ASSERT_NE(source.ReadLine(line, sizeof line), nullptr);
  ASSERT_EQ(target.Printf("*Trazelon Netlist\n"), 0);
  {
    PadsNetlistTranslator translation(&source, &target, dir.win("work").c_str());
    EXPECT_EQ(translation.GetPartTypeMap(), nullptr);
    EXPECT_EQ(translation.GetPackageMap(), nullptr);
  }
  EXPECT_EQ(source.m_state, MF_STATE_SUSPENDED);
  EXPECT_EQ(target.m_state, MF_STATE_SUSPENDED);
  // Each goes on where it was: the source at its second line, the target
  // holding what was written.
  ASSERT_NE(source.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "*PART*");
  ASSERT_EQ(target.Seek(0, SEEK_SET), 0);
  ASSERT_NE(target.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "*Trazelon Netlist");
  PadsNetlistTranslator none(nullptr, nullptr, nullptr);  // no files: nothing to suspend
}

TEST(PadsNetlistTranslator, NamesAreMappedByTheFilesBesideTheNetlistThenAlongLibpath) {
  TestDir dir;
  dir.write("work/net/pads.ymp", "74LS* TTL_PART\nLOOP ako AGAIN\nAGAIN ako LOOP\n");
  dir.write("work/lib/pads.ymp", "74LS* FROM_LIB\n");
  dir.write("work/lib/pads.ypk", "DIP* DIP_PKG\n");
  const std::string savedLibPath = g_libPath.m_value;
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", dir.win("work/lib").c_str());
  {
    PadsNetlistTranslator translation(nullptr, nullptr, dir.win("work/net").c_str());
    struct {
      const char* name;
      const char* partType;
      const char* package;
    } cases[] = {
        {"74ls00", "TTL_PART", "74ls00"},
        {"74HC00", "74HC00", "74HC00"},  // unmatched: the empty default keeps it
        {"DIP14", "DIP14", "DIP_PKG"},
        {"dip8", "dip8", "DIP_PKG"},
        {"LOOP", "error", "LOOP"},  // a cycle of akos
        {nullptr, "", ""},
    };
    ::testing::internal::CaptureStderr();
    for (const auto& c : cases) {
      const char* name = c.name != nullptr ? c.name : "(null)";
      EXPECT_EQ(translation.MapPartType(c.name), c.partType) << name;
      EXPECT_EQ(translation.MapPackage(c.name), c.package) << name;
    }
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(translation.GetPartTypeMap(), nullptr);
    EXPECT_EQ(translation.GetPartTypeMap()->PatternCount(), 3);  // the netlist's own, not LIBPATH's
  }
  {
    // No map file anywhere: every name stays.
    std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", dir.win("work/none").c_str());
    PadsNetlistTranslator translation(nullptr, nullptr, "");
    EXPECT_EQ(translation.MapPartType("74LS00"), "74LS00");
    EXPECT_EQ(translation.MapPackage("DIP14"), "DIP14");
    EXPECT_EQ(translation.GetPackageMap()->PatternCount(), 0);
  }
  std::snprintf(g_libPath.m_value, sizeof g_libPath.m_value, "%s", savedLibPath.c_str());
}

// Translates text (as work/in.asc, stamped 1050000000) with the maps
// beside it; the code, the output without its first line (checked here),
// and the reports' texts.
struct Translated {
  int code = -1;
  std::string body;
  std::vector<std::string> reports;
};

Translated Translate(TestDir& dir, const std::string& text, const char* mode = "rb") {
  dir.write("work/in.asc", text);
  EXPECT_EQ(kutime(dir.win("work/in.asc").c_str(), 1050000000, 1050000000), 0);
  Translated result;
  KeptBoardReports reports;
  {
    CManagedFile source(CPathName(dir.win("work/in.asc").c_str()), mode);
    CManagedFile target(CPathName(dir.win("work/out.nlf").c_str()), "w");
    PadsNetlistTranslator translator(&source, &target, dir.win("work").c_str());
    result.code = translator.Translate();
    EXPECT_EQ(target.Close(), 0);
  }
  const std::string out = dir.read("work/out.nlf");
  const std::size_t end = out.find('\n');
  // The first line ends with the local time in asctime form.
  static const std::regex header(
      "\\*Trazelon netlist translated from  -- in\\.asc --  by Kestrava Trazelon on "
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
  EXPECT_TRUE(std::regex_match(out.substr(0, end), header)) << out.substr(0, end);
  result.body = end == std::string::npos ? std::string() : out.substr(end + 1);
  result.reports = reports.client.Texts();
  return result;
}

TEST(PadsNetlistTranslator, PartsAndNetsBecomeNativeRecords) {
  TestDir dir;
  dir.write("work/pads.ymp", "74LS* TTL00\nRES RESISTOR\nCAP CAPACITOR C0805\n");
  dir.write("work/pads.ypk", "DIP14 DIP14_300\n");
  // U1 gives all ten fields (glue "G", layer "M": fixed, on the solder
  // side); R{1-4} stands for R1 to R3 and R{4-4} for nothing; CAP's
  // mapping names its footprint after the type; AXIAL is unmapped; J1 has
  // only its position. The connection section writes two pins a line, and
  // "*PART*" after the nets is a section again, never a pin.
  const Translated t = Translate(dir,
                                 "*PADS-PCB*\n"
                                 "# a comment\n"
                                 "*PART*\n"
                                 "U1 74LS00@DIP14 1000 2000 90 G M 10 20 45\n"
                                 "R{1-4} RES,10k,5%@AXIAL\n"
                                 "R{4-4} RES\n"
                                 "C1 CAP\n"
                                 "*NET*\n"
                                 "*SIGNAL* GND 0.012\n"
                                 "U1.7 R1.2\n"
                                 "R2.2 C1.2\n"
                                 "*SIGNAL* VCC\n"
                                 "U1.14\n"
                                 "*CONNECTION*\n"
                                 "*SIGNAL* SIG1\n"
                                 "U1.1 R3.1 J1.1\n"
                                 "*PART*\n"
                                 "J1 CONN 100 -200\n"
                                 "*END*\n");
  EXPECT_EQ(t.code, 0);
  EXPECT_EQ(t.body,
            "*timestamp: netlist 1050000000\n"
            "*component TTL00 DIP14_300 U1\n"
            "@attribute COMP_X=1000\n"
            "@attribute COMP_Y=2000\n"
            "@attribute COMP_ANGLE=90\n"
            "@attribute COMP_LAYER=Solder\n"
            "@attribute COMP_FIXED=YES\n"
            "@attribute TYPE_NAME=TTL00\n"
            "display [SilkTop] SilkTop 10.000000 20.000000 4 45.000000 0.0625 0.005 0 0 0\n"
            "*component RESISTOR AXIAL R1\n@attribute value=10k\n@attribute tolerance=5%\n"
            "*component RESISTOR AXIAL R2\n@attribute value=10k\n@attribute tolerance=5%\n"
            "*component RESISTOR AXIAL R3\n@attribute value=10k\n@attribute tolerance=5%\n"
            "*component CAPACITOR C0805 C1\n"
            "*net GND\n@attribute NET_TRACE_WIDTH=0.012\n+ U1.7\n+ R1.2\n+ R2.2\n+ C1.2\n"
            "*net VCC\n+ U1.14\n"
            "*net SIG1\n+ U1.1\n+ R3.1\n"
            "*component CONN NONE J1\n@attribute COMP_X=100\n@attribute COMP_Y=-200\n"
            "*END\n");
  EXPECT_TRUE(t.reports.empty());

  // Only the first line and the end: the two header lines and "*END".
  const Translated empty = Translate(dir, "*PADS-PCB*\n*END*\n");
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.body, "*timestamp: netlist 1050000000\n*END\n");
}

// One part line each: the type field's parts, the maps (two keys on one
// line, a later line winning, a "*" key, an ako cycle), and the optional
// fields counted as a formatted scan counts them (it stops at the first
// field that is not a number where one belongs).
TEST(PadsNetlistTranslator, APartLineGivesItsRecordsByItsFieldsAndTheMaps) {
  TestDir dir;
  dir.write("work/pads.ymp",
            "A,B TWO\nC FIRST\nC SECOND\nX* XTYPE\nLOOP ako AGAIN\nAGAIN ako LOOP\nCAP CAPACITOR C0805 extra\n");
  dir.write("work/pads.ypk", "DIP8 DIP8_300\n");
  struct {
    const char* line;
    const char* records;
  } cases[] = {
      {"U1 T,10k,5%@DIP8", "*component T DIP8_300 U1\n@attribute value=10k\n@attribute tolerance=5%\n"},
      {"U1 T,,5%", "*component T NONE U1\n@attribute tolerance=5%\n"},
      {"U1 A@SO8", "*component TWO SO8 U1\n"},
      {"U1 b", "*component TWO NONE U1\n"},
      {"U1 C", "*component SECOND NONE U1\n"},
      {"U1 x12", "*component XTYPE NONE U1\n"},
      {"U1 LOOP", "*component error NONE U1\n"},
      {"U1 CAP", "*component CAPACITOR C0805 U1\n"},
      {"U1 CAP@DIP8", "*component CAPACITOR DIP8_300 U1\n"},  // the decal's footprint wins
      {"U1 T 5", "*component T NONE U1\n@attribute COMP_X=5\n"},
      {"U1 T 5 abc 7", "*component T NONE U1\n@attribute COMP_X=5\n"},
      {"U1 T -5 6 2.5 unglued",
       "*component T NONE U1\n@attribute COMP_X=-5\n@attribute COMP_Y=6\n@attribute COMP_ANGLE=2.5\n"},
      {"U1 T 1 2 0 g top 7",
       "*component T NONE U1\n@attribute COMP_X=1\n@attribute COMP_Y=2\n@attribute COMP_ANGLE=0\n"
       "@attribute COMP_FIXED=YES\n@attribute TYPE_NAME=T\n"
       "display [SilkTop] SilkTop 7.000000 0.000000 4 0.000000 0.0625 0.005 0 0 0\n"},
      {"R{8-10} T", "*component T NONE R8\n*component T NONE R9\n"},
      {"R{4-4} T", ""},
      {"R{5-4} T", ""},
  };
  ::testing::internal::CaptureStderr();  // the cycle's note
  for (const auto& c : cases) {
    {
      PadsNetlistTranslator context(nullptr, nullptr, dir.win("work").c_str());
      PadsPart part;
      ASSERT_EQ(part.Parse(c.line, context), 0) << c.line;
      CManagedFile out(CPathName(dir.win("work/part.nlf").c_str()), "w");
      EXPECT_EQ(part.Write(&out), 0) << c.line;
      EXPECT_EQ(out.Close(), 0);
    }
    EXPECT_EQ(dir.read("work/part.nlf"), c.records) << c.line;
  }
  ::testing::internal::GetCapturedStderr();
}

TEST(PadsNetlistTranslator, AnErrorEndsTheTranslationWithItsCodeAndShowsIt) {
  TestDir dir;
  const std::string longName(100, 'N');
  struct {
    const char* name;
    std::string text;
    int code;
    std::string body;  // after the time-stamp line
    std::string report;
  } cases[] = {
      {"one field", "*PART*\nR1 RES\nU1\nU2 IC\n", 1071, "*component RES NONE R1\n*END\n",
       "Syntax error in PADS netlist:  No Compname U1"},
      {"field of 100 characters", "*PART*\nR1 " + longName + "\n", 1071, "*END\n",
       "Syntax error in PADS netlist:  No Compname R1 " + longName},
      {"range without '-'", "*PART*\nR{1} RES\nR2 RES\n", 1072, "*END\n",
       "Syntax error in PADS netlist:  Incorrect Refdes format R{1}"},
      {"net without name", "*NET*\n*SIGNAL* A\nU1.1\n*SIGNAL*\nU1.2\n", 1070, "*net A\n+ U1.1\n*END\n",
       "Unexpected end of line during file readin *SIGNAL*"},
  };
  for (const auto& c : cases) {
    const Translated t = Translate(dir, "*PADS-PCB*\n" + c.text);
    EXPECT_EQ(t.code, c.code) << c.name;
    EXPECT_EQ(t.body, "*timestamp: netlist 1050000000\n" + c.body) << c.name;
    ASSERT_EQ(t.reports.size(), 1u) << c.name;
    EXPECT_EQ(t.reports[0], c.report) << c.name;
  }
  // A source that cannot be read: the read error's code, shown.
  const Translated unread = Translate(dir, "*PADS-PCB*\n*PART*\nR1 RES\n", "ab");
  EXPECT_EQ(unread.code, 802);
  EXPECT_EQ(unread.body, "*timestamp: netlist 1050000000\n*END\n");
  ASSERT_EQ(unread.reports.size(), 1u);
  EXPECT_EQ(unread.reports[0].find("in.asc"), unread.reports[0].size() - 6) << unread.reports[0];
}

}  // namespace pads_translation_test
}  // namespace
