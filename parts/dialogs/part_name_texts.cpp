// The dialogs' texts from the program's string table.
#include "parts/dialogs/part_name_texts.h"

#include <cstdio>

#include "common/appenv.h"

std::string dialogText(unsigned id) {
  char buffer[512] = "";
  AppLoadText(id, buffer, sizeof buffer);
  return buffer;
}

std::string dialogText(unsigned id, const char* value) {
  const std::string format = dialogText(id);
  const char* shown = value ? value : "";
  const int n = std::snprintf(nullptr, 0, format.c_str(), shown);
  if (n < 0) return format;
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), shown);
  out.resize(static_cast<std::size_t>(n));
  return out;
}
