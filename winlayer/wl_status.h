// The status line of the model editor as the layer's code sees it: texts
// for its default pane go to the one sink the program installs (the frame's
// status line, or the device manager's windows before the frame exists).
#pragma once

#include <functional>
#include <string>

class wlStatusLine {
 public:
  using sink = std::function<void(const char* text)>;
  // Most characters a pane shows.
  static constexpr size_t kPaneTextLimit = 103;

  // The text (cut to kPaneTextLimit characters, a leading blank kept) for
  // pane -1, the default pane, the only one this line has; an empty text
  // clears it. Nothing changes for another pane, an unchanged text, or a
  // text that is not sticky while a sticky one holds the line.
  static void setText(const char* text, int pane, int sticky);
  // The holder of the line; an empty sink drops the texts. The held texts
  // are forgotten.
  static void setSink(sink to);
  // What the line shows now.
  static const std::string& text();
};
