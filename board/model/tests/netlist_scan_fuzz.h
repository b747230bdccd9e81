// The fuzz entry of the netlist pin scans and the footprint made up for a
// missing pin.
#pragma once

#include <cstddef>
#include <cstdint>

// Scans the bytes as a netlist for a board with U1 and U2 on SO8 (package
// IC), then makes up U1's footprint: 0 when every scan left the file where
// it stood and gave at least one pin, the make-up answered one of its
// results, and every component is still bound to a footprint of the board.
int NetlistScanFuzzOne(const std::uint8_t* data, std::size_t size);
