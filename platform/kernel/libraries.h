// Dynamic libraries loaded by a program at run time and the addresses of
// their functions. A library is named by its absolute path only (Windows
// form or host form): a bare name would be looked for in directories the
// user's files can reach, and a library placed there must never run. Each
// path is loaded once; further loads count up, and the library leaves the
// process when its last load is freed. Included on its own (not through
// kernel.h): only the few programs that load libraries need it.
#pragma once

#include "platform/kernel/wintypes.h"

using FARPROC = void (*)();

// The last errors of the library functions beyond those of every file
// function.
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

// The library at path, loaded or counted once more: its handle, or null
// with the last error ERROR_MOD_NOT_FOUND (not an absolute path, or no such
// file), ERROR_FILENAME_EXCED_RANGE (path of MAX_PATH characters or more)
// or ERROR_BAD_EXE_FORMAT (the file is no loadable library).
HMODULE LoadLibrary(const char* path);
// Gives back one load of the library: FALSE with ERROR_INVALID_HANDLE for a
// handle that is not loaded (freed once too often).
BOOL FreeLibrary(HMODULE module);
// The address of the named function; null with ERROR_PROC_NOT_FOUND when
// the library has none, ERROR_INVALID_HANDLE for a handle not loaded.
FARPROC GetProcAddress(HMODULE module, const char* name);

// Tests: the outstanding loads of the library at path (0: not loaded).
DWORD KernelLibraryLoadCount(const char* path);
