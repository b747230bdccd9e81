// The simulator's utility classes: strings, paths, the tokenizer, the
// directory listing and ini access.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/kernel/find.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/wintypes.h"
#include "platform/testing/testdir.h"
#include "simulator/util/settings_file.h"
#include "simulator/util/file_path.h"
#include "simulator/util/text_string.h"
#include "simulator/util/text_tokens.h"

namespace {
namespace util_test {

// Runs the utility code on fixed inputs and compares whole results, mostly from tables whose
// failing row prints its input. S converts a string by its stored length, so a wrong GetLength
// shows as well as wrong text; Names, Tokens and List turn directory arrays, token sequences and
// NUL-separated lists into vectors that compare in one step. Tests that touch files, or resolve
// names against the current directory, create a TestDir first, since its work directory is what
// relative paths start from. The UtlIni fixture also sets the process-wide module file name before
// a test and resets it afterwards.
std::string S(const UtlString& s) { return std::string(s.GetText(), static_cast<size_t>(s.GetLength())); }

// --- UtlString ---------------------------------------------------------------

TEST(UtlString, EmptyStringsShareOneBufferAndSurviveEveryFreeingPath) {
  // The default, null and "" constructors must all end in the same state.
  UtlString a, b(nullptr), c("");
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.GetLength(), 0);
  EXPECT_STREQ(b.GetText(), "");
  // One shared buffer: empty strings allocate nothing.
  EXPECT_EQ(a.GetText(), b.GetText());
  EXPECT_EQ(a.GetText(), c.GetText());
  // Kept as a plain pointer so that the checks after the assignments below don't depend on any
  // string object.
  const char* shared = a.GetText();

