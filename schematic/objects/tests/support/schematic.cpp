// Test definitions of the schematic, its annotation counters and its status
// records: pages come from a vector the test fills.
#include <cctype>
#include <map>
#include <string>

#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/design/annotation_context.h"
#include "schematic/design/design_status.h"
#include "schematic/objects/tests/support/test_objects.h"

CSchematic::CSchematic() : m_contents(new Contents) { m_contents->context = new AnnotationContext; }
CSchematic::~CSchematic() {
  delete m_contents->context;
  for (CPtrDListNode* n = m_contents->statusList.GetHead(); n; n = n->next) delete static_cast<CStatusRecord*>(n->data);
  delete m_contents;
}
CSymbol* CSchematic::FindSymbol(const char* name) {
  for (CSymbol* s : m_contents->symbols)
    if (lstrcmpi(s->GetName(), name) == 0) return s;
  return nullptr;
}
unsigned long CSchematic::NextObjectId() { return m_contents->nextId++; }
unsigned long CSchematic::PeekNextObjectId() const { return m_contents->nextId; }
int CSchematic::GetPageCount() { return static_cast<int>(m_contents->stored.size()); }
int CSchematic::FindLoadedPage(int i, CSchPage** out) {
  if (i < 1 || i > GetPageCount()) return 2820;
  m_contents->loaded.resize(m_contents->stored.size());
  *out = m_contents->loaded[static_cast<std::size_t>(i - 1)];
  return 0;
}
int CSchematic::GetPage(int i, CSchPage** out, int) {
  if (i < 1 || i > GetPageCount()) return 2820;
  if (m_contents->loadError) return m_contents->loadError;
  m_contents->loaded.resize(m_contents->stored.size());
  ++m_contents->loads;
  *out = m_contents->loaded[static_cast<std::size_t>(i - 1)] = m_contents->stored[static_cast<std::size_t>(i - 1)];
  return 0;
}
void CSchematic::UnloadPage(int i) {
  ++m_contents->unloads;
  if (i >= 1 && i <= static_cast<int>(m_contents->loaded.size())) m_contents->loaded[static_cast<std::size_t>(i - 1)] = nullptr;
}
std::uint32_t CSchematic::GetFlags() const { return m_contents->flags; }
void CSchematic::SetFlags(std::uint32_t flags) { m_contents->flags = flags; }
void CSchematic::SetDirty(int dirty) { m_contents->dirty = dirty; }
void CSchematic::SetModified(int) { m_contents->modified = 1; }
void CSchematic::GetHierDescription(char* out, int size) {
  if (out && size > 0) out[0] = '\0';
}
AnnotationContext* CSchematic::GetAnnotationContext() { return m_contents->context; }
CPtrDList* CSchematic::GetStatusList() { return &m_contents->statusList; }

// ---- annotation counters ----

struct AnnotationContext::Contents {
  int start = 1;
  std::map<std::string, int> counters;  // by upper-case template
};
AnnotationContext::AnnotationContext() : m_contents(new Contents) {}
AnnotationContext::~AnnotationContext() { delete m_contents; }
void AnnotationContext::Reset(int start) {
  m_contents->start = start;
  for (auto& [k, v] : m_contents->counters) v = start;
}
const char* AnnotationContext::NextDesignator(const char* pattern, std::string& out) {
  std::string key = pattern;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = m_contents->counters.find(key);
  if (it == m_contents->counters.end()) it = m_contents->counters.emplace(key, m_contents->start).first;
  std::string number = std::to_string(it->second++);
  out.clear();
  for (const char* p = pattern; *p; ++p) {
    if (*p == '?')
      out += number;
    else
      out += *p;
  }
  return out.c_str();
}

// ---- status records ----

struct CStatusRecord::Contents {
  std::time_t time = 0;
  std::string kind;
  int touches = 0;
};
CStatusRecord::CStatusRecord() : m_contents(new Contents) {}
CStatusRecord::~CStatusRecord() { delete m_contents; }
void CStatusRecord::Touch(std::time_t time) { m_contents->time = time ? time : std::time(nullptr); }
void CStatusRecord::Set(std::time_t time, const char*, const char* kind, int, const char*, int) {
  m_contents->time = time;
  m_contents->kind = kind ? kind : "";
}
std::time_t CStatusRecord::GetTime() const { return m_contents->time; }
const char* CStatusRecord::GetKind() const { return m_contents->kind.c_str(); }
CStatusRecord* CDesignStatus::Find(CPtrDList* list, const char* kind, const char*) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    CStatusRecord* r = static_cast<CStatusRecord*>(n->data);
    if (lstrcmpi(r->GetKind(), kind) == 0) return r;
  }
  return nullptr;
}
