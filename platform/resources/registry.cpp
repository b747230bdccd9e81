// The per-module resource registry: the tables each compiled resource file
// registers at start-up, and the lookups by module and name over them.
// Tables are constant data that live as long as the program; only pointers
// are kept.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/resources/resources.h"

namespace {

struct Module {
  std::string name;
  std::vector<const ResourceModuleData*> parts;  // registration order
};

struct Registry {
  // Modules never go away, so a module's handle is its record's address,
  // kept stable by holding the records through pointers.
  std::vector<std::unique_ptr<Module>> modules;
};

Registry& Reg() {
  static Registry r;
  return r;
}

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Fold(*a) != Fold(*b)) return false;
  return *a == *b;
}

// A name as programs pass it: "#123" names id 123 as the Win32 family allows.
bool Matches(const ResourceName& have, const char* want) {
  if (IS_INTRESOURCE(want)) {
    return !have.text && have.id == static_cast<UINT>(reinterpret_cast<std::uintptr_t>(want));
  }
  if (want[0] == '#' && want[1]) {
    char* end = nullptr;
    unsigned long v = std::strtoul(want + 1, &end, 10);
    if (*end == '\0') return !have.text && have.id == v;
  }
  return have.text && SameText(have.text, want);
}

Module* ModuleOf(HINSTANCE instance) {
  for (auto& m : Reg().modules)
    if (m.get() == instance) return m.get();
  return nullptr;
}

// Calls f on each part to search for the instance, stopping at the first
// non-null answer.
template <typename T, typename F>
const T* Search(HINSTANCE instance, const char* name, F f) {
  if (!name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  Module* only = ModuleOf(instance);
  for (auto& m : Reg().modules) {
    if (only && m.get() != only) continue;
    for (const ResourceModuleData* d : m->parts)
      if (const T* found = f(*d)) return found;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

template <typename T>
const T* InTable(const T* table, UINT count, const char* name) {
  for (UINT i = 0; i < count; ++i)
    if (Matches(table[i].name, name)) return &table[i];
  return nullptr;
}

}  // namespace

void RegisterResourceModule(const ResourceModuleData* data) {
  if (!data || !data->module) return;
  Registry& r = Reg();
  Module* target = nullptr;
  for (auto& m : r.modules)
    if (SameText(m->name.c_str(), data->module)) target = m.get();
  if (!target) {
    r.modules.push_back(std::make_unique<Module>());
    target = r.modules.back().get();
    target->name = data->module;
  }
  for (const ResourceModuleData* d : target->parts)
    if (d == data) return;
  target->parts.push_back(data);
}

HINSTANCE FindResourceModule(const char* module) {
  if (!module) return nullptr;
  for (auto& m : Reg().modules)
    if (SameText(m->name.c_str(), module)) return m.get();
  return nullptr;
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name) {
  return Search<DialogTemplate>(instance, name, [&](const ResourceModuleData& d) {
    return InTable(d.dialogs, d.dialogCount, name);
  });
}

const MenuTemplate* FindMenuTemplate(HINSTANCE instance, const char* name) {
  return Search<MenuTemplate>(instance, name, [&](const ResourceModuleData& d) {
    return InTable(d.menus, d.menuCount, name);
  });
}

const AccelTemplate* FindAcceleratorTemplate(HINSTANCE instance, const char* name) {
  return Search<AccelTemplate>(instance, name, [&](const ResourceModuleData& d) {
    return InTable(d.accels, d.accelCount, name);
  });
}

const ImageTemplate* FindImageTemplate(HINSTANCE instance, ImageKind kind, const char* name) {
  return Search<ImageTemplate>(instance, name, [&](const ResourceModuleData& d) -> const ImageTemplate* {
    for (UINT i = 0; i < d.imageCount; ++i)
      if (d.images[i].kind == kind && Matches(d.images[i].name, name)) return &d.images[i];
    return nullptr;
  });
}

const ToolbarTemplate* FindToolbarTemplate(HINSTANCE instance, const char* name) {
  return Search<ToolbarTemplate>(instance, name, [&](const ResourceModuleData& d) {
    return InTable(d.toolbars, d.toolbarCount, name);
  });
}

bool LoadImagePixels(HINSTANCE instance, ImageKind kind, const char* name, ImagePixels* out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const ImageTemplate* t = FindImageTemplate(instance, kind, name);
  if (!t) return false;
  if (!DecodePng(t->png, t->size, out)) return false;
  out->hotX = t->hotX;
  out->hotY = t->hotY;
  return true;
}
