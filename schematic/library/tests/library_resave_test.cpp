// The library save (kstv-schtool lib-resave) on libraries whose index does
// not point an entry at its body, and on a write that fails part-way: the
// save refuses with the entry named, the file on disk stays byte for byte
// as it was and nothing is left beside it or in the temporary folder.
// Broken libraries are made here from examples/libraries/symbols.slb and
// packages.plb by editing one index line or one body line; the offsets are
// those of the fixtures' own index lines (bodies start at byte 127 of
// symbols.slb: R1 0..341, CAP 341..647, RSMD 647..768, FILTER 768..973).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"

namespace {
namespace library_resave_test {

using package_test_support::Fixture;

// The text with its first occurrence of from replaced by to.
std::string Edited(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class LibraryResaveTest : public ::testing::Test {
 protected:
  std::string Tool() const { return kstv::testing::BinaryDir() + "/bin/kstv-schtool"; }
  // Every regular file below the test's folders, with its size.
  std::set<std::string> Files() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.root()))
      if (e.is_regular_file()) out.insert(e.path().string() + " " + std::to_string(e.file_size()));
    return out;
  }
  // lib-resave with the arguments: its exit code, its messages in *out.
  int Resave(const std::vector<std::string>& names, std::string* out) {
    std::vector<std::string> argv = {Tool(), "lib-resave"};
    for (const auto& n : names) argv.push_back(dir_.host("work/" + n));
    return kstv::testing::RunCapture(argv, out, true, 60000);
  }

  kstv::testing::TestDir dir_;
};

TEST_F(LibraryResaveTest, AnEntryThatIsNotItsBodyRefusesTheSaveAndKeepsTheFile) {
  const std::string symbols = Fixture("symbols.slb");
  const std::string packages = Fixture("packages.plb");
  ASSERT_FALSE(symbols.empty());
  ASSERT_FALSE(packages.empty());
  // RSMD's body cut at its last line end but one: what the reader takes from
  // the old file runs on past that length.
  const std::string rsmd = symbols.substr(127 + 647, 121);
  ASSERT_EQ(rsmd.rfind("*symbol RSMD", 0), 0u);
  const size_t rsmdCut = rsmd.rfind('\n', rsmd.size() - 2) + 1;
  struct Case {
    const char* why;
    const char* file;
    std::string text;
    const char* named;  // the entry the refusal names
  } cases[] = {
      {"past the end of the file", "symbols.slb",
       Edited(symbols, "symloc CAP,C 341 306", "symloc CAP,C 341 30600"), "CAP"},
      {"into another entry's body", "symbols.slb", Edited(symbols, "symloc CAP,C 341 306", "symloc CAP,C 100 306"),
       "CAP"},
      {"the first entry into its own body: its copy would end the index", "symbols.slb",
       Edited(symbols, "symloc R1,RES,RESISTOR 0 341", "symloc R1,RES,RESISTOR 10 331"), "R1"},
      {"before the first body, into the index", "symbols.slb",
       Edited(symbols, "symloc CAP,C 341 306", "symloc CAP,C -50 306"), "CAP"},
      {"a negative length", "symbols.slb", Edited(symbols, "symloc CAP,C 341 306", "symloc CAP,C 341 -306"), "CAP"},
      {"a length over the next body too", "symbols.slb",
       Edited(symbols, "symloc CAP,C 341 306", "symloc CAP,C 341 427"), "CAP"},
      {"a length that stops before the body does", "symbols.slb",
       Edited(symbols, "symloc RSMD:R1 647 121", "symloc RSMD:R1 647 " + std::to_string(rsmdCut)), "RSMD"},
      {"a body that is no symbol", "symbols.slb", Edited(symbols, "*symbol CAP\n", "*symbox CAP\n"), "CAP"},
      // R1's reader would run on into CAP's lines, which no '*' line starts.
      {"a body that does not start with '*'", "symbols.slb", Edited(symbols, "*symbol CAP\n", "#symbol CAP\n"),
       "R1"},
      {"a package entry into another body", "packages.plb",
       Edited(packages, "symloc NAND2B:DUAL2 117 26", "symloc NAND2B:DUAL2 50 26"), "NAND2B"},
      {"a body that is no package", "packages.plb", Edited(packages, "*package GATES7", "*pockage GATES7"),
       "GATES7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    dir_.write(std::string("work/") + c.file, c.text);
    // Both saves: onto the library itself (after its backup) and under a
    // new name that holds a file already.
    dir_.write("work/other.lib", "an older file\n");
    const std::set<std::string> before = Files();
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{c.file}, std::vector<std::string>{c.file, "other.lib"}}) {
      std::string out;
      EXPECT_EQ(Resave(names, &out), 2) << out;
      EXPECT_NE(out.find(std::string("Cannot open file with symbol data: name: ") + c.named + "\n"), std::string::npos)
          << out;
      EXPECT_EQ(dir_.read(std::string("work/") + c.file), c.text);
      EXPECT_EQ(dir_.read("work/other.lib"), "an older file\n");
      EXPECT_EQ(Files(), before);
    }
  }
}

