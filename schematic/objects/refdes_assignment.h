// Reference designator assignment: every part of a schematic gets a
// designator made from its symbol's template (each '?' replaced by the
// template's running number). CSchematic::AssignRefDes runs the pass.
#pragma once

class CSchematic;
class CSchObject;

// The per-object step of the pass: 1 when the object got a new designator,
// else 0. mode as CSchematic::AssignRefDes.
int AssignPartRefDes(CSchObject* part, int mode, CSchematic* schematic);
