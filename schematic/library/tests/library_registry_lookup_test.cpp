// The registry and the lists by library name: names that differ only in
// case, reloading a library in its place, package look-ups that fall
// through from a named library to the list and the registry, the
// registry's counts and clearing, and the first library directory as the
// start of the library commands. Expected values are worked out by hand
// from the small libraries each test writes.
#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <string>

#include "common/containers.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace library_registry_lookup_test {

using package_test_support::Fixture;
using package_test_support::KeepingReporter;

class LibraryRegistryLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyPackageLibraryRegistry();
    g_libPath.Set(dir_.win("work").c_str());
  }
  void TearDown() override {
    g_libPath.Set("");
    DestroyPackageLibraryRegistry();
  }
  std::string Path(const std::string& name) const { return dir_.win("work/" + name); }
  // A package library whose one entry is DUAL2 under the given name.
  std::string Put(const std::string& file, const std::string& name) {
    const std::string body = Fixture("dual2.pkg");
    dir_.write("work/" + file,
               "*version 8.0 0\n@index\nsymloc " + name + " 0 " + std::to_string(body.size()) + "\n" + body);
    return Path(file);
  }
  kstv::testing::TestDir dir_;
};

TEST_F(LibraryRegistryLookupTest, NamesThatDifferOnlyInCaseAreOneLibrary) {
  const std::string path = Put("lower.plb", "DUAL2");
  CPackageLibraryList list;
  ASSERT_EQ(list.Add("lower.plb", 0), 0);
  CLibraryFile* library = list.GetAt(0);
  std::string shouted = path;
  for (char& c : shouted) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  ASSERT_NE(shouted, path);
  EXPECT_EQ(list.FindByName(shouted.c_str()), library);
  EXPECT_EQ(list.ContainsName(shouted.c_str()), 1);
  EXPECT_EQ(GetPackageLibraryRegistry()->FindOpen(shouted.c_str()), library);
  EXPECT_EQ(list.ContainsName(Path("other.plb").c_str()), 0);
  // Opening the other spelling hands out the library already open.
  CLibraryFile* again = nullptr;
  ASSERT_EQ(list.OpenByName(shouted.c_str(), &again, 0, nullptr), 0);
  EXPECT_EQ(again, library);
  EXPECT_EQ(GetPackageLibraryRegistry()->opened.GetCount(), 1);
  // A library without a file has the empty name: a null name finds it.
  CPackageLibrary unnamed;
  list.libraries.AddTail(&unnamed);
  EXPECT_EQ(list.FindByName(nullptr), &unnamed);
  EXPECT_EQ(list.FindByName(""), &unnamed);
  EXPECT_EQ(list.FindByPath(nullptr), nullptr);
  list.Remove(&unnamed);
}

TEST_F(LibraryRegistryLookupTest, ReloadingKeepsThePositionAndReadsTheFileAgain) {
  Put("a.plb", "DUAL2");
  const std::string b = Put("b.plb", "DUAL2");
  Put("c.plb", "DUAL2");
  CPackageLibraryRegistry* registry = GetPackageLibraryRegistry();
  for (const char* name : {"a.plb", "b.plb", "c.plb"}) ASSERT_EQ(registry->Add(name, 0), 0);
  CLibraryFile* a = registry->GetAt(0);
  CLibraryFile* old = registry->GetAt(1);
  CLibraryFile* c = registry->GetAt(2);
  CPackageLibraryList design;
  design.libraries.AddTail(old);
  // The file now names its package otherwise.
  Put("b.plb", "QUAD");
  EXPECT_EQ(registry->ReloadInPlace(old), 0);
  ASSERT_EQ(registry->GetCount(), 3);
  EXPECT_EQ(registry->GetAt(0), a);
  EXPECT_EQ(registry->GetAt(2), c);
  CLibraryFile* reloaded = registry->GetAt(1);
  EXPECT_STRCASEEQ(reloaded->GetPath(), b.c_str());
  EXPECT_NE(reloaded->index->FindEntry("QUAD"), nullptr);
  EXPECT_EQ(reloaded->index->FindEntry("DUAL2"), nullptr);
  // The old object is gone from the pool and from every other list; the
  // pool holds the new one, and the design that held the old one keeps the
  // library.
  EXPECT_EQ(registry->opened.GetCount(), 3);
  EXPECT_EQ(registry->opened.FindByName(b.c_str()), reloaded);
  ASSERT_EQ(design.GetCount(), 1);
  EXPECT_EQ(design.GetAt(0), reloaded);
  // A library the list does not hold: 1, nothing changes.
  CPackageLibrary stranger;
  EXPECT_EQ(registry->ReloadInPlace(&stranger), 1);
  EXPECT_EQ(registry->ReloadInPlace(nullptr), 1);
  EXPECT_EQ(registry->GetCount(), 3);
}

