// Run files and the shared open-file table (declarations of SimFileOpen,
// SimFileClose, RunSetup, RunTeardown, JobCloseFiles, JobCtxFree: SP/main.h).
#pragma once

#include <string>

// Debug-output file path of the current run: the circuit path with the
// extension of the setting "std"; empty when the setting is absent.
std::string RunDebugOutputPath();
