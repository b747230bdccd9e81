// The fuzz entry of the part name and comparator dialogs' replay.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes played as a received text to the save-as dialog, then again to
// the comparator dialog, then to the symbol setup. 0 when each kept its
// promises: a result of 0, OK or Cancel; a name shorter than a replayed
// line's room, the proposed one when no data line came; the stages one of
// NPN/PNP and GND/FLT; the symbol setup neither shown nor reading a line.
int PartNameDialogsFuzzOne(const std::uint8_t* data, std::size_t size);
