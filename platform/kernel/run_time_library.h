// Loading a shared library at run time and binding a table of its functions,
// all or none: for libraries only some runs need (the screen's, the PDF
// printer's), so that a batch run never loads them.
#pragma once

#include <string>

namespace kstv::kernel {

// Opens the library `soname`; null with *why ("cannot load <soname>: ...")
// when it cannot be loaded.
void* OpenRunTimeLibrary(const char* soname, std::string* why);
// Closes a library none of whose functions were kept.
void CloseRunTimeLibrary(void* library);
// The address of `name` in the library; null with *why ("<soname> has no
// <name>") when it is not there.
void* RunTimeSymbol(void* library, const char* soname, const char* name, std::string* why);

// Binds one table entry from the symbol `name`; false (with *why) when it is
// missing. Used as `Bind(...) && Bind(...) && ...` so the first gap stops.
template <typename Function>
bool BindRunTimeSymbol(void* library, const char* soname, const char* name, Function* entry,
                       std::string* why) {
  *entry = reinterpret_cast<Function>(RunTimeSymbol(library, soname, name, why));
  return *entry != nullptr;
}

}  // namespace kstv::kernel
