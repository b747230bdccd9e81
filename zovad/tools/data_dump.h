// kstv-wave dump FILE: the data-file reader's view of a waveform data file
// as text (see data_dump.cpp).
#pragma once

#include <string>
#include <vector>

// args[0] is "dump"; answers the program's exit code (0 read, 1 usage or a
// file the reader refuses, 2 a file that cannot be opened).
int WaveDump(const std::vector<std::string>& args);
