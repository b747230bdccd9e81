// pathstring against an independent reading of Windows paths: Python's
// ntpath (normpath of the raw text; splitdrive, basename and splitext of the
// tidied one), run in the test. Where the engine's rules differ from
// ntpath's on purpose, the case names the fields that differ and why; every
// other field must agree, and a listed difference must still be one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orvath/paths/pathstring.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace pathstring_ntpath_test {

using kstv::testing::TestDir;

// Bit f stands for field f, in the order of ours[] below and of the fields in the script's answer
// lines. A new field needs the next bit and the same place in both.
enum Field { kNormpath = 1, kDrive = 2, kBase = 4, kExt = 8 };

// One path, given as raw text. A row with a nonzero mask needs its reason, which is printed when
// the listed difference is no longer there.
struct Case {
  const char* path;
  int differs;      // the fields where ntpath reads otherwise
  const char* why;  // null when all agree
};

// The mask joins fields with |: kNormpath | kBase is 1 | 4 = 5, so fields 0 and 2 must differ and
// fields 1 and 3 must agree.
const Case kCases[] = {
    {"C:/a//b\\\\c", 0, nullptr},
    {"C:\\Design\\sub\\amp.sch", 0, nullptr},
    {"amp.sch", 0, nullptr},
    {"C:amp.sch", 0, nullptr},
    {"C:\\", 0, nullptr},
    {"C:\\old.dir\\readme", 0, nullptr},
    {"C:/x/y.tar.gz", 0, nullptr},
    {"..\\x", 0, nullptr},
    {"..\\..\\x", 0, nullptr},
    {"a\\..\\..\\x", 0, nullptr},
    {"C:\\a\\b\\..\\c", 0, nullptr},
    {"C:\\a\\.\\b", 0, nullptr},
    {"C:\\a\\..", 0, nullptr},
    {"C:a\\..\\b", 0, nullptr},
    {"\\\\srv\\share\\dir\\f.txt", 0, nullptr},
    {"C:\\a\\b\\c\\...\\d", kNormpath, "three dots climb two levels here, ntpath keeps them as a name"},
    {"C:\\a b \\ c", kNormpath, "blanks beside a separator go here, ntpath keeps them"},
    {"\"C:\\q\"", kNormpath, "double quotes go here, ntpath keeps them"},
    {"\\\\\\server\\share", kNormpath | kBase,
     "three leading backslashes make a UNC start of two here; ntpath keeps them, and counts the share of a "
     "UNC root as part of the drive, so its base name is empty"},
    {"\\\\srv", kDrive | kBase, "a server without a share is a UNC name's first component here, ntpath's drive"},
    {"\\\\srv\\share\\..\\x", kNormpath, "'..' never climbs over a UNC share here, ntpath drops it"},
    {"C:\\..", kNormpath | kExt,
     "'..' never climbs over the root here, ntpath drops it; the '..' that stays has the extension '.' here "
     "(from the last dot on), none in ntpath"},
    {"\\\\srv\\share\\a\\..", kNormpath | kBase,
     "the share is left without a separator here, ntpath keeps one; the share of a UNC root is the base name "
     "here, part of the drive in ntpath"},
    {"", kNormpath, "the empty path stays empty here, ntpath gives '.'"},
    {".", kNormpath, "'.' alone goes here, ntpath keeps it"},
    {"C:\\dir\\.profile", kExt, "a name's leading dot starts an extension here, not in ntpath"},
};

TEST(PathstringNtpath, AgreesWhereItShould) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  TestDir t;
  std::string input;
  // Filled in the order of kCases, so that index i here, row i of the table and answer line i all
  // mean the same path.
  std::vector<pathstring> tidied;
  for (const Case& c : kCases) {
    tidied.emplace_back(c.path);
    // One line per case: the raw text, 0x01, the tidied text. The script needs both, as normpath
    // is compared on the raw text and the other fields on the tidied one. A path holding 0x01 or a
    // line break would upset this format.
    input += std::string(c.path) + '\x01' + std::string(tidied.back()) + '\n';
  }
  t.write("work/paths.txt", input);
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({python, KSTV_PATHSTRING_NTPATH, t.host("work/paths.txt")}, &out), 0);

  std::istringstream lines(out);
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    std::string line;
    // Stops at the first missing answer, since the cases after it would have nothing to be
    // compared with.
    ASSERT_TRUE(std::getline(lines, line)) << "no answer for " << c.path;
    std::vector<std::string> theirs;
    std::istringstream fields(line);
    for (std::string f; std::getline(fields, f, '\x01');) theirs.push_back(f);
    // getline yields no last field when the line ends in the separator. For "C:\old.dir\readme"
    // the extension is empty, so only three fields are read, and the fourth is put back here as an
    // empty string.
    theirs.resize(4);
    const pathstring& p = tidied[i];
    // ntpath counts \\server\share as the drive, while getDrive() is empty for a UNC name, so the
    // share name takes its place in field 1.
    const std::string ours[4] = {p, p.isUNCname() ? p.getUNCShareName() : p.getDrive(), p.getBase(), p.getExt()};
    for (int f = 0; f < 4; ++f) {
      const bool listed = (c.differs & (1 << f)) != 0;
      // A listed field that agrees fails as well, so the table cannot keep exceptions that no
      // longer apply.
      if (listed)
        EXPECT_NE(ours[f], theirs[f]) << c.path << " field " << f << " is listed as differing: " << c.why;
      else
        EXPECT_EQ(ours[f], theirs[f]) << c.path << " field " << f;
    }
  }
}

}  // namespace pathstring_ntpath_test
}  // namespace
