// The captions of the plot windows.
#include "zovad/program/window_title.h"

#include <cstdio>

#include "common/pathname.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/program/viewer_doc.h"

namespace {

// Builds a caption in two steps: the file names are fitted to the room with one shared length cap,
// then the window letter and the percentage go in front. Measuring and joining use the same name
// shortening and the same checkpoint test, so a change to what is added to a name must be made in
// both.
constexpr int kTitleRoom = 70;
constexpr int kTitleRoomSeveral = 66;
constexpr int kLiveRoom = 5;
constexpr int kWideCap = 132;
constexpr int kNarrowCap = 20;
constexpr char kCheckpointDir[] = "chkpoint.";

// The extension of the file's directory when that directory is a
// checkpoint directory ("chkpoint.3" gives "3"), else empty; found tells
// whether it is one.
std::string CheckpointSuffix(const std::string& path, bool* found) {
  *found = false;
  const std::size_t end = path.find_last_of("\\/");
  if (end == std::string::npos) return {};
  // For "/run/chkpoint.3/a.dat" end is 15 and start is 4, so dir becomes the ten characters
  // "chkpoint.3".
  const std::size_t start = path.find_last_of("\\/:", end == 0 ? 0 : end - 1);
  const std::string dir = path.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  if (dir.find(kCheckpointDir) == std::string::npos) return {};
  *found = true;
  // The text searched for ends in a dot, so one is found here; "chkpoint.3.old" would give "old".
  const std::size_t dot = dir.rfind('.');
  return dir.substr(dot + 1);
}

std::string ShownName(const std::string& path, int cap) {
  return static_cast<const char*>(MakeDisplayName(path.c_str(), true, true, cap, nullptr));
}

int TotalLength(const std::vector<std::string>& files, int cap) {
  int total = 0;
  for (const std::string& f : files) {
    bool checkpoint = false;
    CheckpointSuffix(f, &checkpoint);
    // Each name is charged 2 for its separator, the last one too, and a checkpoint file a flat 4
    // for its suffix, whatever its real length.
    total += static_cast<int>(ShownName(f, cap).size()) + 2 + (checkpoint ? 4 : 0);
  }
  return total;
}

}  // namespace

std::string PlotWindowTitleFiles(const WindowTitleInput& in) {
  int limit = in.windowCount > 1 ? kTitleRoomSeveral : kTitleRoom;
  if (in.live) limit -= kLiveRoom;
  int cap = kWideCap;
  if (TotalLength(in.files, cap) > limit) {
    // The cap restarts at 20 and grows until the total reaches the limit. Two long names that fill
    // their cap stop at 33 with a limit of 70, as 2 * (33 + 2) = 70.
    cap = kNarrowCap;
    while (TotalLength(in.files, cap) < limit && cap < limit) ++cap;
  }
  std::string text;
  for (const std::string& f : in.files) {
    if (!text.empty()) text += ", ";
    text += ShownName(f, cap);
    bool checkpoint = false;
    const std::string suffix = CheckpointSuffix(f, &checkpoint);
    if (checkpoint) text += "-" + suffix;
  }
  return text;
}

std::string PlotWindowTitleText(const WindowTitleInput& in) {
  char letter[8] = "";
  PlotWindowLetterText(in.letter, letter);
  char prefix[32] = "";
  if (in.live && in.windowCount > 1)
    std::snprintf(prefix, sizeof prefix, "(%s: %d%%)", letter, in.percent);
  else if (in.live)
    std::snprintf(prefix, sizeof prefix, "(%d%%)", in.percent);
  else if (in.windowCount > 1)
    std::snprintf(prefix, sizeof prefix, "(%s) ", letter);
  return prefix + PlotWindowTitleFiles(in);
}

void UpdatePlotWindowTitle(PlotWindow* window, const ZovadDocument& doc) {
  if (!window) return;
  WindowTitleInput in;
  in.files = doc.DataFileDisplayPaths();
  in.windowCount = g_plotWindowCounters.windowCount;
  in.letter = window->letter;
  in.live = doc.HasLiveDataFile(&in.percent);
  // The plot engine puts the letter in front of the file part itself; a
  // live percentage replaces that prefix.
  window->SetTitle(PlotWindowTitleFiles(in).c_str(), 0);
  // Has to follow SetTitle, or the engine's own prefix would be the one left standing.
  if (in.live) window->SetCaption(PlotWindowTitleText(in).c_str());
}
