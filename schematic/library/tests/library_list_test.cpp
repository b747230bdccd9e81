// Library lists and the registries of opened libraries: opening by name, one
// library per path, package and symbol lookups through a list (libraries
// whose name set lacks the name passed over), closing by name, replacing,
// suspending, comparing lists, the "lib" records, library entry texts and
// the lib-list tool. Expected values are
// worked out by hand from the fixtures of examples/libraries.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "common/containers.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace library_list_test {

using package_test_support::Fixture;
using package_test_support::KeepingReporter;

class LibraryListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test counts the libraries it opens: the registries start empty.
    DestroyPackageLibraryRegistry();
    DestroySymbolLibraryRegistry();
    for (const char* name : {"symbols.slb", "packages.plb", "footprints_thru.flb", "footprints_smt.flb"})
      dir_.write(std::string("work/") + name, Fixture(name));
    // Add looks along the library path only: the test's folder is on it.
    g_libPath.Set(dir_.win("work").c_str());
  }
  void TearDown() override {
    g_libPath.Set("");
    DestroyPackageLibraryRegistry();
    DestroySymbolLibraryRegistry();
  }
  std::string Path(const std::string& name) const { return dir_.win("work/" + name); }
  // A library of one entry name with body.
  std::string Put(const std::string& file, const std::string& name, const std::string& body) {
    dir_.write("work/" + file, "*version 8.0 0\n@index\nsymloc " + name + " 0 " + std::to_string(body.size()) + "\n" + body);
    return Path(file);
  }
  kstv::testing::TestDir dir_;
};

TEST_F(LibraryListTest, ALibraryInTwoListsIsOpenedOnce) {
  CPackageLibraryList first, second;
  ASSERT_EQ(first.Add(Path("packages.plb").c_str(), 0), 0);
  ASSERT_EQ(second.Add("packages.plb", 1), 0);  // found along the library path
  ASSERT_EQ(first.GetCount(), 1);
  ASSERT_EQ(second.GetCount(), 1);
  EXPECT_EQ(first.GetAt(0), second.GetAt(0));
  EXPECT_EQ(GetPackageLibraryRegistry()->opened.GetCount(), 1);
  // Added again to the same list: listed again, at the place asked for.
  EXPECT_EQ(first.Add("packages.plb", 0), 0);
  EXPECT_EQ(first.GetCount(), 2);
  EXPECT_EQ(first.GetAt(1), first.GetAt(0));
  EXPECT_EQ(first.Remove(first.GetAt(0)), 2);
  ASSERT_EQ(first.Add(Path("packages.plb").c_str(), 0), 0);
  EXPECT_TRUE(first.ContainsPath(Path("PACKAGES.PLB").c_str()));
  EXPECT_EQ(first.FindByFileName("Packages.plb"), first.GetAt(0));
}

TEST_F(LibraryListTest, MissingOrEmptyFilesGive1027AndTheOthersStillOpen) {
  dir_.write("work/empty.slb", "");
  dir_.write("work/bad.slb", "*version 8.0\n");
  KeepingReporter reporter;
  CSymbolLibraryList list;
  EXPECT_EQ(list.Add("missing.slb", 0), 1027);
  EXPECT_EQ(list.Add("empty.slb", 0), 1027);
  EXPECT_EQ(list.Add("bad.slb", 0), 1050);
  EXPECT_EQ(list.Add("symbols.slb", 0), 0);
  EXPECT_EQ(list.GetCount(), 1);
  // One report per failure; the bad file's cause from its reader, then the
  // read failure naming the library.
  ASSERT_EQ(reporter.texts.size(), 4u);
  EXPECT_EQ(reporter.texts[0].rfind("Library not found: ", 0), 0u) << reporter.texts[0];
  EXPECT_EQ(reporter.texts[1].rfind("Library not found: ", 0), 0u) << reporter.texts[1];
  EXPECT_EQ(reporter.texts[2].rfind("Cannot read version in library file: ", 0), 0u) << reporter.texts[2];
  EXPECT_EQ(reporter.texts[3], "Error during symbol readin. See Current Errors   bad.slb");
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.GetCount(), 1);
}

