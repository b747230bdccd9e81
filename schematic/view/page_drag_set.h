// The rubber-band drag set of a page: the trackers the tools drag, made from
// the page's objects, and the changed trackers written back to the page.
#pragma once

class CPtrDList;
class CRubberBandDrag;
class CSchPage;
struct CSchPoint;

// Every graphic, wire, bus, part, port, title block, viewpoint and marker
// of page adds its trackers to drag (CSchObject::AddToSelection). corner:
// the grabbed corner of a block being resized from a handle (it names the
// corner of each selected block it lies on), null for a move.
void FillDragSet(CSchPage* page, CRubberBandDrag* drag, const CSchPoint* corner);
// Writes the drag set's changed trackers (CTracker*, as CollectChanged
// gives them) back in page's open edit: an owned one sets the ends of its
// segment's edit copy (an unselected owner loses its selection state); one
// without owner that is not a point becomes a new segment of its net when
// it has one, else a new wire segment, or a bus segment bearing its net
// name for a bus tracker (CSchPage::MakeNetEndSegment); points are dropped.
// New segments are appended to newPieces (may be null). 1 when a wire or
// bus changed, else 0.
int ApplyTrackers(CSchPage* page, CPtrDList* changed, CPtrDList* newPieces);
