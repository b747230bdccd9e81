// kstv-schtool resave on designs whose page index does not point a page at
// its block, on a design without pages and on a write that fails part-way.
// The designs are examples/designs/three_pages.sch with one index line
// edited: its header is 194 bytes, the blocks follow at 0 (140 bytes), 140
// (52) and 192 (142), 528 bytes in all. A refused save names the index line
// and leaves every file as it was; what a save writes reads back.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace {
namespace design_resave_test {

std::string Edited(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class DesignResaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = Source("examples/designs/three_pages.sch");
    ASSERT_EQ(original_.size(), 528u);
    ASSERT_EQ(original_.find("*page 1"), 194u);
    // The design's library, where its "@libraries" line names it.
    dir_.write("libraries/symbols.slb", Source("examples/libraries/symbols.slb"));
  }
  static std::string Source(const std::string& rel) { return ReadHostFile(kstv::testing::SourceDir() + "/" + rel); }
  static std::string ReadHostFile(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      size_t got = 0;
      while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, got);
      std::fclose(f);
    }
    return out;
  }
  std::set<std::string> Files() const {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.root()))
      if (e.is_regular_file()) out.insert(e.path().string() + " " + std::to_string(e.file_size()));
    return out;
  }
  int Run(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> argv = {kstv::testing::BinaryDir() + "/bin/kstv-schtool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return kstv::testing::RunCapture(argv, out, true, 60000);
  }
  int Resave(const std::string& from, const std::string& to, std::string* out) {
    return Run({"resave", dir_.win("work/" + from), dir_.win("work/" + to)}, out);
  }

  kstv::testing::TestDir dir_;
  std::string original_;
};

