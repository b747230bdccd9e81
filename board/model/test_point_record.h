// A test-point assignment the autorouter hands back: where the test point
// is, the side it is probed from ("Top", "Bottom" or "Both") and the net it
// is on. A record that a net matches to one of its connection ends takes
// that end's component and pin ids, so that the component can mark its pin.
#pragma once

#include <cstdint>
#include <string>

struct PCBTestPointRecord {
  double x = 0.0;
  double y = 0.0;
  std::string side;
  std::string net;
  std::int32_t componentId = 0;
  std::int32_t pinId = 0;
};
