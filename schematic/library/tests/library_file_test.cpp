// Library files: reading header and index, the spooled write with its backup
// and its fallback, stored bodies, copies and auto-save copies, names. The
// fixtures are examples/libraries/symbols.slb and packages.plb; the texts
// expected here are laid out by hand (offsets counted from the first body),
// stamps come from the checksum that stamp_checksum_test checks against an
// independent Python stamp, and whole files are checked by libread.py.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_object.h"
#include "schematic/libfiles/name_pair.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace library_file_test {

using package_test_support::Fixture;
using package_test_support::KeepingReporter;

// An object whose text is "*symbol <name line>" and a body line.
class TextObject : public CLibraryObject {
 public:
  TextObject(const char* name, CLibEntry* entry, const std::string& body)
      : CLibraryObject(name, entry), body_(body) {}
  int WriteText(CManagedFile* file, const char* nameLine) override {
    return file->Printf("*symbol %s\n%s", nameLine, body_.c_str());
  }

 private:
  std::string body_;
};

class LibraryFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.win("work/" + name); }
  std::string Put(const std::string& name, const std::string& bytes) {
    dir_.write("work/" + name, bytes);
    return Path(name);
  }
  std::string Get(const std::string& name) const { return dir_.read("work/" + name); }
  // A library text with the stamp of its bodies.
  std::string Library(const std::vector<std::pair<std::string, std::string>>& bodies) {
    std::string index, all;
    for (const auto& b : bodies) {
      index += "symloc " + b.first + " " + std::to_string(all.size()) + " " + std::to_string(b.second.size()) + "\n";
      all += b.second;
    }
    dir_.write("work/stamp.bin", all);
    CManagedFile f(CPathName(Path("stamp.bin").c_str()), "rb");
    return "*version 8.0 " + std::to_string(FileChecksum(&f)) + "\n@index\n" + index + all;
  }
  // The body of an entry as the library reads it.
  static std::string Body(CLibraryFile& library, const char* name) {
    CLibEntry* e = library.index->FindEntry(name);
    if (e == nullptr) return "<no entry>";
    int length = 0;
    CManagedFile* f = e->OpenBody(&length);
    if (f == nullptr) return "<unreachable>";
    std::string text(static_cast<size_t>(length), '\0');
    size_t got = 0;
    if (f->Read(text.data(), 1, text.size(), &got) != 0) return "<read error>";
    text.resize(got);
    return text;
  }
  // Runs libread.py on files of work/: its output in *out.
  void LibRead(const std::vector<std::string>& names, std::string* out) {
    const std::string python = kstv::testing::FindTool("python3");
    KSTV_REQUIRE_TOOL(!python.empty(), "python3");
    std::vector<std::string> argv = {python, std::string(KSTV_SCH_TEST_DIR) + "/library/tests/libread.py"};
    for (const auto& n : names) argv.push_back(dir_.host("work/" + n));
    EXPECT_EQ(kstv::testing::RunCapture(argv, out, true), 0) << *out;
  }

  kstv::testing::TestDir dir_;
};

const char kA[] = "*symbol A\nd first\n";
const char kB[] = "*symbol B\nd second\n";

TEST_F(LibraryFileTest, ResaveTwiceKeepsEveryFixtureByteForByte) {
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-schtool";
  for (const char* name : {"symbols.slb", "packages.plb"}) {
    const std::string original = Fixture(name);
    ASSERT_FALSE(original.empty()) << name;
    Put(name, original);
    for (int round = 0; round < 2; ++round) {
      std::string out;
      ASSERT_EQ(kstv::testing::RunCapture({tool, "lib-resave", dir_.host(std::string("work/") + name)}, &out, true), 0)
          << name << ": " << out;
      EXPECT_EQ(Get(name), original) << name << " round " << round;
    }
    // Written under another name: the same bytes.
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture({tool, "lib-resave", dir_.host(std::string("work/") + name),
                                         dir_.host(std::string("work/copy_") + name)},
                                        &out, true),
              0)
        << out;
    EXPECT_EQ(Get(std::string("copy_") + name), original) << name;
  }
  std::string checked;
  LibRead({"symbols.slb", "packages.plb"}, &checked);
  EXPECT_NE(checked.find("symbols.slb: ok 4 entries"), std::string::npos) << checked;
  EXPECT_NE(checked.find("packages.plb: ok 4 entries"), std::string::npos) << checked;
}

