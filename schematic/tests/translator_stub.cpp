// A stand-in for the outside foreign-schematic translator library, for the
// import tests. What it does is set by its environment:
//   KSTV_STUB_TRANSLATOR_EVENTS  a file every load, release and call of the
//                                library is appended to, one word a line
//   KSTV_STUB_TRANSLATOR_KIND    what getVennorfile answers (default 2)
//   KSTV_STUB_TRANSLATOR_FILE    the file name it hands out (unset: none;
//                                "long": a name of 300 characters)
//   KSTV_STUB_TRANSLATOR_HOST    the host path of that file, without its
//                                extension: the translation writes
//                                <host>.sch, <host>.slb, <host>.plb and
//                                vn2kstv.err beside it
//   KSTV_STUB_TRANSLATOR_DESIGN, _SYMBOLS, _PACKAGES
//                                host files copied into those outputs
//   KSTV_STUB_TRANSLATOR_LOG     the log's text (unset: no log written)
//   KSTV_STUB_TRANSLATOR_RESULT  what translateVennorin answers (default 0)
// A test that loads the library itself can also hand stubDuringTranslation
// a function that translateVennorin calls while it runs.
// Built a second time without translateVennorin (KSTV_STUB_WITHOUT_TRANSLATE).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char g_fileName[512];

void Append(const char* path, const char* text, std::size_t length) {
  if (!path || !*path) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  while (length > 0) {
    const ssize_t n = write(fd, text, length);
    if (n <= 0) break;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
  close(fd);
}

void Event(const char* word) {
  const char* events = std::getenv("KSTV_STUB_TRANSLATOR_EVENTS");
  Append(events, word, std::strlen(word));
  Append(events, "\n", 1);
}

__attribute__((constructor)) void Loaded() { Event("load"); }
__attribute__((destructor)) void Released() { Event("release"); }

int Number(const char* variable, int fallback) {
  const char* text = std::getenv(variable);
  return text && *text ? std::atoi(text) : fallback;
}

}  // namespace

extern "C" int getVennorfile(const char** fileName, char* logPath) {
  Event("getVennorfile");
  const char* name = std::getenv("KSTV_STUB_TRANSLATOR_FILE");
  g_fileName[0] = '\0';
  if (name && std::strcmp(name, "long") == 0) {
    std::memset(g_fileName, 'a', 300);
    g_fileName[300] = '\0';
  } else if (name) {
    std::snprintf(g_fileName, sizeof g_fileName, "%s", name);
  }
  *fileName = name ? g_fileName : nullptr;
  // The log goes beside the chosen file.
  logPath[0] = '\0';
  const char* slash = std::strrchr(g_fileName, '\\');
  if (slash && static_cast<std::size_t>(slash - g_fileName) + 1 + 11 < 260)
    std::snprintf(logPath, 260, "%.*svn2kstv.err", static_cast<int>(slash - g_fileName + 1), g_fileName);
  return Number("KSTV_STUB_TRANSLATOR_KIND", 2);
}

#ifndef KSTV_STUB_WITHOUT_TRANSLATE
namespace {

void (*g_duringTranslation)() = nullptr;

// Writes target anew with the bytes of source (nothing when source is unset).
void CopyInto(const char* sourceVariable, const char* host, const char* extension) {
  const char* source = std::getenv(sourceVariable);
  if (!source || !host) return;
  char target[1024];
  std::snprintf(target, sizeof target, "%s%s", host, extension);
  unlink(target);
  const int in = open(source, O_RDONLY);
  if (in < 0) return;
  char buffer[4096];
  ssize_t n;
  while ((n = read(in, buffer, sizeof buffer)) > 0) Append(target, buffer, static_cast<std::size_t>(n));
  close(in);
}

}  // namespace

extern "C" void stubDuringTranslation(void (*hook)()) { g_duringTranslation = hook; }

extern "C" int translateVennorin(const char* iniFile) {
  char word[300];
  std::snprintf(word, sizeof word, "translateVennorin %s", iniFile ? iniFile : "(null)");
  Event(word);
  if (g_duringTranslation) g_duringTranslation();
  const char* host = std::getenv("KSTV_STUB_TRANSLATOR_HOST");
  CopyInto("KSTV_STUB_TRANSLATOR_DESIGN", host, ".sch");
  CopyInto("KSTV_STUB_TRANSLATOR_SYMBOLS", host, ".slb");
  CopyInto("KSTV_STUB_TRANSLATOR_PACKAGES", host, ".plb");
  const char* log = std::getenv("KSTV_STUB_TRANSLATOR_LOG");
  if (log && host) {
    char logFile[1024];
    const char* slash = std::strrchr(host, '/');
    std::snprintf(logFile, sizeof logFile, "%.*svn2kstv.err", slash ? static_cast<int>(slash - host + 1) : 0, host);
    const int fd = open(logFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) close(fd);
    Append(logFile, log, std::strlen(log));
  }
  return Number("KSTV_STUB_TRANSLATOR_RESULT", 0);
}
#endif
