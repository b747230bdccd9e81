// The fuzz entry of the connectivity-netlist reader: any text is imported
// into a small design of one page; the import either stands (0, pages
// added) or is undone (2007, the design as it was).
#pragma once

#include <cstddef>
#include <cstdint>

int CnlImportFuzzOne(const std::uint8_t* data, std::size_t size);
