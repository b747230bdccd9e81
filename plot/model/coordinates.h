// World values on an axis and device coordinates, both ways, and segments
// between two world points clipped to the plot. Logarithmic axes work on
// the natural logarithms of magnitudes; an axis whose worldStart is
// negative is mirrored (-100..-1 behaves as 100..1). Pure computations on
// the axis fields: nothing is drawn, allocated or reported.
#pragma once

#include <cstdint>

class PlotAxis;

// Device coordinate of world value v; with clamp, held to deviceStart ..
// deviceEnd. A value equal to an axis end maps exactly to that end.
double AxisWorldToDevice(const PlotAxis& axis, double v, int clamp);
// The same rounded: +0.5 then toward zero, held to +-2147483647 (a value
// that is not a number gives -2147483647).
std::int32_t AxisWorldToDeviceInt(const PlotAxis& axis, double v, int clamp);

// A device coordinate rounded as AxisWorldToDeviceInt rounds it: +0.5
// then toward zero, held to +-2147483647 (not a number: -2147483647).
inline std::int32_t DeviceRound(double d) {
  constexpr std::int32_t kLimit = 2147483647;
  if (d > kLimit) return kLimit;
  if (!(d >= -kLimit)) return -kLimit;
  return static_cast<std::int32_t>(d + 0.5);
}

// AxisWorldToDeviceInt(axis, v, 0) of a linear axis with the axis's
// mapping worked out once, for drawing loops over many points: the same
// arithmetic in the same order, so the same device coordinates.
class LinearAxisMap {
 public:
  explicit LinearAxisMap(const PlotAxis& axis);
  std::int32_t ToDeviceInt(double v) const {
    return DeviceRound(v == worldStart_ ? deviceStart_
                       : v == worldEnd_ ? deviceEnd_
                                        : deviceStart_ + (v - worldStart_) * h_);
  }
  // The unrounded device coordinate MapWorldToDevice gives a segment's end
  // on a linear axis (no end test): the same arithmetic.
  double SegmentEnd(double v) const { return deviceStart_ + (v - worldStart_) * h_; }
  // Whether device coordinates grow with the world value.
  bool Rising() const { return h_ > 0; }
  // For a value v that maps to device unit c = ToDeviceInt(v): a value
  // end >= v such that every value from v to end maps to c too (v itself
  // when no larger one can be vouched for). Lets a loop over rising values
  // tell that a point stays in its column with one comparison.
  double UnitEnd(double v, std::int32_t c) const;
  // The same downwards: a value start <= v such that every value from
  // start to v maps to c.
  double UnitStart(double v, std::int32_t c) const;

 private:
  double worldStart_, worldEnd_, deviceStart_, deviceEnd_, h_;
  double perUnit_;  // 1 / h_, for the estimates of UnitEnd and UnitStart
};

// World value of device coordinate p; within one unit of an end, that end's
// world value exactly.
double AxisDeviceToWorld(const PlotAxis& axis, double p);

// Device points of a segment, after LogSegmentAdjustDevice on copies; a
// value that is not positive on a logarithmic axis becomes the marker
// -1e30 (magnitude growing along the axis) or +1e30.
void MapWorldToDevice(double x1, double y1, double x2, double y2, const PlotAxis& xAxis, const PlotAxis& yAxis,
                      double* dx1, double* dy1, double* dx2, double* dy2);
// 1 and the clipped device end points (rounded, within +-32767) when any
// part of the segment is visible, else 0. An axis in automatic range mode
// is not clipped against.
int ClipSegmentToPlot(double x1, double y1, double x2, double y2, const PlotAxis& xAxis, const PlotAxis& yAxis,
                      std::int32_t* cx1, std::int32_t* cy1, std::int32_t* cx2, std::int32_t* cy2);

// Coordinates that a logarithmic axis cannot show (invalid[0..3] for x1,
// y1, x2, y2) and the replacement of each axis: its end of smaller
// magnitude.
void LogSegmentFindInvalid(double x1, double y1, double x2, double y2, const PlotAxis& xAxis,
                           const PlotAxis& yAxis, bool invalid[4], double* replaceX, double* replaceY);
// Moves an end with an invalid coordinate onto the device line that enters
// the plot at the boundary point: 0 nothing moved, 1 the first end, 2 the
// second end.
int LogSegmentAdjustDevice(double* x1, double* y1, double* x2, double* y2, const PlotAxis& xAxis,
                           const PlotAxis& yAxis);
// The same with plain world interpolation.
int LogSegmentAdjustWorld(double* x1, double* y1, double* x2, double* y2, const PlotAxis& xAxis,
                          const PlotAxis& yAxis);

// 1 when (x, y) lies within both axes' world ranges.
int PointInAxisRanges(const PlotAxis& xAxis, const PlotAxis& yAxis, double x, double y);
