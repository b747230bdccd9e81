// The fuzz entry of the attributes, get stimulus and parameters dialogs'
// replay.
#pragma once

#include <cstddef>
#include <cstdint>

// The input is a command file's text. It is played to the Stimulus
// Attributes dialog of an EXP stimulus, to the Get Stimulus dialog of a
// two-stimulus library and to the Parameters dialog. 0 when the stimulus
// keeps its texts or holds texts that pass the dialog's checks with no
// text beyond a field's room, the answer stays within its room, and the
// Parameters dialog changed nothing.
int StimulusEditReplayFuzzOne(const std::uint8_t* data, std::size_t size);
