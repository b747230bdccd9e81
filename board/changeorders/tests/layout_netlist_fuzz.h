// The fuzz entry of the layout netlist reader: the input is read as a
// netlist file as it is, and once more with a "*PADS" first line in front
// (so it is translated first). Whatever the reader answers, what it kept
// must hold together: no pin twice in a net, each pin linked to the part of
// its reference designator, each part's net list one entry per linked pin,
// and no translation left behind in the temporary folder. Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in board/changeorders/tests/layout_netlist_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int LayoutNetlistFuzzOne(const std::uint8_t* data, std::size_t size);
