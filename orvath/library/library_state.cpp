// The engine library's process-wide state and its attach and detach steps.
// Clients call the engine from one thread, so the state is unguarded.
#include "orvath/library/library_state.h"

#include <cassert>

#include "orvath/library/engine_entry.h"

namespace {

struct LibraryState {
  HMODULE module = nullptr;
  int loadCount = 0;  // process attachments not yet detached
  IniFileContext* settingsReader = nullptr;
  std::list<DesignWorkspace*> openWorkspaces;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

}  // namespace

int OrvathProcessAttach(HMODULE module) {
  LibraryState& s = State();
  s.module = module;
  ++s.loadCount;
  return 1;
}

int OrvathProcessDetach() {
  LibraryState& s = State();
  assert(s.loadCount > 0 && "detach without an attachment");
  if (s.loadCount > 0 && --s.loadCount == 0) {
    RemoveIniFileContext();
    SetNameOfExternalsSubdirectory(nullptr);
  }
  return 1;
}

HMODULE OrvathModuleHandle() { return State().module; }

int OrvathLoadCount() { return State().loadCount; }

IniFileContext* OrvathSettingsReader() { return State().settingsReader; }

void OrvathSetSettingsReader(IniFileContext* reader) { State().settingsReader = reader; }

std::list<DesignWorkspace*>& OrvathOpenWorkspaces() { return State().openWorkspaces; }