// Whichever list reloads the library, every list that held it holds the
// new one once, in the old place, and the opened libraries hold it once.
// When the file can no longer be read, the library leaves every list.
TEST_F(LibraryRegistryLookupTest, ReloadingThroughAnyListLeavesEveryListTheNewLibraryOnce) {
  Put("a.plb", "DUAL2");
  Put("b.plb", "DUAL2");
  CPackageLibraryRegistry* registry = GetPackageLibraryRegistry();
  for (const char* name : {"a.plb", "b.plb"}) ASSERT_EQ(registry->Add(name, 0), 0);
  CLibraryFile* a = registry->GetAt(0);
  CPackageLibraryList first, second;
  ASSERT_EQ(first.Add("b.plb", 0), 0);
  ASSERT_EQ(first.Add("a.plb", 0), 0);
  ASSERT_EQ(second.Add("b.plb", 0), 0);
  auto count = [](const CLibraryList& list, const CLibraryFile* library) {
    int n = 0;
    for (int i = 0; i < list.GetCount(); ++i) n += list.GetAt(i) == library ? 1 : 0;
    return n;
  };
  enum Through { kDesign, kOpened };
  for (Through through : {kDesign, kOpened}) {
    SCOPED_TRACE(through == kDesign ? "a design's list" : "the opened libraries");
    CLibraryFile* old = registry->GetAt(1);
    CLibraryList& list = through == kDesign ? static_cast<CLibraryList&>(first) : registry->opened;
    ASSERT_EQ(list.ReloadInPlace(old), 0);
    CLibraryFile* now = first.GetAt(0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(first.GetAt(1), a);
    EXPECT_EQ(registry->GetCount(), 2);
    EXPECT_EQ(registry->GetAt(0), a);
    EXPECT_EQ(registry->GetAt(1), now);
    EXPECT_EQ(second.GetCount(), 1);
    EXPECT_EQ(second.GetAt(0), now);
    EXPECT_EQ(registry->opened.GetCount(), 2);
    EXPECT_EQ(count(registry->opened, now), 1);
  }
  // The file is broken now: the code of the failed read, and the library
  // is in no list any more.
  dir_.write("work/b.plb", "not a library\n");
  KeepingReporter reporter;
  EXPECT_NE(second.ReloadInPlace(second.GetAt(0)), 0);
  EXPECT_EQ(second.GetCount(), 0);
  EXPECT_EQ(first.GetCount(), 1);
  EXPECT_EQ(registry->GetCount(), 1);
  EXPECT_EQ(registry->opened.GetCount(), 1);
  EXPECT_EQ(registry->opened.GetAt(0), a);
}

TEST_F(LibraryRegistryLookupTest, ANamedLibraryWithoutTheEntryFallsThrough) {
  const std::string own = Put("own.plb", "DUAL2");
  const std::string configured = Put("configured.plb", "DUAL2");
  const std::string empty = Path("empty.plb");
  const std::string none = Path("none.plb");
  dir_.write("work/empty.plb", "*version 8.0 0\n@index\n");
  CPackageLibraryList list;
  ASSERT_EQ(list.Add("empty.plb", 0), 0);
  ASSERT_EQ(list.Add("own.plb", 0), 0);
  ASSERT_EQ(GetPackageLibraryRegistry()->Add("configured.plb", 0), 0);
  CLibraryFile* ownLibrary = list.GetAt(1);
  CLibraryFile* configuredLibrary = GetPackageLibraryRegistry()->GetAt(0);
  const struct {
    const char* library;  // the library named to the look-up
    int searchRegistry;
    CLibraryFile* from;   // the library the package comes from
  } cases[] = {
      {configured.c_str(), 0, configuredLibrary},  // named: found in the registry's list
      {none.c_str(), 0, ownLibrary},               // names no library: the list
      {empty.c_str(), 0, ownLibrary},              // names one without the entry: the list
      {nullptr, 0, ownLibrary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library != nullptr ? c.library : "(none)");
    int error = -1;
    CPackageDef* package = list.FindPackage("dual2", &error, c.searchRegistry, c.library);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->library, c.from);
    EXPECT_EQ(error, 0);
  }
  // Without a name set the own library is never searched by the name alone:
  // the look-up falls through to the registry when asked, else finds none;
  // named, it is still found.
  // (The entry names live in the name set: it is put back afterwards.)
  CNameSet* names = ownLibrary->names;
  ownLibrary->names = nullptr;
  int error = -1;
  EXPECT_EQ(list.FindPackage("DUAL2", &error, 0, empty.c_str()), nullptr);
  CPackageDef* fallen = list.FindPackage("DUAL2", &error, 1, empty.c_str());
  ASSERT_NE(fallen, nullptr);
  EXPECT_EQ(fallen->library, configuredLibrary);
  CPackageDef* named = list.FindPackage("DUAL2", &error, 0, own.c_str());
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->library, ownLibrary);
  ownLibrary->names = names;
}

