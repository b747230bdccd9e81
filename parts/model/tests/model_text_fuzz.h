// The fuzz entries of a part's stored-text reader and of kind detection.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a part's stored text into a part with spec curves,
// writes it, reads the writing into a fresh part and writes again: 0 when
// both readings ran to the end of their texts and, for a part of the
// .MODEL kinds whose name fits a line, the two writings are equal.
int ModelTextFuzzOne(const std::uint8_t* data, std::size_t size);

// Detects the kind of the bytes as a stored text: 0 when the answer is one
// of the kinds, -1 or -2.
int KindOfTextFuzzOne(const std::uint8_t* data, std::size_t size);
