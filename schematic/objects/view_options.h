// What the drawing of placed parts asks of the view they are drawn for:
// whether it shows part bodies as outlines only. The parts are the model;
// the edit window is the editor's, whose adapter (the current edit
// window's setting, schematic/view/edit_window_display.cpp) drevna installs
// at start-up. It is not a property of the output device: a page printed
// while the current window shows outlines is drawn in outlines too.
//
// Without an installed implementation there is no current edit window, so
// nothing is drawn as outlines only: DrawsOutlinesOnly answers false.
#pragma once

class IViewOptions {
 public:
  virtual ~IViewOptions() = default;
  virtual bool DrawsOutlinesOnly() const = 0;
};

// The answer without an editor: false.
class CNoViewOptions : public IViewOptions {
 public:
  bool DrawsOutlinesOnly() const override { return false; }
};

// Installs options (not owned; null: the default again) and answers the
// one installed before (null for the default).
IViewOptions* SetViewOptions(IViewOptions* options);
// The installed options, else the default: never null.
IViewOptions* GetViewOptions();
