// Loop removal after a trace was routed: a trace that joins copper of its
// net at both ends may run beside an older route between the same two
// points. TrimTraceEnds makes a copy of the trace whose ends no longer run
// back along the copper they started and ended on, so that the new copper
// can be told from the old; RemoveTraceLoop then finds the two routes
// between the trace's ends and takes the old one out of the net, unless it
// also serves a pin or more than two routes make the choice unclear.
#pragma once

class PCBNet;
class PCBSegment;
class PCBWindowCanvas;

// trimmed's segments deleted, then a copy of every segment of route
// (oldest first) added to it. The first copy's start is trimmed against
// startSegment and the last copy's end against endSegment; a null one is
// looked for among target's segments on the copy's layer (null target:
// none) that end where the copy ends and run along it. A copy lying wholly
// on that segment is dropped.
void TrimTraceEnds(PCBWindowCanvas* canvas, PCBNet* route, PCBNet* target, PCBNet* trimmed, PCBSegment* startSegment,
                   PCBSegment* endSegment);

// In merged (its connectivity numbered), the route between the trimmed
// trace's two ends that does not hold the new copper is taken out: its new
// segments and vias deleted, its old ones only left out (the version the
// merged net replaces still holds them). Not when no two complete routes
// are found, a third one is, neither route is told apart, the old one
// joins a pin, or it leaves an area fill cut off. 1 when removed, else 0.
int RemoveTraceLoop(PCBWindowCanvas* canvas, PCBNet* merged, PCBNet* trimmed);