TEST_F(LibraryListTest, PackagesAreFoundInListOrderOrInTheNamedLibrary) {
  const std::string second = Put("second.plb", "DUAL2", Fixture("dual2.pkg"));
  Put("nothing.plb", "", "");
  dir_.write("work/nothing.plb", "*version 8.0 0\n@index\n");
  CPackageLibraryList list;
  ASSERT_EQ(list.Add("nothing.plb", 0), 0);  // no entries, no name set: skipped
  ASSERT_EQ(list.Add("packages.plb", 0), 0);
  ASSERT_EQ(list.Add("second.plb", 0), 0);
  int error = -1;
  CPackageDef* fromFirst = list.FindPackage("dual2", &error, 0, nullptr);
  ASSERT_NE(fromFirst, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(fromFirst->library, list.GetAt(1));
  CPackageDef* fromNamed = list.FindPackage("DUAL2", &error, 0, second.c_str());
  ASSERT_NE(fromNamed, nullptr);
  EXPECT_EQ(fromNamed->library, list.GetAt(2));
  EXPECT_EQ(list.FindPackage("NONE", &error, 1, nullptr), nullptr);

  // The registry's configured libraries only when asked for.
  CPackageLibraryList design;
  ASSERT_EQ(GetPackageLibraryRegistry()->Add("second.plb", 0), 0);
  EXPECT_EQ(design.FindPackage("DUAL2", &error, 0, nullptr), nullptr);
  EXPECT_EQ(design.FindPackage("DUAL2", &error, 1, nullptr), fromNamed);
  CPackageLibraryList collected;
  design.Add("packages.plb", 0);
  design.AppendLibraries(&collected, 1);
  EXPECT_EQ(collected.GetCount(), 2);
}

TEST_F(LibraryListTest, SymbolsComeFromTheFirstLibraryThatHasThem) {
  Put("other.slb", "RES", "*symbol RES\nd other resistor\n@type p\n");
  CSymbolLibraryList list;
  ASSERT_EQ(list.Add("other.slb", 0), 0);
  ASSERT_EQ(list.Add("symbols.slb", 0), 0);
  CSymbol* symbol = nullptr;
  int loadedNow = 0;
  CLibEntry* entry = FindLibraryEntry(&list, "res", 0, &symbol, &loadedNow);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name, "RES");  // other.slb's entry, not symbols.slb's alias of R1
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(loadedNow, 1);
  entry = FindLibraryEntry(&list, "CAP", 0, &symbol, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->name, "CAP");
  EXPECT_EQ(FindLibraryEntry(&list, "NOPE", 1, &symbol, nullptr), nullptr);
  EXPECT_EQ(symbol, nullptr);

  // Lists only refer to libraries: removing and replacing delete nothing.
  CLibraryFile* other = list.GetAt(0);
  CSymbolLibraryList copy;
  list.AppendTo(&copy);
  list.AppendTo(&copy);
  EXPECT_EQ(copy.Remove(other), 2);
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.GetCount(), 2);

  // A second library object of the same path takes the first one's places
  // in the registry; the first is handed back, not deleted.
  auto* reread = new CSymbolLibrary;
  ASSERT_EQ(reread->Read(CPathName(Path("other.slb").c_str())), 0);
  CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
  registry->libraries.AddTail(other);  // configured as well
  EXPECT_EQ(registry->ReplaceLibrary(reread), other);
  EXPECT_EQ(registry->GetAt(0), reread);
  EXPECT_EQ(registry->opened.GetAt(0), reread);
  EXPECT_EQ(registry->Remove(reread), 1);
  EXPECT_EQ(registry->GetCount(), 0);
  delete reread;
  delete other;
}

