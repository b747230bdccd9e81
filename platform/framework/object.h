// CObject and the run-time class: every framework class that a program
// creates by name (documents, views, frames from a document template) or
// asks about (IsKindOf) carries one static CRuntimeClass record, made by the
// DECLARE_/IMPLEMENT_ macros below. A record names its class, its base
// record and, for dynamic creation, a function that makes a new object.
#pragma once

class CArchive;

struct CRuntimeClass;

class CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  bool IsKindOf(const CRuntimeClass* cls) const;
  bool IsSerializable() const;

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  unsigned m_wSchema;                // 0xFFFF: not serializable
  CObject* (*m_pfnCreateObject)();   // null: no dynamic creation
  CRuntimeClass* m_pBaseClass;       // null for CObject
  CRuntimeClass* m_pNextClass;       // the chain of every record, for FromName

  // A new object of the class, or null when the class cannot be made.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
  // The record registered under the name (exact case), or null.
  static CRuntimeClass* FromName(const char* className);
  // Enters the record into the chain (once); the IMPLEMENT_ macros do this at start-up.
  static void Register(CRuntimeClass* cls);
};

// Registers a class record at static initialisation.
struct RuntimeClassRegistration {
  explicit RuntimeClassRegistration(CRuntimeClass* cls) { CRuntimeClass::Register(cls); }
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)           \
 public:                                      \
  static CRuntimeClass class##class_name;     \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define KSTV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                 \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                 schema, create, RUNTIME_CLASS(base_class_name),    \
                                                 nullptr};                                         \
  static RuntimeClassRegistration kstvRegister##class_name(RUNTIME_CLASS(class_name));              \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  KSTV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                       \
  CObject* class_name::CreateObject() { return new class_name; }              \
  KSTV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                  \
  CObject* class_name::CreateObject() { return new class_name; }              \
  KSTV_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)

// The class's dynamic cast: the object when it is of the class, else null.
#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(KstvDynamicDowncast(RUNTIME_CLASS(class_name), (object))))
CObject* KstvDynamicDowncast(const CRuntimeClass* cls, CObject* object);
