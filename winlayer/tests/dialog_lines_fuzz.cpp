// The fuzz entry of the lines a dialog replays from a command file.
#include "winlayer/tests/dialog_lines_fuzz.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/dlgbase.h"

namespace dialog_lines_fuzz {

constexpr int kGuard = 16;
constexpr char kGuardByte = 0x5A;

// 0 when the line is taken as the room's rules say.
int CheckLine(const std::string& bytes) {
  const char* line = bytes.c_str();  // a NUL byte ends the line, as in the reader's buffer
  const std::size_t len = std::strlen(line);
  char room[kDlgLineRoom + kGuard];
  std::memset(room, kGuardByte, sizeof room);
  const int code = TakeDialogLine(line, room);
  for (int i = kDlgLineRoom; i < kDlgLineRoom + kGuard; ++i)
    if (room[i] != kGuardByte) return 1;
  if (len > static_cast<std::size_t>(kDlgLineRoom - 1)) return code == -1 && room[0] == '\0' ? 0 : 1;
  if (std::memchr(room, '\0', kDlgLineRoom) == nullptr) return 1;
  char word[kDlgLineRoom];
  std::memcpy(word, line, len + 1);
  if (LookupAnswerWord(word) != code) return 1;
  if (code == 0) return std::strcmp(room, word) == 0 ? 0 : 1;
  const char* text = LookupAnswerText(code);
  return text && strcasecmp(room, text) == 0 ? 0 : 1;
}

}  // namespace dialog_lines_fuzz

int DialogLinesFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string all(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    if (dialog_lines_fuzz::CheckLine(all.substr(start, end - start)) != 0) return 1;
    start = end + 1;
  }
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (DialogLinesFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
