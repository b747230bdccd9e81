// The command file and the log file named on the stimulus editor's command
// line (options c and l): applied once the main window is up. The log is
// started first, so that what the command file does is recorded.
#pragma once

#include <string>
#include <vector>

#include "zovad/app/option_parse.h"

// A name resolved against the disk: the name (with the default extension
// added when it has none and the bare name cannot be read) and whether it
// may be used.
struct tvResolvedName {
  std::string name;
  bool ok = false;
};
// Name N, default extension E (without its dot), V accepting a name that
// cannot be read: N when it can be read (ok); else N when it has an
// extension (ok V); else N.E (ok when it can be read, else V).
tvResolvedName resolveFileName(const char* name, const char* extension, bool acceptNew);

// For every option given with an argument, in order: "c" names the command
// file (extension "cmd"; one that cannot be opened is reported with its
// reasons, a later one replaces an earlier one), "l" the log (extension
// "log", started at once); other options are not looked at. Then the
// command file is played.
void applyStartupFileOptions(const std::vector<ZovadOption>& options);
