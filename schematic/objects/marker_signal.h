// The simulator's name of the signal at a voltage marker, current marker or
// viewpoint: a node name, or a device current expression.
#pragma once

class CSchObject;
class CString;

// kind: 1 current marker, 3 viewpoint, 4 net name only, other voltage
// marker. pathPrefix: the hierarchical path of the page's schematic.
// wantLabel: reference designators and pin names (set) or package
// references and pin net names (clear). out is emptied first.
// 0 with the text in out; -1 without a connection list; else the string id
// of the message that says why the marker is ignored (2845, 2846, 2847,
// 2736).
int MarkerSignalName(CSchObject* marker, int kind, const char* pathPrefix, CString* out, int wantLabel);
