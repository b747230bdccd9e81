// Instance-path attributes: the "t" record, the path cursor, renumbering and
// the path texts. Expected paths are worked out by hand from the level
// layout page;id: and "name";page;id:.
#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/path_attribute.h"

namespace {
namespace path_attribute_test {

using kstv::testing::TestDir;

// Hands ReadLine a writable, null-terminated copy of the text, since it takes a plain char pointer
// and not a const string. The buffer is gone when the answer comes back, so the path and name that
// callers check afterwards must be held by the attribute itself.
int ReadInto(CPathAttribute& a, const std::string& text) {
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  return a.ReadLine(line.data());
}

// The line goes in with two blanks after the path and comes out with one, so the text is
// normalised on writing while the blank inside the quoted name "my amp" is kept.
TEST(PathAttributeRecord, ReadAndWrittenBack) {
  TestDir t;
  CPathAttribute a("", "", "");
  ASSERT_EQ(ReadInto(a, "t 1;42:\"my amp\";2;17:  a 0 u 13 0 0 0 hln 100 COST=5"), 0);
  EXPECT_STREQ(a.GetPath(), "1;42:\"my amp\";2;17:");
  EXPECT_STREQ(a.GetName(), "COST");
  EXPECT_EQ(a.GetAttrFlags() & (CAttribute::kInstance | CAttribute::kChangeable), 0x081u);
  {
    // The inner block ends the file object's life before the text is read back below. Both writes
    // answer 0, so the return code alone does not tell whether a line was written; the single line
    // in the file does.
    CManagedFile out(CPathName(t.win("out.txt").c_str()), "wb");
    EXPECT_EQ(a.Write(&out), 0);
    a.SetInactive(true);
    EXPECT_EQ(a.Write(&out), 0);  // inactive: nothing
  }
  EXPECT_EQ(t.read("out.txt"), "t 1;42:\"my amp\";2;17: a 0 u 13 0 0 0 hln 100 COST=5\n");
}

TEST(PathAttributeRecord, BadLines) {
  // The length limit from both sides: a path of 1024 characters is refused and one of 1023 is
  // read. The accepted one is all digits with no ';' or ':', so reading does not check the level
  // layout; the cursor methods report that later.
  const std::string longPath(1024, '1');
  struct Case {
    std::string line;
    int err;
  } cases[] = {
      {"t 1;42:   ", 2801},                 // only blanks after the path
      {"t 1;42:", 2801},                    // line ends right after the path
      {"t \"1;42: a 0 u 13 0 0 0 hln 100 X=1", 2801},  // unclosed quote
      {"x 1;42: a 0 u 13 0 0 0 hln 100 X=1", 2801},
      {"t1;42: a 0 u 13 0 0 0 hln 100 X=1", 2801},
      {"t " + longPath + " a 0 u 13 0 0 0 hln 100 X=1", 2801},
      {"t " + std::string(1023, '1') + " a 0 u 13 0 0 0 hln 100 X=1", 0},
      {"t 1;42: a 0 u 13", 1201},           // the attribute's own answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    CPathAttribute a("", "", "");
    EXPECT_EQ(ReadInto(a, c.line), c.err);
    // Holds for the 1201 case as well, where the path was well formed and only the attribute text
    // after it fell short.
    if (c.err) {
      EXPECT_STREQ(a.GetPath(), "");
    }
  }
}

TEST(PathAttributeCursor, WalkOneLevel) {
  CPathAttribute a("1;42:AMP.SCH;2;17:", "X", "1");
  int err = 0;
  // The match ignores case and the .SCH extension. It passes over 1;42: and the name with its ';',
  // which leaves the cursor on the next level's page number.
  EXPECT_EQ(a.MatchNextName("amp", &err), 1);
  EXPECT_EQ(err, 0);
  EXPECT_STREQ(a.GetCursor(), "2;17:");
  EXPECT_EQ(a.CursorNumberIs(2, &err), 1);
  EXPECT_EQ(a.CursorNumberIs(3, &err), 0);
  unsigned long id = 0;
  EXPECT_EQ(a.ReadId(&id), 0);
  EXPECT_EQ(id, 17u);
  EXPECT_EQ(a.HasMoreLevels(), 0);
  a.StepBack(0);  // the level before is the root level: its beginning
  EXPECT_STREQ(a.GetCursor(), "1;42:AMP.SCH;2;17:");

  CPathAttribute q("1;42:\"a;b\";2;17:\"c\";3;9:", "X", "1");
  EXPECT_EQ(q.MatchNextName("A;B", &err), 1);  // ';' inside quotes is text
  EXPECT_EQ(q.HasMoreLevels(), 1);
  EXPECT_EQ(q.MatchNextName("c", &err), 1);
  EXPECT_STREQ(q.GetCursor(), "3;9:");
  q.StepBack(0);
  EXPECT_STREQ(q.GetCursor(), "2;17:\"c\";3;9:");
  // Both comparisons start at the beginning of the path wherever the cursor stands, and ignore
  // case in names. StartsWith must leave the cursor where it was.
  EXPECT_EQ(q.StartsWith("1;42:\"A;B\";"), 1);
  EXPECT_STREQ(q.GetCursor(), "2;17:\"c\";3;9:");
  EXPECT_EQ(q.PathEquals("1;42:\"A;B\";2;17:\"C\";3;9:"), 1);

  // Broken paths: no ':' or ';' where one must be.
  for (const char* path : {"1;42", "1;42:amp", "1;42:\"amp;2;17:"}) {
    SCOPED_TRACE(path);
    CPathAttribute b(path, "X", "1");
    // A plain mismatch also answers 0, so only err tells a broken path apart. It is reset on each
    // round, or the 2882 of the round before could pass for this one's.
    err = 0;
    EXPECT_EQ(b.MatchNextName("amp", &err), 0);
    EXPECT_EQ(err, 2882);
  }
  CPathAttribute c("17", "X", "1");
  err = 0;
  // The number itself is equal, but no ';' follows it, so the answer is 0 with an error rather
  // than a match.
  EXPECT_EQ(c.CursorNumberIs(17, &err), 0);
  EXPECT_EQ(err, 2882);
  EXPECT_EQ(c.ReadId(&id), 2882);
  EXPECT_EQ(c.ReplaceCursorNumber("4"), 2882);
}

TEST(PathAttributeList, RenumberFindAndRead) {
  CPtrDList list;
  // Owns the attributes; the list only carries their raw pointers.
  std::vector<std::unique_ptr<CPathAttribute>> owned;
  for (const char* path : {"1;5:", "3;5:", "6;5:", "9;5:"}) {
    owned.push_back(std::make_unique<CPathAttribute>(path, "X", "1"));
    list.AddTail(owned.back().get());
  }
  owned.push_back(std::make_unique<CPathAttribute>("9;5:", CAttribute::WK_REFDES, "R1"));
  list.AddTail(owned.back().get());
  RenumberPages(&list, 2, 5);
  // 3 becomes 4 and is not pushed on to 5 and 6.
  EXPECT_STREQ(owned[0]->GetPath(), "1;5:");
  EXPECT_STREQ(owned[1]->GetPath(), "4;5:");
  EXPECT_STREQ(owned[2]->GetPath(), "6;5:");
  // Both ends of the range count, so a range of one page still moves 9 to 10. The REFDES attribute
  // on the same page moves too, which is why it is looked up under 10;5: below.
  RenumberPages(&list, 9, 9);
  EXPECT_STREQ(owned[3]->GetPath(), "10;5:");

  EXPECT_EQ(FindByPathAndName(&list, "6;5:", "x"), owned[2].get());
  EXPECT_EQ(FindByPathAndIndex(&list, "10;5:", CAttribute::WK_REFDES), owned[4].get());
  owned[2]->SetInactive(true);
  // The name is now spelled exactly and the path is unchanged, so being inactive is what hides it
  // from the search.
  EXPECT_EQ(FindByPathAndName(&list, "6;5:", "X"), nullptr);

  TestDir t;
  t.write("in.txt", "t 1;2: a 0 a 9 0 0 0 hln 100 REFDES=U1\nt 1;3: a 0 u 13 0 0 0 hln 100 COST=5\nEND\n");
  CManagedFile in(CPathName(t.win("in.txt").c_str()), "rb");
  char line[256];
  ASSERT_TRUE(in.ReadLine(line, sizeof line));
  CPtrDList read;
  int err = 0;
  // The first record must already be in the line buffer. Reading goes on until a line that is not
  // a "t" record, and that line is returned so that the caller can carry on from it.
  const char* next = ReadPathAttributes(&read, &in, line, sizeof line, &err, CAttribute::kUserValue);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "END");
  ASSERT_EQ(read.GetCount(), 2);
  auto* first = FindByPathAndIndex(&read, "1;2:", CAttribute::WK_REFDES);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetAttrFlags() & 0x60u, 0x20u);
  DeleteUnflagged(&read, 0);
}

