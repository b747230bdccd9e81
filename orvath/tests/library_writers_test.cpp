// The localized library writers: reduced symbol and package libraries read
// back by an independent reader (library_check.py), model texts widened to
// their comment blocks (bytes worked out by hand), and what a writer does
// with a target it cannot write or parts that lie outside their file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orvath/items/library_file_item.h"
#include "orvath/library_writers/library_writers.h"
#include "orvath/scanning/function_object.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace library_writers_test {

using kstv::testing::FindTool;
using kstv::testing::RunCapture;
using kstv::testing::SourceDir;
using kstv::testing::TestDir;

// Notes every view passed to it (and may put another path in its place)
// and every report.
class Recorder : public InternalFunctionObject {
 public:
  std::vector<std::string> views;
  std::vector<int> reports;
  std::string replacement;
  int resolveReference(pathstring& reference, int, int) override {
    views.push_back(reference);
    if (!replacement.empty()) reference = pathstring(replacement.c_str());
    return 1;
  }
  void issueReport(const DME_callBackAction& action, const char*, fileItem*) override {
    reports.push_back(action.value());
  }
};

// The library of a path, as the workspace of its directory makes it.
struct Libraries {
  explicit Libraries(const TestDir& t) : ws(pathstring(t.win("work/lib").c_str())) {}
  LibraryFileItem* item(const std::string& path) {
    return dynamic_cast<LibraryFileItem*>(ws.getOrCreateLibraryItem(path.c_str(), nullptr));
  }
  DesignWorkspace ws;
};

// A record of the part of that name, used under the given names.
libraryEntry* Used(LibraryFileItem* library, const char* part, const char* names) {
  LibraryIndexEntry* e = library->findEntry(part, nullptr);
  EXPECT_NE(e, nullptr) << part;
  return new libraryEntry(library, e, names);
}

struct OwnedList {
  ~OwnedList() { deleteLibraryEntries(list); }
  LibraryEntryList list;
};

// What the independent reader makes of a library (a missing python3 fails).
std::string Check(const TestDir& t, const std::string& rel) {
  std::string out;
  if (FindTool("python3").empty()) {
    ADD_FAILURE() << "python3 is not installed";
    return out;
  }
  EXPECT_EQ(RunCapture({"/usr/bin/python3", SourceDir() + "/orvath/tests/library_check.py", t.host(rel)}, &out), 0);
  return out;
}

// A symbol library with a base symbol, a symbol derived from it under two
// names, a block symbol with a view, and a package library. Parts:
// RBASE 0..21, RES 21..55, BLK 55..102 (sizes counted by hand).
void WriteSources(const TestDir& t) {
  const std::string body =
      "*symbol RBASE\nd base\n"                               // 14 + 7
      "*symbol RES ako RBASE\nd res\n@pins\n"                 // 22 + 6 + 6
      "*symbol BLK b\n@views\nschematic=blk\n@attributes\n";  // 14 + 7 + 14 + 12
  t.write("work/lib/src.slb", "*version 9.1 0\n@index\nsymloc RBASE 0 21\nsymloc R,RES:RBASE 21 34\n"
                              "symloc BLK 55 47 b\n" + body);
  t.write("work/lib/blk.sch", "*version 9.1 0\n");
  // DIP8: "*package DIP8 x\r\n" (17) then "k\r\n" (3).
  t.write("work/lib/src.plb", "*version 9.1 0\n@index\nsymloc DIP8 0 20\n*package DIP8 x\r\nk\r\n");
}

