// Name counters of a design: read, written, and turned into names.
#include "schematic/library/name_counters.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/managedfile.h"
#include "common/textops.h"

namespace {
constexpr int kNameRoom = 1024;  // names are built in a buffer of this size
}

CNameCounters::CNameCounters() = default;

CNameCounters::~CNameCounters() { RemoveAll(); }

// The list nodes hold plain pointers, so the counters are released here before the nodes go. The
// name comes from StrDup and needs free, the Counter itself delete.
void CNameCounters::RemoveAll() {
  for (CPtrDListNode* n = m_counters.GetHead(); n != nullptr; n = n->next) {
    auto* c = static_cast<Counter*>(n->data);
    std::free(c->name);
    delete c;
  }
  m_counters.RemoveAll();
}

// Case is ignored, so "r?" and "R?" draw from one counter. With duplicate names the first in list
// order is used.
CNameCounters::Counter* CNameCounters::Find(const char* name) const {
  for (CPtrDListNode* n = m_counters.GetHead(); n != nullptr; n = n->next) {
    auto* c = static_cast<Counter*>(n->data);
    if (strcasecmp(c->name, name) == 0) return c;
  }
  return nullptr;
}

CNameCounters::Counter* CNameCounters::AddCounter(const char* name, int next) {
  auto* c = new Counter{StrDup(name), next};
  m_counters.AddTail(c);
  return c;
}

// Stops at a line beginning with "@", which stays in the caller's buffer for further reading. A
// null result with *error 0 can also mean a line that is not a name and a number; counters read
// before it remain.
char* CNameCounters::Read(CManagedFile* file, char* line, int size, int* error) {
  if (error != nullptr) *error = 0;
  for (;;) {
    int code = 0;
    if (file->ReadLine(line, size, &code) == nullptr) {
      if (error != nullptr) *error = code;
      return nullptr;
    }
    if (line[0] == '@') return line;
    // Room for the 100 characters sscanf may store and the terminating NUL.
    char name[101];
    int next = 0;
    if (std::sscanf(line, "%100s %d", name, &next) != 2) return nullptr;
    AddCounter(name, next);
  }
}

int CNameCounters::Write(CManagedFile* file) const {
  for (CPtrDListNode* n = m_counters.GetHead(); n != nullptr; n = n->next) {
    auto* c = static_cast<Counter*>(n->data);
    if (int rc = file->Printf("%s %d%s", c->name, c->next, "\n")) return rc;
  }
  return 0;
}

// Every "?" receives the same number: "U?A" with 12 gives "U12A". "R" becomes "R12" only with
// appendWhenNone.
std::string FillDesignatorTemplate(const char* designatorTemplate, long long number, bool appendWhenNone) {
  const std::string digits = std::to_string(number);
  std::string out;
  bool filled = false;
  for (const char* p = designatorTemplate ? designatorTemplate : ""; *p; ++p) {
    if (*p == '?') {
      out += digits;
      filled = true;
    } else {
      out += *p;
    }
  }
  if (!filled && appendWhenNone) out += digits;
  return out;
}

char* CNameCounters::MakeName(const char* pattern, char* out, int size) {
  std::string result = pattern != nullptr ? pattern : "";
  if (result.find('?') != std::string::npos) {
    // The whole pattern is the key, so "R?" and "R?A" count separately. With m_start 1, "R?" gives
    // "R1" and then "R2".
    Counter* c = Find(result.c_str());
    if (c == nullptr) c = AddCounter(result.c_str(), m_start);
    result = FillDesignatorTemplate(result.c_str(), c->next, false);
    ++c->next;
  }
  if (result.size() >= static_cast<size_t>(kNameRoom)) result.resize(kNameRoom - 1);
  // Without a buffer the result is a new string that the caller owns.
  if (out == nullptr) return StrDup(result.c_str());
  if (size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", result.c_str());
  return out;
}

// Sets the existing counters and also the start for patterns first seen later.
void CNameCounters::Reset(int n) {
  m_start = n;
  for (CPtrDListNode* node = m_counters.GetHead(); node != nullptr; node = node->next)
    static_cast<Counter*>(node->data)->next = n;
}