  // Assigning, emptying and destroying empties must never free the shared
  // buffer (a fault here shows as a crash or a changed pointer below).
  a = b;
  a = "";
  a.Empty();
  { UtlString tmp = a; }
  // This string had text of its own, so Empty must go back to the shared buffer and not merely
  // write a NUL into its own block.
  UtlString d("text");
  d.Empty();
  EXPECT_EQ(d.GetText(), shared);
  d = c;
  EXPECT_TRUE(d.IsEmpty());
  // A write through any empty string would change the text of all the others; the shared buffer
  // must still read as empty.
  EXPECT_STREQ(shared, "");
}

// Both ways of copying are covered, the constructor and the assignment. The copy is changed each
// time and the source checked, because two strings on one buffer would change together.
TEST(UtlString, CopiesAreDeep) {
  UtlString a("abc");
  UtlString b(a);
  b.SetAt(0, 'X');
  EXPECT_EQ(S(a), "abc");
  EXPECT_EQ(S(b), "Xbc");
  UtlString c;
  c = a;
  c += "def";
  EXPECT_EQ(S(a), "abc");
  EXPECT_EQ(S(c), "abcdef");
}

TEST(UtlString, AssignmentFromOwnText) {
  UtlString a("hello world");
  // Offset 6 is the 'w' of "hello world". Freeing or overwriting the old text before the source is
  // read would lose it.
  a = a.GetText() + 6;  // overlapping source inside the own buffer
  EXPECT_EQ(S(a), "world");
  a = a;
  EXPECT_EQ(S(a), "world");
  // Source and target are one object: the length to append must be taken before the string grows,
  // and the old buffer must stay readable until its text is copied.
  a += a;
  EXPECT_EQ(S(a), "worldworld");
  // Offset 5 is the second "world" of "worldworld", so five characters are added to ten. If the
  // append has to move the text, the argument still points into the old buffer.
  a += a.GetText() + 5;
  EXPECT_EQ(S(a), "worldworldworld");
}

// Out-of-range positions and counts give a shorter or empty string, not an error. A negative start
// becomes 0 while the count stays: Mid(-2,2) is "ab", not the empty part that lies before the
// string. A negative count gives an empty string.
TEST(UtlString, SubStringsAreClampedToTheString) {
  const UtlString s("abc");
  struct Case {
    const char* what;
    UtlString got;
    const char* want;
  } cases[] = {
      {"Mid(1,1)", s.Mid(1, 1), "b"},
      {"Mid(1,99)", s.Mid(1, 99), "bc"},
      {"Mid(3)", s.Mid(3), ""},
      {"Mid(7)", s.Mid(7), ""},
      {"Mid(7,2)", s.Mid(7, 2), ""},
      {"Mid(-2,2)", s.Mid(-2, 2), "ab"},
      {"Mid(0,0)", s.Mid(0, 0), ""},
      {"Mid(1,-1)", s.Mid(1, -1), ""},
      {"Left(2)", s.Left(2), "ab"},
      {"Left(10)", s.Left(10), "abc"},
      {"Left(-1)", s.Left(-1), ""},
      {"Right(2)", s.Right(2), "bc"},
      {"Right(10)", s.Right(10), "abc"},
      {"Right(0)", s.Right(0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(S(c.got), c.want) << c.what;
}

TEST(UtlString, Concatenation) {
  const UtlString a("ab"), e;
  EXPECT_EQ(S(a + UtlString("cd")), "abcd");
  EXPECT_EQ(S(a + "cd"), "abcd");
  EXPECT_EQ(S("cd" + a), "cdab");
  EXPECT_EQ(S(e + e), "");
  // The cast gives the null the type const char*, so the text overload is the one tested; null
  // counts as empty text.
  EXPECT_EQ(S(e + static_cast<const char*>(nullptr)), "");
  EXPECT_EQ((e + e).GetText(), e.GetText());  // still the shared buffer
  UtlString g;
  g += static_cast<const char*>(nullptr);
  g += "";
  g += "x";
  g += UtlString("yz");
  // The two empty appends leave nothing behind, so "x" and "yz" give three characters.
  EXPECT_EQ(S(g), "xyz");
  EXPECT_EQ(g.GetLength(), 3);
}

// GetBuffer hands out writable memory, and text written there bypasses the stored length.
// ReleaseBuffer has to follow to set the length again, either by measuring up to the NUL or from
// the count passed in.
TEST(UtlString, BufferAccessKeepsTheContents) {
  UtlString s("abc");
  char* p = s.GetBuffer(10);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  // Writes five characters and the NUL behind "abc": nine bytes in all, within the ten asked for.
  std::strcpy(p + 3, "defgh");
  s.ReleaseBuffer();  // -1: measured
  EXPECT_EQ(S(s), "abcdefgh");
  EXPECT_EQ(s.GetLength(), 8);
  s.GetBuffer(2);  // smaller request keeps everything
  // An explicit count sets the length without measuring, so the eight characters are cut to
  // "abcd".
  s.ReleaseBuffer(4);
  EXPECT_EQ(S(s), "abcd");
  // Growing reuses the buffer when room is left.
  const char* before = s.GetText();
  s = "xyz";
  // Three characters fit where eight stood before, so the assignment must not allocate again and
  // the pointer stays the same.
  EXPECT_EQ(s.GetText(), before);
}

// The second argument of Find is the index to start from, and the result counts from the start of
// the string: from 2 the next dot is at 3. A negative start searches from 0, a start past the end
// finds nothing.
TEST(UtlString, FindAndCharacterAccess) {
  UtlString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find('.', 4), -1);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(s.Find('a', -5), 0);
  EXPECT_EQ(s.Find('a', 99), -1);
  EXPECT_EQ(UtlString().Find('a'), -1);
  EXPECT_EQ(s.GetAt(4), 'c');
  // Index 5 is just past the last character; it and negative indexes read as NUL, so callers may
  // look one character ahead.
  EXPECT_EQ(s.GetAt(5), '\0');
  EXPECT_EQ(s.GetAt(-1), '\0');
  s.SetAt(9, 'x');  // outside: ignored
  EXPECT_EQ(S(s), "a.b.c");
}

TEST(UtlString, FormatSizesItsBufferFromTheArguments) {
  UtlString s;
  s.Format("%s=%d", "R1", 42);
  EXPECT_EQ(S(s), "R1=42");
  // Wider than every natural allowance: the width decides.
  s.Format("[%200d]", 7);
  // The number is padded to 200 characters and the two brackets make 202.
  EXPECT_EQ(s.GetLength(), 202);
  // '*' width and precision come from the arguments.
  s.Format("[%*.*s]", 6, 2, "abcdef");
  // Precision 2 cuts "abcdef" to "ab", and width 6 puts four spaces before it.
  EXPECT_EQ(S(s), "[    ab]");
  // A long string argument (far beyond any fixed allowance).
  const std::string longText(5000, 'q');
  s.Format("<%s>", longText.c_str());
  // 5000 characters and the two angle brackets.
  EXPECT_EQ(s.GetLength(), 5002);
  // A huge fixed-point value has more than 128 characters.
  s.Format("%f", 1e300);
  EXPECT_EQ(s.GetLength(), 308);  // 301 integer digits, '.', 6 decimals
  s.Format("%#x %c %5.2f %ld %lld %p", 255u, 'z', 3.14159, 123456789L, -5LL, static_cast<void*>(nullptr));
  char want[128];
  // The expected text comes from the C library because the printed form of a null pointer differs
  // between platforms. The mixed list also checks that arguments of different sizes are stepped
  // over correctly: one wrong step would spoil all the values after it.
  std::snprintf(want, sizeof want, "%#x %c %5.2f %ld %lld %p", 255u, 'z', 3.14159, 123456789L, -5LL,
                static_cast<void*>(nullptr));
  EXPECT_EQ(S(s), want);
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
  s.Format("100%%");
  EXPECT_EQ(S(s), "100%");
  // The string's own text as an argument.
  s = "abc";
  // Both arguments point into the string being formatted, so its buffer must not be overwritten or
  // freed before the result is complete.
  s.Format("%s-%s", s.GetText(), s.GetText());
  EXPECT_EQ(S(s), "abc-abc");
}

TEST(UtlString, CompareIsByteWise) {
  // Bytes above 0x7F sort after ASCII: a signed-char comparison would put
  // "\xE9" before "a".
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1},  {"ab", "abc", -1},
      {"", "", 0},       {"a", "", 1},       {"\xE9", "z", 1},   {"ABC", "abc", -1},
  };
  for (const Case& c : cases) {
    const int got = UtlString(c.a).Compare(c.b);
    // Reduces any result to -1, 0 or 1, for example 32 to 1 and -1 to -1, because just the sign of
    // Compare is relied on.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    // The operators must agree with Compare in each row, or sorting and equality would contradict
    // each other.
    EXPECT_EQ(UtlString(c.a) == c.b, c.sign == 0);
    EXPECT_EQ(UtlString(c.a) < UtlString(c.b), c.sign < 0);
  }
  // A null text compares equal to an empty string.
  EXPECT_EQ(UtlString().Compare(static_cast<const char*>(nullptr)), 0);
}

TEST(UtlString, InPlaceEdits) {
  // A hex escape takes in all hex digits that follow it. The 'z' after \xe9 ends the escape; a
  // letter from a to f there would become part of it.
  UtlString s("ab\xe9z\xff\xf7");
  s.MakeUpper();
  // Code page 1252: e acute 0xE9 -> 0xC9, y diaeresis 0xFF -> 0x9F, the
  // division sign 0xF7 is no letter.
  EXPECT_EQ(S(s), "AB\xc9Z\x9f\xf7");

  UtlString p("a/b/c");
  p.ReplaceChar('/', '\\');
  EXPECT_EQ(S(p), "a\\b\\c");
  UtlString r("a-b_c d");
  // The argument is a set of characters, not a substring: each '-', '_' and space goes, wherever
  // it stands.
  r.RemoveChars("-_ ");
  EXPECT_EQ(S(r), "abcd");
  EXPECT_EQ(r.GetLength(), 4);
  // Removing all characters must leave a proper empty string with length 0.
  r.RemoveChars("abcd");
  EXPECT_TRUE(r.IsEmpty());
}

TEST(UtlString, TrimmingKeepsTheBuffer) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
  } cases[] = {
      {"a b  ", "a b  ", "a b"},
      {" \t\r\n\v\fx y\t ", "x y\t ", " \t\r\n\v\fx y"},
      {"  \t ", "", ""},
      {"abc", "abc", "abc"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    UtlString left(c.text), right(c.text);
    // Recorded for the right trim alone. The pointer must hold even for the row of nothing but
    // white space, so a string trimmed to nothing keeps its own buffer, unlike one cleared with
    // Empty.
    const char* buffer = right.GetText();
    left.TrimLeft();
    right.TrimRight();
    EXPECT_EQ(S(left), c.left) << '"' << c.text << '"';
    EXPECT_EQ(left.GetLength(), static_cast<int>(std::strlen(c.left)));
    EXPECT_EQ(S(right), c.right) << '"' << c.text << '"';
    EXPECT_EQ(right.GetLength(), static_cast<int>(std::strlen(c.right)));
    EXPECT_EQ(right.GetText(), buffer);  // trimmed in place
  }
  // An empty string is trimmed on the shared buffer, which has no character to look at before its
  // NUL.
  UtlString shared;
  shared.TrimLeft();
  shared.TrimRight();
  EXPECT_TRUE(shared.IsEmpty());
  // A byte above 0x7F is no white space (isspace in the C locale).
  UtlString high("\xA0x\xA0");
  high.TrimLeft();
  high.TrimRight();
  EXPECT_EQ(S(high), "\xA0x\xA0");
}

