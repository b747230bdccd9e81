// The fuzz entry of the library resave (kstv-schtool lib-resave, the
// editor's library save): the input is a library file, opened as a symbol
// library and as a package library. When it opens, it is written under a
// new name and, opened again, in place over its own file. A write that
// answers success must leave a library that opens again with every entry's
// body readable whole, the bodies of the entries that read whole before
// unchanged under their names; a write that refuses must leave no file
// under the new name and the library's own file byte for byte as it was;
// neither leaves a temporary beside its target.
// Built as a libFuzzer program with KSTV_FUZZ=ON (Clang):
// build/bin/schematic_library_resave_fuzz
// schematic/library/tests/library_resave_corpus; the tests replay that
// corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int LibraryResaveFuzzOne(const std::uint8_t* data, std::size_t size);
