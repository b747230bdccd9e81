// The fuzz entry of the do-file merge and check.
#pragma once

#include <cstddef>
#include <cstdint>

// Merges the bytes as a user's do-file with a test point, a miter and a
// spreading rule and checks it: 0 when the merge keeps every line it does
// not manage in order, ends every line, merges its own output unchanged
// (when it has one route-writing line at most),
// and every line the check lists is a line of the text.
int DoFileFuzzOne(const std::uint8_t* data, std::size_t size);
