// The fuzz entry of the command language (see the header).
#include "zovad/tests/command_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/kernel/namespace.h"
#include "platform/window/window.h"
#include "zovad/app/viewer_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {
namespace command_fuzz {

// Plays the input's bytes twice, first as a temporary command file and then as received text, and
// after each run checks what was left playing and which commands arrived. MainProc sees every
// WM_COMMAND sent to the main window and keeps its findings in the globals below, which
// CommandFileFuzzOne resets before the file run and reads after each run. Calls must therefore not
// overlap.
constexpr unsigned kFileAppend = 32774, kTraceSelect = 32929;

int g_commands = 0;
bool g_foreign = false;
int g_answer = 1;

// Menus and their items share one table: a menu row's items is the index of its first item, and a
// row with a null word ends either list. Items with command 0 are left out, so a WM_COMMAND of 0
// counts as foreign.
std::set<unsigned> TableCommands() {
  std::set<unsigned> ids;
  for (const MenuTableRow* menu = kViewerMenuTable; menu->word; ++menu)
    for (const MenuTableRow* item = kViewerMenuTable + menu->items; item->word; ++item)
      if (item->command) ids.insert(item->command);
  return ids;
}

LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_COMMAND) return DefWindowProc(h, m, w, l);
  static const std::set<unsigned> known = TableCommands();
  const auto id = static_cast<unsigned>(w);
  // Counted and checked before the language gets its turn, so commands it handles itself are
  // included.
  ++g_commands;
  if (!known.count(id)) g_foreign = true;
  if (CommandLanguageOnCommand(id)) return 0;
  if (id == kFileAppend) {
    CFileSelectDialog question(".dat", nullptr, "Append", kFilterDataFiles, 1);
    char path[kFilePathRoom];
    // The path is dropped; asking for it only serves to run the reading code on the input's lines.
    if (question.DoModal(nullptr) == 1) question.GetPathBuffer(path, sizeof path);
  } else if (id == kTraceSelect) {
    TraceSelectionLines lines;
    ReadTraceSelection(&lines);
  }
  return 0;
}

// Boxes answer at once; windows 1 to 30 with 2 plots each.
class QuietHost : public ViewerPlotHost, public CommandLanguageHost {
 public:
  int MessageBoxInfo(const char*, const char*, HWND) override { return 1; }
  int MessageBoxOkCancel(const char*, const char*, HWND, int) override { return g_answer; }
  void MessageBoxWarning(const char*, HWND) override {}
  bool ActivatePlotWindow(int number) override { return number >= 1 && number <= 30; }
  int PlotCount() override { return 2; }
};

}  // namespace command_fuzz
}  // namespace

int CommandFileFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace command_fuzz;
  static command_fuzz::QuietHost host;
  static const std::string path = [] {
    char directory[kFilePathRoom] = "";
    GetTempPath(sizeof directory, directory);
    return std::string(directory) + "kstv-command-fuzz.cmd";
  }();
  // The host is static, so the window made for the first input serves all later ones.
  if (!host.mainWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "KstvCommandFuzzMain";
    RegisterClass(&wc);
    host.mainWindow = CreateWindow("KstvCommandFuzzMain", "main", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                   nullptr, nullptr);
  }
  SetPlotHost(&host);
  SetCommandLanguageHost(&host);
  const std::string text(reinterpret_cast<const char*>(data), size);
  // An odd first byte answers Cancel: "a" (97) gives 2, "*" (42) and empty input give 1.
  g_answer = !text.empty() && (static_cast<unsigned char>(text[0]) & 1) ? 2 : 1;
  g_commands = 0;
  g_foreign = false;

  int broken = 0;
  std::string hostPath;
  if (!HostPathFromName(path.c_str(), hostPath)) return 1;
  if (std::FILE* f = std::fopen(hostPath.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  RunCommandFile(path.c_str());
  // Every command takes a line of its own.
  std::size_t lines = 1;
  // Starts at 1 for a last line without a newline: "view fit\nview out" allows 2 commands. CR LF
  // counts twice, which only loosens the bound.
  for (char c : text) lines += c == '\n' || c == '\r';
  if (CurrentCmdSource() || RunningCommandFile() || g_foreign || static_cast<std::size_t>(g_commands) > lines)
    broken = 1;
  // The same bytes received from another program.
  g_commands = 0;
  // The text ends at its first zero byte, so it may play fewer lines than the file did; the bound
  // still holds.
  PlayReceivedText(text.c_str());
  if (CurrentCmdSource() || g_foreign || static_cast<std::size_t>(g_commands) > lines) broken = 1;
  SetCommandLanguageHost(nullptr);
  SetPlotHost(nullptr);
  return broken;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer reports a crash, not a return value of 1, so a broken promise has to abort.
  if (CommandFileFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
