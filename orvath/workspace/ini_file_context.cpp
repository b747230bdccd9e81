// IniFileContext: reading LIBPATH, "Part Libs" and "Special Libs", the
// library items and workspaces made from them, and finding libraries and
// their parts.
#include "orvath/workspace/ini_file_context.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "common/suiteini.h"
#include "orvath/items/library_file_item.h"
#include "orvath/library/library_state.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "simulator/util/text_tokens.h"

namespace {

// A setting, whole: the package ini file beside the program first, then the
// given file (the suite ini file when null); none when missing (a value
// that begins with '*' counts as missing).
std::optional<std::string> ReadSetting(const char* section, const char* key, const char* file) {
  std::vector<char> buf(1024);
  for (;;) {
    const int n = GetProfileValue(section, key, "*", buf.data(), static_cast<int>(buf.size()), file);
    if (static_cast<size_t>(n) + 1 < buf.size() || buf.size() >= (1u << 24)) {
      if (buf[0] == '*') return std::nullopt;
      return std::string(buf.data(), n);
    }
    buf.resize(buf.size() * 2);  // cut to size: read again with more room
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

IniFileContext::IniFileContext(const char* name, Notify n) : iniFileName(name ? name : "") {
  if (n) notify = n;
  load();
  if (notify) notify();
}

IniFileContext::~IniFileContext() {
  deleteLibraryItems();
  deleteLibraryWorkspaces();
}

void IniFileContext::reset(const char* name, Notify n) {
  const bool previousNameEmpty = iniFileName.empty();
  iniFileName = name ? name : "";
  if (n) notify = n;
  if (loaded && previousNameEmpty) return;
  // The open workspaces' cached lookups point into the library items:
  // they go first, then the libraries of the old settings.
  for (DesignWorkspace* ws : OrvathOpenWorkspaces()) ws->flushLibraryCaches(1);
  deleteLibraryItems();
  deleteLibraryWorkspaces();
  libPath.clear();
  load();
  if (notify) notify();
}

void IniFileContext::load() {
  const std::optional<std::string> value = ReadSetting("KESTRAVA", "LIBPATH", iniFileName.c_str());
  if (!value) return;

  libPath.clear();
  UtlTokenizer fields(value->c_str(), ";", 0, "\"");
  const int n = fields.GetCount();
  for (int i = 0; i < n; ++i) {
    pathstring dir(fields.GetToken(i).GetText());
    dir.tidyUp(0);
    libPath += '"';
    libPath += dir;
    libPath += i + 1 < n ? "\";" : "\"";
  }

  addPartLibEntry("MARKER [.SLB]");
  for (int k = 1;; ++k) {
    const std::string key = "LIB" + std::to_string(k);
    const std::optional<std::string> entry = ReadSetting("Part Libs", key.c_str(), nullptr);
    if (!entry) break;
    addPartLibEntry(entry->c_str());
  }
  loaded = 1;
  for (int k = 1;; ++k) {
    const std::string key = "LIB" + std::to_string(k);
    const std::optional<std::string> path = ReadSetting("Special Libs", key.c_str(), nullptr);
    if (!path) break;
    if (!path->empty()) addSpecialLib(path->c_str());
  }
}

std::vector<pathstring> IniFileContext::getLibraryDirectories() const {
  std::vector<pathstring> dirs;
  UtlTokenizer fields(libPath.c_str(), ";", 1, "\"");
  for (int i = 0; i < fields.GetCount(); ++i) {
    const UtlString text = fields.GetToken(i);
    if (!text.IsEmpty()) dirs.emplace_back(text.GetText());  // also an entry written as ""
  }
  return dirs;
}

int IniFileContext::isLibraryDirectory(const std::vector<pathstring>& directories, const char* directory) {
  if (!directory) return 0;
  for (pathstring dir : directories) {
    dir.tidyUp(0);
    if (dir.empty()) continue;  // names no directory
    // One separator at the end, also for a directory written with one.
    dir.forceEndInSlash();
    if (lstrcmpi(dir.c_str(), directory) == 0) return 1;
  }
  return 0;
}

workspace* IniFileContext::getLibraryWorkspace(const char* directory) {
  pathstring dir(directory ? directory : "");
  dir.tidyUp(0);
  dir.forceEndInSlash();
  for (DesignWorkspace* ws : libraryWorkspaces)
    if (lstrcmpi(ws->getDirectory(), dir.c_str()) == 0) return ws;
  auto* ws = new DesignWorkspace(dir);
  libraryWorkspaces.push_back(ws);
  return ws;
}

LibraryFileItem* IniFileContext::findPartLib(const char* fullPath) const {
  if (!fullPath) return nullptr;
  for (LibraryFileItem* lib : partLibs)
    if (lstrcmpi(lib->getPath(), fullPath) == 0) return lib;
  return nullptr;
}

int IniFileContext::findOnLibraryPath(const char* name, std::string& fullPath, workspace** libraryWorkspace) {
  fullPath.clear();
  if (libraryWorkspace) *libraryWorkspace = nullptr;
  if (!name || !*name) return 0;
  pathstring file(name);
  file.tidyUp(0);
  const std::string ownDirectory = file.getPath();
  UtlTokenizer dirs(libPath.c_str(), ";", 0, "\"");
  for (int i = 0; i < dirs.GetCount(); ++i) {
    const std::string dir = dirs.GetToken(i).GetText();
    if (dir.empty()) continue;  // an empty entry names no directory
    const std::string tried = !ownDirectory.empty() ? std::string(file) : dir + "\\" + file;
    if (GetFileAttributes(tried.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    fullPath = tried;
    if (libraryWorkspace) *libraryWorkspace = getLibraryWorkspace(!ownDirectory.empty() ? ownDirectory.c_str() : dir.c_str());
    return 1;
  }
  return 0;
}

LibraryReference* IniFileContext::findInPartLibs(const char* name, int kind, InternalFunctionObject* fo) {
  if (!name) return nullptr;
  for (LibraryFileItem* library : partLibs) {
    if (library->libraryKind != kind) continue;
    if (LibraryIndexEntry* e = library->findEntry(name, fo)) {
      e->owner = library;
      auto* r = new LibraryReference;
      r->library = library;
      r->record = e;
      r->name = name;
      return r;
    }
  }
  return nullptr;
}

LibraryReference* IniFileContext::findSymbolInPartLibs(const char* name, InternalFunctionObject* fo) {
  return findInPartLibs(name, LibraryFileItem::SymbolLibrary, fo);
}

LibraryReference* IniFileContext::findPackageInPartLibs(const char* name, InternalFunctionObject* fo) {
  return findInPartLibs(name, LibraryFileItem::PackageLibrary, fo);
}

void IniFileContext::addPartLibEntry(const char* entry) {
  if (!entry || !*entry) return;
  UtlTokenizer fields(entry, " ", 0, "\"");
  const std::string base = fields.GetToken(0).GetText();
  std::string extensions;
  for (int i = 1; i < fields.GetCount(); ++i) extensions += fields.GetToken(i).GetText();
  extensions = Lower(extensions);
  if (extensions.find(".slb") != std::string::npos) addPartLib((base + ".slb").c_str());
  if (extensions.find(".plb") != std::string::npos) addPartLib((base + ".plb").c_str());
}

LibraryFileItem* IniFileContext::makeLibraryItem(const pathstring& path, workspace* owner) {
  auto* ws = static_cast<DesignWorkspace*>(owner);
  WIN32_FIND_DATA entry;
  bool found = false;
  if (!path.empty() && path.find_first_of("*?") == std::string::npos) {
    HANDLE h = FindFirstFile(path.c_str(), &entry);
    if (h != INVALID_HANDLE_VALUE) {
      FindClose(h);
      found = true;
    }
  }
  if (!found) {
    // Not on disk: only its name is known.
    std::memset(&entry, 0, sizeof entry);
    const std::string base = path.getBase();
    std::memcpy(entry.cFileName, base.c_str(), std::min(base.size(), sizeof entry.cFileName - 1));
  }
  auto* item = new LibraryFileItem(entry, ws->getDirectory(), &ws->getItemContext());
  item->setExists(found && !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0);
  item->classify();
  return item;
}

void IniFileContext::addPartLib(const char* name) {
  std::string full;
  workspace* ws = nullptr;
  if (!findOnLibraryPath(name, full, &ws) || !ws) return;
  LibraryFileItem* item = makeLibraryItem(pathstring(full), ws);
  // The kind is the file's own: its extension, not a ".slb" met anywhere
  // in the path.
  const std::string ext = Lower(pathstring(full).getExt());
  item->libraryKind = ext == ".slb" ? LibraryFileItem::SymbolLibrary
                      : ext == ".plb" ? LibraryFileItem::PackageLibrary
                                      : LibraryFileItem::NoKind;
  partLibs.push_back(item);
}

void IniFileContext::addSpecialLib(const char* path) {
  pathstring p(path);
  p.tidyUp(0);
  if (p.empty()) return;
  workspace* ws = getLibraryWorkspace(p.getPath().c_str());
  LibraryFileItem* item = makeLibraryItem(p, ws);
  item->libraryKind = LibraryFileItem::SymbolLibrary;
  specialLibs.push_back(item);
}

void IniFileContext::deleteLibraryItems() {
  for (LibraryFileItem* item : partLibs) delete item;
  for (LibraryFileItem* item : specialLibs) delete item;
  partLibs.clear();
  specialLibs.clear();
}

void IniFileContext::deleteLibraryWorkspaces() {
  for (DesignWorkspace* ws : libraryWorkspaces) delete ws;
  libraryWorkspaces.clear();
}