TEST_F(LibraryRegistryLookupTest, RemovingCountsTheSearchListAndDeleteAllEmptiesBoth) {
  Put("a.plb", "DUAL2");
  Put("b.plb", "DUAL2");
  CPackageLibraryRegistry* registry = GetPackageLibraryRegistry();
  ASSERT_EQ(registry->Add("a.plb", 0), 0);
  CLibraryFile* a = registry->GetAt(0);
  registry->libraries.AddTail(a);  // listed twice
  CPackageLibraryList design;
  ASSERT_EQ(design.Add("b.plb", 0), 0);
  CLibraryFile* b = design.GetAt(0);
  ASSERT_EQ(registry->opened.GetCount(), 2);
  // Opened only, never listed: nothing leaves the search list.
  EXPECT_EQ(registry->Remove(b), 0);
  EXPECT_EQ(registry->opened.GetCount(), 1);
  EXPECT_EQ(registry->Remove(a), 2);
  EXPECT_EQ(registry->GetCount(), 0);
  EXPECT_EQ(registry->opened.GetCount(), 0);
  // Both were left alive: back into the pool, then deleted with it.
  registry->AddLoadedLibrary(a);
  registry->AddLoadedLibrary(b);
  registry->libraries.AddTail(a);
  static_cast<CLibraryList*>(registry)->DeleteAll();
  EXPECT_EQ(registry->GetCount(), 0);
  EXPECT_EQ(registry->opened.GetCount(), 0);
  EXPECT_EQ(design.GetCount(), 0);  // b was deleted and left the design's list
}

TEST_F(LibraryRegistryLookupTest, TheFirstLibraryDirectoryBecomesTheCurrentOne) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  dir_.write("work/first/x", "");
  dir_.write("work/semi;colon/x", "");
  dir_.write("work/second/x", "");
  const std::string first = dir_.win("work/first");
  const std::string semi = dir_.win("work/semi;colon");
  const std::string second = dir_.win("work/second");
  const struct {
    std::string libPath;
    int result;
    std::string current;  // the directory made current ("" when none)
  } cases[] = {
      {first + ";" + second, 1, first},
      {";" + second + ";" + first, 1, second},        // empty entries skipped
      {"\"" + semi + "\";" + first, 1, semi},         // the quotes keep the ";"
      {"", 0, ""},
      {dir_.win("work/missing") + ";" + first, 0, ""},  // the first one only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.libPath);
    ASSERT_EQ(chdir(saved), 0);
    g_libPath.Set(c.libPath.c_str());
    EXPECT_EQ(ChangeToFirstLibraryDir(), c.result);
    char now[4096] = "";
    const DWORD length = GetCurrentDirectory(sizeof now, now);
    ASSERT_GT(length, 0u);
    if (!c.current.empty()) {
      EXPECT_STRCASEEQ(now, c.current.c_str());
    } else {
      char unchanged[4096] = "";
      ASSERT_EQ(chdir(saved), 0);
      GetCurrentDirectory(sizeof unchanged, unchanged);
      EXPECT_STREQ(now, unchanged);
    }
  }
  ASSERT_EQ(chdir(saved), 0);
}

}  // namespace library_registry_lookup_test
}  // namespace