TEST_F(LibraryFileTest, ReadFailuresAreReportedOnceAndAnswer1050) {
  struct Case {
    const char* text;
    const char* reported;  // start of the one report
  } cases[] = {
      {"", "Cannot read version in library file: "},
      {"*version 8.0\n@index\n", "Cannot read version in library file: "},
      {"*version 8.0 0\n*symbol A\n", "Unexpected end of file, reading "},
      {"*version 8.0 0\n@index\nsymloc A 5\n*symbol A\n", "Invalid entry in index subsection in library file: "},
      {"*version 8.0 0\n@index\nsymloc A 0 5\nrubbish\n", "Cannot read index subsection in library file: "},
      {"*version 8.0 0\n@nothing\n", "No index "},
  };
  for (const Case& c : cases) {
    KeepingReporter reporter;
    const std::string path = Put("bad.slb", c.text);
    CSymbolLibrary library;
    EXPECT_EQ(library.Read(CPathName(path.c_str())), 1050) << c.text;
    ASSERT_EQ(reporter.texts.size(), 1u) << c.text;
    EXPECT_EQ(reporter.texts[0].rfind(c.reported, 0), 0u) << reporter.texts[0];
    EXPECT_EQ(library.index->GetTotal(), 0);
    EXPECT_EQ(Get("bad.slb"), c.text);  // nothing on disk changes
  }
  KeepingReporter reporter;
  CSymbolLibrary missing;
  EXPECT_EQ(missing.Read(CPathName(Path("none.slb").c_str())), 1050);
  ASSERT_EQ(reporter.texts.size(), 1u);
  EXPECT_EQ(reporter.texts[0].rfind("Unable to open library", 0), 0u) << reporter.texts[0];
  EXPECT_EQ(missing.state, CLibraryFile::kNew);
  EXPECT_FALSE(dir_.exists("work/none.slb"));
}

TEST_F(LibraryFileTest, ReadGivesHeaderEntriesAndNames) {
  const std::string path = Put("symbols.slb", Fixture("symbols.slb"));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  EXPECT_EQ(library.state, CLibraryFile::kRead);
  EXPECT_EQ(library.versionMajor, 8);
  EXPECT_EQ(library.stamp, 577987420u);  // the header's third number
  EXPECT_EQ(library.bodyStart, 127);     // 23 + 7 + 29 + 21 + 23 + 24 header and index bytes
  EXPECT_EQ(Body(library, "resistor").rfind("*symbol R1\nd Resistor", 0), 0u);
  EXPECT_TRUE(library.HasDerivedEntry("r1"));
  EXPECT_FALSE(library.HasDerivedEntry("CAP"));
  EXPECT_EQ(library.CountNames(0), 6);  // R1 RES RESISTOR CAP C RSMD; FILTER is a block
  EXPECT_EQ(library.CountNames(1), 7);
  const char* names[8] = {};
  int count = 0;
  EXPECT_EQ(library.GetNames(names, &count, 0), 1);
  ASSERT_EQ(count, 6);
  EXPECT_STREQ(names[1], "RES");
  EXPECT_STREQ(names[5], "RSMD");
  EXPECT_EQ(library.GetNames(nullptr, &count, 0), 0);
  EXPECT_STREQ(library.GetFileName(), "symbols.slb");

  // An "@index" line followed by the end of the file: no entries, the body
  // start at the end.
  const std::string emptyIndex = Put("none.slb", "*version 8.0 0\n@index\n");
  CSymbolLibrary empty;
  ASSERT_EQ(empty.Read(CPathName(emptyIndex.c_str())), 0);
  EXPECT_EQ(empty.index->GetTotal(), 0);
  EXPECT_EQ(empty.bodyStart, 22);
}

TEST_F(LibraryFileTest, ListNamesFlagsNamesAnEarlierEntryHas) {
  const std::string path =
      Put("dup.slb", Library({{"A,X", kA}, {"B,a,Y", kB}, {"a:B", "*symbol a ako B\nd third\n"}}));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  CNamePair* records = nullptr;
  int count = 0;
  library.ListNames(&records, &count, 1, 1);
  ASSERT_EQ(count, 6);
  const struct {
    const char* name;
    const char* base;
    int flag;
  } expected[] = {{"A", "", 0}, {"X", "", 0}, {"B", "", 0}, {"a", "", 1}, {"Y", "", 0}, {"a", "B", 1}};
  for (int i = 0; i < count; ++i) {
    EXPECT_STREQ(records[i].name, expected[i].name) << i;
    EXPECT_STREQ(records[i].text, expected[i].base) << i;
    EXPECT_EQ(records[i].flag, expected[i].flag) << i;
    std::free(records[i].text);
  }
  delete[] records;
}

