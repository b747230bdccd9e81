// What the editing tools need to send marker traces to the waveform viewer:
// the viewer's side of the program's link to the other suite programs
// (command batches of "Trace Add" lines and deletions), and what a placed
// marker tells about the trace it stands for (expression, display name,
// kind), the side of a differential pair it is, and the net it binds to.
//
// Both are interfaces that the program's link and the marker code
// implement and install once; the tests install their own. While none is
// installed, objects have no trace and nothing is sent.
#pragma once

#include <string>

class CSchObject;
class CSchPage;

// The trace a marker asks the viewer for.
struct ZovadTrace {
  std::string expression;
  std::string displayName;
  int kind = 0;
};

class IZovadViewerLink {
 public:
  virtual ~IZovadViewerLink() = default;
  // One trace of the design file, with the marker's net name (may be
  // empty): sent at once, or appended to the open batch.
  virtual void AddTrace(const ZovadTrace& trace, const char* designFile, const char* netName) = 0;
  // An empty command batch; sending appends "\nOK" and sends it when it
  // holds anything and the viewer runs.
  virtual void BeginBatch() = 0;
  virtual void SendBatch() = 0;
  // An empty batch of deletions; sending appends "Edit Delete".
  virtual void BeginDeleteBatch() = 0;
  virtual void SendDeleteBatch() = 0;
};

class IMarkerTraceSource {
 public:
  virtual ~IMarkerTraceSource() = default;
  // -1 when object stands for no trace; 0 with the trace in *out; or the
  // error code of a trace that cannot be made (2848 "The other side of the
  // marker pair is missing", 2845, 2846, 2895).
  virtual int Describe(CSchObject* object, CSchPage* page, ZovadTrace* out) = 0;
  // Whether the marker is the first side of a differential pair.
  virtual bool IsFirstSideOfPair(CSchObject* marker) = 0;
  // The marker binds itself to its net; netName (may be null) is the name
  // the first side of a pair hands on.
  virtual void BindToNet(CSchObject* marker, CSchPage* page, const char* netName) = 0;
  // The name of the net the marker is bound to; "" when none.
  virtual std::string NetName(CSchObject* marker) = 0;
  // The colour chosen for new markers (red in the low byte) and its name
  // ("" for none).
  virtual int ChosenColour(std::string* name) = 0;
};

// Install the program's one of each (null: none); each answers the one
// before.
IZovadViewerLink* SetZovadViewerLink(IZovadViewerLink* link);
IZovadViewerLink* GetZovadViewerLink();
IMarkerTraceSource* SetMarkerTraceSource(IMarkerTraceSource* source);
IMarkerTraceSource* GetMarkerTraceSource();
