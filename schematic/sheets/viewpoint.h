// The viewpoint: a marker of the VIEWPOINT kind that shows the bias-point
// voltage of the node it sits on (BIASVALUE) and the node's netlist name
// (NODE). It is kept in the page's viewpoint list, not with the markers,
// and takes part in none of the waveform viewer's marker work.
#pragma once

#include "schematic/netlist/marker.h"

class CViewpoint : public CMarker {
 public:
  // A new viewpoint: the marker defaults with kind VIEWPOINT.
  CViewpoint(const char* symbolName, CSymbol* symbol);
  // The page reader's constructor: no MARKERTYPE is added (the record
  // supplies it).
  CViewpoint(const char* symbolName, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id);
  ~CViewpoint() override;

  // The shown value: 1 when it changed (a BIASVALUE made, or a different
  // text ignoring case), 0 when it was already the text. A BIASVALUE shared
  // with the symbol is replaced by a private copy first.
  int SetBiasValue(const char* text);
  const char* GetBiasValue();
  // NODE becomes text (a private copy replaces a shared one; made when
  // missing). 1.
  int SetNode(const char* text);

  // ---- overrides ----
  // Joined to what it touches and listed in the page's viewpoints (the
  // page's answer: 2736 when it touches nothing).
  int AttachToPage(CSchPage* page, int mode) override;
  // Off the page's viewpoints; the junctions of its pin are let go.
  int DetachFromPage(CSchPage* page, int mode) override;
  // Joined again to what it touches without being listed a second time.
  int ReattachToPage(CSchPage* page, int mode) override;
  // A withdrawn edit copy: the version it replaced takes its connections
  // back and shows again; the copy leaves the page's viewpoints.
  int DiscardEditCopy(CSchPage* page) override;
  // Same symbol and placed state; the colour is not copied.
  CSchObject* Clone() override;
  void* AddToPageList(CSchPage* page) override;
  // The page's edit copy: the placed state and connections of this one
  // (not its colour); null when the copy fails.
  CSchObject* NewEditCopy(CSchPage* page) override;
  // A viewpoint snapshot with this viewpoint's id; null when make is 0.
  CSchObject* NewSnapshot(int make) override;
  // The pin connections registered again, then the shown value refreshed
  // from the bias-point results (CSchPage::ShowBiasValue).
  int Reconnect(CSchPage* page) override;
  // A viewpoint shows a bias value, not a waveform: the viewer's marker
  // requests, the voltage-difference node update and the PROBEVAR refresh
  // do nothing and answer null (0).
  CSchObject* GetMarkerTarget(CSchPage*) override { return nullptr; }
  const char* SetMarkerNode(const char*) override { return nullptr; }
  int UpdateZovadVariable(CSchPage*, void*) override { return 0; }

 private:
  // The attribute of that index made private (a shared one replaced by a
  // copy without the shared flags) or made new with text; answers it.
  CAttribute* OwnAttribute(int index, const char* text);
};
