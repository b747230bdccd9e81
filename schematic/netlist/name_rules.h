// Name rules of the netlisters that other code needs too: the forms in
// which the simulator knows a net or pin name.
#pragma once

// Copies source without its '[' and ']' characters: at most size-1
// characters are stored and dest is always terminated (D[0:7] -> D0:7).
void StripBrackets(const char* source, char* dest, int size);

// Rewrites text in place for the simulator: '<' becomes "lt", '=' "eq",
// '>' "gt"; backslashes (the overbar marks) are dropped, and every second
// one appends "bar" (\RESET\ -> RESETbar). The result keeps at most 1023
// characters and fits the buffer of size bytes.
void NormalizePinName(char* text, int size);