// A symbol library that records its deletion.
class WatchedLibrary : public CSymbolLibrary {
 public:
  explicit WatchedLibrary(bool* deleted) : m_deleted(deleted) {}
  ~WatchedLibrary() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

TEST_F(LibraryListTest, ALibraryWhoseNameSetLacksTheNameIsPassedOver) {
  Put("first.slb", "RES", "*symbol RES\nd first resistor\n@type p\n");
  Put("second.slb", "RES", "*symbol RES\nd second resistor\n@type p\n");
  Put("third.slb", "RES", "*symbol RES\nd third resistor\n@type p\n");
  CSymbolLibraryList list;
  ASSERT_EQ(list.Add("first.slb", 0), 0);
  ASSERT_EQ(list.Add("second.slb", 0), 0);
  ASSERT_EQ(list.Add("third.slb", 0), 0);
  CLibraryFile* first = list.GetAt(0);
  CLibraryFile* second = list.GetAt(1);
  CLibraryFile* third = list.GetAt(2);
  // The first library's index has RES, but its name set says it cannot;
  // the second has no name set at all: both are passed over, the third
  // answers.
  delete first->names;
  first->names = new CNameSet(0, 64);
  delete second->names;
  second->names = nullptr;
  CSymbol* symbol = nullptr;
  int loadedNow = 0;
  CLibEntry* entry = FindLibraryEntry(&list, "RES", 0, &symbol, &loadedNow);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, third->index->FindEntry("RES"));
  ASSERT_NE(symbol, nullptr);
  EXPECT_STREQ(symbol->GetDescription(), "third resistor");
  EXPECT_EQ(loadedNow, 1);

  // Found only among the application's configured libraries: the symbol
  // comes without the second result.
  CSymbolLibraryList design;
  GetSymbolLibraryRegistry()->libraries.AddTail(third);
  loadedNow = -1;
  symbol = nullptr;
  EXPECT_EQ(FindLibraryEntry(&design, "RES", 0, &symbol, &loadedNow), nullptr);
  EXPECT_EQ(FindLibraryEntry(&design, "RES", 1, &symbol, &loadedNow), entry);
  EXPECT_NE(symbol, nullptr);
  EXPECT_EQ(loadedNow, 0);
}

TEST_F(LibraryListTest, ClosingByNameDeletesTheLibraryAndLeavesTheOthers) {
  const std::string a = Put("a.slb", "RA", "*symbol RA\n@type p\n");
  const std::string b = Put("b.slb", "RB", "*symbol RB\n@type p\n");
  CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
  bool aDeleted = false, bDeleted = false;
  auto* libA = new WatchedLibrary(&aDeleted);
  auto* libB = new WatchedLibrary(&bDeleted);
  ASSERT_EQ(libA->Read(CPathName(a.c_str())), 0);
  ASSERT_EQ(libB->Read(CPathName(b.c_str())), 0);
  registry->AddLoadedLibrary(libA);
  registry->AddLoadedLibrary(libB);
  registry->libraries.AddTail(libA);
  registry->libraries.AddTail(libA);

  registry->CloseLibraryByName("no-such.slb");
  EXPECT_EQ(registry->GetCount(), 2);
  EXPECT_EQ(registry->opened.GetCount(), 2);

  // Known only to the opened list (the name in other letter case): gone
  // from there and deleted; the configured list is as it was.
  std::string upper = b;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  registry->CloseLibraryByName(upper.c_str());
  EXPECT_TRUE(bDeleted);
  EXPECT_FALSE(aDeleted);
  EXPECT_EQ(registry->GetCount(), 2);
  ASSERT_EQ(registry->opened.GetCount(), 1);
  EXPECT_EQ(registry->opened.GetAt(0), libA);

  // Configured twice: every occurrence goes, then the library.
  registry->CloseLibraryByName(a.c_str());
  EXPECT_TRUE(aDeleted);
  EXPECT_EQ(registry->GetCount(), 0);
  EXPECT_EQ(registry->opened.GetCount(), 0);
}

