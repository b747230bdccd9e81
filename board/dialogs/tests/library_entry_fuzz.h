// The fuzz entry of the package library entries as the board editor's
// loader, the library set-up and its package list editor read them: each
// line of the input is a "PART LIBS" entry as the ini file may hold it.
// The library that loads (which the set-up's package list shows) is the
// name followed by the package kind the list editor shows for the entry,
// and none when the editor shows no package kind or the entry is
// malformed (longer than a setting holds, a double quote left open, a "["
// never closed); it never holds a double quote. An entry with an
// extension, written again as its Change would write it unedited, splits
// into the same pieces, counts as the same entry and, when the entry was
// well formed and the text still fits a setting, loads the same library:
// a Change without edits never turns an entry into another library. Built
// as a libFuzzer program with KSTV_FUZZ=ON (Clang); the tests replay the
// seed corpus in board/dialogs/tests/library_entry_corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int LibraryEntryFuzzOne(const std::uint8_t* data, std::size_t size);
