// The engine library's process-wide state: its own module handle (its
// string table and icons are loaded through it), the count of process
// attachments not yet detached, the settings reader and the list of open
// workspaces (the externals subdirectory name is kept by
// engine_entry.cpp). The shared library's load and unload
// (shared_library_entry.cpp) play process attach and detach; a program that
// links the engine statically has no attachment and a null module handle,
// which finds the string table all the same.
#pragma once

#include <list>

#include "platform/kernel/wintypes.h"

class DesignWorkspace;
class IniFileContext;

// Process attach: keeps the module handle and counts the attachment.
// Answers success (1), as every notification does.
int OrvathProcessAttach(HMODULE module);
// Process detach: counts the attachment off; the last one destroys the
// settings reader and restores the externals subdirectory name. Answers
// success (1).
int OrvathProcessDetach();

HMODULE OrvathModuleHandle();
int OrvathLoadCount();

// The settings reader (null until SetIniFileContext); the library owns it.
IniFileContext* OrvathSettingsReader();
void OrvathSetSettingsReader(IniFileContext* reader);
// Every workspace that OpenWorkspace or CreateWorkspace made and that still
// exists, in order of creation. The nodes are the library's, the
// workspaces their callers'.
std::list<DesignWorkspace*>& OrvathOpenWorkspaces();
