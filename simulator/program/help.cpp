// Help file access and the option message box.
//
// The option parser collects its complaints in one 512-byte text that lives
// as long as the program, and shows them together in one box. The help file
// sits beside the program.
#include "simulator/program/help.h"
#include "simulator/program/version.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/kernel/namespace.h"
#include "platform/window/window.h"

namespace {

constexpr int kHelpPathMax = 511;  // characters; the path buffer holds 512

// The option message text: its write position only moves forward.
struct OptionMessageBuffer {
  char text[512] = {};
  size_t pos = 0;
};
OptionMessageBuffer g_optionMessages;

// There is no help viewer on this host: a help request is logged and
// counts as answered, as when the help window came up.
int HelpRequest(const char* path, const char* what, DWORD id) {
  std::fprintf(stderr, "Help: %s %s %lu\n", path, what, static_cast<unsigned long>(id));
  std::fflush(stderr);
  return 1;
}

}  // namespace

HelpFile::HelpFile(HWND owner, const char* name) : owner_(owner) {
  path_[0] = '\0';
  SetPath(name);
}

int HelpFile::SetPath(const char* name) {
  if (!name) name = "";
  char module[1024];
  DWORD len = GetModuleFileName(nullptr, module, sizeof module);
  if (len == 0 || len >= sizeof module) {
    path_[0] = '\0';
    return 0;
  }
  module[len] = '\0';
  // The directory: everything up to and including the last separator or
  // drive colon ('/' also separates on this host).
  size_t dirLen = 0;
  for (size_t i = 0; i < len; ++i)
    if (module[i] == '\\' || module[i] == '/' || module[i] == ':') dirLen = i + 1;
  if (dirLen > kHelpPathMax) dirLen = kHelpPathMax;
  std::memcpy(path_, module, dirLen);
  size_t nameLen = std::strlen(name);
  size_t room = kHelpPathMax - dirLen;
  bool fits = nameLen <= room;
  size_t take = fits ? nameLen : room;
  std::memcpy(path_ + dirLen, name, take);
  path_[dirLen + take] = '\0';
  return fits ? 1 : 0;
}

int HelpFile::ShowContext(DWORD id) { return HelpRequest(path_, "context", id); }

int HelpFile::ShowHelpOnHelp() { return HelpRequest(path_, "help on help", 0); }

int OptionMessage(const char* format, ...) {
  OptionMessageBuffer& b = g_optionMessages;
  constexpr size_t size = sizeof b.text;
  // The text is full (the last write was cut at the end of the buffer):
  // mark the loss at its head.
  if (b.pos >= size - 1) {
    b.text[0] = '+';
    b.text[1] = ' ';
    return 0;
  }
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(b.text + b.pos, size - b.pos, format, ap);
  va_end(ap);
  if (n < 0) return 0;
  size_t added = static_cast<size_t>(n);
  if (added > size - 1 - b.pos) {
    // Cut at the buffer's end; the next message finds the text full.
    added = size - 1 - b.pos;
  }
  b.pos += added;
  return static_cast<int>(added);
}

void ShowOptionMessages() { MessageBox(nullptr, g_optionMessages.text, kProgramWord, MB_OK); }

const char* OptionMessageText() { return g_optionMessages.text; }

void OptionMessagesClear() { g_optionMessages = OptionMessageBuffer(); }
