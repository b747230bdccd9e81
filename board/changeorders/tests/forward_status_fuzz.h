// The fuzz entry of the change-order link's forward status: the input's
// first three bytes set a pending status (present or not, its netlist
// stamp, its edit level) and the link's current level; the rest is a run
// of board file lines, whose "fcostatus" lines go to the link as the
// "*Environment" reader hands them on. Each read moves on one line and
// leaves the link holding that line's record alone, as a link that read
// only that line holds it (nothing carried over from an earlier board);
// a read without a file or without an error out leaves the record as it
// was. The status written then reads back as the committed record, with
// the pending netlist stamp taken over when the current level lies above
// the pending one and the stamp is newer. Built as a libFuzzer program
// with KSTV_FUZZ=ON (Clang); the tests replay the seed corpus in
// board/changeorders/tests/forward_status_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int ForwardStatusFuzzOne(const std::uint8_t* data, std::size_t size);
