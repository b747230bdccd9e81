#include "schematic/app/symbol_command_rows.h"

std::span<const SymCommandRow> SymPropertyCommandRows() { return {}; }
