// The fuzz entry of command texts played into the plot commands.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as another program's text played through the program's command
// words into the dispatcher with the plot commands registered, over two
// plot windows held as records. 0 when the play kept its promises: no
// playing source left, at most one trace selected, and every window's plot
// count 0 (emptied by Window Close) or what it was.
int PlotCommandsFuzzOne(const std::uint8_t* data, std::size_t size);
