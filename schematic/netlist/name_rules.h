// The character rules the netlisters apply to schematic names: the forms
// in which the simulator and the interchange formats know a net, pin or
// device name, and the characters no netlist name may hold.
#pragma once

#include <string>

class CSchObject;

// The value of the object's attribute of that name when it holds at least
// one non-blank character; else null.
const char* GetAttrText(CSchObject* object, const char* attributeName);

// Copies source without its '[' and ']' characters: at most size-1
// characters are stored and dest is always terminated (D[0:7] -> D0:7).
void StripBrackets(const char* source, char* dest, int size);

// Rewrites text in place for the simulator: '<' becomes "lt", '=' "eq",
// '>' "gt"; backslashes (the overbar marks) are dropped, and every second
// one appends "bar" (\RESET\ -> RESETbar). The result keeps at most 1023
// characters and fits the buffer of size bytes.
void NormalizePinName(char* text, int size);

// Rewrites text in place for the interchange formats: '$' and '.' become
// '_', '/' is dropped, '*' "star", '+' "plus", '-' "minus", and the rules of
// NormalizePinName for the rest. Same bounds.
void NormalizeEdifName(char* text, int size);

// A signal as the netlist records it: NormalizePinName, then without
// brackets.
std::string NetlistSignalName(const char* signal);

// In place: every '!' becomes '_', and every '.' but one in the first
// position becomes '_' (.A.B!C -> .A_B_C).
void FixDeviceName(char* text);

// text as an EDIF string literal, quotes included: a character a string
// cannot hold as it is (the double quote, the '%' that opens an escape,
// control characters and bytes beyond 7-bit ASCII) is written as '%', its
// code in decimal and '%' (a"b -> "a%34%b").
std::string EdifString(const char* text);

// 2413 when text holds one of !#&'(),<=>?@[\]^`~, else 0.
int CheckNameCharacters(const char* text);
