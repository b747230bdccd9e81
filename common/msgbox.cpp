// Warning box of the common services; the box itself comes with the window layer.
#include "common/msgbox.h"

#include <cstdio>
#include <string>

#include "platform/kernel/strings.h"

namespace {

// Texts loaded from the string table for a box hold at most 1024 bytes.
constexpr int kBoxTextSize = 1024;

}  // namespace

void MsgBoxWarningId(UINT textId, const char* path) {
  std::string text;
  if (textId != 0) {
    char buf[kBoxTextSize];
    int len = LoadString(nullptr, textId, buf, kBoxTextSize);
    text.assign(buf, len > 0 ? static_cast<size_t>(len) : 0);
  }
  if (path)
    text += path;
  // One line per box, however the text ends.
  if (text.empty() || text.back() != '\n')
    text += '\n';
  std::fputs("Warning: ", stderr);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}
