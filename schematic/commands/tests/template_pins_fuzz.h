// The fuzz entry of AppendTemplatePins: the first two input bytes give the
// buffer size (0 to 2047, from the low 11 bits), the third how much of it
// is taken already (a fraction of the size), the rest is the pin name. The
// buffer is allocated at exactly its size, so that a write past it is
// caught under AddressSanitizer. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// schematic/commands/tests/template_pins_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke: an answer of 0 leaves a terminated text of
// exactly the used length below the size; an answer of 1 never shrinks the
// used length; the text before the call is kept.
int TemplatePinsFuzzOne(const std::uint8_t* data, std::size_t size);
