// The autorouter's command line: every path one quoted argument, the
// do-file by name after "$\", the limits of the command and the line. The
// expected lines are written out by hand from the layout: quoted program,
// blank, the command's own arguments, " -o ", output, " -do ", "$\" name,
// three blanks, design file.
#include <string>

#include <gtest/gtest.h>

#include "board/model/pcb_design.h"
#include "board/tools/autoroute_tool.h"
#include "common/file_tool_launch.h"

namespace {

PCBAutorouteFiles FilesOf(const std::string& boardPath) {
  PCBDesign design;
  design.SetName(boardPath.c_str());
  return AutorouteFiles(design);
}

TEST(AutorouteCommandLine, TheFilesAreTheBoardPathWithTheirExtensions) {
  const PCBAutorouteFiles files = FilesOf("/w/my boards/route-demo.tza");
  EXPECT_EQ(files.design, "/w/my boards/route-demo.qdt");
  EXPECT_EQ(files.doFile, "/w/my boards/route-demo.do");
  EXPECT_EQ(files.doName, "$\\route-demo.do");
  EXPECT_EQ(files.output, "/w/my boards/route-demo.qdo");
  EXPECT_EQ(files.routes, "/w/my boards/route-demo.rte");
}

// The receiving side's rules: backslashes are plain unless a quote follows
// them; there 2n backslashes stand for n, and 2n+1 for n and a quote.
TEST(AutorouteCommandLine, AQuotedArgumentArrivesAsItWasGiven) {
  const struct {
    const char* word;
    const char* quoted;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a b", "\"a b\""},
      {"$\\demo.do", "\"$\\demo.do\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"dir\\", "\"dir\\\\\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_STREQ(QuoteCommandArgument(c.word), c.quoted) << c.word;
}

TEST(AutorouteCommandLine, ProgramArgumentsAndFilesStandInTheirPlaces) {
  const PCBAutorouteFiles files = FilesOf("/w/my boards/route-demo.tza");
  const std::string tail =
      " -o \"/w/my boards/route-demo.qdo\" -do \"$\\route-demo.do\"   \"/w/my boards/route-demo.qdt\"";
  const struct {
    const char* command;
    std::string line;
  } cases[] = {
      // The argument text is empty: two blanks after the program.
      {"/opt/qdt/ruvinoth", "\"/opt/qdt/ruvinoth\" " + tail},
      // A program path with a blank comes quoted and goes on quoted; its
      // own arguments stand after it as given, from the blank before them.
      {"\"/opt/q dt/ruvinoth\" -x 1", "\"/opt/q dt/ruvinoth\"  -x 1" + tail},
      {"/opt/qdt/ruvinoth\t\"a b\"", "\"/opt/qdt/ruvinoth\" \t\"a b\"" + tail},
  };
  for (const auto& c : cases) {
    std::string line;
    EXPECT_EQ(BuildAutorouteCommandLine(c.command, files, &line), 0) << c.command;
    EXPECT_EQ(line, c.line) << c.command;
  }
}

// The command holds at most 511 characters and the line 1124, as their
// messages say. With program "p" and the board "/<k letters>/b.tza" the
// line is 3 + 1 + 4 + (k + 9) + 5 + 8 + 3 + (k + 9) = 2k + 42 characters:
// k = 541 gives 1124, which fits, k = 542 gives 1126, which does not.
TEST(AutorouteCommandLine, ATooLongCommandOrLineIsRefusedAndLeavesTheLineAlone) {
  std::string line = "untouched";
  const PCBAutorouteFiles shortFiles = FilesOf("/w/b.tza");
  EXPECT_EQ(BuildAutorouteCommandLine(("/" + std::string(510, 'p')).c_str(), shortFiles, &line), 0);
  line = "untouched";
  EXPECT_EQ(BuildAutorouteCommandLine(("/" + std::string(511, 'p')).c_str(), shortFiles, &line),
            static_cast<int>(kAutorouteCommandTooLong));
  EXPECT_EQ(line, "untouched");

  EXPECT_EQ(BuildAutorouteCommandLine("p", FilesOf("/" + std::string(541, 'd') + "/b.tza"), &line), 0);
  EXPECT_EQ(line.size(), 1124u);
  line = "untouched";
  EXPECT_EQ(BuildAutorouteCommandLine("p", FilesOf("/" + std::string(542, 'd') + "/b.tza"), &line),
            static_cast<int>(kAutorouteLineTooLong));
  EXPECT_EQ(line, "untouched");
}

}  // namespace
