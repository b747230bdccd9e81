// The rubber-band drag set: the engine behind moving and dragging a
// selection on a page and behind resizing a hierarchical block from a
// corner handle. A tool makes one when a drag starts, fills it with the
// trackers of the page's objects (FillDragSet, view/page_drag_set.h),
// starts it at the mouse point, feeds it every new point and at the end
// hands the changed trackers back to the page (ApplyTrackers).
//
// While the mouse moves, selected objects move rigidly, attached unselected
// wires stretch or slide, bends keep wires horizontal and vertical, wires
// that would turn diagonal become three-segment routes kept clear of other
// nets, and the points where the moved objects would make new connections
// are marked and announced by the connection-warning pointer. One drag set
// exists at a time.
#pragma once

#include <vector>

#include "schematic/objects/geometry.h"
#include "schematic/view/rubber_band_drawing.h"
#include "schematic/view/rubber_band_trackers.h"
#include "schematic/view/tracker_grid.h"

class COutputDevice;
class CPtrDList;
class CJogRoute;
class CJogGroup;

class CRubberBandDrag {
 public:
  // The settings at creation (a grid below 1 counts as 10); remembers the
  // pointer shape in force and prepares the off-screen drawing.
  CRubberBandDrag(int rubberBand, int orthogonal, int grid);
  // Deletes every tracker, node, marker and route, puts the pointer shape
  // back, clears the module-wide state and releases the drawing.
  ~CRubberBandDrag();
  CRubberBandDrag(const CRubberBandDrag&) = delete;
  CRubberBandDrag& operator=(const CRubberBandDrag&) = delete;

  // Takes a tracker: moving ones go to the head of the list, others to the
  // tail.
  void AddTracker(CTracker* tracker);
  // Set-up at the mouse point; corner: the grabbed corner of a block being
  // resized, null for an ordinary move.
  void Begin(const CSchPoint& point, const CSchPoint* corner);
  // Limits a proposed point so that no moving coordinate goes below 0.
  void ClampPoint(CSchPoint* point);
  // One mouse step: erase, move, mark the new connections (the pointer
  // shows the connection warning while there are any), draw. device is the
  // current output device (for the conversion to pixels).
  void MoveTo(COutputDevice* device, const CSchPoint& point);
  // The move itself, without drawing.
  void ApplyMove(const CSchPoint& point);
  // Every tracker of the list (CTracker*) drags its end nodes, then the
  // routes are spread.
  void MoveNodesOf(CPtrDList* trackers);
  // Appends (CTracker*) every tracker that changed / that moves rigidly.
  void CollectChanged(CPtrDList* out);
  void CollectMoving(CPtrDList* out);
  // Draws again without moving.
  void Redraw(COutputDevice* device);
  // Removes what the last drawing showed.
  void Erase(COutputDevice* device);

  // ---- what the set holds ----
  const std::vector<CTracker*>& GetTrackers() const { return m_trackers; }
  const std::vector<CTracker*>& GetMarkers() const { return m_markers; }
  const std::vector<CJogRoute*>& GetXJogs() const { return m_xJogs; }
  const std::vector<CJogRoute*>& GetYJogs() const { return m_yJogs; }
  CTrackerNode* FindNode(const CSchPoint& p) const { return m_nodes.Find(p); }
  const CSchPoint& GetCurrentPoint() const { return m_current; }
  int GetGrid() const { return m_grid; }
  int IsRubberBand() const { return m_rubberBand; }
  int IsOrthogonal() const { return m_orthogonal; }
  // Recounts the connection markers for the current geometry: their number.
  int UpdateMarkers();

 private:
  void SlideTJunctions();
  // The routes of the wires and pins marked for them, the search for
  // existing three-segment paths and the sorting of both route lists
  // (jog_routes.cpp).
  void BuildDogLegs(std::vector<CTracker*>* newTrackers);
  void FindJogs();
  // Stacks the routes of a corridor apart and clear of other nets once one
  // of them has landed on another net (jog_routes.cpp).
  void SpreadJogs();
  void SpreadJogList(std::vector<CJogRoute*>* jogs, int* conflicts);
  void ClearGroup(CJogGroup* group);
  // The group's pieces are filed again in the search grid after a move.
  void RefileJogs(CJogGroup* group);
  void DeleteMarkers();

  CSchPoint m_current;
  int m_rubberBand;
  int m_orthogonal;
  int m_grid;
  std::vector<CTracker*> m_trackers;  // owned
  CTrackerNodeMap m_nodes;
  std::vector<CTracker*> m_markers;   // owned
  std::vector<CJogRoute*> m_xJogs;    // owned
  std::vector<CJogRoute*> m_yJogs;    // owned
  CSchPoint m_start;
  int m_savedCursor;
  int m_xConflicts = 0;
  int m_yConflicts = 0;
  int m_resizing = 0;  // Begin was given a corner and a selected block takes it
  CRubberBandDrawing m_drawing;
  CTrackerGrid m_cells;  // the searches' index over m_trackers, built per search
};
