// The board editor's reordering of the library lists in the suite ini file
// (the chosen footprint library, the user package library moved to LIB1)
// and the user package library's store. The lists are read back by
// Python's configparser and compared with lists worked out by hand; a file
// that must stay as it was is compared byte for byte by cmp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/library_lists.h"
#include "board/model/library_order.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"

namespace {
namespace library_order_test {

using Lines = std::vector<std::string>;

// Each test writes the whole ini file, calls one reordering function and reads the result back
// through Section or IniEquals. The library path is a process-wide global, so SetUp saves it and
// TearDown puts it back; a test that changed it for good would leave later tests with a path into
// a deleted directory.
class LibraryOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLibPath_ = g_libPath.m_value;
    g_libPath.Set(dir_.win("work/libs").c_str());
    dir_.write("work/libs/.keep", "");
    kstv::testdriver::ClearMessageBoxLog();
  }
  void TearDown() override {
    // The shared libraries are let go while g_libPath still names the test directory; the saved
    // path comes back only after that.
    PCBLibraryLists::ReleaseSharedLibraries();
    g_libPath.Set(savedLibPath_.c_str());
  }
  // Replaces the whole file, so a case in a loop never sees what the case before it left behind.
  void Ini(const std::string& text) { dir_.write("windows/kstv.ini", text); }
  // "key=value" for every key of section as configparser reads the file.
  Lines Section(const std::string& section) {
    const std::string python = kstv::testing::FindTool("python3");
    // A missing python3 fails the test instead of skipping it, since no list could be checked.
    // ADD_FAILURE does not leave the function, hence the return of an empty list.
    if (python.empty()) {
      ADD_FAILURE() << "python3 missing";
      return {};
    }
    std::string out;
    // The parser's defaults would alter what is compared: optionxform would lower LIB1 to lib1,
    // interpolation would act on a % in a value, and strict would raise on a key that stands
    // twice. The section is an argument of its own, so the blank in "PART LIBS" needs no quoting.
    const int rc = kstv::testing::RunCapture(
        {python, "-c",
         "import configparser,sys\n"
         "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
         "c.optionxform = str\n"
         "c.read(sys.argv[1])\n"
         "for k, v in c.items(sys.argv[2]): print(k + '=' + v)\n",
         dir_.host("windows/kstv.ini"), section},
        &out, true);
    EXPECT_EQ(rc, 0) << out;
    Lines lines;
    // Splits at line feeds. "A=1\n" gives "A=1" at 0 to 3, then at becomes 4, the size, and no
    // empty line is added. A last line without a line feed gives npos; the count is then too large
    // and substr cuts it to what is left.
    for (size_t at = 0; at < out.size();) {
      const size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end - at));
      at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
  }
  // Whether the ini file is byte for byte copy's (cmp).
  bool IniEquals(const std::string& copy) {
    dir_.write("work/expected.ini", copy);
    const std::string cmp = kstv::testing::FindTool("cmp");
    // Unlike python3, cmp can be done without: the strings are then compared directly.
    if (cmp.empty()) return dir_.read("windows/kstv.ini") == copy;
    std::string out;
    // cmp answers 0 only for identical files; a difference and a file it can't open both count as
    // not equal.
    return kstv::testing::RunCapture({cmp, dir_.host("windows/kstv.ini"), dir_.host("work/expected.ini")}, &out,
                                     true) == 0;
  }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  std::string savedLibPath_;
};

struct UserLibraryCase {
  const char* what;
  const char* before;  // the [PART LIBS] lines
  // In file order. The vectors are compared whole, so a right entry under a wrong key, or keys out
  // of order, fails as well.
  Lines after;
};

TEST_F(LibraryOrder, TheUserPackageLibraryBecomesTheFirstPackageLibrary) {
  const std::string longName(300, 'q');
  // The blank before the comma tells two ways of writing apart: "[.slb , .plb]" is the list given
  // to an entry that is new or had none, "[.slb, .plb]" is an existing list that the package kind
  // was added to. An entry already in first place keeps its own spelling, as USR shows.
  const UserLibraryCase cases[] = {
      {"listed third: the two before it move down, the kind is added",
       "LIB1=std [.slb, .plb]\nLIB2=usr [.slb]\nLIB3=x [.slb, .plb]\n",
       {"LIB1=usr [.slb, .plb]", "LIB2=std [.slb, .plb]", "LIB3=x [.slb, .plb]"}},
      {"not listed: a new first entry, the others in their order",
       "LIB1=std [.slb, .plb]\nLIB2=x [.slb]\n",
       {"LIB1=usr [.slb , .plb]", "LIB2=std [.slb, .plb]", "LIB3=x [.slb]"}},
      {"first already, with the package kind: unchanged",
       "LIB1=USR [.slb, .plb]\nLIB2=std [.slb, .plb]\n",
       {"LIB1=USR [.slb, .plb]", "LIB2=std [.slb, .plb]"}},
      {"first already, without the package kind", "LIB1=usr [.slb]\n", {"LIB1=usr [.slb, .plb]"}},
      {"first already, without a list of kinds: the list a new entry has", "LIB1=usr\n",
       {"LIB1=usr [.slb , .plb]"}},
      {"first already, the list not closed: the package kind closes it", "LIB1=usr [.slb\n",
       {"LIB1=usr [.slb, .plb]"}},
      {"listed second, without a list of kinds", "LIB1=std [.slb, .plb]\nLIB2=usr\n",
       {"LIB1=usr [.slb , .plb]", "LIB2=std [.slb, .plb]"}},
      {"an empty list", "", {"LIB1=usr [.slb , .plb]"}},
  };
  for (const UserLibraryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The section after the list shows whether renumbering spills over: a key written past the end
    // of [PART LIBS] would appear beside A=1.
    Ini(std::string("[PART LIBS]\n") + c.before + "[OTHER]\nA=1\n");
    EXPECT_EQ(PutUserPackageLibraryFirst(nullptr), 0);
    EXPECT_EQ(Section("PART LIBS"), c.after);
    EXPECT_EQ(Section("OTHER"), Lines{"A=1"});
  }
}

