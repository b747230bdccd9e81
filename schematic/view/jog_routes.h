// Three-segment routes of a rubber-band drag. An unselected wire that would
// turn diagonal is replaced for the drag by a Z of three segment trackers
// (a dog-leg), and existing Z-shaped paths of one net are taken as such
// routes too; the middle piece may slide across the route. When a middle
// piece comes to lie on a wire of another net, the routes of its corridor
// are stacked one grid apart and pushed clear of the other nets.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "schematic/objects/geometry.h"

class CTracker;
class CWireTracker;

class CJogRoute {
 public:
  // The pieces chain: first from the stub end, each piece's end 2 the next
  // one's end 1, last to the fixed joint. direction 0: the first piece is
  // horizontal (the middle shifts in x); 1: vertical (it shifts in y).
  CJogRoute(CWireTracker* first, CWireTracker* middle, CWireTracker* last, int direction);

  // Marks the pieces made by a route and frees their ends: the first piece
  // at its start and across the route at its end, the middle across the
  // route at its start, the rest fixed.
  void ApplyEndFlags();
  // Puts the middle piece at p.x (direction 0) or p.y (direction 1).
  void SetMiddle(const CSchPoint& p);
  void ShiftMiddle(int step, int count);
  CSchPoint Start() const;
  CSchPoint Finish() const;
  bool HasPiece(const CTracker* t) const;

  CWireTracker* first;
  CWireTracker* middle;
  CWireTracker* last;
  int direction;
};

// The routes of one list that share a corridor (not owned).
class CJogGroup {
 public:
  explicit CJogGroup(CJogRoute* jog);
  // Same direction; x routes: equal smallest and largest x and y ranges
  // that overlap (touching counts); y routes the other way round.
  bool Overlaps(const CSchRect& bounds) const;
  void AddJog(CJogRoute* jog);
  // Takes the other group's routes.
  void Merge(CJogGroup* other);

  std::vector<CJogRoute*> jogs;
  CSchRect bounds;  // left = min x, top = min y, right = max x, bottom = max y
  int direction;
  int side = 0;     // 0 untouched, 1 stacked from the low bound, 2 from the high one, 3 both
};

// The bounds of one route: its start and finish.
CSchRect JogBounds(const CJogRoute* jog);
// The groups of one list being gathered: in the order they were made, and
// by the extent that decides whether two can overlap (direction and the
// smallest and largest coordinate along the shift axis).
struct CJogGroups {
  std::vector<CJogGroup*> list;
  std::map<std::tuple<int, int, int>, std::vector<CJogGroup*>> byExtent;
};
// Files jog in the first group it overlaps (merging the groups it then
// joins) or in a new one.
void AddJogToGroups(CJogGroups* groups, CJogRoute* jog);
void DeleteGroups(CJogGroups* groups);
// The nearest multiple of grid, halves upwards.
int RoundToGrid(int value, int grid);
