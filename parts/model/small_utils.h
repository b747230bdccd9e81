// Small helpers the model editor's parts share: the zero-filled block heap
// (memAlloc, memFree, memStrDup: the window layer's heap) and number and key
// texts.
#pragma once

#include <cstddef>
#include <string>

#include "winlayer/wl_heap.h"

// Removes the trailing "0" characters of a number text and then one
// trailing ".", in place: "100.0" becomes "100", "1.2500" "1.25"; a text
// ending in an exponent ("10.000E-15") is left as it is.
void stripTrailingZeros(char* text);

// Makes the number at the end of text one higher, in place: "KEY[3]"
// becomes "KEY[4]", "LIB1" "LIB2", any other text gets "1" ("LIB" becomes
// "LIB1"). room is the size of the buffer holding text. 0 when done, 1 when
// the new text would not fit (the text is then unchanged).
int IncrementTrailingNumber(char* text, size_t room);

// The string-table text of id (at most 511 characters; empty when the
// table has none).
std::string partsText(unsigned id);
// The text of id as a printf format with one text put in for its "%s".
std::string partsTextWith(unsigned id, const char* value);
