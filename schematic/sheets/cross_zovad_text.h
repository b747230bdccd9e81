// The name the board editor highlights for a schematic object: what a
// cross-probe pick and a selection sent to the layout hand over.
#pragma once

class CSchObject;

// The cross-zovad text of object into text (size bytes, at most 1024 are
// used): a part's "COMPONENT <PKGREF>", a wire's (or its segment's) "NET
// <PKGREF>.<pin>". 1 with a text; 0 without one, *code then the object's
// reason (0: none, as for every other kind of object).
int GetCrossZovadText(CSchObject* object, char* text, int size, int* code);
