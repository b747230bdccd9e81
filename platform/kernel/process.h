// Processes and the environment.
//
// A program is started from a command line with the Win32 rules: the first
// token (quoted or not) names the program, the rest is split into arguments
// with the Win32 quoting rules (backslashes before a quote, doubled quotes).
// No shell is involved. A program name ending in ".exe" that does not exist
// is tried without the ending; a name without a directory is looked up in
// the directory of the running program and then along PATH. The show state
// of STARTUPINFO (with STARTF_USESHOWWINDOW) reaches the child as the
// environment variable KSTV_SHOW, which its window layer applies to the
// first ShowWindow call, as the Win32 family does.
#pragma once

#include "platform/kernel/wintypes.h"

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
// Creation flag: the child is started on another's behalf and keeps none of
// this process's standard input, output and error; all three are /dev/null,
// so that a caller reading this process's output through a pipe sees its
// end when this process ends, not when the child does.
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;

struct STARTUPINFO {
  DWORD cb;
  DWORD dwFlags;
  WORD wShowWindow;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;  // always null here: one thread per program
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// applicationName may be null (the program is then the command line's first
// token). environment is a block of "NAME=value" texts each ended by a NUL
// and the whole ended by one more NUL, or null for this process's
// environment. currentDirectory null means this process's. FALSE with the
// last error set when the program cannot be started (ERROR_FILE_NOT_FOUND
// when it does not exist).
BOOL CreateProcess(const char* applicationName, const char* commandLine, void* processAttributes,
                   void* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   const char* environment, const char* currentDirectory, const STARTUPINFO* startup,
                   PROCESS_INFORMATION* info);

// The handle waits (WaitForSingleObject) until the process ends.
// Exit code: the program's exit status (0-255, the host keeps 8 bits); a
// program ended by a signal reports 128 + the signal number, one ended by
// TerminateProcess the code given to it.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);  // STILL_ACTIVE while it runs
BOOL TerminateProcess(HANDLE process, UINT exitCode);  // FALSE when it has already ended
DWORD GetProcessIdOfHandle(HANDLE process);
DWORD GetCurrentProcessId();

// Starts a command line as CreateProcess does (no shell: the first token
// names the program, the rest are its arguments by the Win32 rules), shown
// with showCmd (SW_*). Answers a value above 31 when the program started;
// otherwise 0 (out of memory), 2 (the program file was not found), 3 (its
// directory was not found) or 11 (the file is not a program it can run).
UINT WinExec(const char* commandLine, UINT showCmd);

// Splits a command line into arguments with the Win32 rules.
// Answers the count (0 for an empty line; *argvOut is then {null}), -1 when
// out of memory. The array ends with a null entry.
int SplitWinCommandLine(const char* commandLine, char*** argvOut);  // free with FreeWinArgv
void FreeWinArgv(char** argv);

// Length copied without the NUL, or the size needed with it when buf is too
// small; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD GetEnvironmentVariable(const char* name, char* buf, DWORD size);
BOOL SetEnvironmentVariable(const char* name, const char* value);  // null value removes it
// "NAME=value"; "NAME=" removes NAME. 0 on success, -1 on a malformed text.
int kputenv(const char* assignment);