TEST_F(DesignResaveTest, AnIndexLineThatMissesItsBlockRefusesTheSaveAndKeepsTheFiles) {
  // Page 1 cut at its last line end but one: the page reader would read on
  // past that length in the old file.
  const std::string page1 = original_.substr(194, 140);
  const size_t cut = page1.rfind('\n', page1.size() - 2) + 1;
  const std::string shortLine = "pageloc 1 0 " + std::to_string(cut) + " Power supply";
  struct Case {
    const char* why;
    std::string from, to;
  } cases[] = {
      {"a block past the end of the file", "pageloc 3 192 142 Outputs", "pageloc 3 5000 142 Outputs"},
      {"a length past the end of the file", "pageloc 3 192 142 Outputs", "pageloc 3 192 9999 Outputs"},
      {"a block inside another page's block", "pageloc 2 140 52 Logic", "pageloc 2 20 52 Logic"},
      {"a length that stops before the block does", "pageloc 1 0 140 Power supply", shortLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string text = Edited(original_, c.from, c.to);
    dir_.write("work/d.sch", text);
    dir_.write("work/other.sch", "an older file\n");
    const std::set<std::string> before = Files();
    // Onto the design's own file (after its backup) and onto another file.
    for (const char* target : {"d.sch", "other.sch"}) {
      std::string out;
      EXPECT_EQ(Resave("d.sch", target, &out), 2) << out;
      EXPECT_NE(out.find("Invalid format  in @index section in file " + dir_.win("work/d.sch") + ", line:'" + c.to +
                         "'\n"),
                std::string::npos)
          << out;
      EXPECT_EQ(dir_.read("work/d.sch"), text);
      EXPECT_EQ(dir_.read("work/other.sch"), "an older file\n");
      EXPECT_EQ(Files(), before);
    }
  }
}

// An old file's empty line and end-of-file mark after the last block are
// no part of it: the blocks are saved as they were, and nothing after them.
TEST_F(DesignResaveTest, AnEndOfFileMarkAfterTheLastBlockIsNoFault) {
  dir_.write("work/d.sch", original_ + "\n\x1a");
  std::string out;
  ASSERT_EQ(Resave("d.sch", "out.sch", &out), 0) << out;
  const std::string saved = dir_.read("work/out.sch");
  ASSERT_GT(saved.size(), 334u);
  EXPECT_EQ(saved.substr(saved.size() - 334), original_.substr(194));
}

// Lines the page reader skips (a comment, an end-of-file mark, an empty
// line) between pages 1 and 2 belong to neither block: the design saves
// with the blocks of the original, the lines left out.
TEST_F(DesignResaveTest, LinesTheReaderSkipsBetweenBlocksAreNoFault) {
  const std::string skipped = "# a note\n\x1a\n\n";  // 12 bytes
  std::string text = original_;
  ASSERT_EQ(text.compare(194 + 140, 7, "*page 2"), 0);
  text.insert(194 + 140, skipped);
  text = Edited(text, "pageloc 2 140 52 Logic", "pageloc 2 152 52 Logic");
  text = Edited(text, "pageloc 3 192 142 Outputs", "pageloc 3 204 142 Outputs");
  dir_.write("work/d.sch", text);
  std::string out;
  ASSERT_EQ(Resave("d.sch", "out.sch", &out), 0) << out;
  const std::string saved = dir_.read("work/out.sch");
  ASSERT_GT(saved.size(), 334u);
  EXPECT_EQ(saved.substr(saved.size() - 334), original_.substr(194));
  EXPECT_NE(saved.find("pageloc 1 0 140 Power supply\npageloc 2 140 52 Logic\npageloc 3 192 142 Outputs\n"),
            std::string::npos);
}

// An index without lines: the design has no pages, whatever bytes follow
// the status records. Saved, it ends with the end marker, so that the
// reader finds the end of the header; saved again, it is the same file.
TEST_F(DesignResaveTest, ADesignWithoutPagesIsSavedAsAFileThatReadsBack) {
  std::string text = original_;
  for (const char* line : {"pageloc 1 0 140 Power supply\n", "pageloc 2 140 52 Logic\n", "pageloc 3 192 142 Outputs\n"})
    text = Edited(text, line, "");
  dir_.write("work/d.sch", text);
  std::string out;
  ASSERT_EQ(Resave("d.sch", "once.sch", &out), 0) << out;
  const std::string once = dir_.read("work/once.sch");
  // Nothing says the netlist is current, so the change time goes with the
  // design in one 'c' record; then the end marker.
  const size_t status = once.rfind("@status\n");
  ASSERT_NE(status, std::string::npos);
  const std::string tail = once.substr(status);
  EXPECT_EQ(tail.rfind("@status\nc ", 0), 0u) << tail;
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 3) << tail;
  EXPECT_EQ(tail.substr(tail.size() - 6), "\n*end\n") << tail;
  ASSERT_EQ(Run({"design-info", dir_.win("work/once.sch")}, &out), 0) << out;
  EXPECT_EQ(out.find("page "), std::string::npos) << out;
  ASSERT_EQ(Resave("once.sch", "twice.sch", &out), 0) << out;
  EXPECT_EQ(dir_.read("work/twice.sch"), once);

  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  ASSERT_EQ(kstv::testing::RunCapture(
                {python, kstv::testing::SourceDir() + "/schematic/design/tests/schhdr.py", dir_.host("work/once.sch")},
                &out, true),
            0)
      << out;
  // The stamp of no block bytes is the checksum's start value.
  EXPECT_NE(out.find("end marker\nstamp ok\n"), std::string::npos) << out;
  EXPECT_EQ(once.rfind("*version 8.0 4294967295\n", 0), 0u);
}

// The write fails part-way (a file size limit above the 334 bytes of the
// spooled blocks, below the saved file and the backup copy): the save says
// so and ends non-zero, the files stay as they were, no temporary is left.
TEST_F(DesignResaveTest, AWriteThatFailsPartWayKeepsTheOldFiles) {
  dir_.write("work/d.sch", original_);
  dir_.write("work/other.sch", "an older file\n");
  const std::set<std::string> before = Files();
  for (const char* target : {"other.sch", "d.sch"}) {
    SCOPED_TRACE(target);
    std::string out;
    int code = -1;
    ASSERT_TRUE(kstv::testing::WithFileSizeLimit(400, [&] { code = Resave("d.sch", target, &out); }));
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("kstv-schtool: error "), std::string::npos) << out;
    EXPECT_EQ(dir_.read("work/d.sch"), original_);
    EXPECT_EQ(dir_.read("work/other.sch"), "an older file\n");
    EXPECT_EQ(Files(), before);
  }
  std::string out;
  ASSERT_EQ(Resave("d.sch", "other.sch", &out), 0) << out;
  ASSERT_EQ(Run({"design-info", dir_.win("work/other.sch")}, &out), 0) << out;
  EXPECT_NE(out.find("page 3 "), std::string::npos) << out;
}

}  // namespace design_resave_test
}  // namespace
