// The texts of the codes the markers answer (placing, attaching and the
// viewer expression), as shown by id through the program's string table.
// Expected texts: the system's own messages, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/strings.h"

namespace {

TEST(MarkerMessageTexts, EveryMarkerResultHasItsText) {
  struct Case {
    unsigned id;
    const char* text;
  };
  const Case cases[] = {
      {2845, "Marker will be ignored.  It must be connected to a wire or a pin"},
      {2846, "Current marker will be ignored (not on a 2,3 or 4 terminal Sorvan device)."},
      {2847, "Markers will be ignored unless wire or bus is labeled or connected to a pin."},
      {2848, "The other side of the marker pair is missing"},
      {2895, "Device markers must connect to a pin on a part"},
  };
  for (const Case& c : cases) {
    char text[256] = "";
    LoadString(nullptr, c.id, text, sizeof text);
    EXPECT_EQ(std::string(text), c.text) << c.id;
  }
}

}  // namespace
