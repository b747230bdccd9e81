// kstv-orvath on real trees: a copy of examples/ with the edge cases a
// design directory holds, checked by an independent reader of the layout
// (Python's struct and zlib, Debian's dynamite for the compressed streams),
// extracted and compared with diff.
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace archive_tool_test {

using kstv::testing::BinaryDir;
using kstv::testing::FindTool;
using kstv::testing::RunCapture;
using kstv::testing::SourceDir;
using kstv::testing::TestDir;

std::string Tool() { return BinaryDir() + "/bin/kstv-orvath"; }

// The independent reader: "ok N" when the archive matches its source.
std::string Check(const std::vector<std::string>& args) {
  // The exit status of the script is dropped; callers judge by the printed text, so anything that
  // does not begin with "ok " counts as a failure.
  std::vector<std::string> argv = {"/usr/bin/python3", SourceDir() + "/orvath/tests/archive_check.py"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  RunCapture(argv, &out);
  return out;
}

void RequireCheckers() {
  KSTV_REQUIRE_TOOL(!FindTool("dynamite").empty(), "dynamite");
  KSTV_REQUIRE_TOOL(!FindTool("python3").empty(), "python3");
}

TEST(ArchiveTool, ArchivesAndRestoresACopyOfTheExamples) {
  RequireCheckers();
  TestDir t;
  const std::string src = t.host("work/src");
  ASSERT_EQ(RunCapture({"/bin/cp", "-r", SourceDir() + "/examples", src}, nullptr), 0);
  // A directory without files can only come back if the archive records it as an entry of its own;
  // the empty file likewise tests an entry without content.
  ASSERT_EQ(mkdir((src + "/empty_dir").c_str(), 0755), 0);
  t.write("work/src/empty.txt", "");
  t.write("work/src/a.b.sch", "* a name with two dots\n");
  t.write("work/src/ro.cir", "R1 1 0 1k\n.end\n");
  // The read-only file carries an old time, which its extraction must not get.
  const struct utimbuf old = {978307200, 978307200};  // 2001-01-01
  ASSERT_EQ(utime((src + "/ro.cir").c_str(), &old), 0);
  ASSERT_EQ(chmod((src + "/ro.cir").c_str(), 0444), 0);

  ASSERT_EQ(RunCapture({Tool(), "archive", "create", src, t.host("work/a.kca")}, nullptr), 0);
  const std::string report = Check({t.host("work/a.kca"), src});
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(report.rfind("ok ", 0), 0u) << report;

  ASSERT_EQ(mkdir(t.host("work/out").c_str(), 0755), 0);
  ASSERT_EQ(RunCapture({Tool(), "archive", "extract", t.host("work/a.kca"), t.host("work/out")}, nullptr), 0);
  std::string diff;
  // diff -r compares names and contents in both directions but neither times nor modes, which is
  // why the --times check and the stat below are needed.
  EXPECT_EQ(RunCapture({"/usr/bin/diff", "-r", src, t.host("work/out")}, &diff), 0) << diff;
  const std::string times = Check({"--times", src, t.host("work/out")});
  EXPECT_EQ(times.rfind("ok ", 0), 0u) << times;
  struct stat st;
  ASSERT_EQ(stat(t.host("work/out/ro.cir").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);  // read-only again

  std::string listing;
  ASSERT_EQ(RunCapture({Tool(), "archive", "list", t.host("work/a.kca")}, &listing), 0);
  // The leading space and trailing newline pin each name to a whole field at the end of its line,
  // so "xa.b.sch" would not match. Directories end in a slash, and nested names use forward
  // slashes.
  for (const char* name : {" a.b.sch\n", " empty_dir/\n", " empty.txt\n", " circuits/divider.cir\n"})
    EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
}

TEST(ArchiveTool, EveryStreamExpandsWithDynamite) {
  RequireCheckers();
  TestDir t;
  // The fixed seed gives the same data on each run, so a failure can be repeated.
  std::mt19937 gen(20261218);
  std::string random(1 << 20, '\0');
  for (char& c : random) c = static_cast<char>(gen());
  std::string text;
  // The last line may run past 1 << 20 characters; the substr calls below cut the text to the
  // exact size.
  while (text.size() < (1 << 20))
    text += "M" + std::to_string(gen() % 1000) + " d g s b NMOS L=1u W=" + std::to_string(gen() % 50) + "u\n";
  const std::string zeros(1 << 20, '\0');
  // The sizes go from a single byte to the full buffers, with values just below, at and just above
  // 4096 and one byte past 65536. Each file is a prefix of its buffer, in three kinds: hard to
  // compress, repetitive text and one repeated byte.
  for (std::size_t size : {1u, 2u, 3u, 17u, 519u, 4095u, 4096u, 4097u, 65537u, 1u << 20}) {
    const std::string n = std::to_string(size);
    t.write("work/data/random_" + n + ".bin", random.substr(0, size));
    t.write("work/data/text_" + n + ".txt", text.substr(0, size));
    t.write("work/data/zeros_" + n + ".bin", zeros.substr(0, size));
  }
  ASSERT_EQ(RunCapture({Tool(), "archive", "create", t.host("work/data"), t.host("work/d.kca")}, nullptr), 0);
  const std::string report = Check({t.host("work/d.kca"), t.host("work/data")});
  // Ten sizes in three kinds make 30 files. The exact comparison also fails when the reader counts
  // fewer, which a prefix test for "ok " would let through.
  EXPECT_EQ(report, "ok 30\n");
}

TEST(ArchiveTool, FailuresExitNonZero) {
  TestDir t;
  // The text is longer than the 44-byte header, so the file cannot be refused merely for being too
  // short to hold one.
  t.write("work/not_an_archive.kca", "plain text, not an archive at all, longer than a header");
  ASSERT_EQ(mkdir(t.host("work/out").c_str(), 0755), 0);
  EXPECT_EQ(RunCapture({Tool(), "archive", "extract", t.host("work/not_an_archive.kca"), t.host("work/out")}, nullptr), 1);
  EXPECT_EQ(RunCapture({Tool(), "archive", "create", t.host("work/missing"), t.host("work/m.kca")}, nullptr), 1);
  EXPECT_EQ(RunCapture({Tool(), "archive", "list", t.host("work/not_an_archive.kca")}, nullptr), 1);
  // A subcommand the tool does not know exits with 2, which keeps a wrong command line apart from
  // the operations above that were understood but failed with 1.
  EXPECT_EQ(RunCapture({Tool(), "archive", "pack"}, nullptr), 2);
}

}  // namespace archive_tool_test
}  // namespace
