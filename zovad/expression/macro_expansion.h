// Macro calls and trace references in trace texts. A reference "#n" stands
// for the text of the n-th trace of the current plot's current y axis,
// "##n" for the definition of its n-th digital trace. The viewer's macros
// come with its settings files; until it reads them there are none to
// expand, and only the references are replaced.
#pragma once

#include <string>

// Replaces, in place and repeatedly, every trace reference of text: "#n"
// (the "#" not behind a letter, digit or "_") by "(" + the text of the n-th
// trace with a non-empty text + ")", or by "(" + n + ")" with numbersOnly;
// "##n" by the definition of the n-th digital trace. 0 when every
// reference was replaced; 1 when one names no trace (or 0), names a digital
// trace on a plot without digital part or an analog one on a digital-only
// plot; 2 after "ERROR: The macro expansion has exceeded %d characters"
// (the limit is the window's macroExpansionLimit).
int ExpandMacros(std::string* text, int numbersOnly);
