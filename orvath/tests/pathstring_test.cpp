// pathstring as text: tidying, the parts of a path, comparisons and edits.
// Expected values are the worked examples that go with each rule, worked by
// hand; the file-system queries are in pathstring_files_test.cpp and the
// agreement with Python's ntpath in pathstring_ntpath_test.cpp.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "orvath/paths/pathstring.h"

namespace {
namespace pathstring_test {

// Gives the expectations a plain library string, so that letter case and every separator count in
// the comparison.
std::string Str(const pathstring& p) { return std::string(p); }

// A dot component of n dots climbs n - 1 names: "..." in C:\a\b\c\...\d removes c and b and leaves
// C:\a\d. Where too few names stand before it, it stays whole, as in a\... with its single name.
// Blanks go at the start and beside a colon or separator, but one at the very end stays, and a tab
// inside a name becomes a blank.
TEST(PathstringTidy, ExtraCharactersAndDotComponents) {
  struct Case {
    const char* text;
    const char* tidy;
  } cases[] = {
      // Extra characters.
      {"C:/a//b\\\\c", "C:\\a\\b\\c"},
      {"\\\\\\server\\share", "\\\\server\\share"},
      {"C:\\a b \\ c", "C:\\a b\\c"},
      {"C:\\a", "C:\\a"},
      {" C:/Design//amp.sch ", "C:\\Design\\amp.sch "},
      {"\"C:\\My Designs\"\\amp.sch", "C:\\My Designs\\amp.sch"},
      {"C :\\ a\t\tb", "C:\\a  b"},
      // Dot components.
      {"C:\\a\\b\\..\\c", "C:\\a\\c"},
      {"C:\\a\\.\\b", "C:\\a\\b"},
      {"C:\\a\\b\\c\\...\\d", "C:\\a\\d"},
      {"..\\x", "..\\x"},
      {"\\\\srv\\share\\..\\x", "\\\\srv\\share\\..\\x"},
      {"C:\\a\\b\\..\\", "C:\\a\\"},
      {"a\\..", ""},
      {"C:a\\..\\b", "C:b"},
      {"a\\...", "a\\..."},
      // A dot component that stayed is no name for a later one to climb
      // over; the root separator and a UNC share stay.
      {"..\\..\\x", "..\\..\\x"},
      {"a\\..\\..\\x", "..\\x"},
      {"C:\\a\\..", "C:\\"},
      {"\\a\\..", "\\"},
      {"\\\\srv\\share\\a\\..", "\\\\srv\\share"},
      {"\\\\srv\\.", "\\\\srv\\."},
  };
  for (const Case& c : cases) {
    // Construction from a C string already tidies, so the tidyUp(0) below is the second pass and
    // must change nothing.
    pathstring p(c.text);
    EXPECT_EQ(Str(p), c.tidy) << c.text;
    p.tidyUp(0);
    EXPECT_EQ(Str(p), c.tidy) << "tidying again: " << c.text;
  }
}

// Constructing from a library string, copying and copy assignment keep the text as it is. C
// strings and sub-ranges are tidied, and so is the assignment of a library string.
TEST(PathstringConstruction, TidiedFromTextNotFromStringsOrCopies) {
  const std::string text = " C:/Design//amp.sch ";
  EXPECT_EQ(Str(pathstring(text)), text);  // a library string: unchanged
  EXPECT_EQ(Str(pathstring(text.c_str())), "C:\\Design\\amp.sch ");
  pathstring assigned;
  // The same library string that construction left alone is tidied when assigned.
  assigned = text;
  EXPECT_EQ(Str(assigned), "C:\\Design\\amp.sch ");
  assigned = "C:/x//y";
  EXPECT_EQ(Str(assigned), "C:\\x\\y");
  // The cast selects the C string form. Null counts as empty text and clears the value held
  // before.
  assigned = static_cast<const char*>(nullptr);
  EXPECT_TRUE(assigned.empty());

  // Going through std::string is how these tests obtain an untidied pathstring.
  const pathstring untidy(std::string("a//b"));
  const pathstring copy(untidy);
  EXPECT_EQ(Str(copy), "a//b");
  pathstring copied;
  copied = untidy;
  EXPECT_EQ(Str(copied), "a//b");

  // Sub-ranges: tidied; the counted form stops at the text's end.
  EXPECT_EQ(Str(pathstring(untidy, 0, 100)), "a\\b");
  EXPECT_EQ(Str(pathstring(untidy, 1, 2)), "\\\\");  // two separators at the start: a UNC start
  // The text has four characters, so position 5 lies beyond its end and throws, while a count that
  // is too large, as 100 above, is only cut short.
  EXPECT_THROW(pathstring(untidy, 5, 1), std::out_of_range);
  // Three characters are taken, "C:/", and then tidied; the count of 99 below stops after the five
  // that are there.
  EXPECT_EQ(Str(pathstring("C:/ab", 3u)), "C:\\");
  EXPECT_EQ(Str(pathstring("C:/ab", 99u)), "C:\\ab");
  const char range[] = "x//y//z";
  // The end pointer is exclusive: range + 4 leaves "x//y".
  EXPECT_EQ(Str(pathstring(range, range + 4)), "x\\y");
  EXPECT_EQ(Str(pathstring(static_cast<const char*>(nullptr))), "");
}

// Every accessor on one path: {drive, driveNoColon, directory, path,
// pathNoSlash, base, root, ext, extNoDot, nameNoExt, UNC share}.
struct Parts {
  const char* path;
  // The index is the only link between an expected part and its accessor: got[] in the test must
  // list the accessors in this same order.
  const char* part[11];
};

TEST(PathstringParts, EveryAccessorOnTheWorkedPaths) {
  const Parts cases[] = {
      {"C:\\Design\\sub\\amp.sch",
       {"C:", "C", "\\Design\\sub\\", "C:\\Design\\sub\\", "C:\\Design\\sub", "amp.sch", "amp", ".sch", "sch",
        "C:\\Design\\sub\\amp", ""}},
      {"amp.sch", {"", "", "", "", "", "amp.sch", "amp", ".sch", "sch", "amp", ""}},
      {"C:amp.sch", {"C:", "C", "", "", "", "amp.sch", "amp", ".sch", "sch", "C:amp", ""}},
      {"C:\\", {"C:", "C", "\\", "C:\\", "C:", "", "", "", "", "C:\\", ""}},
      {"C:\\old.dir\\readme", {"C:", "C", "\\old.dir\\", "C:\\old.dir\\", "C:\\old.dir", "readme", "readme", "", "",
                                "C:\\old.dir\\readme", ""}},
      {"C:\\dir\\.profile", {"C:", "C", "\\dir\\", "C:\\dir\\", "C:\\dir", ".profile", "", ".profile", "profile",
                              "C:\\dir\\", ""}},
      {"\\\\server\\share\\dir\\f", {"", "", "\\\\server\\share\\dir\\", "\\\\server\\share\\dir\\",
                                     "\\\\server\\share\\dir", "f", "f", "", "", "\\\\server\\share\\dir\\f",
                                     "\\\\server\\share"}},
      {"\\\\srv", {"", "", "\\\\", "\\\\", "\\", "srv", "srv", "", "", "\\\\srv", ""}},
      {"", {"", "", "", "", "", "", "", "", "", "", ""}},
  };
  for (const Parts& c : cases) {
    // Built from a library string, so the accessors read exactly the text in the table, without
    // tidying.
    const pathstring p{std::string(c.path)};
    const pathstring got[11] = {p.getDrive(), p.getDriveNoColon(), p.getDirectory(), p.getPath(),
                                p.getPathNoSlash(), p.getBase(), p.getRoot(), p.getExt(),
                                p.getExtNoDot(), p.getNameNoExt(), p.getUNCShareName()};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Str(got[i]), c.part[i]) << c.path << " accessor " << i;
    // The other two forms give the same part: a library string, and a
    // begin/end pair inside the path's own text.
    std::string out = "old";
    // The string starts out filled, which shows that the accessor replaces its contents and does
    // not append.
    p.getBase(out);
    EXPECT_EQ(out, c.part[5]);
    const char* begin = nullptr;
    const char* end = nullptr;
    p.getNameNoExt(begin, end);
    EXPECT_EQ(std::string(begin, end), c.part[9]);
    // The pair points into p's own text, so it holds only as long as p lives and is not changed.
    EXPECT_TRUE(begin >= p.data() && end <= p.data() + p.size());
  }
}

// Components count from 0, and a drive is component 0: C:\Design\sub\amp.sch has four, with the
// file name at index 3.
TEST(PathstringParts, ComponentsAndTests) {
  const pathstring worked{std::string("C:\\Design\\sub\\amp.sch")};
  const char* components[] = {"C:", "Design", "sub", "amp.sch"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Str(worked.getPathComponent(i)), components[i]);
  EXPECT_EQ(worked.getNumberOfComponents(), 4);
  EXPECT_EQ(pathstring("C:\\d\\amp.sch").getNumberOfComponents(), 3);
  EXPECT_EQ(pathstring("C:\\d\\").getNumberOfComponents(), 2);  // a trailing separator adds none

  const pathstring a("C:\\a");
  // An index outside the path gives an empty component and no exception, below zero as well as
  // past the end.
  EXPECT_EQ(Str(a.getPathComponent(-1)), "");
  EXPECT_EQ(Str(a.getPathComponent(9)), "");
  EXPECT_EQ(Str(a.getPathComponent(1)), "a");
  std::string out = "old";
  // The form with an output string clears it for a missing component, so no old value is left
  // behind.
  a.getPathComponent(9, out);
  EXPECT_EQ(out, "");

  const pathstring server("\\\\srv");
  EXPECT_TRUE(server.isUNCname());
  // In a UNC name component 0 is the server without its two backslashes, and the share follows as
  // component 1.
  EXPECT_EQ(Str(server.getPathComponent(0)), "srv");
  EXPECT_EQ(Str(pathstring("\\\\srv\\share").getPathComponent(1)), "share");
  // Two backslashes without a server name are not yet a UNC name.
  EXPECT_FALSE(pathstring(std::string("\\\\")).isUNCname());
  EXPECT_FALSE(pathstring("\\x").isUNCname());
  // A drive letter needs no separator after its colon.
  EXPECT_TRUE(pathstring("x:y").hasDriveLetter());
  EXPECT_FALSE(pathstring("x").hasDriveLetter());
}

TEST(PathstringCompare, CaseAndWholeComponents) {
  const pathstring upper("C:\\A.SCH"), lower("c:\\a.sch");
  EXPECT_TRUE(upper.compareEqualQuickly(lower));
  // Apart from letter case this compares the text itself, so a trailing separator makes two
  // spellings of one directory unequal.
  EXPECT_FALSE(pathstring("C:\\a").compareEqualQuickly(pathstring("C:\\a\\")));
  EXPECT_FALSE(pathstring("C:\\ab").compareEqualQuickly(pathstring("C:\\a")));
  EXPECT_EQ(upper.compareExactNames(lower), 0);
  EXPECT_EQ(pathstring("C:\\Design\\amp.sch").compareExactNames("c:/design//AMP.sch"), 0);
  // The backslash is 0x5C, below 'b' (0x62) but above 'B' (0x42). Folding letters to upper case
  // before comparing the bytes would turn this result round.
  EXPECT_LT(pathstring("C:\\a\\b").compareExactNames("C:\\ab"), 0);  // '\' before the letters
  EXPECT_GT(pathstring("C:\\b").compareExactNames("C:\\A"), 0);

  struct Case {
    const char* path;
    const char* dir;
    int in;
  } cases[] = {
      {"C:\\a\\b\\c", "c:\\A\\b", 1}, {"C:\\a\\b\\c", "C:\\a\\b\\", 1}, {"C:\\a\\b", "C:\\a\\b", 1},
      {"C:\\ab", "C:\\a", 0},         {"C:\\a", "C:\\a\\b", 0},        {"C:\\a\\b", "D:\\a", 0},
      {"\\\\s\\h\\x", "\\\\S\\H", 1}, {"C:/a//b", "C:\\a", 1},
  };
  // A directory matches by whole components: C:\ab is not in C:\a although the text begins alike.
  // A path lies in itself, and a trailing separator on the directory makes no difference.
  for (const Case& c : cases) EXPECT_EQ(pathstring(c.path).isInDirectory(c.dir), c.in) << c.path << " in " << c.dir;
  // The path is tidied before it is compared.
  EXPECT_EQ(pathstring(std::string("C:/a//b")).isInDirectory(pathstring("C:\\a")), 1);
}

// The count returned is that of the equal leading components, the drive included. Each base
// component left over is one level to climb: from C:\a\b\c to C:\a\x, C: and a are shared, b and c
// remain, and two levels are written as three dots. With nothing shared the path stays absolute.
TEST(PathstringEdits, RelativePaths) {
  struct Relative {
    const char* path;
    const char* base;
    const char* result;
    int shared;
  } relatives[] = {
      {"C:\\a\\b\\x.sch", "C:\\a\\b", "x.sch", 3},
      {"C:\\a\\c\\y", "C:\\a\\b", "..\\c\\y", 2},
      {"D:\\y", "C:\\a\\b", "D:\\y", 0},
      {"C:\\a\\x", "C:\\a\\b\\c", "...\\x", 2},  // three dots: the grandparent
      {"c:\\A\\B\\x.sch", "C:\\a\\b\\", "x.sch", 3},
      {"C:\\a\\b", "C:\\a\\b", "", 3},
  };
  for (const Relative& c : relatives) {
    pathstring p(c.path);
    // The call rewrites p and returns the count, so the text is checked after it.
    EXPECT_EQ(p.makeRelativeTo(c.base), c.shared) << c.path << " to " << c.base;
    EXPECT_EQ(Str(p), c.result) << c.path << " to " << c.base;
  }

  // A path with a root but no drive takes the drive of the base. One with a drive but no root is
  // joined only if the base has the same drive letter in either case, and the result keeps the
  // base's spelling, as c:\a\x shows; otherwise it stays as given.
  struct Resolve {
    const char* path;
    const char* base;
    const char* result;
  } resolves[] = {
      {"x\\y", "C:\\a", "C:\\a\\x\\y"},       {"..\\y", "C:\\a\\b", "C:\\a\\y"},
      {"\\x", "D:\\a", "D:\\x"},              {"C:x", "c:\\a", "c:\\a\\x"},
      {"D:x", "C:\\a", "D:x"},                {"C:\\x", "D:\\a", "C:\\x"},
      {"\\\\s\\h\\x", "C:\\a", "\\\\s\\h\\x"}, {"C:x", "\\\\s\\h", "C:x"},
      {"x", "\\\\s\\h", "\\\\s\\h\\x"},
  };
  for (const Resolve& c : resolves) {
    pathstring p;
    p.assignRelativeTo(c.path, c.base);
    EXPECT_EQ(Str(p), c.result) << c.path << " against " << c.base;
    pathstring q;
    // The form for a library string and a pathstring must resolve just as the one for two C
    // strings.
    q.assignRelativeTo(std::string(c.path), pathstring(c.base));
    EXPECT_EQ(Str(q), c.result) << c.path << " against " << c.base;
  }
}

TEST(PathstringEdits, ExtensionsDirectoriesAndSeparators) {
  // The argument may be a bare extension, one with its dot, or a file name whose extension is
  // taken: "x.cir" gives ".cir". An empty argument removes the extension, but a dot in a directory
  // name is not one, so C:\d.x\amp stays.
  struct Ext {
    const char* path;
    const char* ext;
    const char* result;
  } exts[] = {
      {"C:\\d\\amp.sch", "dsc", "C:\\d\\amp.dsc"}, {"C:\\d\\amp", "dsc", "C:\\d\\amp.dsc"},
      {"C:\\d\\amp.sch", ".dsc", "C:\\d\\amp.dsc"}, {"C:\\d\\amp.sch", "x.cir", "C:\\d\\amp.cir"},
      {"C:\\d\\amp.sch", "", "C:\\d\\amp"},         {"C:\\d.x\\amp", "", "C:\\d.x\\amp"},
      // An argument ending in its dot has no extension of its own: all of it is taken.
      {"C:\\d\\amp.sch", "dsc.", "C:\\d\\amp.dsc."}, {"C:\\d\\amp", "dsc.", "C:\\d\\amp.dsc."},
  };
  for (const Ext& c : exts) {
    pathstring p(c.path);
    p.changeExt(c.ext);
    EXPECT_EQ(Str(p), c.result) << c.path << " with " << c.ext;
  }

  struct Dir {
    const char* path;
    const char* dir;
    const char* result;
  } dirs[] = {
      {"C:\\Design\\amp.sch", "D:\\new\\", "D:\\new\\amp.sch"},
      {"C:\\Design\\amp.sch", "D:\\new", "D:\\amp.sch"},
      {"C:\\Design\\amp.sch", "new", "amp.sch"},
      {"C:amp.sch", "\\\\s\\h\\", "\\\\s\\h\\amp.sch"},
  };
  for (const Dir& c : dirs) {
    pathstring p(c.path);
    p.changePath(c.dir);
    EXPECT_EQ(Str(p), c.result) << c.path << " into " << c.dir;
  }

  pathstring p;
  // The separator is put in even before the first component, so appending to an empty path gives a
  // rooted one.
  p.appendComponent("name");
  EXPECT_EQ(Str(p), "\\name");
  p = "C:\\a\\";
  // The path ends in a separator and the component begins with one; a single one remains.
  p.appendComponent(std::string("\\b"));
  EXPECT_EQ(Str(p), "C:\\a\\b");
  p.forceEndInSlash();
  EXPECT_EQ(Str(p), "C:\\a\\b\\");
  p.forceEndInSlash();
  EXPECT_EQ(Str(p), "C:\\a\\b\\");
  // After a trailing separator there is no file name to take a dot, so the path stays.
  p.forceDotIfNoExt();
  EXPECT_EQ(Str(p), "C:\\a\\b\\");
  p = "C:\\a.d\\b";
  // The dot in a.d belongs to the directory, so b still counts as having no extension.
  p.forceDotIfNoExt();
  EXPECT_EQ(Str(p), "C:\\a.d\\b.");
  // The lone dot now counts as the extension, so repeating the call adds no second one.
  p.forceDotIfNoExt();
  EXPECT_EQ(Str(p), "C:\\a.d\\b.");
  p.clear();
  // An empty path stays empty here and gets no dot.
  p.forceDotIfNoExt();
  EXPECT_EQ(Str(p), "");
}

TEST(PathstringBytes, AnyBytesAndLengthsTidyOnceAndForAll) {
  // Every byte value, and a long path of many components and dots.
  std::string every;
  // Begins with a NUL byte, so the text has to be passed on as a library string; a C string would
  // end at once.
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  std::string longPath = "C:";
  // The test for 3 comes first: i = 10 meets both conditions (10 % 7 = 3, 10 % 5 = 0) and adds
  // "\..\". So names, climbs, single dots and blanks mix over the whole length.
  for (int i = 0; i < 20000; ++i) longPath += (i % 7 == 3) ? "\\..\\" : (i % 5 == 0 ? "\\.\\x y " : "\\name");
  for (const std::string& text : {every, every + every, longPath, std::string(50000, '\\'), std::string(50000, '.')}) {
    pathstring p{text};
    // The construction above did not tidy, so this is the first pass, and the next call must find
    // nothing left to do.
    p.tidyUp(0);
    const std::string once = p;
    p.tidyUp(0);
    EXPECT_EQ(std::string(p), once);
    EXPECT_EQ(once.find('/'), std::string::npos);
    EXPECT_EQ(once.find('"'), std::string::npos);
    // Starts at index 1 because a UNC name may keep its two leading backslashes.
    EXPECT_EQ(once.find("\\\\", 1), std::string::npos);
  }
}

}  // namespace pathstring_test
}  // namespace
