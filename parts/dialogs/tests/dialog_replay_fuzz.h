// The fuzz entry of the part dialogs' replays.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as a received text (cut at the first NUL) replayed to each part
// dialog in turn, each from the text's first line: 0 when every dialog kept
// its fields in their ranges (a kind 0 to 10 with polarity +1 or -1 and a
// name of at most 12 characters, an opamp choice its technology allows,
// finite parameter values, at most ten family values), answered OK, Cancel
// or nothing, and named a part whenever it answered OK to Get Part.
int DialogReplayFuzzOne(const std::uint8_t* data, std::size_t size);