// An old file's end-of-file mark after the last body is no part of any body:
// the saved library is the fixture as it was before the mark was added.
TEST_F(LibraryResaveTest, AnEndOfFileMarkAfterTheLastBodyIsNoFault) {
  const std::string symbols = Fixture("symbols.slb");
  dir_.write("work/symbols.slb", symbols + "\n\x1a");
  std::string out;
  ASSERT_EQ(Resave({"symbols.slb"}, &out), 0) << out;
  EXPECT_EQ(dir_.read("work/symbols.slb"), symbols);
}

// Lines the readers skip (a comment, an end-of-file mark, an empty line of
// a carriage return) between two bodies belong to neither: the library
// saves, the lines left out, as the fixture was before they were put in
// after R1's body (and CAP, RSMD and FILTER moved on by their length).
TEST_F(LibraryResaveTest, LinesTheReadersSkipBetweenBodiesAreNoFault) {
  const std::string symbols = Fixture("symbols.slb");
  const std::string skipped = "# a note\n\x1a\n\r\n";  // 13 bytes
  ASSERT_EQ(symbols.compare(127 + 341, 11, "*symbol CAP"), 0);
  std::string text = symbols;
  text.insert(127 + 341, skipped);
  text = Edited(text, "symloc CAP,C 341 306", "symloc CAP,C 354 306");
  text = Edited(text, "symloc RSMD:R1 647 121", "symloc RSMD:R1 660 121");
  text = Edited(text, "symloc FILTER 768 205 b", "symloc FILTER 781 205 b");
  dir_.write("work/symbols.slb", text);
  std::string out;
  ASSERT_EQ(Resave({"symbols.slb"}, &out), 0) << out;
  EXPECT_EQ(dir_.read("work/symbols.slb"), symbols);
}

// A library saved under a bare name is a file of the current folder, as the
// temporary it is written to first.
TEST_F(LibraryResaveTest, ASaveUnderABareNameWritesIntoTheCurrentFolder) {
  const std::string symbols = Fixture("symbols.slb");
  dir_.write("work/symbols.slb", symbols);
  dir_.write("work/copy.slb", "an older file\n");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" lib-resave symbols.slb copy.slb",
                                       dir_.host("work"), Tool()},
                                      &out, true, 60000),
            0)
      << out;
  EXPECT_EQ(dir_.read("work/copy.slb"), symbols);
  EXPECT_EQ(dir_.read("work/symbols.slb"), symbols);
}

// A hand-made library whose last body ends without a line end at the end of
// the file: written last it reads back, written before another body it
// would run into that body's first line.
TEST_F(LibraryResaveTest, ABodyWithoutItsLineEndIsWrittenOnlyLast) {
  const std::string b = "*symbol B\nd second\n";  // 19 bytes at offset 0
  const std::string a = "*symbol A\nd first";     // 17 bytes at offset 19, no line end
  const std::string bodies = b + a;
  const std::string aFirst = "*version 8.0 0\n@index\nsymloc A 19 17\nsymloc B 0 19\n" + bodies;
  dir_.write("work/lib.slb", aFirst);
  std::string out;
  EXPECT_EQ(Resave({"lib.slb"}, &out), 2) << out;
  EXPECT_NE(out.find("Cannot open file with symbol data: name: A\n"), std::string::npos) << out;
  EXPECT_EQ(dir_.read("work/lib.slb"), aFirst);

  const std::string aLast = "*version 8.0 0\n@index\nsymloc B 0 19\nsymloc A 19 17\n" + bodies;
  dir_.write("work/lib.slb", aLast);
  ASSERT_EQ(Resave({"lib.slb"}, &out), 0) << out;
  // The same index and bodies, under the stamp of the bodies (the stamp of
  // the original was 0).
  const std::string saved = dir_.read("work/lib.slb");
  EXPECT_EQ(saved.substr(saved.find("\n@index\n")), "\n@index\nsymloc B 0 19\nsymloc A 19 17\n" + bodies);
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir_.win("work/lib.slb").c_str())), 0);
  for (const char* name : {"A", "B"}) {
    CSymbol* symbol = nullptr;
    EXPECT_EQ(library.FindEntry(name, &symbol, nullptr), 0) << name;
  }
}

