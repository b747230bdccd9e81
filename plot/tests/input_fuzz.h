// The fuzz entry of the plot engine's readers of outside text: command
// files and the dialog words read from them, colour texts of the settings,
// range and number texts typed by the user, label blocks and display texts
// of the clipboard, the KEY=value entries of simulation messages and
// digital trace definitions of display files. The first byte of an input
// chooses the reader (0x80-0x9F: the messages, NULs kept; 0xA0-0xBF: label
// blocks; 0xC0-0xCF: display texts as Paste scans them; 0xD0-0xDF: digital
// definitions), the rest is its text. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// plot/tests/fuzz_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Feeds one input to the reader it names; answers 0.
int PlotInputsFuzzOne(const std::uint8_t* data, std::size_t size);
