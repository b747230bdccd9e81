// kstv-wave sections FILE: the section list lines of a data file, and
// kstv-wave merged FILE...: the merged x values of the files' sections.
#pragma once

#include <string>
#include <vector>

// args[0] is "sections". Exit codes: 0 listed, 1 usage, 2 a file that
// cannot be loaded.
int WaveSections(const std::vector<std::string>& args);
