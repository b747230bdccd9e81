// Target records: occurrence attribute values.
#include "schematic/design/target_record.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/textops.h"
#include "schematic/objects/attribute.h"

namespace {
char* Copy(const char* text) { return StrDup(text ? text : ""); }
}  // namespace

CTarget::CTarget(const char* p, const char* n, const char* v) : path(Copy(p)), name(Copy(n)), value(Copy(v)) {}

CTarget::CTarget(const char* p, int i, const char* v) : path(Copy(p)), index(i), value(Copy(v)) {
  const CWellKnownAttr* row = CAttribute::WellKnownRow(i);
  const char* known = row ? row->name : nullptr;
  name = Copy(known);
  flags |= TARGET_WELL_KNOWN;
}

CTarget::~CTarget() {
  std::free(path);
  std::free(name);
  std::free(value);
}

void CTarget::SetValue(const char* v) {
  char* copy = Copy(v);
  std::free(value);
  value = copy;
}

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

void CTargetList::ShiftPages(CPtrDList* list, int first, int last, int delta) {
  if (!list) return;
  for (CPtrDListNode* node = list->GetHead(); node; node = node->next) {
    auto* t = static_cast<CTarget*>(node->data);
    if (!t->path || t->path[0] < '0' || t->path[0] > '9') continue;
    char* end = nullptr;
    const long page = std::strtol(t->path, &end, 10);
    if (end == t->path || *end != ';' || page < first || page > last) continue;
    const std::string moved = std::to_string(page + delta) + end;
    std::free(t->path);
    t->path = StrDup(moved.c_str());
  }
}
