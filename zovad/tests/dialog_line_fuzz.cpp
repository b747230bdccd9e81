// The fuzz entry of the viewer's dialog lines (see the header).
#include "zovad/tests/dialog_line_fuzz.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/namespace.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "zovad/commands/command_language.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/dialogs/axis_settings_dialogs.h"
#include "zovad/dialogs/cmd_dialog.h"
#include "zovad/dialogs/display_control_dialog.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/dialogs/goal_function_dialogs.h"
#include "zovad/dialogs/macro_dialog.h"
#include "zovad/dialogs/options_dialog.h"
#include "zovad/dialogs/search_command_dialog.h"
#include "zovad/expression/text_helpers.h"
#include "zovad/program/plot_view.h"
#include "zovad/program/zovad_app.h"

namespace {
namespace dialog_line_fuzz {

// A transient run of three outputs over eleven points, as a text data file
// the viewer converts when it opens it.
constexpr char kDataText[] =
    "#H\nSOURCE='SORVAN' VERSION='Sorvan 8.0 (July 1997)'\nTITLE='fuzz'\nTIME='1' DATE='2' TEMPERATURE='27'\n"
    "ANALYSIS='Transient Analysis'\nCOMPLEXVALUES='NO' NODES='3'\nSWEEPVAR='Time' SWEEPMODE='VAR_STEP'\n"
    "XBEGIN='0' XEND='1e-3'\nFORMAT='0 VOLTSorAMPS;EFLOAT : NODEorBRANCH;NODE  '\n#N\n'V(IN)' 'V(OUT)' 'I(R1)'\n"
    "#C 0 3\n0:1 0:2 0:3\n#C 1e-4 3\n1:1 0.4:2 6e-4:3\n#C 2e-4 3\n1:1 0.6:2 4e-4:3\n#C 3e-4 3\n1:1 0.8:2 2e-4:3\n"
    "#C 4e-4 3\n1:1 0.9:2 1e-4:3\n#C 5e-4 3\n0:1 0.5:2 -5e-4:3\n#C 6e-4 3\n0:1 0.3:2 -3e-4:3\n"
    "#C 7e-4 3\n0:1 0.2:2 -2e-4:3\n#C 8e-4 3\n-1:1 -0.4:2 -6e-4:3\n#C 9e-4 3\n-1:1 -0.7:2 -3e-4:3\n"
    "#C 1e-3 3\n-1:1 -0.9:2 -1e-4:3\n#;\n";

// Definitions read into the viewer once it has opened the data file, as the
// Goal Functions dialog's Load reads them: one goal function, so that
// Trace Eval_goal has its dialog to show.
constexpr char kDefinitionsText[] = "[GOAL FUNCTIONS]\npeak(1) = y1 {1|sfmax!1}\n";

// Menu commands the fuzz leaves out: those that end the program, open or
// print other files, or wait for the simulator.
bool Excluded(const char* menu, const char* item) {
  const std::string m = menu, i = item;
  if (m == "file") return i != "setup";
  return m == "window" && i == "select_by_file";
}

std::vector<std::string> MenuCommands() {
  std::vector<std::string> commands;
  for (const MenuTableRow* menu = kViewerMenuTable; menu->word; ++menu)
    for (const MenuTableRow* item = kViewerMenuTable + menu->items; item->word; ++item)
      if (item->command && !Excluded(menu->word, item->word)) commands.push_back(std::string(menu->word) + " " + item->word);
  return commands;
}

std::vector<std::string> DialogWords() {
  std::vector<std::string> words;
  for (const KeywordTable* table : {XAxisDialogKeywords(), YAxisDialogKeywords(), DisplayControlKeywords(),
                                    GoalFunctionListKeywords(), MacroDialogKeywords(), OptionsDialogKeywords(),
                                    SearchDialogKeywords()})
    for (const KeywordTable* k = table; k->text; ++k)
      if (k->text[0]) words.push_back(k->text);
  for (int code = 1; CmdButtonWord(code); ++code) words.push_back(CmdButtonWord(code));
  return words;
}

// Arguments the dialogs read after their words.
constexpr const char* kArguments[] = {"V(OUT)", "V(IN)", "I(R1)", "V(*", "1", "2", "3", "0", "-1", "1e1", "1.2.3",
                                      " 1", "0.001s 0.005s", "1ms 5V", "1k", "max(V(OUT))", "x", "PWR(a, b)",
                                      "rise(1) = x", "Half(x) = x/2", "ON", "OFF", "A", "B", "Never"};

// Noise: no separators of paths, so that a file any line names stays in
// the fuzz's own folder.
constexpr char kNoise[] = "abcxyzVIR0123456789()*+-.,=@$ #_~&|^'\"";

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  unsigned next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string Noise(Bytes& in) {
  std::string text;
  const unsigned length = in.next() % 40;
  for (unsigned k = 0; k < length && !in.empty(); ++k) text += kNoise[in.next() % (sizeof kNoise - 1)];
  return text;
}

}  // namespace dialog_line_fuzz
}  // namespace

