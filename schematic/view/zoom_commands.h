// The view's zoom and pan commands and the two operations that show
// something: fitting the drawing into the window and bringing the
// selection into view. Each works on a page edit context and the output
// device of its window; a command that needs a point or an area puts the
// context into the waiting mode the editing controller completes (13 zoom
// in, 14 zoom out, 15 zoom area, 17 pan).
#pragma once

class CPageEditContext;
struct CSchPoint;

// Zoom in (in) or out by the zoomdelta setting. Not immediate and idle or
// already waiting for a zoom or pan point: waits for the point. Otherwise
// zooms at once, about the pointer while a tool is busy, else about the
// view centre. A command given with the view's repeat flag (repeat
// nonzero) ends by accepting the page's open edit when "autoRpt" is on. 0.
int ZoomInOut(CPageEditContext* context, bool in, int immediate, int repeat = 0);
// Zooms to the selection's area when one is set, else waits for the area.
// 0.
int ZoomArea(CPageEditContext* context);
// How a waiting zoom or pan ends at the point picked: the view is kept in
// the history, then zoomed by percent (0: only panned) about point, which
// becomes the view centre. 0.
int ZoomAboutPoint(CPageEditContext* context, int percent, const CSchPoint& point);
// How a waiting area zoom ends: the view is kept in the history, then
// zoomed to the selection's area when one is set (the selection is cleared
// and the area's centre becomes the view centre); without one the view
// stays and is only drawn again. 0.
int ZoomToSelectionArea(CPageEditContext* context);
// Goes back to the previous view of the history. 0.
int ZoomPrevious(CPageEditContext* context);
// Shows the whole page, its border margins included when the border shows.
// 0.
int ZoomEntirePage(CPageEditContext* context);
// Waits for the point to pan to. 0.
int PanNewCentre(CPageEditContext* context);
// Fits the page's drawing into viewfitpercent (50..100) of the window; an
// empty page goes back to the origin at the context's zoom. 1 when the
// window is missing or hidden, else 0. quiet leaves the window unpainted.
int FitView(CPageEditContext* context, int quiet);
// Brings the selected objects into view: zooms to them when they do not
// fit, else pans to their centre when they are not all in view. 0.
int BringSelectionIntoView(CPageEditContext* context);
