// Command-line words and text insertion.
#include "zovad/commands/argument_vector.h"

#include <cstdlib>
#include <cstring>

#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/kernel/namespace.h"

namespace {
constexpr int kModuleNameRoom = 262;  // 261 characters and the end
}

void BuildArgumentVector(HINSTANCE, const char* commandLine, int* count, char*** vector) {
  if (count) *count = 0;
  if (vector) *vector = nullptr;
  // The program's module is the only one: its file name needs no handle
  // (a program's instance handle is null on this host).
  if (!commandLine || !count || !vector) return;
  char module[kModuleNameRoom] = "";
  GetModuleFileName(nullptr, module, sizeof module);
  module[kModuleNameRoom - 1] = '\0';

  CTokenizer words(commandLine, " \t", 1, "\"");
  const int n = *commandLine ? words.GetCount() : 0;
  auto** array = static_cast<char**>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(char*)));
  if (!array) return;
  array[0] = StrDup(module);
  for (int i = 0; i < n; ++i) array[i + 1] = StrDup(words.GetTokenText(i));
  *count = n + 1;
  *vector = array;
}

char* StrInsertFront(const char* text, char* destination) {
  if (!text || !destination) return destination;
  const std::size_t n = std::strlen(text);
  std::memmove(destination + n, destination, std::strlen(destination) + 1);
  std::memcpy(destination, text, n);
  return destination;
}
