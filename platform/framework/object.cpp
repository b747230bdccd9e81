// CObject and the chain of run-time class records.
#include "platform/framework/object.h"

#include <cstring>

#include "platform/framework/archive.h"

// Keeps run-time class records in two linkages: m_pBaseClass leads up to CObject and answers kind
// questions, while m_pNextClass joins all registered records for lookup by name. Static
// registration objects fill the second chain before main, so name lookups made during static
// initialisation may miss classes.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                       nullptr, nullptr};
static RuntimeClassRegistration kstvRegisterCObject(&CObject::classCObject);

namespace {
CRuntimeClass*& FirstClass() {
  static CRuntimeClass* first = nullptr;
  return first;
}
}  // namespace

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

// The virtual GetRuntimeClass picks the starting record, so a class without its own DECLARE_ macro
// is judged as its nearest base that has one.
bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

bool CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // The walk starts at this record itself, so a class counts as derived from itself.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  for (CRuntimeClass* c = FirstClass(); c; c = c->m_pNextClass)
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  return nullptr;
}

void CRuntimeClass::Register(CRuntimeClass* cls) {
  // Linking a record twice would corrupt the chain: re-adding the head would make it its own
  // successor and searches could loop forever.
  for (CRuntimeClass* c = FirstClass(); c; c = c->m_pNextClass)
    if (c == cls) return;
  cls->m_pNextClass = FirstClass();
  FirstClass() = cls;
}

CObject* KstvDynamicDowncast(const CRuntimeClass* cls, CObject* object) {
  return object && object->IsKindOf(cls) ? object : nullptr;
}
