// The scans of the search commands (see the header).
#include "zovad/expression/search_functions.h"

#include <cmath>

namespace {

// Scans a trace for the point a search function asks for. The level, slope and peak scans walk
// from the scan's start in its direction, pass over missing points and stop at the first hit
// inside the window. The extreme scan visits the whole trace and keeps the best candidate, and the
// x value scan runs from the first point upwards. Where a segment passes through the window's
// border, the level and extreme scans use SegmentClipToWindow to get points on it. The result is
// filled in only when a function returns 1.
constexpr double kNoValue = 1e31;
constexpr double kLevelMissing = 9e30;  // the level search takes values above this as missing

double SegmentSlope(const SearchTrace& t, int j, int k) {
  // Tested before the x values so that two identical points count as flat, not as vertical.
  if (t.y[k] == t.y[j]) return 0;
  if (t.x[k] == t.x[j]) return 1e30;
  return (t.y[k] - t.y[j]) / (t.x[k] - t.x[j]);
}

bool Rising(double slope) { return slope > 0; }

bool Wanted(double slope, int sense) {
  if (sense == kSensePositive) return slope > 0;
  if (sense == kSenseNegative) return slope < 0;
  return slope != 0;
}

// Does not check the index, unlike Present, so callers have to make sure that i is inside the
// trace first.
bool LevelPresent(const SearchTrace& t, int i) { return t.x[i] <= kLevelMissing && t.y[i] <= kLevelMissing; }

// The n - 1 present points after i in direction dir all lie strictly above
// (rising) or below the level; a follower past either end of the trace
// cannot confirm the crossing.
bool CrossingConfirmed(const SearchTrace& t, int i, int dir, int n, double level, bool rising) {
  int k = i;
  for (int m = 1; m < n; ++m) {
    // With n = 3 the two present points after i have to lie beyond the level. With n = 1 the loop
    // does not run and the crossing stands unconfirmed.
    k = t.NextPresent(k, dir);
    if (!t.Inside(k)) return false;
    if (rising ? !(t.y[k] > level) : !(t.y[k] < level)) return false;
  }
  return true;
}

// Equal x0 and x1 return y0, which avoids a division by zero. RefineOnBorder also calls it with x
// and y exchanged to find the x at which a line reaches a given y.
double Interpolate(double x0, double y0, double x1, double y1, double x) {
  return x1 == x0 ? y0 : y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

// Strict, so of several equal extremes the one offered first is kept.
bool Better(double candidate, double best, bool maximum) { return maximum ? candidate > best : candidate < best; }

// Moves candidate c at index i onto the window's border where a neighbour
// outside the window lies beyond it (steps a to d of the refinement).
void RefineOnBorder(const SearchTrace& t, const SearchWindow& w, bool maximum, int i, SearchFound* c) {
  const int m = i - 1, p = i + 1;
  const bool mOk = t.Present(m), pOk = t.Present(p);
  // NAN says that the neighbour is not outside in x, or that the candidate already lies on that
  // border.
  auto xBorder = [&](int k) -> double {
    if (t.x[k] < w.xlo && c->x != w.xlo) return w.xlo;
    if (t.x[k] > w.xhi && c->x != w.xhi) return w.xhi;
    return NAN;
  };
  // A neighbour counts only if it is better as well as outside. For a maximum with xhi = 2.5, the
  // candidate (2,4) and its right neighbour (3,6) give (2.5,5). The index is that of the segment's
  // left point.
  if (mOk && Better(t.y[m], c->y, maximum) && !std::isnan(xBorder(m))) {
    const double bx = xBorder(m);
    *c = {bx, Interpolate(t.x[m], t.y[m], c->x, c->y, bx), i - 1};
    return;
  }
  if (pOk && Better(t.y[p], c->y, maximum) && !std::isnan(xBorder(p))) {
    const double bx = xBorder(p);
    *c = {bx, Interpolate(c->x, c->y, t.x[p], t.y[p], bx), i};
    return;
  }
  // No x border applied, so see whether the line leaves through the y border that limits the
  // extreme. With yhi = 5, the candidate (1,4) and the next point (2,8) give (1.25,5).
  const double by = maximum ? w.yhi : w.ylo;
  auto beyondY = [&](int k) { return maximum ? t.y[k] > w.yhi : t.y[k] < w.ylo; };
  if (c->y == by) return;
  if (mOk && beyondY(m)) {
    *c = {Interpolate(t.y[m], t.x[m], c->y, c->x, by), by, i - 1};
  } else if (pOk && beyondY(p)) {
    *c = {Interpolate(c->y, c->x, t.y[p], t.x[p], by), by, i};
  }
}

// The peak (trough) test of candidate i over n present points on each side,
// moving over a plateau on the search side.
bool StandsOut(const SearchTrace& t, int i, int n, int dir, bool peak, int* lo, int* hi) {
  auto beyond = [&](int k) { return peak ? t.y[k] < t.y[i] : t.y[k] > t.y[i]; };
  *lo = *hi = i;
  // The distance grows only when both sides move, hence no step in the loop head. For y = 1, 3, 3,
  // 2 searched forwards from index 1 with n = 1, hi first moves over the plateau to 2, then both
  // sides move and end at 0 and 3.
  for (int d = 1; d <= n;) {
    const int lo1 = t.NextPresent(*lo, -1), hi1 = t.NextPresent(*hi, +1);
    if (!t.Inside(lo1) || !t.Inside(hi1)) return false;
    const bool loOk = beyond(lo1), hiOk = beyond(hi1);
    if (loOk && hiOk) {
      *lo = lo1;
      *hi = hi1;
      ++d;
    } else if (dir > 0 && loOk && t.y[hi1] == t.y[i]) {
      *hi = hi1;  // a plateau ahead: not counted as a distance
    } else if (dir < 0 && hiOk && t.y[lo1] == t.y[i]) {
      *lo = lo1;
    } else {
      return false;
    }
  }
  return true;
}

// Whether a run of slopes of the class ends at segment j-i: none of the
// next n segments ahead has that class with a non-zero slope, or the data
// end is near.
bool RunEnds(const SearchTrace& t, const SearchScan& s, int j, int i, bool rising) {
  const int n = s.consecutive;
  if (s.direction > 0 && i >= t.n - n - 1) return true;
  if (s.direction < 0 && j < 1) return true;
  int a = s.direction > 0 ? i : j;
  for (int m = 0; m < n; ++m) {
    const int b = t.NextPresent(a, s.direction);
    if (!t.Inside(b)) break;
    // The slope is computed from left to right in both directions, so a rising edge stays rising
    // when the scan runs backwards.
    const double slope = s.direction > 0 ? SegmentSlope(t, a, b) : SegmentSlope(t, b, a);
    // Flat segments neither continue the run nor end it; they are passed over but use up one of
    // the n looks ahead.
    if (slope != 0 && Rising(slope) == rising) return false;
    a = b;
  }
  return true;
}

// The reference slope of the n segments behind the scan start.
double ReferenceSlope(const SearchTrace& t, const SearchScan& s, int scanStart) {
  // Gives the steepest slope that rises or falls like the first non-flat segment met, or 0 if
  // there is none. SearchSlope uses it to recognise the rest of an edge that began behind the
  // start.
  double reference = 0;
  bool haveClass = false, rising = false;
  int k = t.NextPresent(scanStart, -s.direction);
  for (int m = 0; m < s.consecutive && t.Inside(k); ++m) {
    const int j = t.NextPresent(k, -1);
    if (!t.Inside(j)) break;
    const double slope = SegmentSlope(t, j, k);
    if (slope != 0 && !haveClass) {
      haveClass = true;
      rising = Rising(slope);
    }
    if (haveClass && slope != 0 && Rising(slope) == rising && std::fabs(slope) > std::fabs(reference))
      reference = slope;
    k = t.NextPresent(k, -s.direction);
  }
  return reference;
}

}  // namespace

bool SearchTrace::Present(int i) const { return Inside(i) && x[i] < kNoValue && y[i] < kNoValue; }

// When no present point is left the result lies outside the trace, so callers have to test it with
// Inside before using it as an index.
int SearchTrace::NextPresent(int i, int dir) const {
  int k = i + dir;
  while (Inside(k) && !Present(k)) k += dir;
  return k;
}

int SearchLevel(const SearchTrace& t, const SearchWindow& w, const SearchScan& s, double level, int sense,
                double currentX, double currentY, SearchFound* found) {
  if (level > kLevelMissing) return 0;
  const int dir = s.direction, n = s.consecutive;
  int begin = s.start;
  // Goes back one point so that the segment next to the current point is looked at too. After a
  // crossing between points 4 and 5, index 4 was reported and the next start is 5, so the scan
  // begins at 4 again; the test against the current point below drops the old crossing.
  if (s.fromCurrent) begin = t.NextPresent(s.start, -dir);
  if (!t.Inside(begin)) begin = s.start;
  int previous = begin - dir;
  bool havePrevious = t.Inside(previous) && LevelPresent(t, previous);
  const bool currentKnown = currentX <= kLevelMissing && currentY <= kLevelMissing;
  for (int i = begin; t.Inside(i); i += dir) {
    if (!LevelPresent(t, i)) continue;
    // The upper bound leaves a forward scan room for its n - 1 confirming points: with 10 points
    // and n = 3 the last i examined is 7, followed by 8 and 9.
    const bool examined = i >= 1 && i <= t.n - n;
    if (!examined || !havePrevious) {
      previous = i;
      havePrevious = true;
      continue;
    }
    const double px = t.x[previous], py = t.y[previous], cx = t.x[i], cy = t.y[i];
    // Moved on before the tests below, so that a rejected segment still leaves its end as the
    // start of the next one.
    previous = i;
    double ex = cx, ey = cy;
    bool clipped = false;
    if (!w.Contains(cx, cy)) {
      // A point outside is of use only if this segment runs out through a border. The level is
      // then compared with the exit point on the border instead of the point itself.
      const bool leaves = (cx > w.xhi && px < w.xhi) || (cx < w.xlo && w.xlo < px) || (cy > w.yhi && py < w.yhi) ||
                          (cy < w.ylo && w.ylo < py);
      double points[4];
      if (!leaves || !SegmentClipToWindow(px, py, cx, cy, w, points)) continue;
      ex = points[2];
      ey = points[3];
      clipped = true;
    }
    // Half open at the previous point, so a level met exactly at a point counts once: for y = 0,
    // 5, 9 and level 5 only the first segment crosses. Rising and falling are meant in scan order,
    // so they change places when the scan runs backwards.
    const bool rising = py < level && level <= ey;
    const bool falling = ey <= level && level < py;
    if (!(rising && sense != kSenseNegative) && !(falling && sense != kSensePositive)) continue;
    // After a clipped crossing the following points lie beyond the exit from the window, so they
    // are not asked to confirm it.
    if (!clipped && n > 1 && !CrossingConfirmed(t, i, dir, n, level, rising)) continue;
    SearchFound crossing{ex, level, 0};
    // From (2,1) to (4,5), level 2 is crossed at 2 + 2 * 1 / 4 = 2.5. The divisor cannot be 0,
    // since both crossing tests require py and ey to differ.
    if (ey != level) crossing.x = px + (ex - px) * (level - py) / (ey - py);
    if (currentKnown && crossing.x == currentX && crossing.y == currentY) continue;
    // The result names the point before the crossing in scan order; previous cannot be used for
    // it, as it already equals i.
    int index = i - dir;
    while (t.Inside(index) && !LevelPresent(t, index)) index -= dir;
    if (index < 0) index = 0;
    if (index >= t.n) index = t.n - 1;
    crossing.index = index;
    *found = crossing;
    return 1;
  }
  return 0;
}

int SearchSlope(const SearchTrace& t, const SearchWindow& w, const SearchScan& s, int sense, SearchFound* found) {
  const int scanStart = t.NextPresent(s.start, s.direction);
  double reference = ReferenceSlope(t, s, scanStart);
  bool inRun = false, rising = false;
  // The steepest segment of the run so far. The result is its midpoint, so (2,1) to (4,5) would
  // give (3,3).
  double best = 0;
  int bestJ = 0, bestI = 0;
  for (int i = scanStart; t.Inside(i); i = t.NextPresent(i, s.direction)) {
    if (i < 1 || !w.Contains(t.x[i], t.y[i])) continue;
    const int j = t.NextPresent(i, -1);
    if (!t.Inside(j)) continue;
    const double slope = SegmentSlope(t, j, i);
    if (!inRun && Wanted(slope, sense)) {
      inRun = true;
      rising = Rising(slope);
      best = slope;
      bestJ = j;
      bestI = i;
    } else if (inRun && slope != 0 && Rising(slope) == rising && std::fabs(slope) > std::fabs(best)) {
      best = slope;
      bestJ = j;
      bestI = i;
    }
    if (!inRun || !RunEnds(t, s, j, i, Rising(slope))) continue;
    // Passes over the remaining, less steep part of an edge on which the search started. Setting
    // reference to 0 means that only one run is skipped for this reason.
    if (reference != 0 && std::fabs(best) < std::fabs(reference) && Rising(best) == Rising(reference)) {
      reference = 0;  // a run less steep than the one behind the start: look for the next
      inRun = false;
      continue;
    }
    *found = {(t.x[bestJ] + t.x[bestI]) / 2, (t.y[bestJ] + t.y[bestI]) / 2, bestI - 1};
    return 1;
  }
  return 0;
}

int SearchPeak(const SearchTrace& t, const SearchWindow& w, const SearchScan& s, bool peak, SearchFound* found) {
  const int dir = s.direction, n = s.consecutive;
  bool firstTest = true;
  int i = s.start;
  if (t.Inside(i) && !t.Present(i)) i = t.NextPresent(i, dir);
  for (; t.Inside(i) && (dir > 0 || i > 0); i = t.NextPresent(i, dir)) {
    if (!w.Contains(t.x[i], t.y[i])) continue;
    if (firstTest) {
      // A start on a flat top (or at the trace's end) does not return it again.
      const int next = t.NextPresent(i, dir);
      if (!t.Inside(next) || t.y[next] == t.y[i]) continue;
      firstTest = false;
    }
    // StandsOut needs n points on both sides: with 10 points and n = 2 only the indices 2 to 7 can
    // qualify.
    if (i < n || i >= t.n - n) continue;
    int lo = 0, hi = 0;
    if (!StandsOut(t, i, n, dir, peak, &lo, &hi)) continue;
    // The middle of the span StandsOut has covered, which centres the result on a plateau: 0 and 3
    // give 1. That middle can be a missing point, hence the step to the next present one.
    int index = (lo + hi) / 2;
    if (index > 0 && !t.Present(index)) index = t.NextPresent(index, dir);
    if (!t.Inside(index)) index = i;
    *found = {t.x[index], t.y[index], index};
    return 1;
  }
  return 0;
}

int SearchExtreme(const SearchTrace& t, const SearchWindow& w, bool maximum, SearchFound* found) {
  // The starting value loses to ordinary data. If nothing beats it, taken stays false and the
  // result is not found.
  SearchFound best{0, maximum ? -1e30 : 1e30, 0};
  bool taken = false;
  auto offer = [&](const SearchFound& c) {
    if (!Better(c.y, best.y, maximum)) return;
    best = c;
    taken = true;
  };
  for (int i = 0; i < t.n; ++i) {
    if (!t.Present(i)) continue;
    if (w.Contains(t.x[i], t.y[i])) {
      SearchFound c{t.x[i], t.y[i], i};
      // The first and last points lack a neighbour on one side and are offered as they are.
      if (i > 0 && i < t.n - 1) RefineOnBorder(t, w, maximum, i, &c);
      offer(c);
    }
    const int k = i + 1;
    if (!t.Present(k)) continue;
    const double x0 = t.x[i], y0 = t.y[i], x1 = t.x[k], y1 = t.y[k];
    // Both ends lie outside on opposite sides, so neither point is a candidate although the line
    // may pass through the window. The two places where it meets the border are offered instead.
    const bool across = (x0 < w.xlo && x1 > w.xhi) || (x1 < w.xlo && x0 > w.xhi) || (y0 < w.ylo && y1 > w.yhi) ||
                        (y1 < w.ylo && y0 > w.yhi);
    double points[4];
    if (!across || !SegmentClipToWindow(x0, y0, x1, y1, w, points)) continue;
    offer({points[0], points[1], i});
    offer({points[2], points[3], k});
  }
  if (taken) *found = best;
  return taken ? 1 : 0;
}

int SearchXValue(const SearchTrace& t, double v, SearchFound* found) {
  int i = t.Present(0) ? 0 : t.NextPresent(0, +1);
  for (; t.Inside(i);) {
    const int k = t.NextPresent(i, +1);
    if (!t.Inside(k)) return 0;
    const double xi = t.x[i], xk = t.x[k];
    if (xi == v) {
      *found = {xi, t.y[i], i};
      return 1;
    }
    // Handles rising and falling x. From (1,10) to (3,20), v = 2 gives y = 15. Two equal x values
    // satisfy neither test, so the division by xk - xi is not reached for them.
    if ((xi < xk && xi <= v && v < xk) || (xk < xi && xk < v && v <= xi)) {
      *found = {v, t.y[i] + (v - xi) * (t.y[k] - t.y[i]) / (xk - xi), i};
      return 1;
    }
    i = k;
  }
  return 0;
}

int SearchPoint(const SearchTrace& t, const SearchScan& s, double currentX, SearchFound* found) {
  const int i = s.start, k = t.NextPresent(i, +1);
  if (s.direction > 0 ? !t.Inside(i) : !t.Inside(k)) return 0;
  int at = i;
  if (t.Inside(i) && t.Inside(k)) {
    const double xi = t.x[i], xk = t.x[k];
    // Going backwards on rising x, the start is one point behind the current index. If the current
    // x lies beyond point k, as 5.5 does with points at 4 and 5, then k is the nearer one and is
    // taken.
    if ((s.direction < 0 && xi < xk && xk < currentX) || (xk < xi && currentX < xk)) at = k;
  } else if (!t.Inside(i)) {
    at = k;
  }
  if (!(t.x[at] < kNoValue && t.y[at] < kNoValue)) return 0;
  *found = {t.x[at], t.y[at], i < 0 ? 0 : i};
  return 1;
}

int SegmentClipToWindow(double x0, double y0, double x1, double y1, const SearchWindow& w, double points[4]) {
  double m;
  // Very large and very small slopes stand for vertical and horizontal lines, so the divisions by
  // m below never meet a 0 from these cases.
  if (x0 == x1 && y0 == y1) m = 1;
  else if (x0 == x1) m = 1e30;
  else if (y0 == y1) m = 1e-30;
  else m = (y1 - y0) / (x1 - x0);
  // These are the crossings of the endless line, not of the segment alone. The callers therefore
  // establish first that the segment passes a border.
  const double yAtLo = y0 + m * (w.xlo - x0), yAtHi = y0 + m * (w.xhi - x0);
  const double xAtLo = x0 + (w.ylo - y0) / m, xAtHi = x0 + (w.yhi - y0) / m;
  double got[4];
  int count = 0;
  auto add = [&](double x, double y) {
    got[2 * count] = x;
    got[2 * count + 1] = y;
    ++count;
  };
  if (w.ylo <= yAtLo && yAtLo <= w.yhi) add(w.xlo, yAtLo);
  if (w.ylo <= yAtHi && yAtHi <= w.yhi) add(w.xhi, yAtHi);
  // The counts keep got within its two points: the lower border is tried only while one is
  // wanting, the upper one only if it can complete the pair.
  if (count < 2 && w.xlo <= xAtLo && xAtLo <= w.xhi) add(xAtLo, w.ylo);
  if (count == 1 && w.xlo <= xAtHi && xAtHi <= w.xhi) add(xAtHi, w.yhi);
  if (count < 2) return 0;
  // For a segment running towards larger x the crossings come out in rising x, so the second pair
  // is where it leaves the window. SearchLevel takes its exit point from there.
  const bool keep = x1 > x0 && got[0] < got[2];
  const int a = keep ? 0 : 2, b = keep ? 2 : 0;
  points[0] = got[a];
  points[1] = got[a + 1];
  points[2] = got[b];
  points[3] = got[b + 1];
  return 1;
}
