// The package report against hand-written texts, the choice of a package
// type name through the footprint equivalence table, and the pin queries.
#include <gtest/gtest.h>

#include <strings.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "schematic/libfiles/package_codes.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/tests/package_test_support.h"

namespace package_report_test {

using namespace package_test_support;

class PackageReport : public ::testing::Test {
 protected:
  std::unique_ptr<CPackageDef> Read(const std::string& text, const char* name = "TWO") {
    int code = -1;
    auto package = ReadPackageText(dir, text, &code, name);
    EXPECT_EQ(code, 0);
    char message[100] = "";
    EXPECT_EQ(package->MapPins(message, sizeof message), 0);
    return package;
  }
  kstv::testing::TestDir dir;
  KeepingReporter reporter;
};

// Written by hand: the number column is 14 characters wide after eight
// blanks, lines sorted by number value (1, 2, 3, 8, 10), each gate line
// ending in the gate's name, shared pins marked.
TEST_F(PackageReport, TwoGateReportEqualsTheHandWrittenText) {
  auto package = Read("*package TWO\n@types 2\ng G A,B\n@pinout\nt DIP8,SO8\ng G\np IN 2,10\np OUT 1,3\ns VCC 8\n");
  const std::string expected =
      "\n"
      "Package:\n"
      "  TWO      from  local copy\n"
      "    Number of Gates:\n"
      "      2\n"
      "        Gates:\n"
      "          A,B\n"
      "        Pinout for Package Types (Footprints):\n"
      "          DIP8\n"
      "          SO8\n"
      "\n"
      "            Pin Number = Pin Name\n"
      "\n"
      "                     1 = OUT     gate A\n"
      "                     2 = IN     gate A\n"
      "                     3 = OUT     gate B\n"
      "                     8 = VCC     shared\n"
      "                    10 = IN     gate B\n"
      "\n";
  EXPECT_EQ(Report(dir, *package), expected);
}

TEST_F(PackageReport, OneGateNoGateColumnAndEmptyNumbers) {
  // One gate type of one gate: no gates line, no gate column; an empty
  // number leaves the number column blank; a long number is cut to 14.
  auto package = Read("*package ONE\n@types 1\ng G A\n@pinout\nt TO92\ng G\np X \np Y 123456789012345678\n", "ONE");
  const std::string expected =
      "\n"
      "Package:\n"
      "  ONE      from  local copy\n"
      "    Number of Gates:\n"
      "      1\n"
      "        Pinout for Package Types (Footprints):\n"
      "          TO92\n"
      "\n"
      "            Pin Number = Pin Name\n"
      "\n"
      "                       = X\n"
      "        12345678901234 = Y\n"
      "\n";
  EXPECT_EQ(Report(dir, *package), expected);
}

TEST_F(PackageReport, TwoGateTypesAndAnAkoHeader) {
  auto package = Read("*package MIX\n@types 3\ng AND A\ng INV B,C\n@pinout\nt DIP14\ng AND\np Q 3\ng INV\np Q 8,6\n", "MIX");
  CPackageDef derived("MIXB", nullptr, nullptr);
  ASSERT_EQ(derived.ResolveAko("", nullptr, package.get()), 0);
  const std::string expected =
      "\n"
      "Package:\n"
      "  MIXB    AKO: MIX      from  local copy\n"
      "    Number of Gates:\n"
      "      3\n"
      "    Number of Gate Types:\n"
      "      2\n"
      "        Gates for Gate Type AND:\n"
      "          A\n"
      "        Gates for Gate Type INV:\n"
      "          B,C\n"
      "        Pinout for Package Types (Footprints):\n"
      "          DIP14\n"
      "\n"
      "            Pin Number = Pin Name\n"
      "\n"
      "                     3 = Q     gate A\n"
      "                     6 = Q     gate C\n"
      "                     8 = Q     gate B\n"
      "\n";
  EXPECT_EQ(Report(dir, derived), expected);
}

TEST_F(PackageReport, ToolWritesTheReportOfAPackageFile) {
  dir.write("work/dual2.pkg", Fixture("dual2.pkg"));
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "pkg-report",
                                       dir.host("work/dual2.pkg")},
                                      &out),
            0);
  int code = -1;
  auto package = ReadPackageFile(dir.win("work/dual2.pkg").c_str(), &code);
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(out, Report(dir, *package));
  EXPECT_NE(out.find("                     8 = VCC     shared\n"), std::string::npos);
  // A file that is not a package: the reader's code, nothing written.
  dir.write("work/bad.pkg", "*symbol X\n");
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "pkg-report",
                                       dir.host("work/bad.pkg"), dir.host("work/bad.txt")},
                                      &out),
            2);
  EXPECT_FALSE(dir.exists("work/bad.txt"));
}

// A report that cannot reach the disk (every file write past the size limit
// 0 fails, as on a full disk): the file layer's text with the path, exit 2,
// and the report an earlier run wrote stays as it was, with no temporary.
TEST_F(PackageReport, AFailedWriteKeepsTheOldReport) {
  dir.write("work/dual2.pkg", Fixture("dual2.pkg"));
  dir.write("work/out/dual2.txt", "last report\n");
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"",
                                       kstv::testing::BinaryDir() + "/bin/kstv-schtool", "pkg-report",
                                       dir.host("work/dual2.pkg"), dir.host("work/out/dual2.txt")},
                                      &out, true, 60000),
            2);
  EXPECT_EQ(out, "kstv-schtool: error 801: Unable to write to disk:  check if disk is full " +
                     dir.host("work/out/dual2.txt") + "\n");
  EXPECT_EQ(dir.read("work/out/dual2.txt"), "last report\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.host("work/out")), {}), 1);
}

