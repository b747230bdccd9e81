// The footprint library list over the two fixture libraries of
// examples/libraries (written by hand: footprints_thru.flb holds DIP14 with
// alias DIP-14, DIP8, TO92 with alias TO-92; footprints_smt.flb holds SO8
// with alias SOIC8, dip14, SOT23 with aliases SOT-23 and TO236 after an
// empty one). Sorted name lists are worked out by hand below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/containers.h"
#include "common/diagreport.h"
#include "common/mvrecord.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/footprint_list.h"

namespace {
namespace footprint_list_test {

class DroppingClient : public CMessageViewerClient {
 public:
  DroppingClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

// Keeps the text and the object (the library's path) of each report.
class KeepingReporter : public CDiagReporter {
 public:
  KeepingReporter() : CDiagReporter("Drevna", 0) {}
  const char* DecorateText(const char* text, const char*, const char* object, int, double, double, double,
                           double, char*, int) override {
    reports.push_back(std::string(text) + " | " + (object ? object : ""));
    return text;
  }
  std::vector<std::string> reports;
};

class FootprintListTest : public ::testing::Test {
 protected:
  void TearDown() override { SetLibraryReporter(nullptr); }
  void SetUp() override {
    for (const char* name : {"footprints_thru.flb", "footprints_smt.flb"})
      dir_.write(std::string("work/") + name,
                 ReadSource(std::string(KSTV_SCH_TEST_DIR) + "/../examples/libraries/" + name));
  }
  static std::string ReadSource(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    EXPECT_FALSE(text.empty()) << path;
    return text;
  }
  void WriteIni(const std::string& body) { dir_.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\n" + body); }
  std::string Lib(const std::string& name) { return dir_.win("work/" + name); }

  kstv::testing::TestDir dir_;
};

TEST_F(FootprintListTest, LoadingStopsAtTheFirstMissingKey) {
  WriteIni("LIB1=" + Lib("footprints_thru.flb") + "\nLIB3=" + Lib("footprints_smt.flb") + "\n");
  CFootprintLibraryList list;
  list.EnsureLoaded();
  EXPECT_EQ(list.loaded, 1);
  EXPECT_EQ(list.ownsLibraries, 1);
  ASSERT_EQ(list.libraries.GetCount(), 1);
  EXPECT_NE(list.FindFootprint("dip8"), nullptr);
  EXPECT_EQ(list.FindFootprint("SO8"), nullptr);
}

TEST_F(FootprintListTest, QuotedValueWithoutExtensionGetsFlb) {
  WriteIni("LIB1=\"" + Lib("footprints_smt") + "\"\n");
  CFootprintLibraryList list;
  EXPECT_EQ(list.LoadFromIni(), 0);
  ASSERT_EQ(list.libraries.GetCount(), 1);
  CFootprintEntry* e = list.FindFootprint("soic8");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "SO8");
  EXPECT_EQ(e->pinCount, 8);
  EXPECT_STREQ(e->mountType, "SMT");
}

TEST_F(FootprintListTest, FailedLibrariesAreSkipped) {
  dir_.write("work/empty.flb", "");
  dir_.write("work/bad.flb", "*version 8.0\n@index\n");
  CFootprintLibraryList list;
  EXPECT_EQ(list.Add(Lib("missing.flb").c_str(), 0), 1027);
  EXPECT_EQ(list.Add(Lib("empty.flb").c_str(), 0), 1027);
  EXPECT_EQ(list.Add(Lib("bad.flb").c_str(), 0), 1050);
  EXPECT_EQ(list.libraries.GetCount(), 0);

  WriteIni("LIB1=" + Lib("missing.flb") + "\nLIB2=" + Lib("footprints_thru.flb") + "\n");
  CFootprintLibraryList loaded;
  // The missing one was reported; the walk answers its last open.
  EXPECT_EQ(loaded.LoadFromIni(), 0);
  EXPECT_EQ(loaded.libraries.GetCount(), 1);
  WriteIni("LIB1=" + Lib("footprints_thru.flb") + "\nLIB2=" + Lib("missing.flb") + "\n");
  CFootprintLibraryList lastMissing;
  EXPECT_EQ(lastMissing.LoadFromIni(), 1027);
  EXPECT_EQ(lastMissing.libraries.GetCount(), 1);
  // The same path again is listed again (at the head, as asked), with one
  // library object for both places.
  EXPECT_EQ(loaded.Add(Lib("footprints_thru.flb").c_str(), 1), 0);
  EXPECT_EQ(loaded.libraries.GetCount(), 2);
  EXPECT_EQ(loaded.GetAt(0), loaded.GetAt(1));
}

TEST_F(FootprintListTest, SortedNamesHoldEachNameOnceAndAreBuiltOnce) {
  WriteIni("LIB1=" + Lib("footprints_thru.flb") + "\nLIB2=" + Lib("footprints_smt.flb") + "\n");
  CFootprintLibraryList list;
  CNamePair* items = nullptr;
  const int count = list.GetFootprintNames(&items, 1);
  const std::vector<std::string> expected = {"DIP-14", "DIP14", "DIP8", "SO8", "SOIC8",
                                             "SOT-23", "SOT23", "TO-92", "TO236", "TO92"};
  ASSERT_EQ(count, static_cast<int>(expected.size()));
  for (int i = 0; i < count; ++i) EXPECT_EQ(items[i].name, expected[i]) << i;
  // DIP14 and dip14 gave one record, the first library's.
  EXPECT_EQ(std::string(items[1].text), Lib("footprints_thru.flb"));
  EXPECT_EQ(std::string(items[3].text), Lib("footprints_smt.flb"));

  // A second call answers the same array without reading anything again.
  dir_.write("windows/kstv.ini", "");
  CNamePair* again = nullptr;
  EXPECT_EQ(list.GetFootprintNames(&again, 1), count);
  EXPECT_EQ(again, items);
}

TEST_F(FootprintListTest, UnsortedNamesFollowListOrder) {
  WriteIni("LIB1=" + Lib("footprints_smt.flb") + "\n");
  CFootprintLibraryList list;
  CNamePair* items = nullptr;
  ASSERT_EQ(list.GetFootprintNames(&items, 0), 6);  // the empty alias is left out
  const char* expected[] = {"SO8", "SOIC8", "dip14", "SOT23", "SOT-23", "TO236"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(items[i].name, expected[i]) << i;
}

TEST_F(FootprintListTest, EachFailureIsReportedOnceWithCodeTextAndPath) {
  DroppingClient client;
  KeepingReporter reporter;
  reporter.SetViewerClient(&client);
  SetLibraryReporter(&reporter);
  const std::string longName(1100, 'N');
  dir_.write("work/short.flb", "*version 8.0\n@index\n");
  dir_.write("work/long.flb", "*version 8.0 1\n@index\nsymloc " + longName + " 0 2\n*a\n");
  dir_.write("work/noindex.flb", "*version 8.0 1\nsymloc A 0 1\n");
  const struct {
    const char* file;
    std::string report;
  } cases[] = {
      {"short.flb", "Cannot read version in library file: "},
      {"long.flb", "Invalid entry in index subsection in library file:  " + Lib("long.flb") + ", line = \"" +
                       ("symloc " + longName).substr(0, 1023) + "\""},
      {"noindex.flb", "Unexpected end of file, reading  " + Lib("noindex.flb") + ", line = \"symloc A 0 1\""},
  };
  for (const auto& c : cases) {
    reporter.reports.clear();
    CFootprintLibrary library;
    EXPECT_EQ(library.Read(CPathName(Lib(c.file).c_str())), 1050) << c.file;
    ASSERT_EQ(reporter.reports.size(), 1u) << c.file;
    EXPECT_EQ(reporter.reports[0], c.report + " | " + Lib(c.file)) << c.file;
  }
  // Through the list, the name that failed is reported after the cause.
  reporter.reports.clear();
  CFootprintLibraryList list;
  EXPECT_EQ(list.Add(Lib("missing.flb").c_str(), 0), 1027);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0], "Library not found:  " + Lib("missing.flb") + " | ");
}

TEST_F(FootprintListTest, LibraryHeaderAndBodiesAreRead) {
  CFootprintLibrary library;
  ASSERT_EQ(library.Read(CPathName(Lib("footprints_thru.flb").c_str())), 0);
  EXPECT_EQ(library.GetHeader().versionMajor, 8);
  EXPECT_EQ(library.GetHeader().versionMinor, 0);
  CLibEntry* to92 = library.GetIndex()->FindEntry("TO-92");
  ASSERT_NE(to92, nullptr);
  int length = 0;
  CManagedFile* body = to92->OpenBody(&length);
  ASSERT_NE(body, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  ASSERT_EQ(body->Read(text.data(), 1, text.size(), nullptr), 0);
  EXPECT_EQ(text, "*footprint TO92\npads 3\npitch 50\n");
}

// A value opened by a double quote but not closed keeps its last character:
// cutting it (as for a closed pair) would name another file.
TEST_F(FootprintListTest, AnUnclosedQuoteKeepsTheLastCharacterOfThePath) {
  WriteIni("LIB1=\"" + Lib("footprints_smt.flb") + "\n");
  CFootprintLibraryList list;
  EXPECT_EQ(list.LoadFromIni(), 0);
  ASSERT_EQ(list.libraries.GetCount(), 1);
  EXPECT_NE(list.FindFootprint("soic8"), nullptr);
}

// The ini values a library path may come as, each with the one path the
// list opens (the name records carry it).
TEST_F(FootprintListTest, IniValuesNameTheLibraryTheyLoad) {
  struct Case {
    std::string value, path;
  } cases[] = {
      {Lib("footprints_smt"), Lib("footprints_smt.flb")},
      {"\"" + Lib("footprints_smt") + "\"", Lib("footprints_smt.flb")},
      {"\"" + Lib("footprints_smt.flb") + "\"", Lib("footprints_smt.flb")},
      {Lib("footprints_thru.flb"), Lib("footprints_thru.flb")},
  };
  for (const Case& c : cases) {
    WriteIni("LIB1=" + c.value + "\n");
    CFootprintLibraryList list;
    EXPECT_EQ(list.LoadFromIni(), 0) << c.value;
    ASSERT_EQ(list.libraries.GetCount(), 1) << c.value;
    CNamePair* items = nullptr;
    ASSERT_GT(list.GetFootprintNames(&items, 1), 0) << c.value;
    EXPECT_EQ(std::string(items[0].text), c.path) << c.value;
  }
}

// The names are built once: a library added later is not in them until
// they are freed, and then the next call sees it.
TEST_F(FootprintListTest, NamesStayAsBuiltUntilFreed) {
  WriteIni("LIB1=" + Lib("footprints_thru.flb") + "\n");
  CFootprintLibraryList list;
  CNamePair* items = nullptr;
  ASSERT_EQ(list.GetFootprintNames(&items, 1), 5);  // DIP-14 DIP14 DIP8 TO-92 TO92
  ASSERT_EQ(list.Add(Lib("footprints_smt.flb").c_str(), 0), 0);
  CNamePair* again = nullptr;
  EXPECT_EQ(list.GetFootprintNames(&again, 1), 5);
  EXPECT_EQ(again, items);

  list.FreeNames();
  EXPECT_EQ(list.items, nullptr);
  EXPECT_EQ(list.itemCount, 0);
  CNamePair* rebuilt = nullptr;
  EXPECT_EQ(list.GetFootprintNames(&rebuilt, 1), 10);  // as in SortedNamesHoldEachNameOnceAndAreBuiltOnce
  EXPECT_STREQ(rebuilt[3].name, "SO8");
}

// The search answers the library the entry came from, and nothing for a
// null name.
TEST_F(FootprintListTest, TheSearchNamesItsLibrary) {
  WriteIni("LIB1=" + Lib("footprints_thru.flb") + "\nLIB2=" + Lib("footprints_smt.flb") + "\n");
  CFootprintLibraryList list;
  list.EnsureLoaded();
  CFootprintLibrary* from = nullptr;
  CFootprintEntry* e = list.FindFootprint("dip14", &from);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "DIP14");  // the first library's, not the second's dip14
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(std::string(from->GetPath()), Lib("footprints_thru.flb"));
  ASSERT_NE(list.FindFootprint("TO236", &from), nullptr);
  EXPECT_EQ(std::string(from->GetPath()), Lib("footprints_smt.flb"));
  EXPECT_EQ(list.FindFootprint(nullptr, &from), nullptr);
  EXPECT_EQ(from, nullptr);
  EXPECT_EQ(list.FindFootprint("NOSUCH", &from), nullptr);
  EXPECT_EQ(from, nullptr);
}

}  // namespace footprint_list_test
}  // namespace
