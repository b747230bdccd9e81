// A package asked for again from a package library of its own (no chained
// library) with the loaded-now flag is linked again, so that its gate count
// follows edits made since it was loaded.
#include <gtest/gtest.h>

#include <string>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace package_lookup_test {

using package_test_support::Fixture;
using package_test_support::KeepingReporter;

TEST(PackageLookup, AskedWithTheFlagThePackageIsMappedAgain) {
  kstv::testing::TestDir dir;
  KeepingReporter reporter;
  const std::string body = Fixture("dual2.pkg");
  dir.write("work/dual.plb", "*version 8.0 0\n@index\nsymloc DUAL2 0 " + std::to_string(body.size()) + "\n" + body);
  CPackageLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir.win("work/dual.plb").c_str())), 0);
  ASSERT_EQ(library.chained, nullptr);
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(library.GetPackage("DUAL2", &package, &loadedNow), 0);
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(loadedNow, 1);
  EXPECT_EQ(package->gateCount, 2);  // gates A,B of NAND
  // A third gate added in memory: the sum of the gate counts is now 3.
  ASSERT_EQ(package->gateTypes[0]->InsertGate(2, "C"), 0);
  CPackageDef* again = nullptr;
  loadedNow = -1;
  ASSERT_EQ(library.GetPackage("dual2", &again, &loadedNow), 0);
  EXPECT_EQ(again, package);
  EXPECT_EQ(loadedNow, 0);
  EXPECT_EQ(again->gateCount, 3);
  // Without the flag the package comes back as it is.
  ASSERT_EQ(package->gateTypes[0]->InsertGate(3, "D"), 0);
  ASSERT_EQ(library.GetPackage("DUAL2", &again, nullptr), 0);
  EXPECT_EQ(again->gateCount, 3);
  EXPECT_TRUE(reporter.texts.empty());
}

}  // namespace package_lookup_test
}  // namespace
