// The library location index: location texts and index lines, lookups over
// the array and overflow parts, the two-pass index reader, body copies and
// body files; the page index of a design. Expected texts and offsets are
// counted by hand from the fixtures written here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/containers.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_object.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"

namespace {
namespace lib_index_test {

class LibIndexTest : public ::testing::Test {
 protected:
  std::unique_ptr<CManagedFile> Open(const std::string& name, const char* mode) {
    return std::make_unique<CManagedFile>(CPathName(dir_.win("work/" + name).c_str()), mode);
  }
  std::unique_ptr<CManagedFile> Write(const std::string& name, const std::string& bytes) {
    dir_.write("work/" + name, bytes);
    return Open(name, "rb");
  }
  std::string Read(const std::string& name) { return dir_.read("work/" + name); }

  // Reads the index of a library text whose first line is the header; the
  // file is left open in *file.
  int ReadIndex(const std::string& text, CLibIndex* index, CNameSet** names, long* bodyStart,
                CLibIndexError* error, std::unique_ptr<CManagedFile>* file) {
    *file = Write("lib.slb", text);
    char line[1024];
    (*file)->ReadLine(line, sizeof line);  // "*version ..."
    (*file)->ReadLine(line, sizeof line);  // "@index"
    return ReadLibraryIndex(file->get(), line, index, names, bodyStart, error);
  }