// The drive is returned with its colon and in the case it was written in. Network paths and
// relative paths have none.
TEST(UtlString, DriveOfThePath) {
  struct Case {
    const char* path;
    const char* drive;
  } cases[] = {
      {"c:file", "c:"}, {"C:\\dir\\f.sch", "C:"}, {"\\\\srv\\share\\f", ""},
      {"dir\\f", ""},  {"x:", "x:"},             {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(S(UtlString(c.path).GetDrive()), c.drive) << c.path;
}

// Both slashes separate directories. The extension starts at the last dot of the file name, so
// "a.b.c" splits into "a.b" and "c", while the dot in "C:\\dir.x\\file" belongs to the directory.
// GetDir keeps its trailing separator, so directory and file name joined give the path again.
TEST(UtlString, PathParts) {
  struct Case {
    const char* path;
    const char* ext;
    const char* extDot;
    const char* base;
    const char* name;
    const char* dir;
  } cases[] = {
      {"C:\\lib\\sub\\diode.lib", "lib", ".lib", "diode", "diode.lib", "C:\\lib\\sub\\"},
      {"diode", "", "", "diode", "diode", ""},
      {"C:\\dir.x\\file", "", "", "file", "file", "C:\\dir.x\\"},
      {"\\\\srv\\share\\a.b.c", "c", ".c", "a.b", "a.b.c", "\\\\srv\\share\\"},
      {"C:/fwd/x.cir", "cir", ".cir", "x", "x.cir", "C:/fwd/"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const UtlString s(c.path);
    EXPECT_EQ(S(s.GetExt()), c.ext) << c.path;
    EXPECT_EQ(S(s.GetExt(true)), c.extDot) << c.path;
    EXPECT_EQ(S(s.GetFileBase()), c.base) << c.path;
    EXPECT_EQ(S(s.GetFileName()), c.name) << c.path;
    EXPECT_EQ(S(s.GetDir()), c.dir) << c.path;
  }
}

// The new extension may come with or without its dot; null or "" removes the old one together with
// the dot. The return value is the old extension without a dot, and empty if there was none.
TEST(UtlString, ReplaceExtAndFileBase) {
  struct Case {
    const char* path;
    const char* newExt;
    const char* want;
    const char* old;
  } cases[] = {
      {"C:\\lib\\eval.lib", "ind", "C:\\lib\\eval.ind", "lib"},
      {"C:\\lib\\eval.lib", ".ind", "C:\\lib\\eval.ind", "lib"},
      {"C:\\lib\\eval.lib", "", "C:\\lib\\eval", "lib"},
      {"C:\\lib\\eval.lib", nullptr, "C:\\lib\\eval", "lib"},
      {"C:\\lib\\eval", "ind", "C:\\lib\\eval.ind", ""},
      {"C:\\v1.0\\eval", "ind", "C:\\v1.0\\eval.ind", ""},  // a dot in the directory is no extension
  };
  for (const Case& c : cases) {
    UtlString s(c.path);
    const UtlString old = s.ReplaceExt(c.newExt);
    EXPECT_EQ(S(s), c.want) << c.path << " + " << (c.newExt ? c.newExt : "(null)");
    EXPECT_EQ(S(old), c.old) << c.path;
  }
  UtlString f("C:\\a.b\\old.cir");
  // Only the part between the directory and the extension changes; the dot in "a.b" must not be
  // taken for the start of the extension.
  f.ReplaceFileBase("new");
  EXPECT_EQ(S(f), "C:\\a.b\\new.cir");
  UtlString g("old");
  g.ReplaceFileBase("new");
  EXPECT_EQ(S(g), "new");
}

TEST(UtlString, DisplayName) {
  kstv::testing::TestDir dir;
  UtlString s;
  // 28 characters: C:\ + alpha\ + beta\ + gamma\ + file.cir.
  const char* path = "C:\\alpha\\beta\\gamma\\file.cir";
  // The third argument turns shortening on. While it is false the width has no effect, so even 0
  // gives the full path. The return value is the length of the text produced.
  EXPECT_EQ(s.GetDisplayName(path, true, false, 0), 28);
  EXPECT_EQ(S(s), path);
  // With the second argument false the directory is left out and the 8 characters of "file.cir"
  // remain.
  EXPECT_EQ(s.GetDisplayName(path, false, false, 0), 8);
  EXPECT_EQ(S(s), "file.cir");
  // Fits: unchanged.
  EXPECT_EQ(s.GetDisplayName(path, true, true, 28), 28);
  EXPECT_EQ(S(s), path);
  // Width 20: "C:\...\gamma\file.cir" would take 21, so only the file name
  // stays behind the drive and the dots.
  EXPECT_EQ(s.GetDisplayName(path, true, true, 20), 15);
  EXPECT_EQ(S(s), "C:\\...\\file.cir");
  // One more character of width is enough for "gamma\\": 3 + 4 + 6 + 8 = 21, and an exact fit
  // counts as fitting.
  EXPECT_EQ(s.GetDisplayName(path, true, true, 21), 21);
  EXPECT_EQ(S(s), "C:\\...\\gamma\\file.cir");
  // The title alone, cut with "..." to the width.
  EXPECT_EQ(s.GetDisplayName("C:\\d\\averyverylongname.cir", false, true, 10), 10);
  EXPECT_EQ(S(s), "averyve...");
  // No tail of the directory fits and the title cannot be cut that far.
  EXPECT_LT(s.GetDisplayName("C:\\averyveryverylongfilename.cir", true, true, 12), 0);
}

// --- UtlPath -----------------------------------------------------------------

TEST(UtlPath, NormalisesJoinedPaths) {
  // In the first row the double slash collapses, "." drops out and "d/.." cancels, which leaves
  // b\c\e.txt under C:\a. In the last row a name that starts with a separator is still joined
  // below the directory, not at the root of the drive.
  struct Case {
    const char* name;
    const char* dir;
    const char* full;
  } cases[] = {
      {"b//c/./d/../e.txt", "C:\\a", "C:\\a\\b\\c\\e.txt"},
      {"x.txt", "C:/a//b/", "C:\\a\\b\\x.txt"},
      {"x.txt", "\\\\srv\\share//dir", "\\\\srv\\share\\dir\\x.txt"},  // leading pair kept
      {"x.txt", "//srv/share", "\\\\srv\\share\\x.txt"},
      {"..\\y.txt", "C:\\a\\b", "C:\\a\\y.txt"},
      {"\\y.txt", "C:\\a", "C:\\a\\y.txt"},
  };
  for (const Case& c : cases) {
    const UtlPath p(c.name, c.dir);
    EXPECT_EQ(S(p.GetFullPath()), c.full) << c.dir << " + " << c.name;
    // The name is kept as it was given, with its slashes and dots, beside the resolved path.
    EXPECT_EQ(S(p.GetGivenName()), c.name);
  }
}

TEST(UtlPath, ResolvesAgainstTheCurrentDirectory) {
  kstv::testing::TestDir dir;
  const std::string work = dir.win("work");
  const UtlPath p("sub/f.cir");
  // Compared without regard to case, so the resolved path may differ from the test directory's
  // spelling in upper and lower case.
  EXPECT_EQ(strcasecmp(p.GetText(), (work + "\\sub\\f.cir").c_str()), 0) << p.GetText();
  EXPECT_EQ(S(p.GetGivenName()), "sub/f.cir");
  // No directory: as from the name alone.
  const UtlPath q("f.cir", "");
  EXPECT_EQ(strcasecmp(q.GetText(), (work + "\\f.cir").c_str()), 0) << q.GetText();

  UtlPath r;
  // A relative argument is resolved against the current directory as in the constructor; the
  // absolute one below is just normalised.
  r.SetFullPath("a//b/./c/../d.cir");
  EXPECT_EQ(strcasecmp(r.GetText(), (work + "\\a\\b\\d.cir").c_str()), 0) << r.GetText();
  r.SetFullPath("C:/x//y.cir");
  EXPECT_EQ(S(r.GetFullPath()), "C:\\x\\y.cir");
}

TEST(UtlPath, AssignMoveAndAppend) {
  UtlPath p("f.cir", "C:\\a\\b");
  // Assigning text does not resolve it: "plain text" gets neither a drive nor a directory, whereas
  // the constructor would have added them.
  p = "plain text";  // both parts, unresolved
  EXPECT_EQ(S(p.GetFullPath()), "plain text");
  EXPECT_EQ(S(p.GetGivenName()), "plain text");
  // The source is the path's own buffer, which must be read before it is replaced.
  p = p.GetText();  // own text
  EXPECT_EQ(S(p.GetFullPath()), "plain text");

  UtlPath m("f.cir", "C:\\a\\b");
  // The file name stays and its directory is replaced by the normalised new one. The old directory
  // comes back as a path without a trailing separator.
  const UtlPath old = m.MoveToDir("C:\\x/y");
  EXPECT_EQ(S(m.GetFullPath()), "C:\\x\\y\\f.cir");
  EXPECT_EQ(S(old.GetFullPath()), "C:\\a\\b");

  UtlPath a("C:\\a", "");
  a.AppendComponent("b/c");
  EXPECT_EQ(S(a.GetFullPath()), "C:\\a\\b\\c");
  // ".." takes off the last component, so C:\a\b\c becomes C:\a\b before "d.cir" is added.
  a.AppendComponent("..");
  a.AppendComponent("d.cir");
  EXPECT_EQ(S(a.GetFullPath()), "C:\\a\\b\\d.cir");
}

TEST(UtlPath, DirectoryAndFileTests) {
  kstv::testing::TestDir dir;
  dir.write("work/sub/f.cir", "* x\n");
  const std::string sub = dir.win("work/sub");
  EXPECT_TRUE(UtlPath(sub.c_str()).IsDirectory());
  EXPECT_TRUE(UtlPath((sub + "\\").c_str()).IsDirectory());
  UtlPath slash;
  // Assignment is used because it stores the text as it is; the constructor would normalise the
  // slash before IsDirectory could see it.
  slash = (sub + "/").c_str();  // unnormalised trailing '/'
  EXPECT_TRUE(slash.IsDirectory());
  EXPECT_FALSE(UtlPath(sub.c_str()).IsFile());
  // Relative names work here because the test directory's work folder is the current directory.
  EXPECT_TRUE(UtlPath("sub\\f.cir").IsFile());
  EXPECT_FALSE(UtlPath("sub\\f.cir").IsDirectory());
  EXPECT_FALSE(UtlPath("sub\\missing.cir").IsFile());
  EXPECT_FALSE(UtlPath("sub\\missing").IsDirectory());
  EXPECT_FALSE(UtlPath().IsFile());
}

// Sorts the names so that the tests don't depend on the order in which the directory is read. The
// array stays with the caller, who has to delete it.
std::vector<std::string> Names(UtlPath* list, int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(S(list[i].GetFullPath().GetFileName()));
  std::sort(v.begin(), v.end());
  return v;
}

TEST(ListDirectory, SelectsByPatternAndAttributes) {
  kstv::testing::TestDir dir;
  dir.write("work/d/a.cir", "1");
  dir.write("work/d/b.cir", "2");
  dir.write("work/d/c.txt", "3");
  dir.write("work/d/sub/x", "4");
  const std::string d = dir.win("work/d");
  UtlPath* list = nullptr;
  // Starts at a value no listing can give, so a count that was not set would show.
  int n = -1;

  // The last two arguments are the attribute bits an entry must have and those it must not have; 0
  // and 0 accept everything that matches the pattern. The array comes from new[] and belongs to
  // the caller, so each successful call here is followed by delete[] before the pointer is used
  // again.
  EXPECT_EQ(ListDirectory(d.c_str(), "*.cir", &list, &n, 0, 0), 2);
  EXPECT_EQ(Names(list, n), (std::vector<std::string>{"a.cir", "b.cir"}));
  EXPECT_EQ(strcasecmp(list[0].GetFullPath().GetDir(), (d + "\\").c_str()), 0);
  delete[] list;

  // A directory given with its trailing separator lists the same entries.
  EXPECT_EQ(ListDirectory((d + "\\").c_str(), "*.CIR", &list, &n, 0, 0), 2);
  // A second separator between directory and name would show here.
  EXPECT_EQ(strcasecmp(list[0].GetFullPath().GetDir(), (d + "\\").c_str()), 0) << list[0].GetText();
  delete[] list;

  // "." and ".." never appear, also not for a directory filter.
  EXPECT_EQ(ListDirectory(d.c_str(), "*", &list, &n, FILE_ATTRIBUTE_DIRECTORY, 0), 1);
  EXPECT_EQ(Names(list, n), std::vector<std::string>{"sub"});
  delete[] list;

  // Four entries lie in the directory; excluding directories takes out "sub" and leaves the three
  // files.
  EXPECT_EQ(ListDirectory(d.c_str(), "*.*", &list, &n, 0, FILE_ATTRIBUTE_DIRECTORY), 3);
  EXPECT_EQ(Names(list, n), (std::vector<std::string>{"a.cir", "b.cir", "c.txt"}));
  delete[] list;

  // A bit both required and excluded is required.
  EXPECT_EQ(ListDirectory(d.c_str(), "*", &list, &n, FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY), 1);
  delete[] list;

  // Nothing matches / no such directory: 0 and no array.
  EXPECT_EQ(ListDirectory(d.c_str(), "*.none", &list, &n, 0, 0), 0);
  // The pointer still holds the array deleted above, so the call itself must set it to null; a
  // caller that deletes it regardless would otherwise free it twice.
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ListDirectory(dir.win("work/missing").c_str(), "*", &list, &n, 0, 0), 0);
  EXPECT_EQ(list, nullptr);

  // Bad arguments.
  EXPECT_EQ(ListDirectory(nullptr, "*", &list, &n, 0, 0), -1);
  EXPECT_EQ(ListDirectory(d.c_str(), nullptr, &list, &n, 0, 0), -1);
  EXPECT_EQ(ListDirectory(d.c_str(), "*", nullptr, &n, 0, 0), -1);
  EXPECT_EQ(ListDirectory(d.c_str(), "*", &list, nullptr, 0, 0), -1);
}

TEST(ListDirectory, GrowsPastItsFirstArray) {
  // The array starts with room for 200 and grows by 100: 321 entries need
  // two growths.
  kstv::testing::TestDir dir;
  std::vector<std::string> want;
  for (int i = 0; i < 321; ++i) {
    char name[32];
    // Three digits with leading zeros make byte order equal to number order, so the expected list
    // is already sorted the way Names sorts.
    std::snprintf(name, sizeof name, "f%03d.cir", i);
    dir.write(std::string("work/many/") + name, "x");
    want.push_back(name);
  }
  UtlPath* list = nullptr;
  int n = 0;
  // Stops the test on a wrong count, because the comparison below reads that many elements.
  ASSERT_EQ(ListDirectory(dir.win("work/many").c_str(), "*.cir", &list, &n, 0, 0), 321);
  EXPECT_EQ(Names(list, n), want);
  delete[] list;
}

// --- UtlTokenizer ------------------------------------------------------------

std::vector<std::string> Tokens(const UtlTokenizer& t) {
  // Reads through GetCount and GetToken alone, so a wrong count shows as a missing or extra
  // element.
  std::vector<std::string> v;
  for (int i = 0; i < t.GetCount(); ++i) v.push_back(S(t.GetToken(i)));
  return v;
}

TEST(UtlTokenizer, SplitsAtDelimitersOutsideQuotes) {
  using V = std::vector<std::string>;
  // With skip 0 each delimiter outside quotes ends a token, even an empty one: the three commas of
  // "a,,b," give four tokens. Empty text is the exception and gives none. Null or empty delimiters
  // also give none, not the whole text as one token.
  struct Case {
    const char* text;
    const char* delims;
    int skip;
    const char* quotes;
    V want;
  } cases[] = {
      // A quoted field keeps its delimiter and loses its quotes.
      {"first,\"se,cond\",third", ",", 0, "\"", V{"first", "se,cond", "third"}},
      {"a,,b,", ",", 0, nullptr, V{"a", "", "b", ""}},
      {"a,,b,", ",", 1, nullptr, V{"a", "b"}},
      {",a", ",", 0, nullptr, V{"", "a"}},
      {",,,", ",", 0, nullptr, V{"", "", "", ""}},
      {",,,", ",", 1, nullptr, V{}},
      {"a", ",", 0, nullptr, V{"a"}},
      {"", ",", 0, nullptr, V{}},
      {nullptr, ",", 0, nullptr, V{}},
      {"a,b", "", 0, nullptr, V{}},
      {"a,b", nullptr, 0, nullptr, V{}},
      {"  a \t b\n", " \t\n", 1, nullptr, V{"a", "b"}},
      // Without quote characters a quote is an ordinary character.
      {"\"a,b\"", ",", 0, nullptr, V{"\"a", "b\""}},
      // Quotes in the middle of a token group too; all are removed.
      {"x=\"1 2\" y", " ", 1, "\"", V{"x=1 2", "y"}},
      // An unclosed quote runs to the end.
      {"a,\"b,c", ",", 0, "\"", V{"a", "b,c"}},
      // An empty quoted field is a token (it has characters), even when
      // empty tokens are skipped.
      {"a,\"\",b", ",", 1, "\"", V{"a", "", "b"}},
      {"'a;b';c", ";", 0, "'\"", V{"a;b", "c"}},
  };
  for (const Case& c : cases) {
    const UtlTokenizer t(c.text, c.delims, c.skip, c.quotes);
    // Null pointers are replaced for the message, since a null char pointer must not be streamed.
    EXPECT_EQ(Tokens(t), c.want) << (c.text ? c.text : "(null)") << " / " << (c.delims ? c.delims : "(null)")
                                 << " skip " << c.skip;
  }
}

TEST(UtlTokenizer, IndexOutsideAndResetMarks) {
  UtlTokenizer t("a b c", " ", 1, nullptr);
  EXPECT_EQ(t.GetCount(), 3);
  EXPECT_TRUE(t.GetToken(3).IsEmpty());
  EXPECT_TRUE(t.GetToken(-1).IsEmpty());
  // Mode 0 drops the tokens but not the text, so the later ResetMarks(1) can find all three again.
  t.ResetMarks(0);
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_TRUE(t.GetToken(0).IsEmpty());
  t.ResetMarks(1);
  EXPECT_EQ(Tokens(t), (std::vector<std::string>{"a", "b", "c"}));
}

// The program comes back in quotes whether or not it had them, but an empty command gives no
// quotes at all. White space before the program and between it and the arguments is dropped; the
// arguments keep their inner quotes, double spaces and trailing space.
TEST(UtlSplitCommandLine, ProgramQuotedArgumentsVerbatim) {
  struct Case {
    const char* command;
    const char* program;
    const char* arguments;
  } cases[] = {
      {"edit a.cir -r", "\"edit\"", "a.cir -r"},
      {"  \"my edit\"\t -x  \"y z\" ", "\"my edit\"", "-x  \"y z\" "},
      {"edit", "\"edit\"", ""},
      {"edit   ", "\"edit\"", ""},
      {"", "", ""},
      {" \t\n", "", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // Old contents show whether both outputs are overwritten, also for empty and null commands.
    UtlString program("stale"), arguments("stale");
    UtlSplitCommandLine(c.command, program, arguments);
    EXPECT_EQ(S(program), c.program) << (c.command ? c.command : "(null)");
    EXPECT_EQ(S(arguments), c.arguments) << (c.command ? c.command : "(null)");
  }
}

// --- ini access ----------------------------------------------------------------

// A list in private-profile form (names ending in NULs, one more NUL at the
// end) as a vector of names.
std::vector<std::string> List(const char* buf) {
  std::vector<std::string> v;
  // Steps over each name and its NUL and stops at an empty name: "a", NUL, "b", NUL, NUL gives a
  // and b. The buffer must therefore end in that extra NUL, or the loop runs past it.
  for (const char* p = buf; *p; p += std::strlen(p) + 1) v.push_back(p);
  return v;
}

// Each test has its own Windows directory (home of kstv.ini) and a program
// folder whose fake executable makes pkg/package.ini the package file.
class UtlIni : public ::testing::Test {
 protected:
  // The executable is not created; its path is enough to name the folder where package.ini is
  // looked for.
  void SetUp() override { KernelSetModuleFileName(dir.win("pkg/sorvanad").c_str()); }
  // The module file name belongs to the process and outlives the fixture, so it must not keep
  // pointing into a directory that is about to go.
  void TearDown() override { KernelSetModuleFileName(nullptr); }
  void Suite(const std::string& text) { dir.write("windows/kstv.ini", text); }
  void Package(const std::string& text) { dir.write("pkg/package.ini", text); }
  // The test framework builds a new fixture object for each test, so no ini file carries over from
  // one test to the next.
  kstv::testing::TestDir dir;
};

TEST_F(UtlIni, FileNames) {
  EXPECT_EQ(S(SuiteIniName()), "kstv.ini");
  EXPECT_EQ(strcasecmp(PackageIniPath().GetText(), dir.win("pkg/package.ini").c_str()), 0)
      << PackageIniPath().GetText();
}

// The lookup order is package file, suite file, default, decided for each key on its own: "both"
// comes from the package file while "suiteOnly" in the same section still comes from the suite
// file. Key names match without regard to case.
TEST_F(UtlIni, PackageFileOverridesKeyByKey) {
  Suite("[SIM]\nsuiteOnly=s1\nboth=suite\nnum=7\nnumBoth=8\n");
  Package("[SIM]\nboth=package\nnumBoth=-3\n");
  char buf[64];
  struct Case {
    const char* key;
    const char* want;
  } cases[] = {{"suiteOnly", "s1"}, {"both", "package"}, {"neither", "dflt"}, {"BOTH", "package"}};
  for (const Case& c : cases) {
    const int n = IniGetString("SIM", c.key, "dflt", buf, sizeof buf);
    EXPECT_STREQ(buf, c.want) << c.key;
    // The return value is the length of the text without its NUL.
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.want))) << c.key;
    ReadIniValue("SIM", c.key, "dflt", buf, sizeof buf);
    EXPECT_STREQ(buf, c.want) << c.key;
  }
  EXPECT_EQ(IniGetInt("SIM", "num", 1), 7);
  EXPECT_EQ(IniGetInt("SIM", "numBoth", 1), -3);
  EXPECT_EQ(ReadIniInt("SIM", "numBoth", 1), -3);
  EXPECT_EQ(IniGetInt("SIM", "neither", 99), 99);
  EXPECT_EQ(IniGetInt("SIM", "both", 5), 0);  // present, no digits

  // A value longer than the caller's buffer is cut and NUL-ended.
  IniGetString("SIM", "both", "", buf, 4);
  EXPECT_STREQ(buf, "pac");
}

