// The engine's exported free functions over the library-wide state: the
// settings reader, the externals subdirectory name and the list of open
// workspaces.
#include "orvath/library/engine_entry.h"

#include <cstring>
#include <new>
#include <string>

#include "orvath/items/file_item.h"
#include "orvath/library/library_state.h"
#include "orvath/paths/pathstring.h"
#include "orvath/workspace/design_workspace.h"
#include "orvath/workspace/ini_file_context.h"
#include "platform/kernel/strings.h"

namespace {

// A name copied by SetNameOfExternalsSubdirectory; null means the default.
// A plain pointer, so that nothing of it is torn down before the last
// process detach restores the default.
char* externalsName = nullptr;

}  // namespace

workspace* OpenWorkspace(DME_Status& status, const char* path) {
  if (!path || !*path) {
    status = DME_Status::NoPathGiven;
    return nullptr;
  }
  status = DME_Status::NoError;
  pathstring dir(path);
  dir.tidyUp(0);
  std::string lfn;
  dir.getLFN(lfn);
  dir = pathstring(lfn);

  // A path that names the design file opens the directory that holds it.
  const pathstring base = dir.getBase();
  if (base.size() == std::strlen(DesignFileName) && lstrcmpi(base.c_str(), DesignFileName) == 0)
    dir = pathstring(dir.getPath());
  dir.forceEndInSlash();

  if (!dir.existsDirectory()) dir.createDirectory();
  if (!dir.existsDirectory()) {
    status = DME_Status::DirectoryNotFound;
    return nullptr;
  }

  DesignWorkspace* ws = nullptr;
  try {
    ws = new (std::nothrow) DesignWorkspace(dir);
  } catch (const std::bad_alloc&) {
    ws = nullptr;
  }
  if (!ws) {
    // Reported, so that a caller never takes a null workspace for success.
    status = DME_Status::ErrorReadingDirectory;
    return nullptr;
  }
  OrvathOpenWorkspaces().push_back(ws);
  ws->refresh();
  return ws;
}

workspace* CreateWorkspace(DME_Status& status, const char* path) { return OpenWorkspace(status, path); }

void SetIniFileContext(const char* iniFile, int (*ready)(void)) {
  IniFileContext* reader = OrvathSettingsReader();
  if (!reader) {
    OrvathSetSettingsReader(new (std::nothrow) IniFileContext(iniFile, ready));
    return;
  }
  reader->reset(iniFile, ready);
  for (DesignWorkspace* ws : OrvathOpenWorkspaces()) ws->settingsChanged();
}

void RemoveIniFileContext() {
  IniFileContext* reader = OrvathSettingsReader();
  if (!reader) return;
  // The open workspaces' cached lookups point into the library items.
  for (DesignWorkspace* ws : OrvathOpenWorkspaces()) ws->flushLibraryCaches(1);
  reader->deleteLibraryItems();
  reader->deleteLibraryWorkspaces();
  delete reader;
  OrvathSetSettingsReader(nullptr);
}

const char* GetNameOfExternalsSubdirectory() {
  return externalsName ? externalsName : DefaultExternalsSubdirectory;
}

void SetNameOfExternalsSubdirectory(const char* name) {
  // The copy is made before the old name goes, so that the current name
  // may be passed back in.
  char* copy = nullptr;
  if (name && *name) {
    const size_t n = std::strlen(name);
    copy = new (std::nothrow) char[n + 1];
    if (copy) std::memcpy(copy, name, n + 1);
  }
  delete[] externalsName;
  externalsName = copy;
}

int isPartLib(const char* path) {
  const IniFileContext* reader = OrvathSettingsReader();
  return reader && reader->findPartLib(path) ? 1 : 0;
}

int isPartLib(const fileItem* item) { return item ? isPartLib(item->getPath()) : 0; }

int isSystemLibraryPath(const char* directory) {
  const IniFileContext* reader = OrvathSettingsReader();
  return reader ? IniFileContext::isLibraryDirectory(reader->getLibraryDirectories(), directory) : 0;
}