// Pairs of (package type name, footprint), without regard to case.
class PairTable : public CFootprintEquivalence {
 public:
  explicit PairTable(std::set<std::pair<std::string, std::string>> pairs) : pairs_(std::move(pairs)) {}
  bool Pairs(const char* name, const char* footprint) const override {
    for (const auto& p : pairs_)
      if (strcasecmp(p.first.c_str(), name) == 0 && strcasecmp(p.second.c_str(), footprint) == 0) return true;
    return false;
  }

 private:
  std::set<std::pair<std::string, std::string>> pairs_;
};

TEST_F(PackageReport, GetTypeNameCases) {
  auto two = Read("*package T\n@types 1\ng G A\n@pinout\nt DIP8,DIP8W\ng G\np X 1\nt SO8,SOIC8\ng G\np X 1\n");
  auto one = Read("*package T\n@types 1\ng G A\n@pinout\nt SO8,SOIC8\ng G\np X 1\n");
  PairTable table({{"SOIC8", "FP_SMALL"}, {"DIP8W", "FP_WIDE"}, {"DIP8", "FP_SMALL"}});
  CFootprintEquivalence* previous = SetFootprintEquivalence(&table);
  struct Case {
    const CPackageDef* package;
    StringList wanted;
    bool withList;
    bool useDefault;
    int length;
    int code;
    const char* result;
  } cases[] = {
      // Only the second wanted footprint pairs: the first type's name.
      {two.get(), {"FP_WIDE_X", "FP_SMALL"}, true, false, 64, 0, "DIP8"},
      {two.get(), {"FP_SMALL", "FP_WIDE"}, true, false, 64, 0, "DIP8"},
      {two.get(), {"FP_WIDE", "FP_SMALL"}, true, false, 64, 0, "DIP8W"},
      {two.get(), {"FP_NONE"}, true, false, 64, pkgcode::kNoDefaultPkgType, ""},
      {two.get(), {"FP_NONE"}, true, true, 64, 0, "DIP8"},
      // No wanted list: the first type's first name.
      {one.get(), {}, false, false, 64, 0, "SO8"},
      {two.get(), {}, false, false, 64, 0, "DIP8"},
      // A result that does not fit with its terminating zero.
      {one.get(), {}, false, false, 3, pkgcode::kBadPkgType, ""},
      {one.get(), {}, false, false, 4, 0, "SO8"},
  };
  for (const Case& c : cases) {
    char buffer[64] = "junk";
    EXPECT_EQ(c.package->GetTypeName(buffer, c.length, c.withList ? &c.wanted : nullptr, c.useDefault), c.code);
    EXPECT_STREQ(buffer, c.result);
  }
  // The table where one type pairs the second wanted footprint and a later
  // one the first: the later type is the better match.
  PairTable swapped({{"SO8", "FP_A"}, {"DIP8", "FP_B"}});
  SetFootprintEquivalence(&swapped);
  char buffer[64];
  StringList wanted{"FP_A", "FP_B"};
  EXPECT_EQ(two->GetTypeName(buffer, sizeof buffer, &wanted, false), 0);
  EXPECT_STREQ(buffer, "SO8");
  SetFootprintEquivalence(previous);
}

TEST_F(PackageReport, PinQueries) {
  auto package = Read(Fixture("dual2.pkg"), "DUAL2");
  std::string number, gate, pin;
  EXPECT_EQ(package->GetPinNumber("so8", "B", "in2", &number, "NAND"), 0);
  EXPECT_EQ(number, "6");
  EXPECT_EQ(package->GetPinNumber("", "A", "VCC", &number, nullptr), 0);
  EXPECT_EQ(number, "8");
  EXPECT_EQ(package->GetPinNumber("QFN", "A", "IN1", &number, nullptr), pkgcode::kBadPkgType);
  // A gate beyond the pin's numbers falls back to the shared pins, then 1044.
  auto three = Read("*package P\n@types 3\ng G A,B,C\n@pinout\nt T\ng G\np X 1,2\ns V 9\n");
  EXPECT_EQ(three->GetPinNumber("T", "C", "X", &number, "G"), pkgcode::kNoSuchPin);
  EXPECT_EQ(three->GetPinNumber("T", "C", "V", &number, "G"), 0);
  EXPECT_EQ(number, "9");
  EXPECT_EQ(package->FindPinByNumber("DIP8", "", "7", &gate, &pin), 0);
  EXPECT_EQ(gate + "/" + pin, "B/OUT");
  EXPECT_EQ(package->FindPinByNumber("DIP8", "NAND", "8", &gate, &pin), pkgcode::kBadGate);
  EXPECT_EQ(package->FindPinByNumber("", "", "1", &gate, &pin), pkgcode::kBadPkgType);
  StringList names;
  EXPECT_EQ(package->GetSharedPinNames("DIP8", &names), 0);
  EXPECT_EQ(names, (StringList{"VCC", "GND"}));
  std::string types;
  int count = 0;
  EXPECT_EQ(package->GetTypeList(&types, &count), 0);
  EXPECT_EQ(types, "DIP8,SO8");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(package->GetGates("", &names), 0);
  EXPECT_EQ(names, (StringList{"A", "B"}));
  EXPECT_EQ(package->GetGates("INV", &names), pkgcode::kBadGateType);
  EXPECT_EQ(package->GetGateName(2, &gate, ""), pkgcode::kGateIndex);
}

}  // namespace package_report_test