TEST_F(LibraryFileTest, StoredObjectsAreWrittenAndTheirBodyFilesGoAfterTheWrite) {
  const std::string path = Put("lib.slb", Library({{"A", kA}, {"B", kB}}));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  // A changed object of B and a new object C, stored into body files.
  auto* changed = new TextObject("B", library.index->FindEntry("B"), "d changed\n");
  changed->library = &library;
  library.index->FindEntry("B")->loadedObject = changed;
  changed->SetModified();
  EXPECT_EQ(library.modified, 1);
  ASSERT_EQ(changed->Store(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(changed->state, CLibraryObject::kStored);
  EXPECT_EQ(library.state, CLibraryFile::kOwnBodies);
  const std::string bodyFile = static_cast<const char*>(library.index->FindEntry("B")->stream->m_path.GetFullPath());
  auto* added = new TextObject("C/1:x", nullptr, "d new\n");
  ASSERT_EQ(added->Store(nullptr, &library, nullptr, nullptr), 0);
  EXPECT_EQ(added->library, &library);
  CLibEntry* addedEntry = library.index->FindEntry("C/1:x");
  ASSERT_NE(addedEntry, nullptr);
  // The body file is named after the entry with '_' for '/' and ':' and a
  // numbered extension.
  EXPECT_NE(std::string(addedEntry->stream->m_path.GetFullPath()).find("C_1_x.0"), std::string::npos);

  ASSERT_EQ(library.Save(), 0);
  EXPECT_EQ(Get("lib.slb"), Library({{"A", kA}, {"B", "*symbol B\nd changed\n"}, {"C/1:x", "*symbol C/1:x\nd new\n"}}));
  EXPECT_EQ(library.modified, 0);
  EXPECT_EQ(library.state, CLibraryFile::kRead);
  EXPECT_EQ(PathIsReadOnly(bodyFile.c_str()), -1);  // the body file is gone
  // The entries read their bodies from the new file.
  EXPECT_EQ(Body(library, "A"), kA);
  EXPECT_EQ(Body(library, "c/1:X"), "*symbol C/1:x\nd new\n");
  // Same-file save: a backup copy of the old file was made first.
  EXPECT_EQ(dir_.read("work/BACKUP/lib.slb"), Library({{"A", kA}, {"B", kB}}));
  std::string checked;
  LibRead({"lib.slb"}, &checked);
}

TEST_F(LibraryFileTest, ExportsAndGivenFilesLeaveTheEntryAlone) {
  const std::string path = Put("lib.slb", Library({{"A,A1,A2", kA}}));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  CLibEntry* entry = library.index->FindEntry("A");
  TextObject object("A", entry, "d exported\n");
  object.library = &library;
  // An export names the aliases on the header line.
  ASSERT_EQ(object.Store(Path("a.sym").c_str(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Get("a.sym"), "*symbol A,A1,A2\nd exported\n");
  EXPECT_EQ(Body(library, "A"), kA);
  EXPECT_EQ(library.state, CLibraryFile::kRead);
  // Into a given file: the entry's body stays in the library.
  {
    CManagedFile target(CPathName(Path("design.txt").c_str()), "w+b");
    ASSERT_EQ(object.Store(nullptr, nullptr, &target, nullptr), 0);
    TextObject derived("D", nullptr, "d derived\n");
    derived.base = &object;
    KeepingReporter reporter;
    EXPECT_EQ(derived.Store(nullptr, nullptr, &target, nullptr), 1050);
    ASSERT_EQ(reporter.texts.size(), 1u);
    EXPECT_EQ(reporter.texts[0].rfind("Error reading block:  Blocks cannot be AKO.", 0), 0u) << reporter.texts[0];
  }
  EXPECT_EQ(Get("design.txt"), "*symbol A\nd exported\n");
  EXPECT_EQ(Body(library, "A"), kA);
  entry->loadedObject = nullptr;
}

TEST_F(LibraryFileTest, AFailedWriteKeepsTheFileAndTheStoredBodies) {
  // B's body lies past the end of the file: the spool fails.
  const std::string text = "*version 8.0 0\n@index\nsymloc A 0 18\nsymloc B 18 500\n*symbol A\nd first\n";
  const std::string path = Put("lib.slb", text);
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  auto* object = new TextObject("A", library.index->FindEntry("A"), "d kept\n");
  object->library = &library;
  library.index->FindEntry("A")->loadedObject = object;
  object->SetModified();
  ASSERT_EQ(object->Store(nullptr, nullptr, nullptr, nullptr), 0);
  KeepingReporter reporter;
  EXPECT_EQ(library.Save(), 1007);
  EXPECT_EQ(Get("lib.slb"), text);
  EXPECT_EQ(library.modified, 1);
  // A's stored body is still where the entry finds it.
  EXPECT_EQ(Body(library, "A"), "*symbol A\nd kept\n");
}

TEST_F(LibraryFileTest, WithoutABackupTheNewContentGoesToATemporaryFile) {
  const std::string text = Library({{"A", kA}, {"B", kB}});
  const std::string path = Put("lib.slb", text);
  // No backup place: BACKUP in the current directory is a plain file.
  Put("BACKUP", "not a directory");
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  library.RemoveEntry("A");
  library.modified = 1;
  KeepingReporter reporter;
  kstv::testdriver::ClearMessageBoxLog();
  // The write still succeeds: only the place differs, and one warning box
  // (and nothing in Current Errors) names it.
  EXPECT_EQ(library.Save(), 0);
  EXPECT_EQ(Get("lib.slb"), text);  // untouched
  EXPECT_TRUE(reporter.texts.empty());
  const std::vector<std::string> boxes = kstv::testdriver::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string box = boxes[0].substr(boxes[0].find('|') + 1);
  ASSERT_EQ(box.rfind("Unable to back up the old library: written to: ", 0), 0u) << box;
  // The temporary file named in the box holds the new content.
  std::string tempPath = box.substr(box.find(": written to: ") + 14);
  tempPath.erase(0, tempPath.find_first_not_of(' '));
  CManagedFile temp(CPathName(tempPath.c_str()), "rb");
  ASSERT_NE(temp.m_state, MF_STATE_FAILED) << tempPath;
  std::string written(200, '\0');
  size_t got = 0;
  temp.Read(written.data(), 1, written.size(), &got);
  written.resize(got);
  EXPECT_EQ(written, Library({{"B", kB}}));
  // The library still reads its bodies from the untouched file.
  EXPECT_EQ(library.modified, 1);
  EXPECT_EQ(Body(library, "B"), kB);
  EXPECT_EQ(library.index->FindEntry("A"), nullptr);
}

TEST_F(LibraryFileTest, ALibraryWithoutEntriesIsWrittenAsHeaderAndEmptyIndex) {
  const std::string path = Put("lib.slb", Library({{"A", kA}}));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  library.RemoveEntry("A");
  ASSERT_EQ(library.Save(), 0);
  // The checksum of no bytes is the start value 0xFFFFFFFF.
  EXPECT_EQ(Get("lib.slb"), "*version 8.0 4294967295\n@index\n");
  CSymbolLibrary back;
  ASSERT_EQ(back.Read(CPathName(path.c_str())), 0);
  EXPECT_EQ(back.index->GetTotal(), 0);
}

TEST_F(LibraryFileTest, NewPathsCopiesAndAutoCopies) {
  const std::string text = Library({{"A", kA}, {"B", kB}});
  const std::string path = Put("lib.slb", text);
  {
    CSymbolLibrary library;
    ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
    // A save under a new name makes no backup and moves the library there.
    ASSERT_EQ(library.Write(Path("other.slb").c_str()), 0);
    EXPECT_EQ(Get("other.slb"), text);
    EXPECT_FALSE(dir_.exists("work/BACKUP/lib.slb"));
    EXPECT_STREQ(library.GetFileName(), "other.slb");

    // A copy holds a changed object in memory; the library stays as it is.
    auto* object = new TextObject("B", library.index->FindEntry("B"), "d in memory\n");
    object->library = &library;
    library.index->FindEntry("B")->loadedObject = object;
    object->SetModified();
    ASSERT_EQ(library.WriteCopy(Path("copy.slb").c_str()), 0);
    const std::string copy = Get("copy.slb");
    const std::string expected = Library({{"A", kA}, {"B", "*symbol B\nd in memory\n"}});
    EXPECT_EQ(copy.substr(copy.find('\n')), expected.substr(expected.find('\n')));
    EXPECT_EQ(Get("other.slb"), text);
    EXPECT_EQ(library.modified, 1);

    // The auto-save copy of a new object of no library.
    TextObject fresh("", nullptr, "d fresh\n");
    fresh.state = CLibraryObject::kChanged;
    ASSERT_EQ(library.SaveAutoCopy(".slv", &fresh), 0);
    const std::string autoCopy = Get("other.slv");
    EXPECT_NE(autoCopy.find("symloc newsym "), std::string::npos) << autoCopy;
    EXPECT_NE(autoCopy.find("*symbol newsym\nd fresh\n"), std::string::npos);
    EXPECT_STREQ(fresh.entry->name, "");
    EXPECT_EQ(library.index->GetTotal(), 2);
    EXPECT_EQ(library.modified, 0);

    // A read-only target is refused and left alone.
    const std::string readOnly = Put("ro.slb", "kept");
    ASSERT_TRUE(SetFileAttributes(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(library.Write(readOnly.c_str()), 1034);
    EXPECT_EQ(Get("ro.slb"), "kept");
    EXPECT_STREQ(library.GetFileName(), "other.slb");

    // CreateNew refuses what exists or is not new.
    CSymbolLibrary fresh2;
    EXPECT_EQ(fresh2.CreateNew(path.c_str()), 1017);
    EXPECT_EQ(fresh2.CreateNew(""), 1036);
    EXPECT_EQ(library.CreateNew(Path("x.slb").c_str()), 1045);
    EXPECT_EQ(Get("lib.slb"), text);
  }
  // The auto-save copy goes with the library.
  EXPECT_FALSE(dir_.exists("work/other.slv"));
}

TEST_F(LibraryFileTest, SymbolsAreLoadedOnDemandByNameOrAlias) {
  const std::string path = Put("symbols.slb", Fixture("symbols.slb"));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  CSymbol* symbol = nullptr;
  int loadedNow = 0;
  KeepingReporter reporter;
  ASSERT_EQ(library.FindEntry("resistor", &symbol, &loadedNow), 0) << (reporter.texts.empty() ? "" : reporter.texts[0]);
  ASSERT_NE(symbol, nullptr);
  EXPECT_STREQ(symbol->GetName(), "R1");
  EXPECT_EQ(loadedNow, 1);
  CSymbol* again = nullptr;
  ASSERT_EQ(library.FindEntry("R1", &again, &loadedNow), 0);
  EXPECT_EQ(again, symbol);
  EXPECT_EQ(loadedNow, 0);
  EXPECT_EQ(library.FindEntry("NOPE", &again, &loadedNow), 3220);
  EXPECT_EQ(again, nullptr);
  // Every symbol of the fixture reads: the AKO one finds its base, the
  // block one has its flag; the filled circle of CAP is only reported.
  for (const char* name : {"CAP", "RSMD", "FILTER"}) {
    CSymbol* s = nullptr;
    EXPECT_EQ(library.FindEntry(name, &s, nullptr), 0) << name << ": "
                                                       << (reporter.texts.empty() ? "" : reporter.texts.back());
  }
  CSymbol* rsmd = nullptr;
  ASSERT_EQ(library.FindEntry("RSMD", &rsmd, nullptr), 0);
  EXPECT_STREQ(rsmd->GetAkoName(), "R1");
  CSymbol* filter = nullptr;
  ASSERT_EQ(library.FindEntry("FILTER", &filter, nullptr), 0);
  EXPECT_TRUE(filter->IsBlock());
}

TEST_F(LibraryFileTest, APackageLibraryIsALibraryFile) {
  const std::string path = Put("packages.plb", Fixture("packages.plb"));
  CPackageLibrary library;
  ASSERT_EQ(library.Read(CPathName(path.c_str())), 0);
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(library.GetPackage("gates7a", &package, &loadedNow), 0);
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->library, &library);
  EXPECT_STREQ(package->GetName(), "GATES7");
  CPackageDef* derived = nullptr;
  ASSERT_EQ(library.GetPackage("NAND2B", &derived, nullptr), 0);
  EXPECT_STREQ(derived->GetBaseName(), "DUAL2");
}

}  // namespace library_file_test
}  // namespace
