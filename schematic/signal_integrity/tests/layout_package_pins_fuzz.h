// The fuzz entry of the board readers of package pin counts: the first
// byte picks the format (PADS, P-CAD, Tango), the rest is the board file.
// Every entry has a name and, for PADS and Tango, a pin count above 0.
#pragma once

#include <cstddef>
#include <cstdint>

int LayoutPackagePinsFuzzOne(const std::uint8_t* data, std::size_t size);
