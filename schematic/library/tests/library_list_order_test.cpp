// The search order of a library list when a library is added again, and
// what the registry answers when a library of the same path replaces the
// one it holds. Expected orders follow from "added at the head or at the
// tail" and from the registry answering for its configured list.
#include <gtest/gtest.h>

#include <string>

#include "common/pathname.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace library_list_order_test {

class LibraryListOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroySymbolLibraryRegistry();
    dir_.write("work/a.slb", "*version 8.0 0\n@index\nsymloc RA 0 11\n*symbol RA\n");
    dir_.write("work/b.slb", "*version 8.0 0\n@index\nsymloc RB 0 11\n*symbol RB\n");
  }
  void TearDown() override { DestroySymbolLibraryRegistry(); }
  std::string Path(const char* name) const { return dir_.win(std::string("work/") + name); }
  kstv::testing::TestDir dir_;
};

TEST_F(LibraryListOrder, AddingAKnownLibraryAtTheHeadPutsItFirst) {
  CSymbolLibraryList list;
  ASSERT_EQ(list.AddByName(Path("a.slb").c_str(), 0, 1, nullptr), 0);
  ASSERT_EQ(list.AddByName(Path("b.slb").c_str(), 0, 1, nullptr), 0);
  CLibraryFile* a = list.GetAt(0);
  CLibraryFile* b = list.GetAt(1);
  ASSERT_EQ(list.AddByName(Path("b.slb").c_str(), 1, 1, nullptr), 0);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(0), b);  // searched first now
  EXPECT_EQ(list.GetAt(1), a);
  EXPECT_EQ(list.GetAt(2), b);
  // Still one library object for the path.
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.GetCount(), 2);
  // Taking it out takes out every place it held.
  EXPECT_EQ(list.Remove(b), 2);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(LibraryListOrder, RegistryReplacingAnswersTheConfiguredLibrary) {
  CSymbolLibraryList list;
  ASSERT_EQ(list.AddByName(Path("a.slb").c_str(), 0, 1, nullptr), 0);
  CLibraryFile* old = list.GetAt(0);
  CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
  registry->libraries.AddTail(old);  // configured as well as opened
  auto* fresh = new CSymbolLibrary;
  ASSERT_EQ(fresh->Read(CPathName(Path("a.slb").c_str())), 0);
  EXPECT_EQ(registry->ReplaceLibrary(fresh), old);
  EXPECT_EQ(registry->GetAt(0), fresh);
  EXPECT_EQ(registry->opened.GetAt(0), fresh);
  list.ReplaceLibrary(fresh);
  delete old;
}

// Add looks along LIBPATH only; AddByName without a folder tries the current
// one first. The library lies in the current folder (work/) only.
TEST_F(LibraryListOrder, AddLooksOnlyAlongTheLibraryPath) {
  dir_.write("elsewhere/none.txt", "");
  g_libPath.Set(dir_.win("elsewhere").c_str());
  package_test_support::KeepingReporter reporter;
  CSymbolLibraryList list;
  EXPECT_EQ(list.Add("a.slb", 0), 1027);
  EXPECT_EQ(list.GetCount(), 0);
  ASSERT_EQ(reporter.texts.size(), 1u);
  EXPECT_EQ(reporter.texts[0].rfind("Library not found: ", 0), 0u) << reporter.texts[0];
  EXPECT_EQ(list.AddByName("a.slb", 0, 1, nullptr), 0);
  EXPECT_EQ(list.GetCount(), 1);
  // With the folder on the path Add finds it too.
  g_libPath.Set(dir_.win("work").c_str());
  EXPECT_EQ(list.Add("a.slb", 0), 0);
  EXPECT_EQ(list.GetCount(), 2);
  g_libPath.Set("");
}

}  // namespace library_list_order_test
}  // namespace