// The write fails part-way (a file size limit below the new file's size and
// above the spooled bodies'): the save says so and ends non-zero, the old
// files stay as they were and no temporary is left behind.
TEST_F(LibraryResaveTest, AWriteThatFailsPartWayKeepsTheOldFiles) {
  std::string index, bodies;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "PART" + std::to_string(100 + i) + "_NAMED_AT_LENGTH_FOR_A_LONGER_INDEX";
    const std::string body = "*symbol " + name + "\nd " + std::string(600, 'x') + "\n";
    index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
    bodies += body;
  }
  const std::string head = "*version 8.0 0\n@index\n" + index;
  const std::string text = head + bodies;
  dir_.write("work/big.slb", text);
  dir_.write("work/other.slb", "an older file\n");
  // The spool (the bodies alone) fits; the new library (index and bodies),
  // and the backup copy of the old one, do not.
  const unsigned long limit = bodies.size() + head.size() / 2;
  const std::set<std::string> before = Files();
  struct Road {
    std::vector<std::string> names;
    const char* reported;
  } roads[] = {
      {{"big.slb", "other.slb"}, "kstv-schtool: error "},
      // No backup could be made, and no temporary copy: "Backup failed".
      {{"big.slb"}, "kstv-schtool: error 1002: Backup failed"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.names.size());
    std::string out;
    int code = -1;
    ASSERT_TRUE(kstv::testing::WithFileSizeLimit(limit, [&] { code = Resave(road.names, &out); }));
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find(road.reported), std::string::npos) << out;
    EXPECT_EQ(dir_.read("work/big.slb"), text);
    EXPECT_EQ(dir_.read("work/other.slb"), "an older file\n");
    EXPECT_EQ(Files(), before);
  }
  // Without the limit both saves complete.
  std::string out;
  EXPECT_EQ(Resave({"big.slb", "other.slb"}, &out), 0) << out;
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir_.win("work/other.slb").c_str())), 0);
  EXPECT_EQ(library.index->GetTotal(), 30);
}

// A copy (the auto-save copy's road) whose write fails part-way, above the
// spooled bodies and below the copy: refused, the older copy as it was and
// nothing left beside it.
TEST_F(LibraryResaveTest, ACopyThatFailsPartWayKeepsTheOlderCopy) {
  std::string index, bodies;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "PART" + std::to_string(100 + i) + "_NAMED_AT_LENGTH_FOR_A_LONGER_INDEX";
    const std::string body = "*symbol " + name + "\nd " + std::string(300, 'x') + "\n";
    index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
    bodies += body;
  }
  const std::string head = "*version 8.0 0\n@index\n" + index;
  dir_.write("work/big.slb", head + bodies);
  dir_.write("work/copy.slb", "an older copy\n");
  const std::set<std::string> before = Files();
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir_.win("work/big.slb").c_str())), 0);
  int rc = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(bodies.size() + head.size() / 2, [&] {
    rc = library.WriteCopy(dir_.win("work/copy.slb").c_str());
  }));
  EXPECT_NE(rc, 0);
  EXPECT_EQ(dir_.read("work/copy.slb"), "an older copy\n");
  EXPECT_EQ(Files(), before);
  // Without the limit the copy is the library.
  ASSERT_EQ(library.WriteCopy(dir_.win("work/copy.slb").c_str()), 0);
  const std::string copy = dir_.read("work/copy.slb");
  EXPECT_EQ(copy.substr(copy.find('\n')), (head + bodies).substr(head.find('\n')));
}

// No backup can be made (BACKUP in the current folder is a plain file): the
// save still succeeds, the library file stays as it was, and the one warning
// names the temporary file that holds the new content (the same bytes, as
// nothing changed).
TEST_F(LibraryResaveTest, WithoutABackupTheSaveSucceedsIntoATemporaryFile) {
  const std::string symbols = Fixture("symbols.slb");
  dir_.write("work/symbols.slb", symbols);
  dir_.write("work/BACKUP", "not a folder\n");
  std::string out;
  EXPECT_EQ(Resave({"symbols.slb"}, &out), 0) << out;
  EXPECT_EQ(dir_.read("work/symbols.slb"), symbols);
  const std::string warning = "Unable to back up the old library: written to: ";
  const size_t at = out.find(warning);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find(warning, at + 1), std::string::npos) << out;
  EXPECT_EQ(out.find("1031"), std::string::npos) << out;
  int copies = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.host("tmp")))
    if (e.path().filename().string().rfind("slb", 0) == 0) {
      ++copies;
      EXPECT_EQ(dir_.read("tmp/" + e.path().filename().string()), symbols);
    }
  EXPECT_EQ(copies, 1);
}

}  // namespace library_resave_test
}  // namespace
