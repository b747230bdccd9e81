// The fuzz entry of the metafile readers: the input is taken as an enhanced
// metafile, as a Windows metafile (after a placeable header when it has
// one), and every metafile made of it is played into a small bitmap, with
// a world transform and clip records doing what the bytes say. Nothing may
// crash or read past the input. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// platform/gdi/tests/metafile_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads and plays one input; answers 0.
int MetafileFuzzOne(const std::uint8_t* data, std::size_t size);
