// The fuzz entry of the layout translation's readers: the input's first
// byte picks the layout format (PADS, P-CAD, Tango); the rest holds the
// part list (".dmp"), the alternate pin model file (".apm") and the
// transmission-line file, separated by lines "%%". The board is translated
// for the simulator without a design, so every part is unmodelled and each
// pin's kind is looked up in the ".apm" text. Built as a libFuzzer program
// with KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// schematic/signal_integrity/tests/layout_translation_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int LayoutTranslationFuzzOne(const std::uint8_t* data, std::size_t size);
