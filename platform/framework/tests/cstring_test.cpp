/*
 * Checks CString's extraction, searching, editing, buffer access and formatting on short literals,
 * including out-of-range counts and the values the editing calls return.
 */
#include "platform/framework/cstring.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
namespace cstring_test {

TEST(CString, ExtractionClampsLikeTheClassLibrary) {
  CString s("C:\\work\\b.txt");
  EXPECT_STREQ(s.Left(2), "C:");
  EXPECT_STREQ(s.Right(5), "b.txt");
  EXPECT_STREQ(s.Mid(3, 4), "work");
  // A start past the end gives an empty text, as does a negative count; a count too large gives
  // the whole text.
  EXPECT_STREQ(s.Mid(40), "");
  EXPECT_STREQ(s.Left(-1), "");
  EXPECT_STREQ(s.Right(99), "C:\\work\\b.txt");
  EXPECT_EQ(s.ReverseFind('\\'), 7);
  EXPECT_EQ(s.Find('\\', 3), 7);
  EXPECT_EQ(s.Find("txt"), 10);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(s.FindOneOf(":\\"), 1);
}

TEST(CString, EditingAndComparison) {
  CString s("  a b  ");
  s.TrimLeft();
  s.TrimRight();
  EXPECT_STREQ(s, "a b");
  EXPECT_EQ(s.Replace(' ', '_'), 1);
  // Insert and Delete return the new length: "xa_b" is 4, and dropping 2 from index 1 leaves "xb".
  EXPECT_EQ(s.Insert(0, "x"), 4);
  EXPECT_EQ(s.Delete(1, 2), 2);
  EXPECT_STREQ(s, "xb");
  CString t("Abc");
  EXPECT_EQ(t.CompareNoCase("aBC"), 0);
  EXPECT_NE(t.Compare("abc"), 0);
  t.MakeUpper();
  EXPECT_TRUE(t == "ABC");
  CString r("a.b.c");
  EXPECT_EQ(r.Replace(".", ".."), 2);
  EXPECT_STREQ(r, "a..b..c");
  EXPECT_EQ(r.Remove('.'), 4);
}

TEST(CString, BufferAndFormat) {
  CString s("ab");
  char* p = s.GetBuffer(10);
  EXPECT_EQ(std::strncmp(p, "ab", 2), 0);
  std::strcpy(p, "hello");
  // With no argument the length is measured up to the NUL; the 3 below cuts "hello" to "hel".
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 5);
  s.GetBuffer(10);
  s.ReleaseBuffer(3);
  EXPECT_STREQ(s, "hel");
  CString f;
  f.Format("%s - %x%s", "Kestrava", 0x2f4c8e10u, ".tmp");
  EXPECT_STREQ(f, "Kestrava - 2f4c8e10.tmp");
  CString big;
  big.Format("%0600d", 7);
  EXPECT_EQ(big.GetLength(), 600);
}

}  // namespace cstring_test
}  // namespace
