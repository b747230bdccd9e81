// The fuzz entry of the location requests other programs send (GoTo, Find,
// Locate, and the board editor's package-reference selection): the input's
// lines are the request word and its arguments, run against a small open
// design shown in a headless edit window. Any arguments end with a code
// and leave the window's selection of objects of the design only.
#pragma once

#include <cstddef>
#include <cstdint>

int LocationRequestsFuzzOne(const std::uint8_t* data, std::size_t size);
