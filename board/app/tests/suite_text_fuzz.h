// The fuzz entry of the texts other programs send the board editor.
#pragma once

#include <cstddef>
#include <cstdint>

// The first byte chooses the command (even: an application text, 30; odd:
// the schematic editor's selection, 33), the rest up to the first zero byte
// is the text, sent as from this program itself to the suite link of a
// program running in this process with examples/boards/two-layer.tza open
// (the hub started once, on the first input); "@B" in the text stands for
// that board's path without its extension. 0 when the link handled it
// and the program still has a board window with a view.
int SuiteTextFuzzOne(const std::uint8_t* data, std::size_t size);
// Makes the program, its board and the hub now (the first input does it
// otherwise): a test that replays the corpus calls it first, so that the
// folders the replay makes for each input come and go inside the desk's.
void SuiteTextFuzzPrepare();
// Ends the program and the hub (the replaying test calls it last).
void SuiteTextFuzzRelease();