TEST(LibraryWritersSymbols, ReducedLibraryReadBackIndependently) {
  TestDir t;
  WriteSources(t);
  Libraries libs(t);
  LibraryFileItem* src = libs.item(t.win("work/lib/src.slb"));
  OwnedList used;
  // RES used under two of its names, the block symbol, and the base.
  used.list.append(Used(src, "res", ",res,"));
  used.list.append(Used(src, "BLK", ",blk,"));
  used.list.append(Used(src, "R", ",r,"));
  used.list.append(Used(src, "RBASE", ",rbase,"));
  Recorder fo;
  ASSERT_EQ(writeLocalizedSymbolLibrary(pathstring(t.win("work/out/src.SLB").c_str()), used.list, &fo), 1);
  EXPECT_EQ(used.list.count(), 3);  // the two records of RES joined

  // By hand: res,r's head "*symbol res,r ako RBASE\n" (24) and rest
  // "d res\n@pins\n" (12); blk's head "*symbol blk b\n" (14), its view line
  // made the schematic's full path; rbase's head (14) and rest (7).
  const std::string view = "schematic=" + t.win("work/lib/blk.sch") + "\n";
  const size_t blk = 14 + 7 + view.size() + 12;
  const std::string index = "*version 8.0 0000000000\n@index\n"
                            "symloc res,r:RBASE 0 36  \n"
                            "symloc blk 36 " + std::to_string(blk) + " b\n"
                            "symloc rbase " + std::to_string(36 + blk) + " 21  \n";
  const std::string parts = "*symbol res,r ako RBASE\nd res\n@pins\n"
                            "*symbol blk b\n@views\n" + view + "@attributes\n"
                            "*symbol rbase\nd base\n";
  EXPECT_EQ(t.read("work/out/src.SLB"), index + parts);
  EXPECT_EQ(Check(t, "work/out/src.SLB"),
            "end " + std::to_string(index.size()) + "\n" +
            "res,r:RBASE 0 36 - *symbol res,r ako RBASE\n"
            "blk 36 " + std::to_string(blk) + " b *symbol blk b\n"
            "rbase " + std::to_string(36 + blk) + " 21 - *symbol rbase\n");
  EXPECT_EQ(fo.views, std::vector<std::string>{t.win("work/lib/blk.sch")});
  EXPECT_TRUE(fo.reports.empty());
  // No working file beside the target.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(t.host("work/out"))) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST(LibraryWritersSymbols, PackagesKeepTheirHeadAndViewsTakeTheObjectsPath) {
  TestDir t;
  WriteSources(t);
  Libraries libs(t);
  {
    OwnedList used;
    used.list.append(Used(libs.item(t.win("work/lib/src.plb")), "dip8", ",dip8,"));
    ASSERT_EQ(writeLocalizedSymbolLibrary(pathstring(t.win("work/out/p.plb").c_str()), used.list, nullptr), 1);
    // The CRLF ending the head is one line end; the rest is copied as read:
    // "*package DIP8 x\n" (16) and "k\r\n" (3).
    EXPECT_EQ(t.read("work/out/p.plb"),
              "*version 8.0 0000000000\n@index\nsymloc dip8 0 19  \n*package DIP8 x\nk\r\n");
  }
  OwnedList used;
  used.list.append(Used(libs.item(t.win("work/lib/src.slb")), "blk", ",blk,"));
  Recorder fo;
  fo.replacement = "blk.sch";
  ASSERT_EQ(writeLocalizedSymbolLibrary(pathstring(t.win("work/out/v.slb").c_str()), used.list, &fo), 1);
  EXPECT_NE(t.read("work/out/v.slb").find("\n@views\nschematic=blk.sch\n@attributes\n"), std::string::npos);
  // Other extensions and empty lists write nothing.
  EXPECT_EQ(writeLocalizedSymbolLibrary(pathstring(t.win("work/out/v.lib").c_str()), used.list, &fo), 0);
  LibraryEntryList none;
  EXPECT_EQ(writeLocalizedSymbolLibrary(pathstring(t.win("work/out/w.slb").c_str()), none, &fo), 0);
  EXPECT_FALSE(t.exists("work/out/v.lib"));
  EXPECT_FALSE(t.exists("work/out/w.slb"));
}

TEST(LibraryWritersSymbols, UnwritableTargetAnswersZeroAndLeavesNothing) {
  TestDir t;
  WriteSources(t);
  Libraries libs(t);
  t.write("work/blocker", "a plain file where a directory must be");
  OwnedList used;
  used.list.append(Used(libs.item(t.win("work/lib/src.slb")), "rbase", ",rbase,"));
  Recorder fo;
  EXPECT_EQ(writeLocalizedSymbolLibrary(pathstring(t.win("work/blocker/x.slb").c_str()), used.list, &fo), 0);
  EXPECT_EQ(fo.reports, std::vector<int>{DME_callBackAction::CannotWriteFile});
  Recorder quiet;
  EXPECT_EQ(writeLocalizedModelLibrary(pathstring(t.win("work/blocker/x.lib").c_str()), used.list, &quiet), 0);
  // The target's directory holds what it held: nothing was left in work/.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(t.host("work"))) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"blocker", "lib"}));
}

