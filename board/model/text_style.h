// A text style of the design's style list: the size, angle and
// justification new texts take. The style list itself (its block in the
// board file, the current style) comes with the design's settings.
#pragma once

#include <cstdint>

struct TextStyle {
  char name[100] = "";             // at most 99 characters
  std::int32_t justification = 4;  // 0 to 8
  double angle = 0.0;              // degrees, 0 <= angle < 360
  double height = 0.06;            // inches; never negative
  double width = 0.008;
  double lineWidth = 0.01;
};