std::string DialogLineFuzzCommands(const std::uint8_t* data, std::size_t size) {
  using namespace dialog_line_fuzz;
  static const std::vector<std::string> commands = MenuCommands();
  static const std::vector<std::string> words = DialogWords();
  constexpr std::size_t kArgumentCount = sizeof kArguments / sizeof kArguments[0];
  Bytes in(data, size);
  std::string text;
  // A menu command, then up to four lines for the dialog it may open.
  int lines = 0;
  const auto add = [&](const std::string& line) {
    text += line + "\n";
    ++lines;
  };
  while (lines < kDialogFuzzLines && !in.empty()) {
    add(commands[in.next() % commands.size()]);
    for (unsigned answers = in.next() % 5; answers > 0 && lines < kDialogFuzzLines && !in.empty(); --answers) {
      const unsigned kind = in.next() % 6;
      if (kind < 2)
        add(words[in.next() % words.size()]);
      else if (kind == 2)
        add(words[in.next() % words.size()] + " " + kArguments[in.next() % kArgumentCount]);
      else if (kind < 5)
        add(kArguments[in.next() % kArgumentCount]);
      else
        add(Noise(in));
    }
  }
  return text;
}

int DialogLineFuzzOne(const std::uint8_t* data, std::size_t size) {
  return PlayInViewerOnSmallData(DialogLineFuzzCommands(data, size));
}

int PlayInViewerOnSmallData(const std::string& commands) {
  using namespace dialog_line_fuzz;
  namespace fs = std::filesystem;
  namespace td = kstv::testdriver;
  static const std::string folder = [] {
    char directory[kFilePathRoom] = "";
    GetTempPath(sizeof directory, directory);
    // A folder of this process's own: runs side by side do not meet.
    return std::string(directory) + "kstv-dialog-fuzz-" + std::to_string(getpid());
  }();
  std::string hostFolder;
  if (!HostPathFromName(folder.c_str(), hostFolder)) return 1;
  // Every input starts from the data file alone.
  std::error_code ignored;
  fs::remove_all(hostFolder, ignored);
  fs::create_directories(hostFolder, ignored);
  const auto write = [&](const char* name, const std::string& text) {
    std::FILE* f = std::fopen((hostFolder + "/" + name).c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
  };
  if (!write("small.dat", kDataText) || !write("small.prb", kDefinitionsText) || !write("fuzz.cmd", commands))
    return 1;
  char before[kFilePathRoom] = "";
  GetCurrentDirectory(sizeof before, before);
  SetCurrentDirectory(folder.c_str());
  td::ClearDialogScripts();

  int broken = 0;
  auto* app = new CZovadApp;
  app->SetCommandLine({"zovad", folder + "\\small.dat"});
  if (app->InitInstance()) {
    td::RunUntilIdle();
    if (!ActiveZovadView()) broken = 1;
    // The definitions as the Goal Functions dialog's Load reads them.
    ReadPrbFile((folder + "\\small.prb").c_str(), 0, kPrbAll, 0, 0);
    if (!g_viewerContextSlot || !g_viewerContextSlot->goalHead) broken = 1;
    RunCommandFile((folder + "\\fuzz.cmd").c_str());
    td::RunUntilIdle();
    if (CurrentCmdSource() || RunningCommandFile()) broken = 1;
  } else {
    broken = 1;
  }
  StopCommandLog();
  if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
  td::RunUntilIdle();
  app->ExitInstance();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  delete app;
  td::ClearDialogScripts();
  SetCurrentDirectory(before);
  fs::remove_all(hostFolder, ignored);
  return broken;
}

// The command playback's fuzz program links this file for the viewer it
// plays in, with an entry of its own.
#if defined(KSTV_LIBFUZZER) && !defined(KSTV_FUZZ_COMMAND_PLAYBACK)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setenv("KSTV_DISPLAY", "headless", 1);
  if (!std::getenv("KSTV_DESKTOP")) setenv("KSTV_DESKTOP", "/tmp/kstv-dialog-fuzz-desktop", 1);
  if (DialogLineFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
