// The engine library's process-wide state: its own module handle (its
// string table and icons are loaded through it) and the count of process
// attachments not yet detached. The shared library's load and unload
// (shared_library_entry.cpp) play process attach and detach; a program that
// links the engine statically has no attachment and a null module handle,
// which finds the string table all the same.
#pragma once

#include "platform/kernel/wintypes.h"

// Process attach: keeps the module handle and counts the attachment.
// Answers success (1), as every notification does.
int OrvathProcessAttach(HMODULE module);
// Process detach: counts the attachment off; the last one releases the
// library-wide state. Answers success (1).
int OrvathProcessDetach();

HMODULE OrvathModuleHandle();
int OrvathLoadCount();
