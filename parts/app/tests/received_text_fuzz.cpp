// The fuzz entry of the model editor's received texts.
#include "parts/app/tests/received_text_fuzz.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "parts/app/parts_ipc_client.h"
#include "parts/app/pt_menu.h"
#include "parts/library/device_mgr.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"

namespace {

std::vector<unsigned> g_sent;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    g_sent.push_back(static_cast<unsigned>(wParam & 0xFFFF));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The one top-level window of the thread while a text plays: the player's
// command window. Made for each input and destroyed after it, so that no
// later window of the thread finds it in its place.
class RecordingWindow {
 public:
  RecordingWindow() {
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = "ReceivedTextFuzzFrame";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    m_window = CreateWindow("ReceivedTextFuzzFrame", "Varad", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  ~RecordingWindow() {
    if (m_window) DestroyWindow(m_window);
  }
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;
  HWND handle() const { return m_window; }

 private:
  HWND m_window = nullptr;
};

// Every command the table's item rows name.
std::set<unsigned> TableCommands() {
  std::set<unsigned> commands;
  int menus = 0;
  while (kPartsMenuTable[menus].word) ++menus;
  for (int m = 0; m < menus; ++m)
    for (int i = kPartsMenuTable[m].items; kPartsMenuTable[i].word; ++i)
      if (kPartsMenuTable[i].command) commands.insert(kPartsMenuTable[i].command);
  return commands;
}

}  // namespace

int ReceivedTextFuzzOne(const std::uint8_t* data, std::size_t size) {
  RecordingWindow window;
  if (!window.handle()) return 1;
  // A text travels as a C string: it ends at its first NUL.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string sent = text.substr(0, text.find('\0'));
  std::size_t lines = 1;
  for (char c : sent) lines += c == '\n' || c == '\r';
  g_sent.clear();
  g_partsQuiet = 0;
  PartsIpcClient::playText(sent.c_str(), kPartsMenuTable);
  if (g_playback.active != nullptr) return 2;
  if (g_partsQuiet != 0) return 3;
  if (g_sent.size() > lines) return 4;
  static const std::set<unsigned> known = TableCommands();
  for (unsigned command : g_sent)
    if (!known.count(command)) return 5;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ReceivedTextFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
