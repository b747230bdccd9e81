// The command vocabulary on the real program, headless, from a start-up
// command file (tivak -c): words in any letter case run their commands;
// File New followed by two lines that are no answer word warns that the
// file is out of sync with the second line, which, played on, is no
// command; a greyed item (Stimulus Get without a library, and Trace Select,
// which is Stimulus Select) asks whether to go on, with its words and its
// line number. The box texts are the Parts' texts filled in by hand; the
// headless boxes take their default answer (OK) and the program writes
// each box to its standard error, a line feed as "\n".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace command_interp_program_test {

namespace td = kstv::testdriver;

TEST(CommandVocabularyProgram, ACommandFilesWordsRunInAnyCaseAndBadLinesAreReported) {
  kstv::testing::TestDir dir;
  setenv("KSTV_DISPLAY", "headless", 1);
  setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
  setenv("KSTV_LOG_DIALOGS", "1", 1);
  DesktopReset();
  dir.write("work/vocab.cmd", "FILE NEW\nfirst\nsecond\nStimulus Get\ntrace SELECT\nfile exit\n");
  std::string out;
  const int code = kstv::testing::RunCapture(
      {kstv::testing::BinaryDir() + "/bin/tivak", "-i", dir.host("work/kstv.ini"), "-c", dir.host("work/vocab")},
      &out, true, 60000);
  unsetenv("KSTV_LOG_DIALOGS");
  // File Exit on the last line ended the program.
  EXPECT_EQ(code, 0) << out;
  const std::vector<std::string> boxes = {
      "message box: Warning!: Command file has gotten out of sync on:\\nsecond\\nTry to continue processing it? -> OK",
      "message box: Warning!: Unrecognized command, 'second', found on line 3 -> OK",
      "message box: Warning!: Menu item, 'stimulus get', found on line 4 is disabled -> OK",
      "message box: Warning!: Menu item, 'trace select', found on line 5 is disabled -> OK",
  };
  std::size_t at = 0;
  for (const std::string& box : boxes) {
    const std::size_t found = out.find(box, at);
    EXPECT_NE(found, std::string::npos) << box << "\n" << out;
    if (found != std::string::npos) at = found + box.size();
  }
  EXPECT_TRUE(td::FindWindows("TivakWnd", nullptr).empty());
}

}  // namespace command_interp_program_test
