// Tool interface records: the KEY:VALUE text parsed and formatted in the
// fixed member order, copies and the extension change mark.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "schematic/objects/tool_output.h"

namespace {
namespace tool_output_test {

// The buffer is filled with 'Z' first, so a missing terminator would show up as stray letters in
// the comparison; size may not exceed the 256 bytes of buf.
std::string Formatted(const CToolOutput& r, unsigned size = 256) {
  char buf[256];
  std::memset(buf, 'Z', sizeof buf);
  EXPECT_EQ(r.Format(buf, size), 0);
  return buf;
}

TEST(ToolOutput, ParseAndFormat) {
  // Keys match in either letter case, and a blank follows every member in the output, the last one
  // too.
  struct Case {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"EXT:.net REFPINSEP:2 MAPFILE:top.map", "EXT:.net MAPFILE:top.map REFPINSEP:2 "},
      {"rdbext:.rdb parex:x ecoext:.eco mapfile2:b mapfile1:a ext:.n refpinsep:3",
       "EXT:.n ECOEXT:.eco MAPFILE1:a MAPFILE2:b PAREX:x REFPINSEP:3 RDBEXT:.rdb "},
      // Unknown keys, bare words and separator indexes outside 0..3 are ignored.
      {"FOO:1 bare EXT:.x REFPINSEP:4", "EXT:.x "},
      {"REFPINSEP:-1 REFPINSEP:12", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CToolOutput r("SIM");
    // Parse takes a writable char*, so it gets a std::string's buffer instead of the literal.
    std::string text = c.text;
    EXPECT_EQ(r.Parse(text.data()), 0);
    EXPECT_EQ(Formatted(r), c.formatted);
  }
  CToolOutput sep("X");
  std::string text = "REFPINSEP:2";
  sep.Parse(text.data());
  EXPECT_STREQ(sep.REFPINSEP, "-");
}

TEST(ToolOutput, FormatNeverOverruns) {
  CToolOutput r("X");
  std::string text = "EXT:.netlist MAPFILE:top.map";
  r.Parse(text.data());
  char buf[12];
  std::memset(buf, 'Z', sizeof buf);
  // A size of 8 leaves room for seven characters and the terminator; buf[8], the first byte past
  // that limit, must keep its 'Z'.
  r.Format(buf, 8);
  EXPECT_STREQ(buf, "EXT:.ne");
  EXPECT_EQ(buf[8], 'Z');
}

TEST(ToolOutput, CopySetExtAndFree) {
  CToolOutput r("PCB");
  std::string text = "EXT:.net REFPINSEP:1";
  r.Parse(text.data());
  // A change of letter case alone does not set the mark.
  r.SetExt(".NET");
  EXPECT_EQ(r.changed, 0);
  r.SetExt(".pcb");
  EXPECT_EQ(r.changed, 1);
  EXPECT_STREQ(r.EXT, ".pcb");
  r.outputExt[0] = ".out";
  CToolOutput copy(r);
  EXPECT_EQ(copy.changed, 0);
  EXPECT_STREQ(copy.name, "PCB");
  // The copy holds its own EXT string, while REFPINSEP is the same pointer in both records.
  EXPECT_NE(copy.EXT, r.EXT);
  EXPECT_STREQ(copy.EXT, ".pcb");
  EXPECT_EQ(copy.REFPINSEP, r.REFPINSEP);
  EXPECT_EQ(copy.outputExt[0], nullptr);
  EXPECT_EQ(copy.kind, 3);
  r.Free();
  EXPECT_EQ(r.EXT, nullptr);
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(Formatted(r), "REFPINSEP:1 ");
}

}  // namespace tool_output_test
}  // namespace
