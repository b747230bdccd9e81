// The element list of a piecewise-linear stimulus: blocks of up to 30
// points, repeat loops with bodies of their own, file entries and the end
// element that closes every list. The list is linked by raw pointers because
// the editing code keeps pointers to blocks across edits (handles name a
// block and a slot); every list is owned by its stimulus or by the repeat or
// file element whose body it is.
#pragma once

#include <cstdint>
#include <string>

enum pwlElementType : std::int32_t {
  kPwlPoints = 0,
  kPwlFile = 1,
  kPwlRepeat = 2,
  kPwlEnd = 3,
};

// Point flags.
constexpr std::int16_t kPwlPointRelative = 1;  // time relative to the previous point
constexpr std::int16_t kPwlPointText = 2;      // value given by valueText
constexpr std::int16_t kPwlPointDeleted = 4;

constexpr int kPwlBlockSlots = 30;
// A loop end or the end of a forever loop.
constexpr double kPwlForever = 1e30;

struct pwlPoint {
  double time = 0;
  double value = 0;
  std::string valueText;  // meaningful with kPwlPointText
  std::int16_t pointFlags = 0;
};

struct pwlElement {
  pwlElement* next = nullptr;
  // Previous element; for the first element of a body, the owning element;
  // none for the first top-level element.
  pwlElement* prev = nullptr;
  double start = 0;
  double end = 0;
  // Library stamp at which the point texts were evaluated; -1 plain
  // numbers only; 0 not evaluated.
  std::int16_t stamp = 0;
  std::int32_t type = kPwlPoints;
  // Points block.
  pwlPoint points[kPwlBlockSlots];
  std::int16_t pointCount = 0;
  // Repeat and file.
  pwlElement* body = nullptr;
  pwlElement* bodyEnd = nullptr;
  pwlElement* bodyCursor = nullptr;
  std::int32_t count = 0;  // negative: forever
  std::string fileName;
  double period = 0;
  std::int16_t zeroPeriod = 0;
  // End element: the repeat or file whose body it closes.
  pwlElement* owner = nullptr;

  bool live(int slot) const { return (points[slot].pointFlags & kPwlPointDeleted) == 0; }
  int liveCount() const;
};

// The element whose body a list's first element opens, or none (top level
// or not a first element).
pwlElement* pwlOwnerOfFirst(const pwlElement* e);
// The element before e in its own list, or none.
pwlElement* pwlPrevInList(const pwlElement* e);