TEST_F(LibraryOrder, EntriesAreRewrittenWholeAndOneTooLongToReadIsNeverRewritten) {
  // 300 characters: read and written whole.
  const std::string longEntry = "C:\\" + std::string(290, 'd') + "\\big [.slb, .plb]";
  // 3 characters for the drive, 290 for the directory and 17 for the name and its kinds make 310.
  // The check keeps the entry long if the text above is edited.
  ASSERT_GT(longEntry.size(), 300u);
  Ini("[PART LIBS]\nLIB1=" + longEntry + "\nLIB2=usr [.slb, .plb]\n");
  EXPECT_EQ(PutUserPackageLibraryFirst(nullptr), 0);
  EXPECT_EQ(Section("PART LIBS"), (Lines{"LIB1=usr [.slb, .plb]", "LIB2=" + longEntry}));

  Ini("[TRAZELON FOOTPRINTS]\nLIB1=" + longEntry + "\n");
  EXPECT_EQ(PutFootprintLibraryFirst("smt.flb"), 0);
  EXPECT_EQ(Section("TRAZELON FOOTPRINTS"), (Lines{"LIB1=smt.flb", "LIB2=" + longEntry}));

  // Longer than a setting holds: said, and the file stays as it was.
  const std::string tooLong = std::string(600, 'e') + " [.slb, .plb]";
  // 600 characters and 13 for the kinds make 613. In the first list usr stands second, so the long
  // entry would have to move to LIB2; cutting it short on the way would lose the user's path. Both
  // lists share one file, so one comparison covers both calls.
  const std::string before = "[PART LIBS]\nLIB1=" + tooLong + "\nLIB2=usr [.slb]\n[TRAZELON FOOTPRINTS]\nLIB1=" +
                             tooLong + "\n";
  Ini(before);
  // Drops earlier reports, so that the comparison below sees exactly one message for each of the
  // two calls, in the order of the calls.
  reports_.client.Clear();
  EXPECT_EQ(PutUserPackageLibraryFirst(nullptr), 1);
  EXPECT_EQ(PutFootprintLibraryFirst("smt.flb"), 1);
  EXPECT_TRUE(IniEquals(before));
  EXPECT_EQ(reports_.client.Texts(),
            (Lines{"Library list entry too long, the list is left as it is:  PART LIBS LIB1",
                   "Library list entry too long, the list is left as it is:  TRAZELON FOOTPRINTS LIB1"}));
}

struct FootprintCase {
  const char* what;
  const char* chosen;
  Lines after;
};

// A listed library is found whatever its case, and its old place is closed by the entries that
// stood before it. For the third of four, a and b go to LIB2 and LIB3, while d stays at LIB4.
TEST_F(LibraryOrder, TheChosenFootprintLibraryBecomesLib1) {
  const char* before = "[TRAZELON FOOTPRINTS]\r\nLIB1=a.flb\r\nLIB2=b.flb\r\nLIB3=c.flb\r\nLIB4=d.flb\r\n";
  // When an entry moves, LIB1 takes the caller's spelling: c.flb is listed, C.FLB is written.
  const FootprintCase cases[] = {
      {"third: the two before it move down, the fourth keeps its key", "C.FLB",
       {"LIB1=C.FLB", "LIB2=a.flb", "LIB3=b.flb", "LIB4=d.flb"}},
      {"not listed: every entry moves down", "e.flb",
       {"LIB1=e.flb", "LIB2=a.flb", "LIB3=b.flb", "LIB4=c.flb", "LIB5=d.flb"}},
  };
  for (const FootprintCase& c : cases) {
    SCOPED_TRACE(c.what);
    Ini(before);
    EXPECT_EQ(PutFootprintLibraryFirst(c.chosen), 0);
    EXPECT_EQ(Section("TRAZELON FOOTPRINTS"), c.after);
  }
  // LIB1 already (case aside): nothing is written.
  Ini(before);
  // Here the listed spelling a.flb stays, since nothing is written; the line ends would show a
  // rewrite too.
  EXPECT_EQ(PutFootprintLibraryFirst("A.flb"), 0);
  EXPECT_TRUE(IniEquals(before));
}

TEST(LibraryEntryRenumbering, SavedEntriesMoveOneKeyDownOnlyWhenAllWereSaved) {
  kstv::testing::TestDir dir;
  dir.write("windows/kstv.ini", "[S]\nLIB1=one\n");
  RenumberLibraryEntries("S", {"LIB1 one", "LIB9 nine two"}, 0, 3);  // fewer saved than asked: nothing
  EXPECT_EQ(dir.read("windows/kstv.ini"), "[S]\nLIB1=one\n");
  // Only the second saved entry is asked for. Its text is split at the first blank: LIB9 becomes
  // LIB10 and "nine two" stays whole. LIB1 was not asked for, so no LIB2 may appear.
  RenumberLibraryEntries("S", {"LIB1 one", "LIB9 nine two"}, 1, 1);
  const std::string after = dir.read("windows/kstv.ini");
  EXPECT_NE(after.find("LIB10=nine two"), std::string::npos) << after;
  EXPECT_EQ(after.find("LIB2="), std::string::npos) << after;
}

}  // namespace library_order_test
}  // namespace
