// Editing a design's local libraries backed by the real library files: a
// library added by its pair of paths is open and searched at once, and a
// library detached from the design is no longer in the design's lists.
// Entry names are those of the fixtures in examples/libraries.
#include <gtest/gtest.h>

#include <string>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace design_library_edits_test {

using package_test_support::Fixture;
using package_test_support::KeepingReporter;

class DesignLibraryEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"symbols.slb", "packages.plb"}) dir_.write(std::string("work/") + name, Fixture(name));
  }
  void TearDown() override {
    DestroyPackageLibraryRegistry();
    DestroySymbolLibraryRegistry();
  }
  CPathName Path(const char* name) const { return CPathName(dir_.win(std::string("work/") + name).c_str()); }
  kstv::testing::TestDir dir_;
};

TEST_F(DesignLibraryEditsTest, AnAddedPairIsOpenAndSearchedAtOnce) {
  KeepingReporter reporter;
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  design.libraries.SetFiles(&files);
  const CPathName symbols = Path("symbols.slb");
  const CPathName packages = Path("packages.plb");
  ASSERT_EQ(design.AddLibraryPair(&symbols, &packages), 0);
  EXPECT_EQ(design.LibraryNames(), std::vector<std::string>{"\"symbols\" [.slb,.plb]"});
  EXPECT_EQ(design.Design().fileState & 2, 2);
  CSchematic& d = design.Design();
  ASSERT_NE(d.symbolLibraries, nullptr);
  EXPECT_TRUE(d.symbolLibraries->ContainsPath(symbols.GetFullPath()));
  ASSERT_NE(d.packageLibraries, nullptr);
  EXPECT_TRUE(d.packageLibraries->ContainsPath(packages.GetFullPath()));
  EXPECT_NE(d.FindSymbol("CAP"), nullptr);
  EXPECT_NE(design.libraries.Find(LOCAL_PACKAGE_LIBRARY, "DIP14"), nullptr);

  // A library that is not there is not listed; the entry is kept and the
  // answer says why.
  const CPathName gone = Path("gone.slb");
  EXPECT_EQ(design.AddLibraryPair(&gone, nullptr), kLibraryNotFound);
  EXPECT_EQ(design.LibraryNames().size(), 2U);
  EXPECT_EQ(design.libraries.Get(LOCAL_SYMBOL_LIBRARY).size(), 1U);
}

TEST_F(DesignLibraryEditsTest, ADetachedLibraryLeavesTheDesignsLists) {
  KeepingReporter reporter;
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  design.libraries.SetFiles(&files);
  const CPathName designPath = Path("d.sch");
  ASSERT_EQ(design.libraries.Load({"\"symbols\" [.slb]", "packages [,.plb]"}, designPath), 0);
  CSchematic& d = design.Design();
  ASSERT_NE(d.FindSymbol("CAP"), nullptr);
  const CPathName symbols = Path("symbols.slb");
  const CPathName packages = Path("packages.plb");
  EXPECT_EQ(design.DetachLibraries(&symbols, nullptr), 1);
  EXPECT_FALSE(d.symbolLibraries->ContainsPath(symbols.GetFullPath()));
  EXPECT_EQ(d.FindSymbol("CAP"), nullptr);
  EXPECT_TRUE(design.libraries.Get(LOCAL_SYMBOL_LIBRARY).empty());
  // The other kind is untouched until it is detached too.
  EXPECT_TRUE(d.packageLibraries->ContainsPath(packages.GetFullPath()));
  EXPECT_EQ(design.DetachLibraries(nullptr, &packages), 1);
  EXPECT_FALSE(d.packageLibraries->ContainsPath(packages.GetFullPath()));
  EXPECT_EQ(design.libraries.Find(LOCAL_PACKAGE_LIBRARY, "DIP14"), nullptr);
  // The registry keeps the libraries open for whoever else uses them.
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.GetCount(), 1);
}

}  // namespace design_library_edits_test
}  // namespace
