// The fuzz entry of the options dialog's replay.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as a received text (cut at the first NUL) replayed to the
// options dialog over an options object of the defaults: 0 when the dialog
// answered OK, Cancel or nothing and every setting it writes is within the
// limits its fields take (width 1..255, iterations 1..100, a radix of the
// four, the time range end in (0, 1e30], the Y range within +-1e30 and
// ordered), and a Cancel after a Reset left the defaults as they were.
int OptionsReplayFuzzOne(const std::uint8_t* data, std::size_t size);