TEST_F(LibraryListTest, AFreedLibraryLeavesEveryListAndALibraryReadAgainTakesItsPlaceInEach) {
  CSymbolLibraryList design, other;
  CPackageLibraryList packages;
  ASSERT_EQ(design.Add(Path("symbols.slb").c_str(), 0), 0);
  ASSERT_EQ(design.Add(Put("a.slb", "RA", "*symbol RA\n@type p\n").c_str(), 0), 0);
  ASSERT_EQ(other.Add("symbols.slb", 0), 0);
  ASSERT_EQ(packages.Add("packages.plb", 0), 0);
  CLibraryFile* symbols = design.GetAt(0);
  CLibraryFile* a = design.GetAt(1);
  other.libraries.AddTail(symbols);  // listed twice

  // Read again: the new object stands in every list of the program for
  // the old one, which stays for its owner to free.
  auto* fresh = new CSymbolLibrary;
  ASSERT_EQ(fresh->Read(CPathName(Path("symbols.slb").c_str())), 0);
  CLibraryList::ReplaceInEveryList(fresh);
  EXPECT_EQ(design.GetAt(0), fresh);
  EXPECT_EQ(design.GetAt(1), a);
  EXPECT_EQ(other.GetCount(), 2);
  EXPECT_EQ(other.GetAt(1), fresh);
  EXPECT_EQ(GetSymbolLibraryRegistry()->opened.FindByPath(Path("symbols.slb").c_str()), fresh);
  delete symbols;
  EXPECT_EQ(design.GetCount(), 2);

  // Closed by name: gone from the registry and from both design lists.
  GetSymbolLibraryRegistry()->CloseLibraryByName(Path("symbols.slb").c_str());
  ASSERT_EQ(design.GetCount(), 1);
  EXPECT_EQ(design.GetAt(0), a);
  EXPECT_EQ(other.GetCount(), 0);

  // The registries freed (as the program does when it ends): no list names
  // any of their libraries, and a list opening the file again gets a new
  // library that reads the file as it is now.
  DestroySymbolLibraryRegistry();
  DestroyPackageLibraryRegistry();
  EXPECT_EQ(design.GetCount(), 0);
  EXPECT_EQ(packages.GetCount(), 0);
  Put("a.slb", "RB", "*symbol RB\n@type p\n");
  ASSERT_EQ(design.Add("a.slb", 0), 0);
  ASSERT_EQ(design.GetCount(), 1);
  EXPECT_NE(design.GetAt(0)->index->FindEntry("RB"), nullptr);
  EXPECT_EQ(design.GetAt(0)->index->FindEntry("RA"), nullptr);
}

TEST_F(LibraryListTest, ReplacingInTheRegistryAnswersForItsConfiguredList) {
  CSymbolLibraryList list;
  ASSERT_EQ(list.Add("symbols.slb", 0), 0);
  CLibraryFile* old = list.GetAt(0);
  CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
  // Not configured, only opened: the opened one is replaced all the same,
  // but the answer is that of the configured list, which replaced nothing.
  auto* fresh = new CSymbolLibrary;
  ASSERT_EQ(fresh->Read(CPathName(Path("symbols.slb").c_str())), 0);
  EXPECT_EQ(registry->ReplaceLibrary(fresh), nullptr);
  EXPECT_EQ(registry->opened.GetAt(0), fresh);
  EXPECT_EQ(registry->GetCount(), 0);
  EXPECT_EQ(list.ReplaceLibrary(fresh), old);
  EXPECT_EQ(list.GetAt(0), fresh);
  delete old;
}

