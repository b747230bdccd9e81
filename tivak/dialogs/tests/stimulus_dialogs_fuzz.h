// The fuzz entry of the New Stimulus, Change Stimulus Type and Rename
// Stimulus dialogs' replays.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes as a received text (cut at the first NUL) replayed to each
// dialog in turn over a small library, each from the text's first line: 0
// when every dialog answered OK, Cancel, Ignore or nothing; a New or Change
// Type answered OK named a stimulus of a kind its template offers (a name of
// at most 983 characters without blanks, a bus width of at most 255) and
// made its object, or a name and a family word alone and made none; and the renames left every live stimulus a name of at
// most 99 characters without blanks, the library's name list in order and
// no stimulus lost.
int StimulusDialogsFuzzOne(const std::uint8_t* data, std::size_t size);
