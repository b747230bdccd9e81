// The fuzz entry of the connection list's "+" line reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads every block of "+" lines in the bytes, each into a list of a net of
// its own, over a test design whose components U1..U3 have pins: 0 when
// each block ends with a status of the reader's own, every connection
// names two pins of the design that now carry the block's net, a block
// read without an error holds a connection, and the connections written
// back as "+" lines read over fresh pins into the same pin pairs.
int ConnectionListFuzzOne(const std::uint8_t* data, std::size_t size);