TEST_F(LibraryListTest, SuspendingClosesTheStreamOfEveryOpenedLibrary) {
  CSymbolLibraryList first, second;
  ASSERT_EQ(first.Add("symbols.slb", 0), 0);
  Put("other.slb", "RES", "*symbol RES\nd other resistor\n@type p\n");
  ASSERT_EQ(second.Add("other.slb", 0), 0);
  CSymbolLibraryRegistry* registry = GetSymbolLibraryRegistry();
  ASSERT_EQ(registry->opened.GetCount(), 2);
  ASSERT_EQ(registry->GetCount(), 0);  // none configured: all the same suspended
  for (int i = 0; i < 2; ++i) ASSERT_NE(registry->opened.GetAt(i)->file->m_stream, nullptr);
  EXPECT_EQ(registry->SuspendAllFiles(), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(registry->opened.GetAt(i)->file->m_stream, nullptr);
  // Still usable: the index reads its body on the next access.
  CSymbol* symbol = nullptr;
  EXPECT_NE(FindLibraryEntry(&second, "RES", 0, &symbol, nullptr), nullptr);
  EXPECT_NE(symbol, nullptr);
}

TEST_F(LibraryListTest, ListsAreEqualWithTheSamePathsInTheSameOrder) {
  Put("other.slb", "RES", "*symbol RES\n@type p\n");
  CSymbolLibraryList ab;
  ASSERT_EQ(ab.Add("symbols.slb", 0), 0);
  ASSERT_EQ(ab.Add("other.slb", 0), 0);
  CLibraryFile* a = ab.GetAt(0);
  CLibraryFile* b = ab.GetAt(1);
  // A second object of the first file, named in capitals.
  std::string upper = Path("symbols.slb");
  const size_t slash = upper.find_last_of("\\");
  for (size_t i = slash + 1; i < upper.size(); ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  CSymbolLibrary again;
  ASSERT_EQ(again.Read(CPathName(upper.c_str())), 0);
  ASSERT_STRNE(again.GetPath(), a->GetPath());
  const struct {
    std::vector<CLibraryFile*> other;
    int equal;
  } cases[] = {
      {{a, b}, 1},
      {{&again, b}, 1},  // letter case does not count
      {{b, a}, 0},       // another order
      {{a}, 0},
      {{a, b, b}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) {
    CSymbolLibraryList other;
    for (CLibraryFile* library : c.other) other.libraries.AddTail(library);
    EXPECT_EQ(LibraryListsEqual(ab, other), c.equal) << c.other.size();
    EXPECT_EQ(LibraryListsEqual(other, ab), c.equal) << c.other.size();
  }
  CSymbolLibraryList none, alsoNone;
  EXPECT_EQ(LibraryListsEqual(none, alsoNone), 1);
}

TEST_F(LibraryListTest, LibRecordsNameEachLibraryWithItsStamp) {
  CSymbolLibraryList list;
  ASSERT_EQ(list.Add("symbols.slb", 0), 0);
  CSymbolLibrary unsaved;  // no file: an empty path
  list.libraries.AddTail(&unsaved);
  {
    CManagedFile out(CPathName(Path("records.txt").c_str()), "wb");
    ASSERT_EQ(list.WriteLibRecords(&out), 0);
  }
  EXPECT_EQ(dir_.read("work/records.txt"),
            "lib \"" + Path("symbols.slb") + "\" 577987420\nlib \"\" 0\n");
  list.Remove(&unsaved);
}

TEST(SplitLibrarySpec, NamesWithTheirBracketedSuffixes) {
  const struct {
    const char* spec;
    const char* symbol;
    const char* package;
  } cases[] = {
      {"\"mylib\"[.slb,.plb]", "mylib.slb", "mylib.plb"},
      {"\"mylib\"[,.plb]", "kept", "mylib.plb"},
      {"\"my lib\"[.slb,.plb]", "my lib.slb", "my lib.plb"},
      {"\"a b\" [ .slb , .plb ]", "a b.slb", "a b.plb"},
      {"plain.slb", "plain.slb", "kept"},
  };
  for (const auto& c : cases) {
    CString symbol("kept"), package("kept");
    EXPECT_EQ(SplitLibrarySpec(c.spec, &symbol, &package), 0);
    EXPECT_STREQ(symbol, c.symbol) << c.spec;
    EXPECT_STREQ(package, c.package) << c.spec;
  }
}

TEST_F(LibraryListTest, TheListToolPrintsEachNameOnce) {
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "lib-list",
                                       "footprints_thru.flb", "footprints_smt.flb"},
                                      &out),
            0)
      << out;
  // DIP14 is in both libraries (dip14 in the second): one line, the first
  // library's. Sorted ignoring case; '-' sorts before the digits.
  const std::string names = out.substr(out.find("\nDIP") + 1);
  EXPECT_EQ(names,
            "DIP-14 footprints_thru.flb\nDIP14 footprints_thru.flb\nDIP8 footprints_thru.flb\n"
            "SO8 footprints_smt.flb\nSOIC8 footprints_smt.flb\nSOT-23 footprints_smt.flb\n"
            "SOT23 footprints_smt.flb\nTO-92 footprints_thru.flb\nTO236 footprints_smt.flb\n"
            "TO92 footprints_thru.flb\n");
  EXPECT_EQ(out.rfind("lib \"", 0), 0u) << out;
}

}  // namespace library_list_test
}  // namespace
