/*
 * Writes a time as six colon-separated local fields, through a zeroed tm so a failed conversion
 * still prints defined digits.
 */
#include "schematic/libfiles/status_date.h"

#include <cstddef>
#include <cstdio>

void FormatStatusDate(std::time_t t, char* out, int size) {
  if (out == nullptr || size <= 0) return;
  std::tm parts{};
  localtime_r(&t, &parts);
  std::snprintf(out, static_cast<std::size_t>(size), "%02d:%02d:%02d:%02d:%02d:%02d", parts.tm_year, parts.tm_mon,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}
