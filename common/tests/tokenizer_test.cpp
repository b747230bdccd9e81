#include "common/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace tokenizer_test {

// All token texts, read through the index table.
std::vector<std::string> Tokens(CTokenizer& t) {
  std::vector<std::string> out;
  CString s;
  for (int i = 0; i < t.GetCount(); ++i) {
    EXPECT_EQ(1, t.GetToken(i, s));
    out.push_back(s.c_str());
  }
  return out;
}

struct SplitCase {
  const char* text;
  const char* delims;
  int skipEmpty;
  const char* quotes;
  std::vector<std::string> tokens;
};

TEST(Tokenizer, SplitsAsListed) {
  const SplitCase cases[] = {
      {"a;;b", ";", 1, "", {"a", "b"}},
      {"a;;b", ";", 0, "", {"a", "", "b"}},
      {"a;b;", ";", 1, "", {"a", "b"}},
      {"a;b;", ";", 0, "", {"a", "b", ""}},
      {";a", ";", 0, "", {"", "a"}},
      {"prog \"a b\" c", " \t\n", 1, "\"", {"prog", "a b", "c"}},
      {"ab\"c d\"e", " ", 1, "\"", {"abc de"}},
      // A delimiter inside quotes does not split a directory list.
      {"\"C:\\a;b\";D:\\c", ";", 1, "\"", {"C:\\a;b", "D:\\c"}},
      // An unclosed quote runs to the end of the text.
      {"x \"y z", " ", 1, "\"", {"x", "y z"}},
      {"  \t ", " \t", 1, "", {}},
      {"", ";", 0, "", {}},
      {"a;b", "", 0, "", {}},
  };
  for (const SplitCase& c : cases) {
    CTokenizer t(c.text, c.delims, c.skipEmpty, c.quotes);
    EXPECT_EQ(c.tokens, Tokens(t)) << "text [" << c.text << "] skip " << c.skipEmpty;
    EXPECT_EQ(static_cast<int>(c.tokens.size()), t.GetCount());
  }
}

TEST(Tokenizer, TokenStartsPointIntoTheText) {
  CTokenizer t("prog \"a b\" c", " ", 1, "\"");
  EXPECT_EQ(0, t.GetTokenStart(0));
  EXPECT_EQ(5, t.GetTokenStart(1));  // the opening quote
  EXPECT_EQ(11, t.GetTokenStart(2));
  EXPECT_EQ(0, t.GetTokenStart(3));

  CTokenizer empty("a;;b", ";", 0, "");
  EXPECT_EQ(-1, empty.GetTokenStart(1));
  EXPECT_EQ("", std::string(empty.GetTokenText(1)));
}

TEST(Tokenizer, OutOfRangeIndexGivesNothing) {
  CTokenizer t("a;b", ";", 1, "");
  CString s("stale");
  EXPECT_EQ(0, t.GetToken(-1, s));
  EXPECT_TRUE(s.IsEmpty());
  s = "stale";
  EXPECT_EQ(0, t.GetToken(2, s));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(t.GetTokenText(2).IsEmpty());
  EXPECT_EQ("b", std::string(t.GetTokenText(1)));
}

TEST(Tokenizer, ResetResplitsAndDropsTheOldIndex) {
  CTokenizer t("a;b;c", ";", 1, "");
  EXPECT_EQ("c", std::string(t.GetTokenText(2)));  // builds the index
  t.Reset("x y", " ", 1, "");
  EXPECT_EQ(2, t.GetCount());
  EXPECT_EQ("y", std::string(t.GetTokenText(1)));
  EXPECT_TRUE(t.GetTokenText(2).IsEmpty());
}

TEST(Tokenizer, CursorWalksTokens) {
  CTokenizer t("a;b", ";", 1, "");
  CTokenCursor cursor;
  CString s;
  EXPECT_EQ(0, t.CursorFirst(&cursor, s));  // not attached
  t.AttachCursor(&cursor);
  t.AttachCursor(&cursor);  // a second attach changes nothing
  EXPECT_EQ(CTokenCursor::kActive, cursor.GetState());
  ASSERT_EQ(1, t.CursorFirst(&cursor, s));
  EXPECT_EQ("a", std::string(s));
  ASSERT_EQ(1, t.CursorNext(&cursor, s));
  EXPECT_EQ("b", std::string(s));
  EXPECT_EQ(0, t.CursorNext(&cursor, s));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(0, t.CursorNext(&cursor, s));

  t.DetachCursor(&cursor);
  EXPECT_EQ(nullptr, cursor.GetTokenizer());
  EXPECT_EQ(0, t.CursorFirst(&cursor, s));
}

TEST(Tokenizer, ResetMakesCursorsInactive) {
  CTokenizer t("a;b", ";", 1, "");
  CTokenCursor cursor;
  t.AttachCursor(&cursor);
  CString s;
  ASSERT_EQ(1, t.CursorFirst(&cursor, s));
  t.Reset("c;d", ";", 1, "");
  EXPECT_EQ(CTokenCursor::kReset, cursor.GetState());
  EXPECT_EQ(0, t.CursorNext(&cursor, s));
  EXPECT_EQ(0, t.CursorFirst(&cursor, s));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Tokenizer, DestructionOrphansCursors) {
  CTokenCursor cursor;
  {
    CTokenizer t("a;b", ";", 1, "");
    t.AttachCursor(&cursor);
    CString s;
    ASSERT_EQ(1, t.CursorFirst(&cursor, s));
  }
  EXPECT_EQ(CTokenCursor::kOrphaned, cursor.GetState());
  EXPECT_EQ(nullptr, cursor.GetTokenizer());
  // A second tokenizer refuses the orphan until it is attached there.
  CTokenizer other("x", ";", 1, "");
  CString s;
  EXPECT_EQ(0, other.CursorFirst(&cursor, s));
  other.AttachCursor(&cursor);
  EXPECT_EQ(1, other.CursorFirst(&cursor, s));
  EXPECT_EQ("x", std::string(s));
}

TEST(Tokenizer, CursorDestroyedFirstLeavesTheList) {
  // Under a sanitizer this catches a tokenizer touching a dead cursor.
  CTokenizer t("a", ";", 1, "");
  {
    CTokenCursor cursor;
    t.AttachCursor(&cursor);
  }
  t.Reset("b", ";", 1, "");
  EXPECT_EQ(1, t.GetCount());
}

}  // namespace tokenizer_test
}  // namespace
