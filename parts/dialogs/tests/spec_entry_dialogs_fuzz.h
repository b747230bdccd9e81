// The fuzz entry of the spec entry dialogs.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes played as a received text to the spec table and the spec curve
// dialogs, then each line typed into a row of the table. 0 when each kept
// its promises: while a text plays neither dialog reads a line, answers
// anything but 0 or changes a value; a typed row ends within its limits or
// with its old value.
int SpecEntryDialogsFuzzOne(const std::uint8_t* data, std::size_t size);
