// The program's entry: single instance, command line (ini file, library-index
// mode, run-time settings, options, command files, circuit files), main
// window, registration with the hub, the run loop, shut-down; the exit code.
#pragma once

#include <cstdio>
#include <string>

// Exit codes of the program (see SorvanadMain).
enum SorvanadExitCode {
  kExitOk = 0,             // every run ended without errors (or no run)
  kExitRunErrors = 1,      // a run reported errors (end code 1)
  kExitRunFailed = 2,      // a run could not start or aborted (end code 2)
  kExitRunTerminated = 3,  // a run was terminated / ran out of memory (3)
  kExitClosed = 4,         // the program was closed during a run
  kExitStartup = 10        // start-up failed (a "Startup Failure" box)
};

// The Linux entry: rebuilds the command line text from argv (words holding
// blanks quoted) and runs the start-up, the run loop and the shut-down.
int SorvanadMain(int argc, char** argv);
// WinMain's steps on a command line text; show mode as ShowWindow's.
int SimWinMain(const char* commandLine, int showMode);

// Program-wide start-up state.
const char* SimIniPath();
const char* SimStartDirectory();
bool SimNoManager();  // library-index mode: no hub
// "Analog/Digital Simulator" (the About box shows it).
const char* SimSubtitle();

// Takes the ini option (-I path, -Ipath, /I ...) out of the command line;
// returns the ini path (default kstv.ini here, else in the Windows directory).
std::string TakeIniFileArg(std::string& commandLine);
// Library-index mode: every "*.lib" word becomes a written "*.lir" circuit.
// Returns false when the program must end at once (message shown).
bool MakeLibIndexArgs(std::string& commandLine);
// Takes the command line (commandFile null) or reads a command file line by
// line: -w words to the run-time settings, other option words to the run
// argument list, anything else queued as circuit files. 0 or 1 on failure.
int ProcessRunArgs(const char* text, FILE* commandFile);
// Entry 0 of the run argument list: the program's own path (count 1).
void StoreProgramPath();
// Task-modal warning box (start-up failures use caption "Startup Failure").
void StartupMessage(const char* text, const char* caption);

// Run argument list (program path, option words) and run-time settings.
int RunArgCount();
const char* RunArg(int index);
int RunSettingCount();
const char* RunSetting(int index);
// Copies the run-time settings into g_runOptions.settings (GetSimEnv).
void PublishRunSettings();
// Clears the start-up state (tests).
void StartupStateReset();

// Math library error record and hook: kinds 1..6 as the run time numbers
// them; reports the error as a fatal internal error (except tanh) and
// returns 1.
struct SimMathError {
  int type;
  const char* name;
  double arg1, arg2, retval;
};
int MathErrorHandler(SimMathError* error);
// Text MathErrorHandler reports ("" for tanh).
std::string MathErrorText(const SimMathError& error);

int GetWindowsMajorVersion();
