// Macro calls and trace references in trace texts, expanded before a text
// is parsed. A macro of the current context's list (zovad/definitions/
// macro_definitions.h) standing as a whole word, with its argument list
// when it has parameters, becomes "(" + its body with the arguments put in
// + ")". A reference "#n" stands for the text of the n-th trace of the
// current plot's current y axis, "##n" for the definition of its n-th
// digital trace.
#pragma once

#include <string>

// Expands every macro call and trace reference of text, in place and
// repeatedly, until none is left; with convertReferences "#n" becomes
// "(n)" instead of the trace's text. 0, or a negative code after its
// message was shown (the text is then left as it was): -1 an argument
// list that does not close, -2 a wrong number of arguments, -3 an empty
// argument, -4 a result longer than the window's macroExpansionLimit, -5 a
// trace reference that names no trace ("Invalid trace number #n"; the
// caller reports the text as well). Messages go through ShowMessage.
int ExpandMacros(std::string* text, int convertReferences);

// One pass over the trace references of text: the number replaced, or -1
// after the box "Invalid trace number" (a "#" not followed by digits) or
// "Invalid trace number #n" (a number below 1 or beyond the traces, a
// digital reference on a plot without digital part or an analog one on a
// digital-only plot). With convertOnly "#n" and "##n" become "(n)", for
// any number.
int ExpandTraceRefs(std::string* text, int convertOnly);
