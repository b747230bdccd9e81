// The fuzz entry of the profile readers of a program's main frame: the input
// is the text of the program's profile (an ini file), which the suite frame
// base's placement reader and the bar-state reader then read. Whatever the
// text, the frame must end up on the screen with a show command of 1 or 3,
// every bar at one of the four edges, and the bar state it saves must read
// back unchanged. Built as a libFuzzer program with KSTV_FUZZ=ON (Clang);
// the tests replay the seed corpus in platform/framework/tests/profile_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads one profile text; answers 0 (a broken rule ends the process).
int FrameProfileFuzzOne(const std::uint8_t* data, std::size_t size);
