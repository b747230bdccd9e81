#include "schematic/objects/tests/support/library_files.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/library/model_library.h"
#include "schematic/library/symbol_templates.h"

const char kDiodeTemplate[] = "@type\nD\n@attributes\nMODEL=`M\n";
const char kNpnTemplate[] = "@type\nQ\n@pins\n`S:B `x ``\n";

namespace {

LibraryFilesLog g_log;
std::map<int, std::string> g_userTemplates;

bool ReadFile(const CPathName& path, std::string* text) {
  int code = 0;
  CManagedFile file(path, "rb", &code);
  if (code || file.m_state == MF_STATE_FAILED) return false;
  text->clear();
  char buffer[4096];
  size_t got = 0;
  while (file.Read(buffer, 1, sizeof buffer, &got) == 0 && got > 0) text->append(buffer, got);
  return true;
}

int KindOfName(const std::string& name) {
  if (strcasecmp(name.c_str(), "diode") == 0) return 1;
  if (strcasecmp(name.c_str(), "npn") == 0) return 2;
  if (strcasecmp(name.c_str(), "core") == 0) return 3;
  return 0;
}

// Symbols of a library text: name and whole text, in file order.
std::vector<std::pair<std::string, std::string>> SplitSymbols(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t next = text.find("\n*symbol ", at);
    size_t end = next == std::string::npos ? text.size() : next + 1;
    std::string one = text.substr(at, end - at);
    size_t eol = one.find('\n');
    std::string head = one.substr(0, eol);
    out.emplace_back(head.rfind("*symbol ", 0) == 0 ? head.substr(8) : head, one);
    at = end;
  }
  return out;
}

}  // namespace

LibraryFilesLog& LibraryFiles() { return g_log; }
void ResetLibraryFiles() {
  g_log = LibraryFilesLog();
  g_userTemplates.clear();
}

// ---- model library ----
struct modLib::Contents {
  std::vector<std::pair<std::string, int>> models;
  size_t next = 0;
};

modLib* modLib::Open(const CPathName& path) {
  std::string text;
  if (!ReadFile(path, &text)) return nullptr;
  auto* lib = new modLib;
  lib->m_contents = new Contents;
  std::istringstream lines(text);
  std::string name;
  int kind = 0;
  while (lines >> name >> kind) lib->m_contents->models.emplace_back(name, kind);
  ++g_log.modelOpened;
  return lib;
}
char* modLib::FirstModelName() {
  m_contents->next = 0;
  return NextModelName();
}
char* modLib::NextModelName() {
  if (m_contents->next >= m_contents->models.size()) return nullptr;
  return strdup(m_contents->models[m_contents->next++].first.c_str());
}
int modLib::GetModelKind(const char* name) {
  for (const auto& m : m_contents->models)
    if (m.first == name) return m.second;
  return -1;
}
void modLib::Close() {
  ++g_log.modelClosed;
  delete m_contents;
  delete this;
}

// ---- templates ----
int LoadUserSymbolTemplates(const char* path) {
  g_log.templatesLoadedFrom = path;
  std::string text;
  if (!ReadFile(CPathName(path), &text)) return 1;
  for (const auto& s : SplitSymbols(text)) {
    const int kind = KindOfName(s.first);
    if (kind) g_userTemplates[kind] = s.second.substr(s.second.find('\n') + 1);
  }
  return 0;
}
const char* GetSymbolTemplate(int kind) {
  auto it = g_userTemplates.find(kind);
  if (it != g_userTemplates.end()) return it->second.c_str();
  if (kind == 1) return kDiodeTemplate;
  if (kind == 2) return kNpnTemplate;
  return nullptr;
}
