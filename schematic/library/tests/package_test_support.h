// Helpers of the package tests: packages read from texts, their written
// text, and a reporter that keeps the texts of the reported failures.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/libfiles/package_def.h"

namespace package_test_support {

// Keeps the text of every report (the code's text, a blank and the detail).
class KeepingReporter : public CKeepingReporter {
 public:
  KeepingReporter() : CKeepingReporter(SetLibraryReporter) {}
};

// A package named name read from text (a body beginning with its header):
// the reader's code in *code.
inline std::unique_ptr<CPackageDef> ReadPackageText(const kstv::testing::TestDir& dir, const std::string& text,
                                                    int* code, const char* name = "P") {
  dir.write("work/body.pkg", text);
  CManagedFile file(CPathName(dir.win("work/body.pkg").c_str()), "rb");
  auto package = std::make_unique<CPackageDef>(name, nullptr, nullptr);
  package->entry->stream = &file;
  *code = package->LoadText(nullptr);
  package->entry->stream = nullptr;
  package->DetachFromEntry();
  return package;
}

// The text the package writes, named nameLine (the entry name when null).
inline std::string WrittenText(const kstv::testing::TestDir& dir, CPackageDef& package,
                               const char* nameLine = nullptr) {
  {
    CManagedFile out(CPathName(dir.win("work/written.pkg").c_str()), "wb");
    EXPECT_EQ(package.WriteText(&out, nameLine ? nameLine : package.GetName()), 0);
  }
  return dir.exists("work/written.pkg") ? dir.read("work/written.pkg") : std::string();
}

inline std::string Report(const kstv::testing::TestDir& dir, const CPackageDef& package) {
  {
    CManagedFile out(CPathName(dir.win("work/report.txt").c_str()), "wb");
    EXPECT_EQ(package.WriteReport(&out), 0);
  }
  return dir.read("work/report.txt");
}

// The bytes of a fixture of examples/libraries.
inline std::string Fixture(const char* name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << name;
  return bytes.str();
}

}  // namespace package_test_support