TEST_F(UtlIni, EmptyPackageFileChangesNothing) {
  Suite("[SIM]\nk=v\nn=4\n[B]\n");
  Package("");
  char buf[64];
  IniGetString("SIM", "k", "dflt", buf, sizeof buf);
  EXPECT_STREQ(buf, "v");
  EXPECT_EQ(IniGetInt("SIM", "n", 0), 4);
  // A null section asks for the list of sections. "B" is listed although it has no keys.
  ReadIniValue(nullptr, nullptr, "", buf, sizeof buf);
  EXPECT_EQ(List(buf), (std::vector<std::string>{"B", "SIM"}));
}

TEST_F(UtlIni, KeyAndSectionListsMergeBothFiles) {
  Suite("[SIM]\nzeta=1\nalpha=2\nmid=3\n[Only Suite]\n[Shared]\n");
  Package("[SIM]\nmid=p\nbeta=p\n[Shared]\n[Only Package]\n");
  char buf[256];
  // "mid" stands in both files and must appear once in the merged list.
  IniGetKeys("SIM", "", buf, sizeof buf);
  // Each key once, sorted byte-wise.
  EXPECT_EQ(List(buf), (std::vector<std::string>{"alpha", "beta", "mid", "zeta"}));
  ReadIniValue("SIM", nullptr, "", buf, sizeof buf);
  EXPECT_EQ(List(buf), (std::vector<std::string>{"alpha", "beta", "mid", "zeta"}));
  IniGetSections("", buf, sizeof buf);
  // Byte order puts "SIM" before "Shared", because a capital 'I' sorts before a small 'h'.
  EXPECT_EQ(List(buf), (std::vector<std::string>{"Only Package", "Only Suite", "SIM", "Shared"}));
  // A section in neither file is an empty list.
  std::memset(buf, 'X', sizeof buf);
  IniGetKeys("none", "", buf, sizeof buf);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], '\0');
}

