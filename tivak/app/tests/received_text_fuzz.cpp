// The fuzz entry of the stimulus editor's received texts.
#include "tivak/app/tests/received_text_fuzz.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plot/commands/command_file.h"
#include "tivak/app/tivak_ipc_client.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/command_words.h"

namespace {

struct Recorder {
  std::vector<unsigned> ran;
  // No command of a received text runs as part of a command file run as a
  // whole (the source gives itself up with its last line, so a last
  // command that reads nothing runs as a plain command).
  bool noneAsCommandFile = true;
};

// Every command the table's item rows name.
std::set<unsigned> TableCommands() {
  std::set<unsigned> commands;
  int menus = 0;
  while (kTivakCommandTable[menus].word) ++menus;
  for (int m = 0; m < menus; ++m)
    for (int i = kTivakCommandTable[m].items; kTivakCommandTable[i].word; ++i)
      if (kTivakCommandTable[i].command) commands.insert(kTivakCommandTable[i].command);
  return commands;
}

// A menu with a recording handler on every command of the table, made once.
tvMenu& RecordingMenu(Recorder& recorder) {
  static std::unique_ptr<tvMenu> menu;
  if (!menu) {
    menu = std::make_unique<tvMenu>();
    for (unsigned command : TableCommands())
      menu->setHandler(command, [&recorder, command](tvCommandCall&) {
        recorder.ran.push_back(command);
        recorder.noneAsCommandFile = recorder.noneAsCommandFile && g_playback.running == nullptr;
      });
    menu->applyStartState(false, false);
  }
  return *menu;
}

}  // namespace

int ReceivedTextFuzzOne(const std::uint8_t* data, std::size_t size) {
  static Recorder recorder;
  tvMenu& menu = RecordingMenu(recorder);
  // A text travels as a C string: it ends at its first NUL.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string sent = text.substr(0, text.find('\0'));
  std::size_t lines = 1;
  for (char c : sent) lines += c == '\n' || c == '\r';
  recorder = Recorder{};
  TivakIpcClient::playText(sent.c_str(), menu);
  if (g_playback.active != nullptr || g_playback.running != nullptr) return 2;
  if (!recorder.noneAsCommandFile) return 3;
  if (recorder.ran.size() > lines) return 4;
  static const std::set<unsigned> known = TableCommands();
  for (unsigned command : recorder.ran)
    if (!known.count(command)) return 5;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ReceivedTextFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
