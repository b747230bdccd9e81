// Parameter texts that may name a parameter of the open library: "{tr}",
// "10ns". The state word kept beside the value says where it came from, so
// a text is read again only when the library's parameters have changed.
#pragma once

#include <cstdint>

// 1 with the value in *value, or 0. *state: 0 not evaluated or failed; -1
// a plain number; else the library stamp at which the value was taken from
// a library parameter (a state equal to the current stamp answers 1 at
// once, value unchanged). A text with no token characters, or none, is 0.
int EvalParamRef(const char* text, double* value, std::int16_t* state);