TEST(LibraryWritersSymbols, PartsOutsideTheirFileAreLeftOut) {
  TestDir t;
  // Offsets and sizes past the end, negative, and far beyond any int.
  t.write("work/lib/bad.slb", "*version 9.1 0\n@index\nsymloc A 0 5000\nsymloc B -4 3\nsymloc C 99999999999 2\n"
                              "symloc D 0 2\nDD");
  Libraries libs(t);
  LibraryFileItem* bad = libs.item(t.win("work/lib/bad.slb"));
  OwnedList used;
  for (const char* name : {"a", "b", "c"}) used.list.append(Used(bad, name, name));
  EXPECT_EQ(writeLocalizedSymbolLibrary(pathstring(t.win("work/out/bad.slb").c_str()), used.list, nullptr), 0);
  EXPECT_FALSE(t.exists("work/out/bad.slb"));
  used.list.append(Used(bad, "d", ",d,"));
  ASSERT_EQ(writeLocalizedSymbolLibrary(pathstring(t.win("work/out/bad.slb").c_str()), used.list, nullptr), 1);
  EXPECT_EQ(t.read("work/out/bad.slb"), "*version 8.0 0000000000\n@index\nsymloc d 0 10  \n*symbol d\n");
}

// A model library by hand: a header line, model A with a continuation and
// a comment, a "*$" block with the comment of B, B with a continuation and
// a blank line, then a subcircuit C.
const char kModels[] =
    "* header\n"
    ".model A D(IS=1)\n+ N=1\n* about B\n"
    "*$\n* B is a diode\n.model B D(IS=2)\n+ RS=3\n\n"
    ".subckt C 1 2\nR1 1 2 1k\n.ends\n";

LibraryIndexEntry* Model(LibraryFileItem* library, const std::string& text, const char* line, bool wholeSubckt) {
  const size_t at = text.find(line);
  EXPECT_NE(at, std::string::npos);
  auto* e = new LibraryIndexEntry;
  e->owner = library;
  e->key = std::string(",") + line + ",";
  e->offset = static_cast<int>(at);
  // The model's first line alone (as a listing gives it), or up to ".ends".
  e->size = static_cast<int>(wholeSubckt ? text.find(".ends\n") + 6 - at : text.find('\n', at) + 1 - at);
  library->appendEntry(e);
  return e;
}

TEST(LibraryWritersModels, CommentBlockAndContinuationLinesTravelWithTheModel) {
  TestDir t;
  t.write("work/lib/m.lib", kModels);
  Libraries libs(t);
  LibraryFileItem* lib = libs.item(t.win("work/lib/m.lib"));
  const std::string text = kModels;
  OwnedList used;
  used.list.append(new libraryEntry(lib, Model(lib, text, ".model B", false), ",b,"));
  used.list.append(new libraryEntry(lib, Model(lib, text, ".model A", false), ",a,"));
  used.list.append(new libraryEntry(lib, Model(lib, text, ".subckt C", true), ",c,"));
  ASSERT_EQ(writeLocalizedModelLibrary(pathstring(t.win("work/out/m.LIB").c_str()), used.list), 1);
  // B from its "*$" line through the blank line; A from its own line (the
  // header is the file's first line and never looked at) through the
  // comment below it; C from its own line (B's lines and a '.' line come
  // first going back) to ".ends".
  EXPECT_EQ(t.read("work/out/m.LIB"),
            "*$\n* B is a diode\n.model B D(IS=2)\n+ RS=3\n\n"
            ".model A D(IS=1)\n+ N=1\n* about B\n"
            ".subckt C 1 2\nR1 1 2 1k\n.ends\n");
}

