// A net for the connectivity benchmarks: it holds its connections,
// segments, vias and pins in lists of its own (no design is needed) and
// answers the connectivity with them.
#pragma once

#include <memory>
#include <vector>

#include "board/geometry/shapes.h"
#include "board/model/connection.h"
#include "board/model/net_connectivity.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/via.h"

class ListedNet : public NetConnectivityOwner {
 public:
  ConnectionIter* GetConnections() override { return &connections; }
  SegmentIter* GetSegments() override { return &segments; }
  ViaIter* GetVias() override { return &vias; }
  int CountAreaFills() override { return 0; }
  NetConnectivityFill* GetAreaFill(int) override { return nullptr; }
  void SetConnectivityCanvas(PCBCanvas*) override {}
  int CollectTerminals(PCBCanvas*, std::vector<PCBNetTerminal*>* out) override {
    for (auto& terminal : terminals) out->push_back(terminal.get());
    return 0;
  }

  // Every segment's band masks over extent, as the net's pass gives them;
  // a via or a pin gets the masks of a segment probe long (and as wide)
  // across its centre.
  void MaskOver(const PCBRect& extent, double probe) {
    for (PCBSegment* s = segments.First(); s != nullptr; s = segments.Next()) s->ComputeBandMasks(&extent, nullptr);
    auto mask = [&extent, probe](PCBPadItem* pad) {
      PCBSegment across(pad->GetX() + probe / 2, pad->GetY(), pad->GetX() - probe / 2, pad->GetY(), probe, 0,
                        nullptr);
      across.ComputeBandMasks(&extent, nullptr);
      pad->SetStripMask(0, across.xBandMask);
      pad->SetStripMask(1, across.yBandMask);
    };
    for (PCBVia* via = vias.First(); via != nullptr; via = vias.Next()) mask(via);
    for (auto& terminal : terminals) mask(terminal.get());
  }

  ConnectionIter connections;
  SegmentIter segments;
  ViaIter vias;
  std::vector<std::unique_ptr<PCBNetTerminal>> terminals;
};
