// The fuzz entry of the design file's save after a read: the input is a
// design file. When it reads (a missing local library is only the warning
// it is for kstv-schtool resave), the design is saved under a new name and
// in place over the file it was read from. A save that answers success must
// leave a file that reads back, with no more pages than the design had; a
// save that refuses must leave no file under the new name and the file it
// was read from byte for byte as it was; neither leaves a temporary
// beside its target. Built as a libFuzzer program with
// KSTV_FUZZ=ON (Clang): build/bin/schematic_design_resave_fuzz
// schematic/design/tests/design_resave_corpus; the tests replay that corpus.
#pragma once

#include <cstddef>
#include <cstdint>

// 0, or 1 when a promise broke.
int DesignResaveFuzzOne(const std::uint8_t* data, std::size_t size);