TEST(LibraryWritersModels, TextRangeBoundsAndFailures) {
  TestDir t;
  t.write("work/lib/m.lib", kModels);
  const std::string text = kModels;
  FILE* f = std::fopen(t.host("work/lib/m.lib").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  struct Case {
    long offset, size;
    int answer;
    long wantOffset, wantSize;
  };
  const long b = static_cast<long>(text.find(".model B"));
  const long star = static_cast<long>(text.find("*$"));
  const long c = static_cast<long>(text.find(".subckt"));
  const Case cases[] = {
      // B's first line: widened back to "*$" and on to the blank line.
      {b, 17, 0, star, c - star},
      // A negative offset, and one past the end of the file.
      {-1, 3, -1, -1, 3},
      {5000, 3, -1, 5000, 3},
  };
  for (const Case& k : cases) {
    long offset = k.offset, size = k.size;
    EXPECT_EQ(findModelTextRange(f, offset, size), k.answer) << k.offset;
    EXPECT_EQ(offset, k.wantOffset) << k.offset;
    EXPECT_EQ(size, k.wantSize) << k.offset;
  }
  std::fclose(f);
}

TEST(LibraryWritersModels, TargetThatIsItsOwnSourceIsReadBeforeItIsReplaced) {
  TestDir t;
  t.write("work/lib/m.lib", kModels);
  Libraries libs(t);
  LibraryFileItem* lib = libs.item(t.win("work/lib/m.lib"));
  const std::string text = kModels;
  OwnedList used;
  used.list.append(new libraryEntry(lib, Model(lib, text, ".model A", false), ",a,"));
  used.list.append(new libraryEntry(lib, Model(lib, text, ".model B", false), ",b,"));
  ASSERT_EQ(writeLocalizedModelLibrary(pathstring(t.win("work/lib/m.lib").c_str()), used.list), 1);
  EXPECT_EQ(t.read("work/lib/m.lib"),
            ".model A D(IS=1)\n+ N=1\n* about B\n*$\n* B is a diode\n.model B D(IS=2)\n+ RS=3\n\n");
}

// No listed model can be read (its offset lies past the end of its file):
// nothing is written, and a library already at the target stays as it was.
TEST(LibraryWritersModels, NoReadableModelLeavesTheTargetAsItWas) {
  TestDir t;
  t.write("work/lib/m.lib", kModels);
  t.write("work/out/m.lib", "* a library the user keeps\n");
  Libraries libs(t);
  LibraryFileItem* lib = libs.item(t.win("work/lib/m.lib"));
  auto* gone = new LibraryIndexEntry;
  gone->owner = lib;
  gone->key = ",z,";
  gone->offset = 5000;
  gone->size = 3;
  lib->appendEntry(gone);
  OwnedList used;
  used.list.append(new libraryEntry(lib, gone, ",z,"));
  EXPECT_EQ(writeLocalizedModelLibrary(pathstring(t.win("work/out/m.lib").c_str()), used.list), 0);
  EXPECT_EQ(t.read("work/out/m.lib"), "* a library the user keeps\n");
}

TEST(LibraryEntryLists, LookupMergeAndFilters) {
  TestDir t;
  WriteSources(t);
  Libraries libs(t);
  LibraryFileItem* src = libs.item(t.win("work/lib/src.slb"));
  OwnedList a, b;
  a.list.append(Used(src, "res", ",res,"));
  a.list.append(Used(src, "r", ",r,"));
  b.list.append(Used(src, "blk", ",BLK,"));
  b.list.append(Used(src, "rbase", ",rbase,"));
  b.list.append(Used(src, "res", ",res,"));
  // Same length: equal ignoring case; otherwise the shorter inside the
  // longer, both comma-bracketed.
  EXPECT_EQ(findLibraryEntry("blk", b.list), b.list.first()->item);
  EXPECT_EQ(findLibraryEntry(",Rbase,", b.list), b.list.next(b.list.first())->item);
  EXPECT_EQ(findLibraryEntry("rb", b.list), nullptr);
  std::unique_ptr<LibraryEntryList> merged(mergeLibraryEntryLists(a.list, b.list));
  std::vector<std::string> names;
  for (libraryEntry* r : *merged) names.push_back(r->names);
  EXPECT_EQ(names, (std::vector<std::string>{",res,r,", ",BLK,", ",rbase,"}));
  deleteLibraryEntries(*merged);
  // Removing what a holds leaves blk and rbase in b; moving empties b.
  removeFoundLibraryEntries(a.list, b.list);
  EXPECT_EQ(b.list.count(), 2);
  moveAllLibraryEntries(a.list, b.list);
  EXPECT_EQ(a.list.count(), 4);
  EXPECT_TRUE(b.list.isEmpty());
  std::unique_ptr<LibraryEntryList> all(getAllLibraryEntries(src));
  ASSERT_EQ(all->count(), 3);
  EXPECT_EQ(all->first()->item->names, ",rbase,");
  deleteLibraryEntries(*all);
}

}  // namespace library_writers_test
}  // namespace
