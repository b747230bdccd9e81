#include "tivak/commands/command_interp.h"

#include <cstdio>
#include <string>

#include "common/appenv.h"
#include "common/dlgbase.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/interp_texts.h"

namespace {

std::string loadText(unsigned id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

// A found command runs when the menu's state table holds its item enabled;
// any other stops a command file with a question and is skipped silently
// in a text without line numbers.
class MenuStateRunner : public MenuCommandRunner {
 public:
  explicit MenuStateRunner(tvMenu& menu) : m_menu(menu) {}

  int Run(unsigned command, const char* menuWord, const char* itemWord, int line) override {
    if (m_menu.itemEnabled(command)) {
      m_menu.dispatchCommand(command);
      return 0;
    }
    if (line < 1) return 0;
    char text[200];
    std::snprintf(text, sizeof text, loadText(kTextTvMenuItemDisabled).c_str(), menuWord, itemWord, line);
    // The box reads no lines: playback waits while it shows.
    CommandSource* active = g_playback.active;
    g_playback.active = nullptr;
    const int answer = CmdFileQuestion(kDisabledCaption, text);
    g_playback.active = active;
    return answer == 2 ? 2 : 0;
  }

 private:
  static constexpr const char* kDisabledCaption = "Warning!";
  tvMenu& m_menu;
};

}  // namespace

bool tvFromOtherProgram() { return g_playback.active != nullptr && g_playback.running == nullptr; }

int CmdFileRunMenuText(CommandSource& source, const MenuTableRow* table, tvMenu& menu) {
  MenuStateRunner runner(menu);
  return source.Play(table, &runner);
}

int tvPlayCommands(CommandSource& source, bool commandFile, tvMenu& menu) {
  const PlaybackState before = g_playback;
  g_playback.active = &source;
  g_playback.running = commandFile ? &source : nullptr;
  const int answer = CmdFileRunMenuText(source, kTivakCommandTable, menu);
  g_playback.active = before.active;
  g_playback.running = before.running;
  return answer;
}

int tvReadNameAndAnswer(std::string& name) {
  name.clear();
  CommandSource* source = g_playback.active;
  if (!source) return 0;
  char line[kCommandLineRoom] = "";
  if (!source->ReadLine(line, sizeof line)) line[0] = '\0';
  char word[kCommandLineRoom];
  std::snprintf(word, sizeof word, "%s", line);
  if (const int answer = LookupAnswerWord(word)) return answer;
  name = line;
  // The next line must be the answer; OutOfSync warns with it when not.
  char next[kCommandLineRoom] = "";
  return source->OutOfSync(next, sizeof next);
}
