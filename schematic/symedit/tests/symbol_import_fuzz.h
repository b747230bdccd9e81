// The fuzz entry of the symbol and package import: the bytes are written
// to a file and imported through the import dialog as a ".sym" file and as
// a ".pkg" file under the name of an entry the libraries hold. Only the
// result code may tell a failure; after one the entry is as it was (the
// entry aborts when it is not).
#pragma once

#include <cstddef>
#include <cstdint>

int SymbolImportFuzzOne(const std::uint8_t* data, std::size_t size);