  kstv::testing::TestDir dir_;
};

TEST_F(LibIndexTest, LocationTextRoundTripsWithAliasesExtraAndBase) {
  // Two commas in a row leave no empty alias; the text is written back with
  // one comma before each alias.
  for (bool withSet : {true, false}) {
    CNameSet* names = nullptr;
    std::unique_ptr<CLibEntry> e(CLibEntry::FromText(withSet ? &names : nullptr, "OPAMP,LM741,,UA741;rev2:GENERIC",
                                                     120, 42));
    EXPECT_STREQ(e->name, "OPAMP");
    ASSERT_EQ(e->GetAliasCount(), 2);
    EXPECT_STREQ(e->GetAlias(0), "LM741");
    EXPECT_STREQ(e->GetAlias(1), "UA741");
    EXPECT_STREQ(e->extraText, "rev2");
    EXPECT_STREQ(e->akoName, "GENERIC");
    EXPECT_EQ(e->position, 120);
    EXPECT_EQ(e->length, 42);
    EXPECT_EQ(names != nullptr, withSet);
    if (names != nullptr) {
      EXPECT_EQ(names->Check("lm741", 0), 0);  // interned, found ignoring case
    }

    auto out = Open("line.txt", "w+b");
    EXPECT_EQ(e->WriteLine(out.get(), 300), 342);
    EXPECT_EQ(e->position, 300);
    out->Close();
    EXPECT_EQ(Read("line.txt"), "symloc OPAMP,LM741,UA741;rev2:GENERIC 300 42\n");
    e.reset();
    delete names;
  }
}

TEST_F(LibIndexTest, LocationTextEdgeCases) {
  const struct {
    const char* text;
    const char* name;
    int aliases;
    const char* extra;
    const char* base;
  } cases[] = {
      {"", "?", 0, nullptr, nullptr},
      {",A", "?", 1, nullptr, nullptr},
      {"R:", "R", 0, nullptr, ""},
      {"R;x;y:B:C", "R", 0, "x;y", "B:C"},  // ':' cut first, then ';'
      {"R,,,", "R", 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CLibEntry> e(CLibEntry::FromText(nullptr, c.text, 0, 0));
    EXPECT_STREQ(e->name, c.name) << c.text;
    EXPECT_EQ(e->GetAliasCount(), c.aliases) << c.text;
    EXPECT_EQ(e->aliases == nullptr, c.aliases == 0) << c.text;
    EXPECT_STREQ(e->extraText, c.extra) << c.text;  // both null, or equal texts
    EXPECT_STREQ(e->akoName, c.base) << c.text;
  }
}

TEST_F(LibIndexTest, ParseLineNeedsThreeFieldsAndTakesTheBlockMarker) {
  CNameSet* names = nullptr;
  CSymbolEntry e;
  EXPECT_EQ(e.ParseLine("R 10", &names), 1003);
  EXPECT_EQ(e.ParseLine("R,RES  10\t20 b", &names), 0);
  EXPECT_STREQ(e.name, "R");
  EXPECT_EQ(e.position, 10);
  EXPECT_EQ(e.length, 20);
  EXPECT_EQ(e.entryFlags & kEntryBlockMark, kEntryBlockMark);
  EXPECT_EQ(e.LacksAlias("res"), 0);
  EXPECT_EQ(e.LacksAlias("R"), 1);  // the name is no alias
  e.Clear();
  delete names;
}

TEST_F(LibIndexTest, FindEntryByAnyAliasSkipsDeletedAndRemovesOverflowEntries) {
  CNameSet* names = nullptr;
  CSymbolIndex index;
  index.AllocateEntries(2);
  CLibIndexPos pos;
  CLibEntry* a = index.GetFirst(&pos);
  CLibEntry* b = index.GetNext(&pos);
  a->SetFromText(&names, "AND2,7408", 0, 5);
  b->SetFromText(&names, "OR2,7432", 5, 5);
  CLibEntry* c = CLibEntry::FromText(nullptr, "XOR2,7486", 0, 0);
  index.AddAndIntern(c, &names);
  EXPECT_EQ(index.GetTotal(), 3);

  EXPECT_EQ(index.FindEntry("and2"), a);
  EXPECT_EQ(index.FindEntry("7432"), b);
  EXPECT_EQ(index.FindEntry("7486"), c);  // the overflow part is searched after the array
  EXPECT_EQ(index.FindEntry("NAND2"), nullptr);

  EXPECT_EQ(index.Remove(a), nullptr);  // array part: only marked
  EXPECT_EQ(a->deleted, 1);
  EXPECT_EQ(index.FindEntry("7408"), nullptr);
  EXPECT_EQ(index.GetLiveCount(), 1);
  EXPECT_EQ(index.GetFirst(&pos), b);  // iteration skips it
  EXPECT_EQ(index.Remove(a), nullptr);  // twice changes nothing
  EXPECT_EQ(index.GetTotal(), 2);

  EXPECT_EQ(index.Remove(c), c);  // overflow part: handed back
  EXPECT_EQ(index.FindEntry("XOR2"), nullptr);
  EXPECT_EQ(index.GetTotal(), 1);
  delete c;
  index.Clear();
  delete names;
}

// A library of many entries asked again and again answers from a table of
// its names: the same entries as walking it would give (the first of two
// answering a name, any case, aliases, removed entries passed over, the
// overflow part last), also after every kind of change made between two
// look-ups. The expected entries are picked by hand from the fixture.
TEST_F(LibIndexTest, ManyLookupsInALargeIndexAnswerAsTheWalkDoes) {
  CNameSet* names = nullptr;
  CFootprintIndex index;
  index.AllocateEntries(CFootprintIndex::kBlockCap + 2);  // two in the overflow part
  std::vector<CLibEntry*> at;
  CLibIndexPos pos;
  for (CLibEntry* e = index.GetFirst(&pos); e != nullptr; e = index.GetNext(&pos)) at.push_back(e);
  ASSERT_EQ(at.size(), static_cast<size_t>(CFootprintIndex::kBlockCap + 2));
  for (size_t i = 0; i < at.size(); ++i) at[i]->SetFromText(&names, ("E" + std::to_string(i)).c_str(), 0, 0);
  at[5]->SetFromText(&names, "Dip,Twin,Shared", 0, 0);
  at[40]->SetFromText(&names, "twin,Other", 0, 0);        // "twin" again: entry 5 answers first
  at[900]->SetFromText(&names, "Gone,Shared2", 0, 0);
  at[901]->SetFromText(&names, "gone", 0, 0);             // answers once 900 is removed
  at[1084]->SetFromText(&names, "Tail,Last", 0, 0);       // overflow part
  EXPECT_EQ(index.Remove(at[900]), nullptr);

  const auto check = [&](const char* when, std::initializer_list<std::pair<const char*, CLibEntry*>> cases) {
    // Asked several times each, so that the table (made after a few
    // look-ups since the last change) answers, not only the walk.
    for (int round = 0; round < 6; ++round)
      for (const auto& [name, expected] : cases) EXPECT_EQ(index.FindEntry(name), expected) << when << " " << name;
  };
  check("read", {{"DIP", at[5]},
                 {"twin", at[5]},
                 {"OTHER", at[40]},
                 {"gone", at[901]},
                 {"shared2", nullptr},
                 {"e1082", at[1082]},
                 {"E1083", at[1083]},
                 {"last", at[1084]},
                 {"E900", nullptr},
                 {"", nullptr},
                 {"Di", nullptr}});
  EXPECT_EQ(index.FindEntry(nullptr), nullptr);

  at[5]->SetName("Renamed", names);
  check("renamed", {{"dip", nullptr}, {"RENAMED", at[5]}, {"twin", at[5]}});
  at[5]->SetAliases(nullptr, 0, names);
  check("aliases dropped", {{"twin", at[40]}, {"shared", nullptr}});
  CLibEntry* added = CLibEntry::FromText(nullptr, "New,Other", 0, 0);
  index.AddAndIntern(added, &names);
  check("added", {{"new", added}, {"other", at[40]}});
  EXPECT_EQ(index.Remove(at[40]), nullptr);
  check("removed", {{"twin", nullptr}, {"other", added}});
  EXPECT_EQ(index.Remove(added), added);
  delete added;
  check("overflow removed", {{"new", nullptr}, {"other", nullptr}, {"tail", at[1084]}});
  index.Clear();
  check("cleared", {{"tail", nullptr}, {"E1", nullptr}});
  delete names;
}

TEST_F(LibIndexTest, ReadsAnIndexSectionInTwoPasses) {
  // Bodies start after the index: header 19 bytes ("*version 8.0 12345\n"),
  // "@index\n" 7, the two index lines 25 and 29: 80 bytes.
  const std::string head = "*version 8.0 12345\n@index\n";
  const std::string lines = "symloc R,RES 0 14\nsymloc BLK;x:BASE 14 9 b\n";
  const std::string bodies = "*symbol R\nabc\n*symbol B";
  CSymbolIndex index;
  CNameSet* names = nullptr;
  long bodyStart = 0;
  CLibIndexError error;
  std::unique_ptr<CManagedFile> file;
  ASSERT_EQ(ReadIndex(head + lines + bodies, &index, &names, &bodyStart, &error, &file), 0);
  EXPECT_EQ(bodyStart, 19 + 7 + 18 + 25);
  EXPECT_EQ(static_cast<size_t>(bodyStart), (head + lines).size());
  ASSERT_EQ(index.GetTotal(), 2);
  EXPECT_EQ(index.GetArrayCount(), 2);  // one block, no overflow
  CLibEntry* blk = index.FindEntry("blk");
  ASSERT_NE(blk, nullptr);
  EXPECT_EQ(blk->position, 14);
  EXPECT_EQ(blk->length, 9);
  EXPECT_EQ(blk->entryFlags, kEntryBlockMark);
  EXPECT_STREQ(blk->akoName, "BASE");
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->Check("RES", 0), 0);

  // Rebased onto the file, the bodies are read back from their offsets.
  index.Rebase(bodyStart, file.get());
  auto copy = Open("copy.txt", "w+b");
  ASSERT_EQ(index.FindEntry("R")->CopyBody(copy.get()), 0);
  ASSERT_EQ(blk->CopyBody(copy.get()), 0);
  copy->Close();
  EXPECT_EQ(Read("copy.txt"), bodies);
  index.Clear();
  delete names;
}

TEST_F(LibIndexTest, IndexReaderAcceptsCrlfAndAnEmptySection) {
  CSymbolIndex index;
  CNameSet* names = nullptr;
  long bodyStart = 0;
  CLibIndexError error;
  std::unique_ptr<CManagedFile> file;
  const std::string crlf = "*version 8.0 1\r\n@index\r\nsymloc A 0 3\r\n\r\nsymloc B 3 3\r\n*a\n*b\n";
  ASSERT_EQ(ReadIndex(crlf, &index, &names, &bodyStart, &error, &file), 0);
  EXPECT_EQ(index.GetTotal(), 2);
  EXPECT_EQ(bodyStart, static_cast<long>(crlf.find("*a")));  // the run of line ends belongs to the index
  index.Clear();
  delete names;
  names = nullptr;

  // "@index" and then the end of the file: no entries, bodies start at the end.
  CSymbolIndex empty;
  const std::string bare = "*version 8.0 1\n@index\n";
  ASSERT_EQ(ReadIndex(bare, &empty, &names, &bodyStart, &error, &file), 0);
  EXPECT_EQ(empty.GetTotal(), 0);
  EXPECT_EQ(names, nullptr);
  EXPECT_EQ(bodyStart, static_cast<long>(bare.size()));
}

TEST_F(LibIndexTest, BadIndexSectionsGiveTheirCodesAndTheLine) {
  const std::string longName(1100, 'N');
  const struct {
    std::string text;
    int code;
    std::string line;
  } cases[] = {
      {"*version 8.0 1\n@indx\n", 1038, "@indx"},
      {"*version 8.0 1\n@index\nsymloc A 0\n*a\n", 1003, "symloc A 0"},
      {"*version 8.0 1\n@index\nsymloc A 0 1\ngarbage here\n*a\n", 1051, "garbage here"},
      // An over-long index line is refused whole, never split into entries.
      {"*version 8.0 1\n@index\nsymloc " + longName + " 0 2\n*a\n", 1003, ("symloc " + longName).substr(0, 1023)},
  };
  for (const auto& c : cases) {
    CSymbolIndex index;
    CNameSet* names = nullptr;
    long bodyStart = -1;
    CLibIndexError error;
    std::unique_ptr<CManagedFile> file;
    EXPECT_EQ(ReadIndex(c.text, &index, &names, &bodyStart, &error, &file), c.code) << c.line.substr(0, 20);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(std::string(error.line), c.line);
    EXPECT_EQ(bodyStart, -1);
    index.Clear();
    delete names;
  }
}

TEST_F(LibIndexTest, BodiesThatCannotBeReachedGive1007) {
  auto lib = Write("short.slb", "*symbol A\nab");
  CLibEntry e;
  auto out = Open("out.txt", "w+b");
  EXPECT_EQ(e.CopyBody(out.get()), 1007);  // no stream
  e.stream = lib.get();
  e.position = 0;
  e.length = 40;  // runs past the end of the file
  EXPECT_EQ(e.CopyBody(out.get()), 1007);
  e.stream = nullptr;
}

TEST_F(LibIndexTest, CloseSpoolKeepsSymFilesAndDeletesOthers) {
  for (const char* name : {"body.tmp", "body.SYM"}) {
    dir_.write(std::string("work/") + name, "*symbol X\n");
    CLibEntry e;
    e.stream = Open(name, "r+b").release();
    e.ownsSpool = 1;
    e.CloseSpool();
    EXPECT_EQ(e.stream, nullptr);
    EXPECT_EQ(dir_.exists(std::string("work/") + name), std::string(name) == "body.SYM") << name;
  }
}

TEST_F(LibIndexTest, OpenBodyTurnsAWriteOnlyStreamToUpdate) {
  auto body = Open("spool.tmp", "wb");
  ASSERT_EQ(body->Printf("0123456789"), 0);
  CLibEntry e;
  e.stream = body.get();
  e.position = 4;
  e.length = 3;
  int length = 0;
  ASSERT_EQ(e.OpenBody(&length), body.get());
  EXPECT_EQ(length, 3);
  EXPECT_STREQ(body->m_mode, "r+b");
  char got[4] = {};
  size_t n = 0;
  ASSERT_EQ(body->Read(got, 1, 3, &n), 0);
  EXPECT_STREQ(got, "456");
  e.stream = nullptr;
}

TEST_F(LibIndexTest, FootprintEntriesTakePinCountAndMountType) {
  CNameSet* names = nullptr;
  const struct {
    const char* line;
    int pins;
    const char* mount;
  } cases[] = {
      {"SO8 0 10 8 smt", 8, "SMT"},
      {"DIP14 0 10 14 THRU", 14, "THRU"},
      {"X 0 10 2 other", 2, "THRU"},
      {"Y 0 10", 0, "THRU"},
  };
  for (const auto& c : cases) {
    CFootprintEntry e;
    ASSERT_EQ(e.ParseLine(c.line, &names), 0) << c.line;
    EXPECT_EQ(e.pinCount, c.pins) << c.line;
    EXPECT_STREQ(e.mountType, c.mount) << c.line;
  }
  // Written by the common writer, the line carries neither field.
  CFootprintEntry so8;
  ASSERT_EQ(so8.ParseLine("SO8 0 10 8 SMT", &names), 0);
  auto out = Open("fp.txt", "w+b");
  ASSERT_EQ(so8.WriteLine(out.get(), 0), 10);
  out->Close();
  EXPECT_EQ(Read("fp.txt"), "symloc SO8 0 10\n");
  CFootprintEntry back;
  ASSERT_EQ(back.ParseLine("SO8 0 10", &names), 0);
  EXPECT_EQ(back.pinCount, 0);
  EXPECT_STREQ(back.mountType, "THRU");
  delete names;
}

TEST_F(LibIndexTest, FootprintIndexCapsItsBlock) {
  CFootprintIndex index;
  index.AllocateEntries(1100);
  EXPECT_EQ(index.GetArrayCount(), 1083);
  EXPECT_EQ(index.GetOverflowCount(), 17);
  EXPECT_EQ(index.GetTotal(), 1100);
  int walked = 0;
  CLibIndexPos pos;
  for (CLibEntry* e = index.GetFirst(&pos); e != nullptr; e = index.GetNext(&pos)) {
    EXPECT_NE(dynamic_cast<CFootprintEntry*>(e), nullptr);
    ++walked;
  }
  EXPECT_EQ(walked, 1100);
}

// A loaded object that counts its destruction.
class CountedObject : public CLibraryObject {
 public:
  CountedObject(CLibEntry* e, int* destroyed) : CLibraryObject(nullptr, e), destroyed_(destroyed) {}
  ~CountedObject() override { ++*destroyed_; }
  int WriteText(CManagedFile*, const char*) override { return 0; }

