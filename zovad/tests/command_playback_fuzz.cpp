// The fuzz entry of command-file playback in the whole viewer (see the
// header).
#include "zovad/tests/command_playback_fuzz.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "plot/commands/command_file.h"
#include "zovad/tests/dialog_line_fuzz.h"

namespace {
namespace command_playback_fuzz {

// The first word of text from at on as the command language takes it
// (characters from '!' up, lower case, cut at the word room); at moves past it.
std::string Word(const std::string& text, std::size_t* at) {
  std::size_t k = *at;
  while (k < text.size() && static_cast<unsigned char>(text[k]) < '!') ++k;
  std::string word;
  while (k < text.size() && static_cast<unsigned char>(text[k]) >= '!') {
    if (word.size() < static_cast<std::size_t>(kCommandWordRoom))
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
    ++k;
  }
  *at = k;
  return word;
}

// The menu commands left out: File Exit, which ends the program under the
// player, File Print, which prints, and File Auto_update, which waits for a
// simulator writing the data file. The other File commands and Window
// Select_by_file stay, unlike in the dialog-line entry, whose commands are
// the table's: a file an input's line names is one of the scratch folder
// (see DividesHere), so opening, appending and closing data files play as
// a user's command file plays them.
bool LeftOut(const std::string& line) {
  std::size_t at = 0;
  const std::string menu = Word(line, &at), item = Word(line, &at);
  return menu == "file" && (item == "exit" || item == "print" || item == "auto_update");
}

// The bytes a line keeps of the input: not NUL and not the separators of
// paths but '/' (which DividesHere judges).
bool Kept(char c) { return c != '\0' && c != '\\' && c != ':'; }

// A '/' at data[k] kept after what line holds so far: only between a name
// or a closing parenthesis and a next kept byte on the line that is
// neither '.' nor '/', as in "V(OUT)/2" or "x/y", so that the trace
// language keeps its division while no path a line names can begin at the
// root or climb out of the scratch folder ("/x", "../x", "a/../x" and
// "a/\0../x" lose their '/').
bool DividesHere(const std::string& line, const std::uint8_t* data, std::size_t size, std::size_t k) {
  if (line.empty()) return false;
  const unsigned char before = static_cast<unsigned char>(line.back());
  if (!std::isalnum(before) && before != ')' && before != '_') return false;
  std::size_t next = k + 1;
  while (next < size && !Kept(static_cast<char>(data[next]))) ++next;
  return next < size && data[next] != '\n' && data[next] != '.' && data[next] != '/';
}

// Stops the process with a message when a playback outlasts the bound.
class Watchdog {
 public:
  explicit Watchdog(std::size_t inputSize)
      : thread_([this, inputSize] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!ended_.wait_for(lock, std::chrono::seconds(kPlaybackFuzzBoundSeconds), [this] { return done_; })) {
            std::fprintf(stderr, "command playback of an input of %zu bytes still runs after %d s\n", inputSize,
                         kPlaybackFuzzBoundSeconds);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace command_playback_fuzz
}  // namespace

std::string CommandPlaybackFuzzText(const std::uint8_t* data, std::size_t size) {
  using namespace command_playback_fuzz;
  std::string text, line;
  int lines = 0;
  const auto end = [&] {
    if (!LeftOut(line)) {
      text += line + "\n";
      ++lines;
    }
    line.clear();
  };
  for (std::size_t k = 0; k < size && lines < kPlaybackFuzzLines; ++k) {
    const char c = static_cast<char>(data[k]);
    if (c == '\n') {
      end();
    } else if (Kept(c) && line.size() < kPlaybackFuzzLineRoom && (c != '/' || DividesHere(line, data, size, k))) {
      line += c;
    }
  }
  if (!line.empty() && lines < kPlaybackFuzzLines) end();
  return text;
}

int CommandPlaybackFuzzOne(const std::uint8_t* data, std::size_t size) {
  command_playback_fuzz::Watchdog bound(size);
  return PlayInViewerOnSmallData(CommandPlaybackFuzzText(data, size));
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setenv("KSTV_DISPLAY", "headless", 1);
  if (!std::getenv("KSTV_DESKTOP")) setenv("KSTV_DESKTOP", "/tmp/kstv-command-playback-fuzz-desktop", 1);
  if (CommandPlaybackFuzzOne(data, size) != 0) std::abort();
  return 0;
}
#endif
