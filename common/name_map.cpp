// Name map files: patterns, ako chains and the default entry.
#include "common/name_map.h"

#include <strings.h>

#include <cctype>
#include <cstdio>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/settings.h"

namespace {

constexpr int kLineRoom = 1024;
const std::string kCircularResult = "error";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next word of *p (blanks and tabs before it skipped); empty at the end.
std::string NextWord(const char** p) {
  while (IsBlank(**p)) ++*p;
  const char* start = *p;
  while (**p && !IsBlank(**p)) ++*p;
  return std::string(start, static_cast<std::size_t>(*p - start));
}

// A pattern with '*' matches every name that begins with its text before
// the '*' (ignoring case).
bool PrefixMatches(const std::string& pattern, const char* name) {
  return strncasecmp(pattern.c_str(), name, pattern.find('*')) == 0;
}

std::string Upper(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

CNameMap::CNameMap() : m_default(&m_emptyDefault) {}
CNameMap::~CNameMap() = default;

void CNameMap::Clear() {
  m_patterns.clear();
  m_exact.clear();
  m_wildcards.clear();
  m_entries.clear();
  m_emptyDefault = CNameMapEntry();
  m_default = &m_emptyDefault;
}

int CNameMap::Load(const char* fileName, const char* directory) {
  Clear();
  if (!fileName || !*fileName) return 0;
  CPathName found;
  if (!FindFileOnPath(directory ? directory : "", g_libPath.m_value, fileName, nullptr, found)) return 0;
  CManagedFile file(found, "rt");
  if (file.m_state == MF_STATE_FAILED) return 0;
  Read(&file);
  file.Close();
  return 1;
}

void CNameMap::Read(CManagedFile* file) {
  Clear();
  if (!file) return;
  char line[kLineRoom];
  // A line that fills the buffer is taken as far as it goes; its rest is
  // dropped, so that it never reads as a map line of its own (nor does the
  // rest of a line that is skipped). Empty lines and those that begin with
  // '#' or the end mark 26 say nothing.
  while (file->ReadLineCut(line, sizeof line)) ReadLine(line);
}

void CNameMap::ReadLine(char* line) {
  const char* p = line;
  const std::string patterns = NextWord(&p);
  if (patterns.empty()) return;
  auto entry = std::make_unique<CNameMapEntry>();
  const std::string second = NextWord(&p);
  if (strcasecmp(second.c_str(), "ako") == 0) {
    entry->base = NextWord(&p);
    if (entry->base.empty()) return;  // an ako without its name says nothing
    entry->isAko = true;
  } else if (!second.empty()) {
    // The value runs from the second word to the end, inner blanks kept.
    entry->value = second + p;
  }
  CNameMapEntry* made = entry.get();
  m_entries.push_back(std::move(entry));
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = patterns.find(',', start);
    const std::string pattern = patterns.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (strcasecmp(pattern.c_str(), "default") == 0)
      m_default = made;
    else if (!pattern.empty()) {
      if (pattern.find('*') == std::string::npos)
        m_exact[Upper(pattern.c_str())] = m_patterns.size();
      else
        m_wildcards.push_back(m_patterns.size());
      m_patterns.emplace_back(pattern, made);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

CNameMapEntry* CNameMap::Find(const char* name) {
  const char* n = name ? name : "";
  // The newest matching pattern: the exact one, unless a newer '*' pattern
  // matches too.
  const auto exact = m_exact.find(Upper(n));
  const bool hasExact = exact != m_exact.end();
  for (auto it = m_wildcards.rbegin(); it != m_wildcards.rend(); ++it) {
    if (hasExact && *it < exact->second) break;
    if (PrefixMatches(m_patterns[*it].first, n)) return m_patterns[*it].second;
  }
  return hasExact ? m_patterns[exact->second].second : m_default;
}

const std::string& CNameMap::Resolve(CNameMapEntry* entry) {
  if (!entry) return m_emptyDefault.value;
  // Walk the chain without recursion (a long chain must not exhaust the
  // stack), then give every entry on it the end's text.
  std::vector<CNameMapEntry*> chain;
  const std::string* result = nullptr;
  for (CNameMapEntry* e = entry;;) {
    if (!e->isAko) {
      result = &e->value;
      break;
    }
    if (e->hasResolved) {
      result = &e->resolved;
      break;
    }
    if (e->visiting) {
      std::fputs("circular ako!\n", stderr);
      result = &kCircularResult;
      break;
    }
    e->visiting = true;
    chain.push_back(e);
    e = Find(e->base.c_str());
  }
  const std::string text = *result;
  for (CNameMapEntry* e : chain) {
    e->resolved = text;
    e->hasResolved = true;
  }
  return entry->isAko ? entry->resolved : entry->value;
}

const char* CNameMap::FindPattern(const char* text) const {
  const char* t = text ? text : "";
  for (auto it = m_patterns.rbegin(); it != m_patterns.rend(); ++it)
    if (!it->second->isAko && strcasecmp(it->second->value.c_str(), t) == 0) return it->first.c_str();
  return text;
}