TEST_F(UtlIni, NamedFileReplacesTheSuiteFileAndWritesGoThere) {
  Suite("[SIM]\nk=suite\n");
  dir.write("work/own.ini", "[SIM]\nk=own\n");
  const std::string own = dir.win("work/own.ini");
  char buf[64];
  // A file name as the last argument is read in place of kstv.ini, whose value for the same key is
  // "suite".
  IniGetString("SIM", "k", "", buf, sizeof buf, own.c_str());
  EXPECT_STREQ(buf, "own");

  // Without a file name the write goes to kstv.ini; a result other than 0 means success.
  EXPECT_NE(WriteIniValue("SIM", "w", "12"), 0);
  EXPECT_NE(dir.read("windows/kstv.ini").find("w=12"), std::string::npos);
  EXPECT_FALSE(dir.exists("pkg/package.ini"));  // never written
  EXPECT_EQ(IniGetInt("SIM", "w", 0), 12);

  EXPECT_NE(WriteIniValue("SIM", "w", "13", own.c_str()), 0);
  EXPECT_EQ(IniGetInt("SIM", "w", 0, own.c_str()), 13);
  // The two files now hold different values, 13 and 12, which shows that the write to the named
  // file left kstv.ini alone.
  EXPECT_EQ(IniGetInt("SIM", "w", 0), 12);

  // A null value deletes the key.
  EXPECT_NE(WriteIniValue("SIM", "w", nullptr), 0);
  // The default of -1 differs from the 12 stored before, so getting it back proves that the key is
  // gone.
  EXPECT_EQ(IniGetInt("SIM", "w", -1), -1);
}

}  // namespace util_test
}  // namespace
