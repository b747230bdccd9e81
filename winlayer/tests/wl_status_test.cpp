// The status line's default pane: cut, unchanged and sticky texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winlayer/wl_status.h"

namespace {
namespace wl_status_test {

TEST(WlStatusLine, TextsReachTheSinkCutUnrepeatedAndHeldWhenSticky) {
  std::vector<std::string> seen;
  wlStatusLine::setSink([&](const char* t) { seen.emplace_back(t); });
  wlStatusLine::setText(" Step 1", -1, 0);
  wlStatusLine::setText(" Step 1", -1, 0);  // unchanged
  wlStatusLine::setText("other pane", 1, 0);
  wlStatusLine::setText(std::string(120, 'a').c_str(), -1, 0);
  wlStatusLine::setText("Saved", -1, 1);
  wlStatusLine::setText("Step 2", -1, 0);  // a sticky text holds the line
  wlStatusLine::setText("", -1, 1);
  wlStatusLine::setText("Step 3", -1, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{" Step 1", std::string(103, 'a'), "Saved", "", "Step 3"}));
  wlStatusLine::setSink(nullptr);
  wlStatusLine::setText("dropped", -1, 0);
  EXPECT_EQ(wlStatusLine::text(), "dropped");
}

}  // namespace wl_status_test
}  // namespace
