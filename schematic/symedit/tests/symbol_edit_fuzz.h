// The fuzz entry of the symbol edit mode: a stream of steps, each an
// event, a key, a repaint or a tool start with a page point and a press
// point anywhere in the 32-bit plane, run through the mode table on a
// symbol with items. Nothing may crash and the mode never leaves the
// table's modes (the entry aborts if it does).
#pragma once

#include <cstddef>
#include <cstdint>

int SymbolEditFuzzOne(const std::uint8_t* data, std::size_t size);
