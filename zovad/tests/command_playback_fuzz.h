// The fuzz entry of command-file playback in the whole viewer: one input is
// one command file, played headless in the viewer started in this process
// on a small data file (PlayInViewerOnSmallData), with the viewer's real
// menu routines and dialogs reading their argument lines from it. The
// lines are the input's own, bounded in count and length; only what would
// end the program, print, wait for a simulator or leave the scratch folder
// is taken out (File Exit, File Print, File Auto_update, the separators of
// paths but a '/' that divides). Built as a libFuzzer
// program with KSTV_FUZZ=ON (Clang): build/bin/command_playback_fuzz
// zovad/tests/command_playback_corpus; the tests replay that corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Lines and line length an input's command file keeps at most.
constexpr int kPlaybackFuzzLines = 64;
constexpr std::size_t kPlaybackFuzzLineRoom = 120;
// Seconds a playback may take before the entry stops the process with a
// message: no input may make the viewer play for ever.
constexpr int kPlaybackFuzzBoundSeconds = 60;

// The command file an input turns into.
std::string CommandPlaybackFuzzText(const std::uint8_t* data, std::size_t size);

// Plays one input: 0, or 1 when the viewer broke a promise (it did not
// start on the data file, or a command file was left playing).
int CommandPlaybackFuzzOne(const std::uint8_t* data, std::size_t size);
