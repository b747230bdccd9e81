// The fuzz entry of the command table and the interpreter.
#include "tivak/commands/tests/command_words_fuzz.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/testing/testdir.h"
#include "plot/commands/command_file.h"
#include "tivak/app/tv_menu.h"
#include "tivak/commands/command_interp.h"
#include "tivak/commands/command_words.h"

namespace {

// The table has two levels in one array: group rows from the start, ended by a row with a null
// word, and each group's items at offset g->items from the table's start, ended the same way. Only
// item rows give commands.
std::set<unsigned> TableCommands() {
  std::set<unsigned> commands;
  for (const MenuTableRow* g = kTivakCommandTable; g->word; ++g)
    for (const MenuTableRow* r = kTivakCommandTable + g->items; r->word; ++r) commands.insert(r->command);
  return commands;
}

// Plays source through a menu with a library open, every command of the
// table handled; File New reads its name and answer. 1 when a command ran
// that was not enabled.
int PlayChecked(CommandSource& source, bool commandFile) {
  tvMenuHost host;
  host.libraryOpen = [] { return true; };
  host.libraryHasStimuli = [] { return true; };
  tvMenu menu;
  menu.setHost(host);
  int wrong = 0;
  for (unsigned command : TableCommands())
    menu.setHandler(command, [&wrong](tvCommandCall& call) {
      // Asked while the command runs, because the enabled state belongs to that moment; one miss
      // keeps wrong at 1 for the rest of the playback.
      if (!call.menu.itemEnabled(call.command)) wrong = 1;
      if (call.command == kTvFileNew) {
        // Takes File New's name and answer lines from the source, which would otherwise be read as
        // commands.
        std::string name;
        tvReadNameAndAnswer(name);
      }
    });
  menu.applyStartState(true, true);
  menu.refreshFrameMenus();
  tvPlayCommands(source, commandFile, menu);
  return wrong;
}

}  // namespace

// The first check that fails decides the result: 1 a command outside the table, 2 capitals change
// the look-up, 3 and 4 a command ran while disabled, as received text or as a file.
int CommandWordsFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const std::set<unsigned> commands = TableCommands();
  std::size_t start = 0;
  // With <= an empty last line is looked up too: for "a\n" start becomes 2, the size, and the line
  // is "".
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const unsigned command = tvLookupCommand(line.c_str());
    if (command != 0 && commands.count(command) == 0) return 1;
    std::string upper(line);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can give.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (tvLookupCommand(upper.c_str()) != command) return 2;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The received text ends at its first NUL, being passed as a C string; the file below gets every
  // byte.
  const std::string played = text.substr(0, text.find('\0'));
  CIpcTextSource received(played.c_str());
  if (PlayChecked(received, false)) return 3;
  kstv::testing::TestDir dir;
  dir.write("fuzz.cmd", text);
  CommandFile file(dir.win("fuzz.cmd").c_str());
  if (PlayChecked(file, true)) return 4;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The abort makes a failed check a crash, which libFuzzer records with its input.
  if (CommandWordsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
