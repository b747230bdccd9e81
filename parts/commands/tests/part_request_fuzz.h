// The fuzz entry of the Part menu's requests that read their own lines:
// Copy Part and Create Part played as received texts.
#pragma once

#include <cstddef>
#include <cstdint>

// The first byte chooses the command (even: Copy Part, odd: Create Part),
// the rest are the lines after it, played quietly as another program's
// text through the handlers over a library of one part. 0 when the play
// held its promises: no playing source left, the quiet rule undone, the
// library's part still in it and no part of a name the request did not
// give.
int PartRequestFuzzOne(const std::uint8_t* data, std::size_t size);
