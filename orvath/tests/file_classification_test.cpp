// How a design file item tells the kind of its file: the extension table,
// the content signatures, and classifying again after the file changed.
// Expected kinds and categories are read by hand off the extension table
// and the kind table's category column.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "orvath/items/design_file_item.h"
#include "orvath/items/file_classification.h"
#include "orvath/items/item_context.h"
#include "platform/kernel/find.h"
#include "platform/testing/testdir.h"

namespace {
namespace file_classification_test {

using kstv::testing::TestDir;
using T = DME_fileTypeEnum;
using C = DME_fileCategoryEnum;

// The file's own directory entry, as a workspace reads it.
WIN32_FIND_DATA EntryOf(const std::string& winPath) {
  WIN32_FIND_DATA data{};
  HANDLE h = FindFirstFile(winPath.c_str(), &data);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << winPath;
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
  return data;
}

TEST(FileExtensionTable, RowsArePatternsOfTheirOwnKindButTheListedOnes) {
  int count = 0;
  const ExtensionRow* rows = ExtensionTable(count);
  ASSERT_EQ(count, 135);
  // The rows that differ from "pattern = the kind's key, no signature".
  const std::set<std::string> special = {"#OP", "ADF", "CAT", "CSD", "DAT", "DOC", "D##", "G##",
                                         "J#",  "J##", "R#",  "R##", "R###", "SCH", "TXT"};
  std::set<std::string> seen;
  for (int i = 0; i < count; ++i) {
    const std::string pattern = rows[i].pattern;
    EXPECT_TRUE(seen.insert(pattern).second) << "pattern twice: " << pattern;
    EXPECT_NE(rows[i].type, T::CHKPT);
    EXPECT_NE(rows[i].type, T::SUBCAT);
    EXPECT_NE(rows[i].type, T::USER);
    if (special.count(pattern)) continue;
    EXPECT_EQ(pattern, T(rows[i].type).getFileString());
    EXPECT_EQ(rows[i].signature, nullptr) << pattern;
  }
  EXPECT_EQ(seen.size(), 135u);
}

struct Case {
  const char* name;
  std::string content;
  T::eType type;
  C::eType category;
};

TEST(FileClassification, ByExtensionAndContentSignature) {
  const Case cases[] = {
      {"amp.sch", "*version 9.1\nrest", T::SCH, C::Tornvik},
      {"AMP.SCH", "*VERSION\r\n", T::SCH, C::Tornvik},       // letter case, CRLF
      {"amp.sch", "* version 9.1\n", T::USER, C::UserFiles},
      {"amp.sch", "*versio", T::USER, C::UserFiles},         // shorter than the signature
      {"amp.sch", "", T::USER, C::UserFiles},                // empty: no signature read
      {"board.d03", "x", T::DRILL, C::invalid},
      {"art.g12", "x", T::GERBER, C::invalid},
      {"fuse.j1", "x", T::JEDEC, C::invalid},
      {"fuse.j12", "x", T::JEDEC, C::invalid},
      {"fuse.j123", "x", T::USER, C::UserFiles},            // no "J###" row
      {"mem.r1", "x", T::RAMROM, C::invalid},
      {"mem.r123", "x", T::RAMROM, C::invalid},
      {"x.1op", "x", T::_1OP, C::invalid},
      {"x.7OP", "x", T::_1OP, C::invalid},
      {"out.txt", "#H header\n", T::TXT, C::invalid},
      {"out.txt", "H# header\n", T::USER, C::UserFiles},
      {"out.csd", "#h\n", T::TXT, C::invalid},
      {"out.csd", "data\n", T::USER, C::UserFiles},
      {"sim.dat", std::string("\xFF\x01\x02\x03", 4), T::DAT, C::invalid},
      {"sim.dat", std::string("\xFE\x01\x02\x03", 4), T::USER, C::UserFiles},
      {"sim.dat", "\xFF", T::USER, C::UserFiles},           // fewer than the 4 bytes read
      {"cat.cat", std::string("\xFF\0\0\0", 4), T::CAT, C::Sendrik},
      {"note.doc", "kvdocument 1\n", T::DOC, C::invalid},
      {"art.adf", "*APERTURE list\n", T::ADF, C::invalid},
      {"amp.cir", "* amp\n", T::CIR, C::FileBasedSimulation},
      {"parts.slb", "x", T::SLB, C::SymbolLibraries},
      {"Makefile", "all:\n", T::USER, C::UserFiles},
      {"notes.abcde", "x", T::USER, C::UserFiles},          // extension of 5 characters
      {"trailing.", "x", T::USER, C::UserFiles},            // empty extension
      {"old.user", "x", T::USER, C::UserFiles},              // USER has no row
      {"a.b.net", "x", T::NET, C::invalid},                   // the last dot decides
  };
  TestDir t;
  int n = 0;
  for (const Case& c : cases) {
    // A directory per case: names that differ in letter case only are one
    // file to the suite.
    const std::string dir = "work/" + std::to_string(++n);
    t.write(dir + "/" + c.name, c.content);
    const FileItemContext ws{pathstring(t.win(dir).c_str()), {}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    DesignFileItem item(EntryOf(t.win(dir + "/" + c.name)), t.win(dir).c_str(), &ws);
    EXPECT_EQ(item.getFileType().value(), c.type) << c.name << " holding " << c.content;
    EXPECT_EQ(item.getCategory().value(), c.category) << c.name;
  }
}

TEST(FileClassification, SignatureNeedsAnExistingFile) {
  TestDir t;
  t.write("work/amp.sch", "*version\n");
  DesignFileItem item(EntryOf(t.win("work/amp.sch")), t.win("work").c_str(), nullptr);
  item.setExists(0);  // a referenced file the workspace did not find
  item.classify();
  EXPECT_EQ(item.getFileType().value(), T::USER);
  item.setExists(1);
  item.classify();
  EXPECT_EQ(item.getFileType().value(), T::SCH);
}

TEST(FileClassification, AgainAfterTheFileChanged) {
  TestDir t;
  t.write("work/amp.sch", "*versio\n");
  DesignFileItem item(EntryOf(t.win("work/amp.sch")), t.win("work").c_str(), nullptr);
  item.classify();
  EXPECT_EQ(item.getFileType().value(), T::USER);

  t.write("work/amp.sch", "*version 9\n");  // another size
  // The entry the item holds has not changed yet: the kind stays.
  EXPECT_EQ(item.getFileType().value(), T::USER);
  ASSERT_TRUE(item.refreshFindData());
  EXPECT_EQ(item.getFileType().value(), T::SCH);
  EXPECT_EQ(item.getCategory().value(), C::Tornvik);

  // Asked first through the category, before any explicit classification.
  t.write("work/out.txt", "#H\n");
  DesignFileItem text(EntryOf(t.win("work/out.txt")), t.win("work").c_str(), nullptr);
  EXPECT_EQ(text.getCategory().value(), C::invalid);
  EXPECT_EQ(text.getFileType().value(), T::TXT);

  EXPECT_EQ(t.read("work/amp.sch"), "*version 9\n");  // classification only reads
  ASSERT_EQ(remove(t.host("work/amp.sch").c_str()), 0);
  EXPECT_FALSE(item.refreshFindData());
  EXPECT_EQ(item.getFileType().value(), T::SCH);  // the entry it holds stays
}

TEST(FileClassification, SignaturesThatCannotHold) {
  TestDir t;
  t.write("work/ff.bin", std::string("\xFF\xFF\xFF\xFF", 4));
  t.write("work/h.txt", "#H\n");
  const pathstring ff(t.win("work/ff.bin").c_str());
  const pathstring h(t.win("work/h.txt").c_str());
  EXPECT_TRUE(SignatureHolds("BIN,0,4,0xFFFFFFFF", ff));
  EXPECT_TRUE(SignatureHolds("bin,0,4,0xffffffffff", ff));  // at most 8 digits are read
  // The byte is read as signed (-1), the number as 32 bits: 0xff is 255.
  EXPECT_FALSE(SignatureHolds("BIN,3,1,0xff", ff));
  EXPECT_FALSE(SignatureHolds("BIN,0,4,FFFFFFFF", ff));   // no "0x"
  EXPECT_FALSE(SignatureHolds("BIN,0,4,0x", ff));         // no digits
  EXPECT_FALSE(SignatureHolds("BIN,4,1,0xFF", ff));       // beyond the file's end
  EXPECT_FALSE(SignatureHolds("BIN,0,4", ff));            // three fields
  EXPECT_FALSE(SignatureHolds("ASC,-1,2,#H", h));         // negative offset
  EXPECT_FALSE(SignatureHolds("ASC,0,0,#H", h));          // no length
  EXPECT_FALSE(SignatureHolds(nullptr, h));
  EXPECT_TRUE(SignatureHolds("ASC,0,2,#H", h));
  EXPECT_FALSE(SignatureHolds("ASC,0,2,#H", pathstring(t.win("work/none.txt").c_str())));
  EXPECT_FALSE(SignatureHolds("ASC,0,2,#H", pathstring(t.win("work").c_str())));  // a directory
  // A NUL byte would make the path name another file: it names none.
  const pathstring withNul(std::string(h) + std::string(1, '\0') + "x");
  EXPECT_FALSE(SignatureHolds("ASC,0,2,#H", withNul));
}

TEST(FileClassification, AnyNameEndsWithAValidKind) {
  // Names of random bytes (NUL and dots included) and lengths up to 300:
  // never a read out of bounds, always a kind, USER for a long extension.
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
  const pathstring nowhere;
  for (int i = 0; i < 3000; ++i) {
    std::string name(next() + next() % 45, '\0');
    for (char& ch : name) ch = next() % 7 == 0 ? '.' : static_cast<char>(next());
    const T::eType type = FileTypeOfName(name.data(), name.size(), nowhere, true);
    EXPECT_TRUE(T(type).isValid()) << i;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot - 1 > 4) {
      EXPECT_EQ(type, T::USER) << i;
    }
  }
}

}  // namespace file_classification_test
}  // namespace
