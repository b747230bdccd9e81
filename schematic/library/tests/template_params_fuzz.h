// The fuzz entry of the subcircuit parameters taken into a symbol: the
// input is split at its first NUL into a TEMPLATE text and a definition
// line (any length, any bytes). No crash, the template keeps its head, and
// every attribute it gains is hidden.
#pragma once

#include <cstddef>
#include <cstdint>

int TemplateParamsFuzzOne(const std::uint8_t* data, std::size_t size);
