// Run-time settings, debug output and timing.
#include "simulator/SP/simenv.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/kernel/clock.h"
#include "simulator/SP/main.h"
#include "simulator/SP/runfiles.h"

namespace {

bool debugFirstWrite = true;  // the run's first debug write truncates

bool PrefixNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::toupper(static_cast<unsigned char>(*text)) !=
        std::toupper(static_cast<unsigned char>(*prefix)))
      return false;
  return true;
}

// An environment variable by name. The programs name variables as the
// system they were written for does, without regard to case ("temp" finds
// TEMP): the exact name first, then the first name equal without case.
const char* EnvLookup(const char* name) {
  if (const char* v = std::getenv(name)) return v;
  size_t len = std::strlen(name);
  for (char** e = environ; e && *e; ++e)
    if (PrefixNoCase(*e, name) && (*e)[len] == '=')
      return *e + len + 1;
  return nullptr;
}

}  // namespace

void WPrintfRestart() { debugFirstWrite = true; }

const char* GetSimEnv(const char* name) {
  if (!name) return nullptr;
  size_t keyLen = std::strlen(name);
  for (const std::string& s : g_runOptions.settings) {
    if (s.size() < 2) continue;
    const char* body = s.c_str() + 1;  // after the dash or slash
    if (*body != 'w' && *body != 'W') continue;
    if (!PrefixNoCase(body + 1, name)) continue;
    const char* after = body + 1 + keyLen;
    if (*after == '\0') return after;
    if (*after == '=') return after + 1;
  }
  return EnvLookup(name);
}

int wPrintf(const char* format, ...) {
  if (!g_job || !format) return 0;
  std::string path = RunDebugOutputPath();
  if (path.empty()) return 0;
  FILE* f = SimFileOpen(path.c_str(), debugFirstWrite ? "wt" : "at");
  if (!f) return 0;
  debugFirstWrite = false;
  va_list ap;
  va_start(ap, format);
  int n = std::vfprintf(f, format, ap);
  va_end(ap);
  SimFileClose(f);  // closed after every write: the file is readable at any time
  return n < 0 ? 0 : n;
}

double ElapsedSeconds(double start) { return GetTickCount() * 0.001 - start; }

