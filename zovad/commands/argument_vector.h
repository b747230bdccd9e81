// The program's command line as words (the start-up reads its options from
// them), and putting a text in front of another.
#pragma once

#include "platform/window/wintypes_ui.h"

// Splits commandLine into words at blanks and tabs, a double-quoted stretch
// being one word (its quotes dropped). Word 0 is the program file's full
// path; *count counts it. The array and its words are the caller's
// (malloc'ed; FreePointerArray frees them). A missing argument leaves
// *count 0 and *vector null (those that are given); instance names the
// program's module, whose handle may be null.
void BuildArgumentVector(HINSTANCE instance, const char* commandLine, int* count, char*** vector);

// Inserts text in front of destination, which must have room for both;
// answers destination.
char* StrInsertFront(const char* text, char* destination);
