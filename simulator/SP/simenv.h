// Run-time settings, debug output and timing (GetSimEnv, wPrintf and
// ElapsedSeconds are declared in SP/main.h).
#pragma once

// The next wPrintf of the run starts the debug-output file afresh.
void WPrintfRestart();
