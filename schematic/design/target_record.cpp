// Target records: occurrence attribute values.
#include "schematic/design/target_record.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/textops.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/path_attribute.h"

namespace {
char* Copy(const char* text) { return StrDup(text ? text : ""); }

// Shown attributes of records deleted while objects may still list them.
std::vector<std::unique_ptr<CPathAttribute>>& Retired() {
  static std::vector<std::unique_ptr<CPathAttribute>> retired;
  return retired;
}

// Every shown attribute the records own, live or retired: asked by
// address alone, since a copy of a shown attribute names a record that may
// be gone. Never destroyed, so that a page freed late at exit can still
// ask.
std::unordered_set<const CPathAttribute*>& Owned() {
  static auto* owned = new std::unordered_set<const CPathAttribute*>;
  return *owned;
}
}  // namespace

CTarget::CTarget(const char* p, const char* n, const char* v) : path(Copy(p)), name(Copy(n)), value(Copy(v)) {}

CTarget::CTarget(const char* p, int i, const char* v) : path(Copy(p)), index(i), value(Copy(v)) {
  const CWellKnownAttr* row = CAttribute::WellKnownRow(i);
  const char* known = row ? row->name : nullptr;
  name = Copy(known);
  flags |= TARGET_WELL_KNOWN;
}

CTarget::CTarget(CPathAttribute* read)
    : path(Copy(read->GetPath())), name(Copy(read->GetName())), value(Copy(read->GetValue())), record(read) {
  flags = read->GetAttrFlags();
  index = (flags & CAttribute::kWellKnown) ? read->GetIndex() : -1;
}

CTarget::~CTarget() {
  // The shown attribute and every copy of it forget the record.
  for (CPathAttribute* a : m_naming) a->ForgetRecord();
  m_naming.clear();
  if (shown) Retired().emplace_back(shown);
  delete record;
  std::free(path);
  std::free(name);
  std::free(value);
}

void CTarget::SetValue(const char* v) {
  char* copy = Copy(v);
  std::free(value);
  value = copy;
}

CPathAttribute* CTarget::ShownAttribute() {
  // Apart from the attribute as read, so that showing the record never
  // changes how it is written.
  if (!shown) {
    if (record)
      shown = static_cast<CPathAttribute*>(record->CloneAttribute());
    else
      shown = index >= 0 ? new CPathAttribute(path, index, value) : new CPathAttribute(path, name, value);
    Owned().insert(shown);
  }
  shown->SetValue(value);
  shown->SetRecord(this);
  return shown;
}

void CTarget::DropShownAttribute() {
  Owned().erase(shown);
  delete shown;
  shown = nullptr;
}

void CTarget::Name(CPathAttribute* attribute) {
  if (attribute && std::find(m_naming.begin(), m_naming.end(), attribute) == m_naming.end())
    m_naming.push_back(attribute);
}

void CTarget::Unname(CPathAttribute* attribute) {
  auto it = std::find(m_naming.begin(), m_naming.end(), attribute);
  if (it != m_naming.end()) m_naming.erase(it);
}

bool TargetRecordOwns(const CPathAttribute* attribute) { return attribute && Owned().count(attribute) > 0; }

bool CTarget::SamePath(const char* p) const { return p && strcasecmp(path, p) == 0; }

bool CTarget::LiesUnder(const char* p) const {
  if (!p) return false;
  size_t n = std::strlen(p);
  return strncasecmp(path, p, n) == 0;
}

CTarget* CTarget::FindByName(CPtrDList* list, const char* p, const char* n) {
  if (!list || !n) return nullptr;
  for (CPtrDListNode* node = list->GetHead(); node; node = node->next) {
    auto* t = static_cast<CTarget*>(node->data);
    if (t->SamePath(p) && strcasecmp(t->name, n) == 0) return t;
  }
  return nullptr;
}

CTarget* CTarget::FindByIndex(CPtrDList* list, const char* p, int i) {
  if (!list) return nullptr;
  for (CPtrDListNode* node = list->GetHead(); node; node = node->next) {
    auto* t = static_cast<CTarget*>(node->data);
    if (t->SamePath(p) && t->index == i) return t;
  }
  return nullptr;
}

int CTarget::Write(CManagedFile* file) {
  if (record && record->PathEquals(path) && strcasecmp(record->GetName(), name) == 0) {
    record->SetValue(value);
    record->SetAttrFlags(flags);
    return record->Write(file);
  }
  // Made in memory (or renamed since): the attribute of its name or index.
  CPathAttribute fresh = index >= 0 ? CPathAttribute(path, index, value) : CPathAttribute(path, name, value);
  fresh.SetAttrFlags(fresh.GetAttrFlags() | flags);
  return fresh.Write(file);
}

int CTarget::ConvertOldPath() {
  char converted[CPathAttribute::kMaxPath + 1];
  if (ConvertPath(path, converted) != 1) return 0;
  char* copy = Copy(converted);
  std::free(path);
  path = copy;
  if (record) record->ConvertPathMember();
  return 1;
}

char* ReadTargetRecords(CPtrDList* list, CManagedFile* file, char* line, int size, int* err, std::uint32_t flags) {
  CPtrDList read;
  char* next = ReadPathAttributes(&read, file, line, size, err, flags);
  for (CPtrDListNode* n = read.GetHead(); n; n = n->next) list->AddTail(new CTarget(static_cast<CPathAttribute*>(n->data)));
  return next;
}

int WriteTargetRecords(CPtrDList* list, CManagedFile* file) {
  if (!list) return 0;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* t = static_cast<CTarget*>(n->data);
    if (t->deleted) continue;
    if (int rc = t->Write(file)) return rc;
  }
  return 0;
}

void CTargetList::ShiftPages(CPtrDList* list, int first, int last, int delta) {
  if (!list) return;
  for (CPtrDListNode* node = list->GetHead(); node; node = node->next) {
    auto* t = static_cast<CTarget*>(node->data);
    if (!t->path || t->path[0] < '0' || t->path[0] > '9') continue;
    char* end = nullptr;
    const long page = std::strtol(t->path, &end, 10);
    if (end == t->path || *end != ';' || page < first || page > last) continue;
    const std::string number = std::to_string(page + delta);
    // The record as read moves with it, so that it keeps its display fields
    // when written.
    if (t->record && t->record->PathEquals(t->path)) {
      t->record->StepBack(1);
      t->record->ReplaceCursorNumber(number.c_str());
    }
    const std::string moved = number + end;
    std::free(t->path);
    t->path = StrDup(moved.c_str());
  }
}
