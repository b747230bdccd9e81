// Archives built byte by byte for the archive tests and the fuzz seeds:
// records and names as the layout gives them, file data imploded.
#pragma once

#include <cstdint>
#include <string>

namespace archivetest {

// The 44-byte header.
std::string Header(std::uint32_t count, std::uint32_t format = 10);
// A file entry holding content (compressed); crcDelta is added to the
// recorded CRC to damage it.
std::string FileEntry(const std::string& name, const std::string& content, std::uint32_t crcDelta = 0);
// A directory entry.
std::string DirectoryEntry(const std::string& name);
// A record with every field given, followed by nameBytes as they are.
std::string RawEntry(std::uint16_t nameLength, const std::string& nameBytes, std::uint32_t attributes,
                     std::uint32_t compressedSize, std::uint32_t uncompressedSize, std::uint32_t crc);
// The implode stream of the bytes (binary literals, 4096-byte dictionary).
std::string Implode(const std::string& bytes);

}  // namespace archivetest
