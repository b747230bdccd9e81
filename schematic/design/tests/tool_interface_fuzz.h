// The fuzz entry of a tool interface row's ini value: any text parses, and
// the written form of what was parsed reads back as the same row and the
// same written form. Nothing is read outside the text.
#pragma once

#include <cstddef>
#include <cstdint>

int ToolInterfaceFuzzOne(const std::uint8_t* data, std::size_t size);