TEST(PathTexts, ConvertAndBuild) {
  char out[CPathAttribute::kMaxPath + 1];
  struct Case {
    const char* in;
    int answer;
    const char* out;
  } cases[] = {
      {"1;42:lib\\amp.sch;2;17:", 1, "1;42:\"amp\";2;17:"},
      {"1;42:amp.sch;2;17:", 1, "1;42:\"amp\";2;17:"},
      // Each level drops only its own directory.
      {"1;42:amp.sch;2;17:c:\\d\\e\\filt.sch;3;4:", 1, "1;42:\"amp\";2;17:\"filt\";3;4:"},
      {"1;42:", 1, "1;42:"},
      // Left alone: answer 0 and nothing written to the output.
      {"1;42:\"amp\";2;17:", 0, "untouched"},
      {"", 0, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The marker shows whether the output was written at all, which the answer 0 promises it was
    // not.
    std::strcpy(out, "untouched");
    EXPECT_EQ(ConvertPath(c.in, out), c.answer);
    EXPECT_STREQ(out, c.out);
  }
  const std::string tooLong = "1;42:" + std::string(1100, 'a') + ".sch;2;17:";
  EXPECT_EQ(ConvertPath(tooLong.c_str(), out), 2882);

  // Each step writes to out and the next reads from a copy, so input and output never share a
  // buffer. The text grows from 1;42: by "amp"; and then by page 2 and id 17.
  ASSERT_EQ(AppendPageAndId("", 1, 42, out), 0);
  std::string built = out;
  ASSERT_EQ(AppendQuotedName(built.c_str(), "amp", 1, out), 0);
  built = out;
  ASSERT_EQ(AppendPage(built.c_str(), 2, out), 0);
  built = out;
  ASSERT_EQ(AppendId(built.c_str(), 17, out), 0);
  EXPECT_STREQ(out, "1;42:\"amp\";2;17:");
  // The cut falls after the first ';' that follows the last ':', so the unfinished level 2;17 goes
  // and the quoted name stays.
  TruncatePathAtLastLevel("1;42:\"a:b\";2;17", out);
  EXPECT_STREQ(out, "1;42:\"a:b\";");
  TruncatePathAtLastLevel("1;42:\"amp\";2;17:", out);  // no ';' after the last ':'
  EXPECT_STREQ(out, "1;42:\"amp\";2;17:");
  // 1020 digits and the four characters of 1;2: make 1024, one more than the longest path the
  // record reader accepts.
  const std::string full(1020, '1');
  EXPECT_EQ(AppendPageAndId(full.c_str(), 1, 2, out), 2882);

  CPathAttribute m("1;42:lib\\amp.sch;2;17:", "X", "1");
  m.ConvertPathMember();
  EXPECT_STREQ(m.GetPath(), "1;42:\"amp\";2;17:");
  std::unique_ptr<CAttribute> clone(m.CloneAttribute());
  // Guards the cast below, as the clone comes back as a plain CAttribute pointer that the caller
  // owns.
  ASSERT_TRUE(clone->IsPathAttribute());
  EXPECT_STREQ(static_cast<CPathAttribute*>(clone.get())->GetPath(), "1;42:\"amp\";2;17:");
}

}  // namespace path_attribute_test
}  // namespace
