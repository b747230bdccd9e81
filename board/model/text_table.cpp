// The three-level text table: find-or-make by name at each level, the
// last child used first.
#include "board/model/text_table.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/name_value_lists.h"
#include "common/ptrlist.h"

namespace {

// A null name is stored as an empty string, so a null answer can only mean that the allocation
// failed. The copy comes from malloc and has to go back through std::free, as the destructors
// below do.
char* CopyName(const char* name) {
  const char* text = name ? name : "";
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// Null and "" count as the same name, in step with CopyName, and strcasecmp is never handed a
// null.
bool SameName(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

// The child of list whose name matches, trying the cached one first; the
// match becomes the cache.
template <class Child>
Child* FindChild(CPtrDList* list, Child*& last, const char* name) {
  // The cached child is taken without checking that it is still in the list, so code that removes
  // a child must clear the cache as well.
  if (last && SameName(last->GetName(), name)) return last;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* child = static_cast<Child*>(n->data);
    if (SameName(child->GetName(), name)) {
      last = child;
      return child;
    }
  }
  return nullptr;
}

// The matching child, else a new one appended; the answer becomes the
// cache. Null only when memory runs out.
template <class Child, class Parent>
Child* FindOrAddChild(CPtrDList* list, Child*& last, const char* name, Parent* parent) {
  if (Child* found = FindChild(list, last, name)) return found;
  Child* made = new (std::nothrow) Child(name, parent);
  if (!made) return nullptr;
  // The constructor cannot answer an error, so a failed copy of the name shows up as a null name.
  // The child is dropped before the list or the cache points at it.
  if (!made->GetName()) {
    delete made;
    return nullptr;
  }
  list->AddTail(made);
  last = made;
  return made;
}

// Child has to be named by the caller, because the list's data pointers do not carry the type
// whose destructor must run. The list object itself goes last.
template <class Child>
void DeleteChildren(CPtrDList* list) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<Child*>(n->data);
  delete list;
}

}  // namespace

// ---- subsection ----

TextTableSubsection::TextTableSubsection(const char* name, TextTableSection* section)
    : m_name(CopyName(name)), m_section(section), m_entries(new CPtrDList) {}

// m_section is a pointer back to the owner and is left alone here.
TextTableSubsection::~TextTableSubsection() {
  DeleteStringPairList(m_entries);
  std::free(m_name);
}

const char* TextTableSubsection::GetValue(const char* c) const {
  CStringPair* pair = c ? FindStringPair(m_entries, c) : nullptr;
  return pair ? pair->value : nullptr;
}

int TextTableSubsection::Set(const char* c, const char* value) {
  if (!c || !*c) return 0;
  // An existing entry is changed in place and so keeps its position: setting "Value" and then
  // "VALUE" leaves one entry with the second value. A null value is stored as an empty text.
  if (CStringPair* pair = FindStringPair(m_entries, c))
    return SetStringPairValue(pair, value ? value : "") == 0 ? 0 : 1;
  CStringPair* pair = NewStringPair(c, value, 0);
  if (!pair) return 1;
  m_entries->AddTail(pair);
  return 0;
}

int TextTableSubsection::Differs(CPtrDList* entries) const {
  return CompareNameValueLists(m_entries, entries);
}

// ---- section ----

TextTableSection::TextTableSection(const char* name, TextTable* table)
    : m_name(CopyName(name)), m_table(table), m_subsections(new CPtrDList) {}

TextTableSection::~TextTableSection() {
  DeleteChildren<TextTableSubsection>(m_subsections);
  std::free(m_name);
}

TextTableSubsection* TextTableSection::FindOrAdd(const char* b) {
  return FindOrAddChild(m_subsections, m_last, b, this);
}

TextTableSubsection* TextTableSection::Find(const char* b) { return FindChild(m_subsections, m_last, b); }

// ---- table ----

TextTable::TextTable(const char* name) : m_name(CopyName(name)), m_sections(new CPtrDList) {}

TextTable::~TextTable() {
  DeleteChildren<TextTableSection>(m_sections);
  std::free(m_name);
}

TextTableSection* TextTable::FindOrAdd(const char* a) { return FindOrAddChild(m_sections, m_last, a, this); }

TextTableSection* TextTable::FindSection(const char* a) { return FindChild(m_sections, m_last, a); }

int TextTable::Set(const char* a, const char* b, const char* c, const char* value) {
  // An empty key leaves the whole table as it was: no section or
  // subsection is made for it either.
  if (!c || !*c) return 0;
  TextTableSection* section = FindOrAdd(a);
  // A failure at either level ends in the same null. A section made just before its subsection
  // failed stays in the table.
  TextTableSubsection* subsection = section ? section->FindOrAdd(b) : nullptr;
  if (!subsection) return 1;
  return subsection->Set(c, value);
}

// Although nothing is made, a hit moves the cache at each level, which is why this method is not
// const.
TextTableSubsection* TextTable::Find(const char* a, const char* b) {
  TextTableSection* section = FindSection(a);
  return section ? section->Find(b) : nullptr;
}
