// The fuzz entries of the change-file readers of other layout tools: any
// text runs through the reader of its format on a design with a small
// cross reference, answers one of the readers' codes, and a file reported
// as damaged changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

int PadsChangeFuzzOne(const std::uint8_t* data, std::size_t size);
int CadstarChangeFuzzOne(const std::uint8_t* data, std::size_t size);
int TangoChangeFuzzOne(const std::uint8_t* data, std::size_t size);
int ScicardsChangeFuzzOne(const std::uint8_t* data, std::size_t size);