 private:
  int* destroyed_;
};

TEST_F(LibIndexTest, UnloadAllDeletesTheLoadedObjectsOfBothParts) {
  CPackageIndex index;
  index.AllocateEntries(1);
  CLibIndexPos pos;
  CLibEntry* inArray = index.GetFirst(&pos);
  CLibEntry* inOverflow = new CPackageEntry;
  index.Add(inOverflow);
  int destroyed = 0;
  inArray->loadedObject = new CountedObject(inArray, &destroyed);
  inOverflow->loadedObject = new CountedObject(inOverflow, &destroyed);
  index.UnloadAll();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(inArray->loadedObject, nullptr);
  EXPECT_EQ(inOverflow->loadedObject, nullptr);
}

TEST_F(LibIndexTest, WriteLineRefusesALineNoReaderCouldTakeBack) {
  const std::string longName(1020, 'L');
  std::unique_ptr<CLibEntry> e(CLibEntry::FromText(nullptr, longName.c_str(), 0, 5));
  auto out = Open("long.txt", "w+b");
  EXPECT_EQ(e->WriteLine(out.get(), 0), 0);
}

// ---- page index ----

TEST_F(LibIndexTest, PageLocationsAreWrittenWithRunningOffsets) {
  CPageIndex pages;
  pages.AddTail(new CPageLoc(1, 0, 10, "Power"));
  pages.AddTail(new CPageLoc(2, 0, 20, "Logic"));
  pages.AddTail(new CPageLoc(3, 0, 30, ""));
  auto out = Open("pages.txt", "w+b");
  long running = 0;
  for (CPtrDListNode* n = pages.GetHead(); n != nullptr; n = n->next)
    ASSERT_EQ(static_cast<CPageLoc*>(n->data)->WriteLine(out.get(), running, &running), 0);
  out->Close();
  EXPECT_EQ(running, 60);
  EXPECT_EQ(Read("pages.txt"), "pageloc 1 0 10 Power\npageloc 2 10 20 Logic\npageloc 3 30 30 \n");
  EXPECT_EQ(pages.Find(2)->offset, 10);

  // Renumbering from page 2 moves pages 2 and 3; a loaded page follows.
  auto* page = new CSchPage;
  page->SetAttrByName("PAGENO", "3");
  page->SetAttrByName("PAGETITLE", "");
  pages.Find(3)->page = page;
  pages.Renumber(2, 1);
  EXPECT_EQ(pages.Find(2), nullptr);
  EXPECT_EQ(pages.Find(4)->page, page);
  EXPECT_STREQ(GetAttrValueById(page->GetAttributes(), CAttribute::WK_PAGENO), "4");
  pages.Find(4)->SetTitle("Outputs");
  EXPECT_STREQ(GetAttrValueById(page->GetAttributes(), CAttribute::WK_PAGETITLE), "Outputs");

  CPageLoc* removed = pages.Remove(1);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(pages.GetCount(), 2);
  delete removed;
}

TEST_F(LibIndexTest, PageFilesAreDroppedAndRebased) {
  CPageIndex pages;
  auto* loc = new CPageLoc(1, 5, 3, "P");
  loc->stream = new CManagedFile(CPathName(dir_.win("work/pg1.tmp").c_str()), "w+b");
  ASSERT_EQ(loc->stream->Printf("xxxxxabc"), 0);
  loc->ownsStream = 1;
  pages.AddTail(loc);
  long length = 0;
  CManagedFile* stream = nullptr;
  ASSERT_EQ(loc->OpenBlock(&length, &stream), 0);
  EXPECT_EQ(length, 3);
  char got[4] = {};
  ASSERT_EQ(stream->Read(got, 1, 3, nullptr), 0);
  EXPECT_STREQ(got, "abc");

  pages.DropSpoolFiles();
  EXPECT_EQ(loc->stream, nullptr);
  EXPECT_FALSE(dir_.exists("work/pg1.tmp"));

  auto design = Write("d.sch", "header");
  pages.Rebase(100, design.get());
  EXPECT_EQ(loc->offset, 105);
  EXPECT_EQ(loc->stream, design.get());
  EXPECT_EQ(loc->ownsStream, 0);
}

}  // namespace lib_index_test
}  // namespace
