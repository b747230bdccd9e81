#include <cstddef>
#include <cstdint>
int ArchiveReaderFuzzOne(const std::uint8_t*, std::size_t) { return 0; }
