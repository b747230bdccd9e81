// Run-time libraries by absolute path, with a load count per library, over
// the host's dynamic loader.
#include "platform/kernel/libraries.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/run_time_library.h"

namespace {

struct LoadedLibrary {
  std::string hostPath;
  void* library = nullptr;
  DWORD loads = 0;
};

std::mutex g_lock;
// The loaded libraries; a handle is the address of its record, which stays
// put while the library is loaded.
std::vector<std::unique_ptr<LoadedLibrary>>& Loaded() {
  static std::vector<std::unique_ptr<LoadedLibrary>> loaded;
  return loaded;
}

bool IsAbsoluteName(const char* path) {
  if (path[0] == '/') return true;
  return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

// The record of a handle; null (locked by the caller) when it is not loaded.
LoadedLibrary* FindByHandle(HMODULE module) {
  for (auto& entry : Loaded())
    if (entry.get() == module) return entry.get();
  return nullptr;
}

LoadedLibrary* FindByHostPath(const std::string& hostPath) {
  for (auto& entry : Loaded())
    if (entry->hostPath == hostPath) return entry.get();
  return nullptr;
}

// The host path of an absolute library name; false with the last error set.
bool LibraryHostPath(const char* path, std::string* hostPath) {
  if (!path || !*path || !IsAbsoluteName(path)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  if (std::strlen(path) >= static_cast<std::size_t>(MAX_PATH)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  if (!HostPathFromName(path, *hostPath)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return false;
  }
  return true;
}

// The libraries whose code this platform builds into its own layers: asked
// for by their bare names, they load as counted records with no code of
// their own (their functions are reached directly, never by name).
constexpr const char* kBuiltInLibraries[] = {
    "RICHED32.DLL",  // the rich edit control (platform/controls)
};

// The record name of a built-in library's bare name, or "" for any other.
std::string BuiltInName(const char* path) {
  if (!path) return "";
  for (const char* name : kBuiltInLibraries) {
    std::size_t i = 0;
    while (name[i] && path[i] && std::toupper(static_cast<unsigned char>(path[i])) == name[i]) ++i;
    if (!name[i] && !path[i]) return std::string("builtin:") + name;
  }
  return "";
}

}  // namespace

HMODULE LoadLibrary(const char* path) {
  std::string hostPath = BuiltInName(path);
  if (!hostPath.empty()) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (LoadedLibrary* loaded = FindByHostPath(hostPath)) {
      ++loaded->loads;
      return loaded;
    }
    auto entry = std::make_unique<LoadedLibrary>();
    entry->hostPath = hostPath;
    entry->loads = 1;
    Loaded().push_back(std::move(entry));
    return Loaded().back().get();
  }
  if (!LibraryHostPath(path, &hostPath)) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  if (LoadedLibrary* loaded = FindByHostPath(hostPath)) {
    ++loaded->loads;
    return loaded;
  }
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string why;
  void* library = kstv::kernel::OpenRunTimeLibrary(hostPath.c_str(), &why);
  if (!library) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  auto entry = std::make_unique<LoadedLibrary>();
  entry->hostPath = hostPath;
  entry->library = library;
  entry->loads = 1;
  Loaded().push_back(std::move(entry));
  return Loaded().back().get();
}

BOOL FreeLibrary(HMODULE module) {
  void* closing = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    LoadedLibrary* loaded = FindByHandle(module);
    if (!loaded) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--loaded->loads > 0) return TRUE;
    closing = loaded->library;
    auto& all = Loaded();
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it->get() == loaded) {
        all.erase(it);
        break;
      }
  }
  // Outside the lock: the library's own finalisers may load or free others.
  if (closing) kstv::kernel::CloseRunTimeLibrary(closing);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  std::lock_guard<std::mutex> hold(g_lock);
  LoadedLibrary* loaded = FindByHandle(module);
  if (!loaded) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::string why;
  void* symbol = name && loaded->library
                     ? kstv::kernel::RunTimeSymbol(loaded->library, loaded->hostPath.c_str(), name, &why)
                     : nullptr;
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

DWORD KernelLibraryLoadCount(const char* path) {
  std::string hostPath = BuiltInName(path);
  if (hostPath.empty() && !LibraryHostPath(path, &hostPath)) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  const LoadedLibrary* loaded = FindByHostPath(hostPath);
  return loaded ? loaded->loads : 0;
}
