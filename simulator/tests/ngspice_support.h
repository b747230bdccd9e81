// Runs the independent circuit simulator "ngspice" in batch mode so that tests
// can compare this reader's results with a second implementation. Tests
// start with KSTV_REQUIRE_TOOL(NgspiceAvailable(), "ngspice").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/testing/tools.h"

namespace kstv::testing {

// The ngspice executable found on PATH (or in KSTV_NGSPICE when that is set),
// or an empty string when it is not installed.
std::string NgspicePath();
bool NgspiceAvailable();

struct NgspiceRun {
  bool started = false;     // false when the program could not be spawned
  int exitCode = -1;        // the program's exit status (-1 when it was killed)
  std::string outputPath;   // the file holding stdout and stderr together
  std::string output;       // the text of that file
};

// Runs `ngspice -b <netlistPath>` (no shell) with its standard output and
// error written to outputPath (default: netlistPath + ".out"), waits for it
// and reads the output back. timeoutSeconds bounds the run; a run that takes
// longer is killed.
NgspiceRun RunNgspice(const std::string& netlistPath,
                      const std::string& outputPath = std::string(),
                      int timeoutSeconds = 30);

// Writes netlistText to netlistPath and runs it as RunNgspice does.
NgspiceRun RunNgspiceText(const std::string& netlistPath,
                          const std::string& netlistText,
                          int timeoutSeconds = 30);

// Readers of the output text.
//
// A line "name = value" as written by `print name` or `echo name = $&name`;
// the name is compared without regard to case. The first match wins.
std::optional<double> NgspiceValue(const std::string& output,
                                   const std::string& name);

// Every number that follows `tag` on a line that starts with tag (after
// leading blanks), e.g. the line written by `echo RESULT $&x`.
std::optional<double> NgspiceTagged(const std::string& output,
                                    const std::string& tag);

// The output split into lines (line ends removed).
std::vector<std::string> NgspiceLines(const std::string& output);

// The rows of the tables written by `print`: every line that is an index
// followed by exactly `columns` values, as those values.
std::vector<std::vector<double>> NgspiceTableRows(const std::string& output, size_t columns);

}  // namespace kstv::testing
