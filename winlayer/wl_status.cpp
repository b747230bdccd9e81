#include "winlayer/wl_status.h"

#include <utility>

namespace {
struct StatusState {
  wlStatusLine::sink to;
  std::string shown;
  bool stickyHeld = false;
};
StatusState& State() {
  static StatusState state;
  return state;
}
}  // namespace

void wlStatusLine::setText(const char* text, int pane, int sticky) {
  StatusState& s = State();
  if (pane != -1 || (s.stickyHeld && !sticky))
    return;
  std::string cut(text ? text : "");
  if (cut.size() > kPaneTextLimit)
    cut.resize(kPaneTextLimit);
  s.stickyHeld = sticky && !cut.empty();
  if (cut == s.shown)
    return;
  s.shown = cut;
  if (s.to)
    s.to(s.shown.c_str());
}

void wlStatusLine::setSink(sink to) {
  StatusState& s = State();
  s.to = std::move(to);
  s.shown.clear();
  s.stickyHeld = false;
}

const std::string& wlStatusLine::text() { return State().shown; }
