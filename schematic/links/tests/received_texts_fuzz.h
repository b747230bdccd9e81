// The fuzz entry of the texts the editor receives from other programs:
// application texts and board selections (unbalanced quotes, words longer
// than a slot), and the tools' reports. Only result codes come back: no
// crash, nothing read outside the text.
#pragma once

#include <cstddef>
#include <cstdint>

int ReceivedTextsFuzzOne(const std::uint8_t* data, std::size_t size);
