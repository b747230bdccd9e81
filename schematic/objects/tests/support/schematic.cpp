// Test definitions of the design operations whose owners come later: page
// loading (pages come from the vectors of a TestSchematic), symbol lookup
// over the test's symbols and the annotation counters.
#include <cctype>
#include <map>
#include <string>

#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "schematic/design/annotation_context.h"
#include "schematic/library/design_library_files.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
TestSchematic* AsTest(CSchematic* s) { return dynamic_cast<TestSchematic*>(s); }
}  // namespace

void AddTestPage(TestSchematic* schematic, CSchPage* page) {
  schematic->stored.push_back(page);
  const int number = static_cast<int>(schematic->stored.size());
  CPageLoc* entry = new CPageLoc(number, 0, 0, "");
  schematic->pageIndex.AddTail(entry);
  // The page takes its number from the entry; the entry does not own it.
  page->AttachToSchematic(schematic, entry);
}

// A test design finds the symbols the test gave it; any other design
// searches its libraries.
namespace {
CSymbol* TestSymbols(CSchematic* design, const char* name) {
  TestSchematic* t = AsTest(design);
  if (!t) return FindDesignSymbol(design, name);
  for (CSymbol* s : t->symbols)
    if (lstrcmpi(s->GetName(), name) == 0) return s;
  return nullptr;
}
const CSchematic::SymbolLookup g_previousLookup = CSchematic::SetSymbolLookup(TestSymbols);
}  // namespace
int CSchematic::GetPageCount() { return pageIndex.GetCount(); }
int CSchematic::FindLoadedPage(int i, CSchPage** out) {
  if (i < 1 || i > GetPageCount()) return 2820;
  *out = nullptr;
  if (TestSchematic* t = AsTest(this)) {
    t->loaded.resize(t->stored.size());
    if (static_cast<std::size_t>(i) <= t->loaded.size()) *out = t->loaded[static_cast<std::size_t>(i - 1)];
  }
  return 0;
}
int CSchematic::GetPage(int i, CSchPage** out, int) {
  if (i < 1 || i > GetPageCount()) return 2820;
  TestSchematic* t = AsTest(this);
  if (!t || static_cast<std::size_t>(i) > t->stored.size()) return 2820;
  if (t->loadError) return t->loadError;
  t->loaded.resize(t->stored.size());
  ++t->loads;
  *out = t->loaded[static_cast<std::size_t>(i - 1)] = t->stored[static_cast<std::size_t>(i - 1)];
  return 0;
}
void CSchematic::UnloadPage(int i) {
  TestSchematic* t = AsTest(this);
  if (!t) return;
  ++t->unloads;
  if (i >= 1 && i <= static_cast<int>(t->loaded.size())) t->loaded[static_cast<std::size_t>(i - 1)] = nullptr;
}
AnnotationContext* CSchematic::GetAnnotationContext() {
  TestSchematic* t = AsTest(this);
  return t ? t->context : nullptr;
}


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
