// Numbers as the user types them in the viewer: "1.5k", "10meg", "2.2uF",
// "-3dB", "100Hz".
#pragma once

// Reads a number: optional sign, digits with an optional point and
// exponent, then an optional scale suffix (f p n u m, "meg" in any case or
// M, K or k, G, T), an optional "dB" (v becomes 10^(v/20)) and an optional
// unit letter of " xVAWsHdcF" ("Hz" is read as H). 1 with the value and
// the unit letter (' ' for none), 0 when the text is no number or something
// follows it; nothing is written then.
int ParseValueWithSuffix(const char* text, double* value, char* unit);
