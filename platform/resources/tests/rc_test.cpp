// The resource compiler's diagnostics: every fault in a resource file is a
// build error naming the file and line, and a failed run writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/resources/rc/rccompile.h"
#include "platform/testing/testdir.h"

namespace {
namespace rc_test {

using kstv::testing::TestDir;

// Compiles one file of the test directory as module "demo". The path goes in as dir.host() gives
// it, and the tests expect the same spelling back in errors and dependencies.
kstv::rc::Result CompileFile(const TestDir& dir, const std::string& rel) {
  kstv::rc::Options o;
  o.module = "demo";
  o.files = {dir.host(rel)};
  return kstv::rc::Compile(o);
}

// Each case is a small resource file with one fault, compiled by itself. The helper files written
// first are shared by the cases and lie in the same directory, so the cases name them without a
// path.
TEST(ResourceCompiler, FaultsAreReportedWithFileLineAndReason) {
  TestDir dir;
  dir.write("work/notpng.png", "plain text, not an image\n");
  // Only the first 24 bytes of a PNG, up to the width and height: 3 x 2 pixels, the numbers the
  // hot spot and toolbar cases count on. The length is passed explicitly because the data holds
  // zero bytes, at the first of which a plain C string would end.
  dir.write("work/dots.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x03\0\0\0\x02", 24));
  dir.write("work/inner.kres", "strings\n  1 \"one\"\n  bogus line\nend\n");
  // Some cases differ from a valid file by a single number. With images 1 pixel wide the 3 pixel
  // strip holds 3 images, so four buttons are one too many, and the separator between them does
  // not count.
  struct Case {
    // The whole resource file. It is saved as self.kres, which is why a case that includes
    // "self.kres" includes itself.
    const char* text;
    // Counted from 1. A block without its 'end' is reported at the line that opens it, not at the
    // end of the file; a duplicate is reported at the second definition.
    int line;
    // A part of the expected message, so a case need not spell out paths, such as the one after
    // "is already defined at".
    const char* message;
  } cases[] = {
      {"menu 1\n  item \"A\" 5\n", 1, "'menu' block has no 'end'"},
      {"strings\n  5 \"a\"\n  5 \"b\"\nend\n", 3, "string 5 is already defined at"},
      {"strings defaults\n  5 \"a\"\nend\nstrings\n  5 \"b\"\nend\n", 5, "string 5 is already defined at"},
      {"strings always\n  5 \"a\"\nend\n", 1, "unexpected 'always'"},
      {"strings module\n  5 \"a\"\nend\nstrings\n  5 \"b\"\nend\n", 5, "string 5 is already defined at"},
      {"dialog \"D\"\n  control Edit 10 \"\" at 1 2 3\nend\n", 2, "expected a height"},
      {"accelerators 1\n  key Ctrl+Q 5\n  key Hyper+Q 6\nend\n", 3, "unknown modifier 'Hyper'"},
      {"accelerators 1\n  key Ctrl+Q 5\n  key ctrl+q 6\nend\n", 3, "the same key is already given at line 2"},
      {"accelerators 1\n  char \"ab\" 5\nend\n", 2, "exactly one character"},
      {"menu 1\n  item \"A\" UNKNOWN_ID\nend\n", 2, "unknown symbol 'UNKNOWN_ID'"},
      {"menu 1\n  item \"A\" 5 bold\nend\n", 2, "unknown menu item flag 'bold'"},
      {"menu 70000\nend\n", 1, "out of range 1..65535"},
      {"menu 1\nend\nmenu 1\nend\n", 3, "menu 1 is already defined at"},
      {"icon 1 \"missing.png\"\n", 1, "cannot read"},
      {"icon 1 \"notpng.png\"\n", 1, "is not a PNG file"},
      {"cursor 1 \"dots.png\" hotspot 3 0\n", 1, "hot spot lies outside the 3x2 cursor"},
      {"strings\n  1 \"unterminated\nend\n", 2, "text not closed"},
      {"strings\n  1 \"bad \\q escape\"\nend\n", 2, "unknown escape \\q"},
      {"frobnicate 1\n", 1, "unknown keyword 'frobnicate'"},
      {"end\n", 1, "'end' without a block"},
      {"dialog 1\n  control Edit 5\n  control Edit 5\nend\n", 3, "control id 5 is already used at line 2"},
      {"dialog 1\n  control Edit 5 at 1 2 3 4 label \"x\"\nend\n", 2, "'label' is for controls laid out"},
      {"dialog 1\n  style WS_POPUP |\nend\n", 2, "expected a style value"},
      {"dialog 1\n  colour red\nend\n", 2, "unknown dialog keyword 'colour'"},
      // An edit at the margin ends at 7 + 100; one row of 12 from 7: 114 x 26 with the margins.
      {"dialog 1\n  size 50 30\n  control Edit 5\nend\n", 1, "need 114x26 dialog units; the dialog's size is 50x30"},
      {"dialog 1\n  row\n    control Edit 5 at 1 2 3 4\n  end\nend\n", 3, "cannot stand in a 'row' block"},
      {"dialog 1\n  grid 0\n    control Edit 5\n  end\nend\n", 2, "out of range 1..32767"},
      {"dialog 1\n  column\n  end\nend\n", 3, "the 'column' block holds no control"},
      {"dialog 1\n  group\n", 2, "expected the group box's text"},
      {"dialog 1\n  row\n    caption \"x\"\n  end\nend\n", 3, "unknown keyword 'caption' in a 'row' block"},
      {"dialog 1\n  group \"G\"\n    control Edit 5\n", 2, "'group' block has no 'end'"},
      {"dialog 1\n  control Edit 5\n  group \"G\" 5\n", 3, "control id 5 is already used at line 2"},
      {"define A 1\ndefine A 2\n", 2, "'A' is already defined at"},
      {"define WS_CHILD 5\n", 1, "already defined as a built-in name"},
      {"# only a comment\n\n  include \"nothere.kres\"\n", 3, "cannot read"},
      {"include \"self.kres\"\n", 1, "includes itself"},
      {"toolbar 1 \"dots.png\" size 1 2\n  button 5\n", 1, "'toolbar' block has no 'end'"},
      {"toolbar 1 \"dots.png\" size 1 2\n  item 5\nend\n", 2, "expected 'button', 'separator' or 'end'"},
      {"toolbar 1 \"dots.png\" size 1 2\n  button 0\nend\n", 2, "out of range 1..65535"},
      {"toolbar 1 \"dots.png\" size 1 3\nend\n", 1, "the image strip is 2 pixels high, the images 3"},
      {"toolbar 1 \"dots.png\" size 1 2\n  button 5\n  button 6\n  separator\n  button 7\n  button 8\nend\n", 1,
       "the image strip holds 3 images of 1 pixels, the toolbar has 4 buttons"},
      {"bitmap 1 \"dots.png\"\ntoolbar 1 \"dots.png\" size 1 2\nend\n", 2, "a toolbar's image strip is the bitmap"},
      {"toolbar 1 \"dots.png\" size 1 2\nend\nbitmap 1 \"dots.png\"\n", 3, "bitmap 1 is already defined at"},
      {"toolbar 1 \"notpng.png\"\nend\n", 1, "is not a PNG file"},
  };
  for (const Case& c : cases) {
    // Adds the case's text to a failure's output, since the cases all run through the same checks.
    SCOPED_TRACE(c.text);
    // Overwrites the previous case's file, so the cases do not see each other's definitions.
    dir.write("work/self.kres", c.text);
    kstv::rc::Result r = CompileFile(dir, "work/self.kres");
    // Stops the whole test at a case that compiles, as there is no error text to examine then; the
    // two checks below let the remaining cases run.
    ASSERT_FALSE(r.ok);
    std::string where = dir.host("work/self.kres") + ":" + std::to_string(c.line) + ": error: ";
    // rfind from position 0 can match only at the very start, so this asks whether the error
    // begins with the file, line and "error:".
    EXPECT_EQ(r.error.rfind(where, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  // A fault inside an included file names that file and its own line.
  dir.write("work/outer.kres", "define X 1\ninclude \"inner.kres\"\n");
  kstv::rc::Result r = CompileFile(dir, "work/outer.kres");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind(dir.host("work/inner.kres") + ":3: error: ", 0), 0u) << r.error;
}

// A module's own texts are registered under the module's handle, not in
// the program's table.
TEST(ResourceCompiler, ModuleStringsGoToTheModulesOwnTable) {
  TestDir dir;
  dir.write("work/own.kres", "strings module\n  1 \"own\"\nend\n");
  kstv::rc::Result r = CompileFile(dir, "work/own.kres");
  ASSERT_TRUE(r.ok);
  // The handle is looked up by the module name given in the options, here "demo".
  EXPECT_NE(r.source.find("RegisterModuleStringTable(FindResourceModule(\"demo\"), kModuleStrings,"), std::string::npos);
  // The call expected above does not match this search, because "Module" stands between "Register"
  // and "StringTable(" there.
  EXPECT_EQ(r.source.find("RegisterStringTable("), std::string::npos);
}

TEST(ResourceCompiler, AcceptsCrLfAndListsEveryFileReadAsDependency) {
  TestDir dir;
  // One id as a macro and one as a constant, both with CR LF ends: a carriage return kept as part
  // of the value or name would spoil the ids the menu items use.
  dir.write("work/ids.h", "#define IDM_GO 7\r\nconstexpr UINT IDM_STOP = 8;\r\n");
  dir.write("work/main.kres",
            "include \"ids.h\"\r\nmenu 1\r\n  item \"&Go\" IDM_GO\r\n  item \"&Stop\" IDM_STOP\r\nend\r\n");
  kstv::rc::Result r = CompileFile(dir, "work/main.kres");
  ASSERT_TRUE(r.ok) << r.error;
  // Stops here on a wrong count, as the next line reads the second element.
  ASSERT_EQ(r.deps.size(), 2u);
  // The header comes after the resource file that includes it.
  EXPECT_EQ(r.deps[1], dir.host("work/ids.h"));
  EXPECT_NE(r.source.find("\"&Go\""), std::string::npos);
}

// The build tool: a failed run exits 1 and leaves no output for the build
// to pick up, not even a partial one.
TEST(ResourceCompiler, ToolWritesNothingWhenAFileHasAFault) {
  TestDir dir;
  dir.write("work/good.kres", "strings\n  1 \"one\"\nend\n");
  // Lacks its 'end'. It is passed after the good file, so the fault turns up when there is already
  // valid input that could have been written.
  dir.write("work/bad.kres", "strings\n  1 \"one\"\n");
  std::string out;
  std::string gen = dir.host("work/gen.cpp");
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_RC_PATH, "--module", "m", "--output", gen, "--depfile", gen + ".d",
                                       dir.host("work/good.kres"), dir.host("work/bad.kres")},
                                      &out),
            1);
  EXPECT_FALSE(dir.exists("work/gen.cpp"));
  // The dependency file must be absent too, not just the source.
  EXPECT_FALSE(dir.exists("work/gen.cpp.d"));
  // The same command without the bad file succeeds, which shows that the failure above came from
  // that file and not from the arguments or the output path.
  EXPECT_EQ(kstv::testing::RunCapture({KSTV_RC_PATH, "--module", "m", "--output", gen, "--depfile", gen + ".d",
                                       dir.host("work/good.kres")},
                                      &out),
            0);
  EXPECT_TRUE(dir.exists("work/gen.cpp"));
  EXPECT_NE(dir.read("work/gen.cpp.d").find(dir.host("work/good.kres")), std::string::npos);
}

}  // namespace rc_test
}  // namespace
