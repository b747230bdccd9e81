// Package records kept inside another file: the header names the package
// and its aliases, the sections are read up to the next "*" record or the
// end of the file, and a bad section is reported once and answered with
// 1047. Expected values are worked out by hand from the record texts.
#include <gtest/gtest.h>

#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace package_embedded_test {

using package_test_support::KeepingReporter;

constexpr const char* kSections =
    "@types 2\n"
    "g NAND A,B\n"
    "@pinout\n"
    "t DIP8\n"
    "g NAND\n"
    "p IN1 1,5\n"
    "p OUT 3,7\n"
    "s VCC 8\n";

struct Outcome {
  int code = -1;
  std::string next;  // the line that ended the record ("<none>" for none)
  std::unique_ptr<CPackageDef> package;
};

// Writes text to a file, reads its first line as the header and the record
// after it.
Outcome ReadRecord(const kstv::testing::TestDir& dir, const std::string& text) {
  dir.write("work/board.txt", text);
  CManagedFile file(CPathName(dir.win("work/board.txt").c_str()), "rb");
  char line[1024];
  Outcome outcome;
  if (file.ReadLine(line, sizeof line) == nullptr) return outcome;
  outcome.package = std::make_unique<CPackageDef>("", nullptr, nullptr);
  char* next = line;
  outcome.code = outcome.package->ReadEmbedded(&file, line, sizeof line, &next);
  outcome.next = next != nullptr ? std::string(next) : "<none>";
  return outcome;
}

TEST(PackageEmbedded, RecordsAreReadUpToTheNextRecordOrTheEnd) {
  kstv::testing::TestDir dir;
  const struct {
    const char* title;
    std::string text;
    std::string next;
  } cases[] = {
      {"end of file", std::string("*package DUAL\n") + kSections, "<none>"},
      {"next record", std::string("*package DUAL\n") + kSections + "*component U1\n", "*component U1"},
      {"attributes skipped", std::string("*package DUAL\n@attributes\nx=1\n") + kSections + "*end\n", "*end"},
      {"capitals", std::string("*package DUAL\n@PINOUT\nt DIP8\ng NAND\np IN1 1\n"), "<none>"},
      {"CRLF", "*package DUAL\r\n@types 2\r\ng NAND A,B\r\n@pinout\r\nt DIP8\r\ng NAND\r\np IN1 1,5\r\n*end\r\n",
       "*end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    KeepingReporter reporter;
    Outcome read = ReadRecord(dir, c.text);
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(read.next, c.next);
    ASSERT_NE(read.package, nullptr);
    EXPECT_STREQ(read.package->GetName(), "DUAL");
    ASSERT_EQ(read.package->pkgTypes.size(), 1u);
    EXPECT_TRUE(read.package->HasPkgType("DIP8"));
    EXPECT_TRUE(reporter.texts.empty());
  }
  // The full record keeps its gates and pin numbers.
  Outcome whole = ReadRecord(dir, std::string("*package DUAL\n") + kSections);
  std::string number;
  ASSERT_EQ(whole.package->GetPinNumber("DIP8", "B", "OUT", &number, "NAND"), 0);
  EXPECT_EQ(number, "7");
  EXPECT_EQ(whole.package->gateCount, 2);
}

TEST(PackageEmbedded, AHeaderNameWithACommaGivesTheAlias) {
  kstv::testing::TestDir dir;
  Outcome read = ReadRecord(dir, std::string("*package DUAL,TWIN\n") + kSections);
  ASSERT_EQ(read.code, 0);
  EXPECT_STREQ(read.package->GetName(), "DUAL");
  ASSERT_EQ(read.package->entry->GetAliasCount(), 1);
  EXPECT_STREQ(read.package->entry->GetAlias(0), "TWIN");
}

TEST(PackageEmbedded, ABadSectionIsReportedOnceAnd1047) {
  kstv::testing::TestDir dir;
  const struct {
    const char* title;
    std::string text;
    std::string report;  // a piece of the one report
    std::string next;
  } cases[] = {
      // Four letters of the keyword are no pinout section.
      {"@pin", "*package DUAL\n@pin\nt DIP8\n", "(unknown); line: @pin", "@pin"},
      {"unknown section", "*package DUAL\n@types 2\ng NAND A\n@shape\n*end\n", "(unknown); line: @shape", "@shape"},
      {"bad types", "*package DUAL\n@types x\n*end\n", "(types)", "@types x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    KeepingReporter reporter;
    Outcome read = ReadRecord(dir, c.text);
    EXPECT_EQ(read.code, 1047);
    EXPECT_EQ(read.next, c.next);
    ASSERT_EQ(reporter.texts.size(), 1u);
    EXPECT_NE(reporter.texts[0].find(c.report), std::string::npos) << reporter.texts[0];
    EXPECT_NE(reporter.texts[0].find("reading package DUAL"), std::string::npos) << reporter.texts[0];
  }
}

}  // namespace package_embedded_test
}  // namespace
