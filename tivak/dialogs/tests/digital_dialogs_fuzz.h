// The fuzz entry of the digital row, repeat loop and clock dialogs' replay.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes played as command-file lines to the digital row dialog of an
// 8-bit bus, then to the repeat loop dialog of a loop of 3, then to the
// clock's dialog of a 20n/10n clock. 0 when each kept its promises: a
// result of 0, OK or Cancel; a width within 1..255 shown in a radix that
// width offers; a loop count of -1 or above 0; a clock whose period (or
// frequency) is above 0, with an on time below the period or a duty cycle
// below 1.
int DigitalDialogsFuzzOne(const std::uint8_t* data, std::size_t size);
