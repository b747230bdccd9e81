// The fuzz entry of the board readers of package pin counts and signal
// names: the first byte picks the package format (its value modulo 3: PADS,
// P-CAD, Tango) and the signal-name format (its value divided by 3, modulo
// 5: PADS, P-CAD, Tango, CADSTAR, the board editor's); the rest is the
// board file up to a NUL byte, and what follows the NUL the board's ".snf"
// control file. Every package entry has a name and, for PADS and Tango, a
// pin count above 0; every signal name is one word, not excluded by the
// control file, and (but for CADSTAR's quoted names) not empty.
#pragma once

#include <cstddef>
#include <cstdint>

int LayoutPackagePinsFuzzOne(const std::uint8_t* data, std::size_t size);
