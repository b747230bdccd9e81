// The fuzz entry of the library setup's entry splitters: each line of the
// input is a "PART LIBS" entry as the ini file may hold it. The entry is
// split as the package list shows it and, when it has an extension,
// written again as its Change would write it unedited: that text must
// split into the same pieces and count as the same entry, so that a
// Change without edits never turns an entry into another library. The
// set-up's package line is given only for a well-formed entry (no longer
// than a setting holds, double quotes paired, every "[" closed), and then
// holds no double quote. Built as a
// libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the seed
// corpus in board/dialogs/tests/library_entry_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int LibraryEntryFuzzOne(const std::uint8_t* data, std::size_t size);
