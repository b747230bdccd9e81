// The fuzz entry of the viewer's dialog lines: one input becomes one command
// file of menu commands and the lines their dialogs read back (the dialogs'
// own keyword tables, button words, numbers and noise), bounded in lines
// and length, played through the whole viewer, headless, started in this
// process on a small data file. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// zovad/tests/dialog_line_corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The command file an input turns into (at most kDialogFuzzLines lines).
constexpr int kDialogFuzzLines = 48;
std::string DialogLineFuzzCommands(const std::uint8_t* data, std::size_t size);

// Plays a command file in the whole viewer, headless, started in this
// process on a small text data file of a transient run (V(IN), V(OUT),
// I(R1) over eleven points), in a scratch folder of its own that holds the
// data file, definitions read before the playback (the goal function
// peak) and the command file: 0, or 1 when the viewer did not start on
// the data file, its definitions were not read, or a command file was left
// playing.
int PlayInViewerOnSmallData(const std::string& commands);

// Plays one input; 0, or 1 when the viewer broke a promise (it did not
// start on the data file, or a command file was left playing).
int DialogLineFuzzOne(const std::uint8_t* data, std::size_t size);
