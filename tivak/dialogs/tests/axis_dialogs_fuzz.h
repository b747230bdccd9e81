// The fuzz entry of the axis settings dialog's replay.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes played as command-file lines to the axis settings dialog (its
// keyword lines until an answer word), then its values normalised. 0 when
// they kept their promises: every value finite; the time range ordered and
// not below 0, the Y range ordered; each universe holding its range; both
// resolutions at least 1e-15; the universe mode 0 or 1.
int AxisDialogsFuzzOne(const std::uint8_t* data, std::size_t size);
