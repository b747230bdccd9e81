// The markers' side of the traces the editing tools send to the waveform
// viewer: a marker's trace is its simulation expression for the shown
// design's place in the hierarchy, with its COLOR riding behind it; a
// differential pair's two sides share the first side's LABEL.
#pragma once

#include <functional>
#include <string>

#include "schematic/tools/zovad_traces.h"

class CMarkerTraces : public IMarkerTraceSource {
 public:
  // -1 for an object that is no marker, a viewpoint, a marker without a
  // LABEL or meant for another tool, or a page of a design without a file
  // name; else the
  // marker's expression code, with the trace in *out (displayName: the
  // COLOR value, "" without one; kind: the marker kind).
  int Describe(CSchObject* object, CSchPage* page, ZovadTrace* out) override;
  // A VOLTAGEDIFF marker.
  bool IsFirstSideOfPair(CSchObject* marker) override;
  // The marker takes netName as its LABEL (a new unique name when null);
  // a pair side becomes "-" when it takes the other side's name, "+" else.
  void BindToNet(CSchObject* marker, CSchPage* page, const char* netName) override;
  // The label of the first labelled net the marker's pin meets.
  std::string NetName(CSchObject* marker) override;
  // What the chooser gives (white and no name without one).
  int ChosenColour(std::string* name) override;

  // Where the colour for new markers is chosen (the simulation bar's
  // colour box in the program); answers the colour and its name.
  std::function<int(std::string* name)> chooser;

  // Installs this source (Install(false): takes it out, when it is still
  // this one).
  void Install(bool on);
};
