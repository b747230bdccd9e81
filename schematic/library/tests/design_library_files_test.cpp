// The local libraries of a design backed by the real library files: opened
// through the registries into the design's own lists, entries found in the
// library they were asked of. Entry names are those of the fixtures in
// examples/libraries.
#include <gtest/gtest.h>

#include <string>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/library/design_library_files.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace design_library_files_test {

using package_test_support::Fixture;
using package_test_support::KeepingReporter;

class DesignLibraryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"symbols.slb", "packages.plb"}) dir_.write(std::string("work/") + name, Fixture(name));
  }
  void TearDown() override {
    DestroyPackageLibraryRegistry();
    DestroySymbolLibraryRegistry();
  }
  kstv::testing::TestDir dir_;
};

TEST_F(DesignLibraryFilesTest, EntriesOpenIntoTheDesignsListsOnce) {
  KeepingReporter reporter;
  CDesignFile design;
  CDesignLibraryFiles files(&design.Design());
  design.libraries.SetFiles(&files);
  const CPathName designPath(dir_.win("work/d.sch").c_str());
  const std::vector<std::string> names = {"\"symbols\" [.slb,.plb]", "packages [,.plb]", "gone [.slb]"};
  // symbols.plb does not exist, gone.slb neither: the first failure is the
  // result, the libraries that exist are open.
  EXPECT_EQ(design.libraries.Load(names, designPath), kLibraryNotFound);
  CSchematic& d = design.Design();
  ASSERT_NE(d.symbolLibraries, nullptr);
  ASSERT_NE(d.packageLibraries, nullptr);
  EXPECT_EQ(d.symbolLibraries->GetCount(), 1);
  EXPECT_EQ(d.packageLibraries->GetCount(), 1);
  EXPECT_TRUE(d.symbolLibraries->ContainsPath(dir_.win("work/symbols.slb").c_str()));

  auto* cap = static_cast<CLibEntry*>(design.libraries.Find(LOCAL_SYMBOL_LIBRARY, "CAP"));
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(design.libraries.Find(LOCAL_SYMBOL_LIBRARY, "DIP14"), nullptr);  // a package, not a symbol
  auto* dip = static_cast<CPackageDef*>(design.libraries.Find(LOCAL_PACKAGE_LIBRARY, "DIP14"));
  ASSERT_NE(dip, nullptr);
  EXPECT_EQ(design.libraries.Find(LOCAL_PACKAGE_LIBRARY, "CAP"), nullptr);

  // Loading again keeps one listing per library, and the registry one copy.
  EXPECT_EQ(design.libraries.Load(names, designPath), kLibraryNotFound);
  EXPECT_EQ(d.symbolLibraries->GetCount(), 1);
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.GetCount(), 1);

  // Entries that no longer name symbols.slb take it off the design's list
  // (it is not searched any more); the registry keeps it open.
  EXPECT_EQ(design.libraries.Load({"packages [,.plb]"}, designPath), 0);
  EXPECT_EQ(d.symbolLibraries->GetCount(), 0);
  EXPECT_EQ(d.packageLibraries->GetCount(), 1);
  EXPECT_EQ(d.FindSymbol("CAP"), nullptr);
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.GetCount(), 1);
}

// A design finds a symbol in its own libraries first, then up its
// hierarchy: a child holding the library's copy gets its own symbol, a child
// without libraries its parent's, and a name no library holds none.
TEST_F(DesignLibraryFilesTest, SymbolsAreFoundNearestLevelFirst) {
  dir_.write("work/sub/symbols.slb", Fixture("symbols.slb"));
  CSchematic top;
  CSchematic child(top.targets, &top);
  CSchematic bare(top.targets, &top);
  ASSERT_EQ(CDesignLibraryFiles(&top).Open(LOCAL_SYMBOL_LIBRARY, CPathName(dir_.win("work/symbols.slb").c_str())), 0);
  ASSERT_EQ(CDesignLibraryFiles(&child).Open(LOCAL_SYMBOL_LIBRARY,
                                             CPathName(dir_.win("work/sub/symbols.slb").c_str())),
            0);
  CSymbol* atTop = top.FindSymbol("CAP");
  CSymbol* inChild = child.FindSymbol("cap");
  ASSERT_NE(atTop, nullptr);
  ASSERT_NE(inChild, nullptr);
  EXPECT_NE(inChild, atTop);
  CSymbol* childsOwn = nullptr;
  FindLibraryEntry(child.symbolLibraries, "CAP", 0, &childsOwn, nullptr);
  EXPECT_EQ(inChild, childsOwn);
  EXPECT_EQ(bare.FindSymbol("CAP"), atTop);
  EXPECT_EQ(child.FindSymbol("NOSUCH"), nullptr);
  EXPECT_EQ(top.FindSymbol("DIP14"), nullptr);  // a package, not a symbol
}

}  // namespace design_library_files_test
}  // namespace
