// Stand-ins for what copper members meet: the net that owns segments and
// vias (it answers its net id and records each request to show its name,
// so that members can be seen asking their owner), and an obstacle that
// records the segments put to it and answers as it is told.
#pragma once

#include <cstdint>
#include <vector>

#include "board/geometry/shapes.h"

#include "board/model/pcb_item.h"

class TestCopperNet : public PCBItem {
 public:
  std::int32_t netId = 0;
  // The contexts GetDisplayName was called with, in order.
  std::vector<PCBItemContext*> nameShownFor;

  std::int32_t GetNetId() override { return netId; }
  void GetDisplayName(PCBItemContext* ctx, PCBItem*) override { nameShownFor.push_back(ctx); }
  int IsNet() override { return 1; }
};

class TestObstacle : public PCBItem {
 public:
  // What SegmentTouches answers.
  int touches = 0;
  // The segments and layers put to it, and the Invalidate calls.
  std::vector<PCBPoint> asked;
  std::vector<PCBLayer*> layers;
  int invalidated = 0;

  int SegmentTouches(const PCBPoint* points, PCBLayer* layer, PCBItemContext*) override {
    asked.push_back(points[0]);
    asked.push_back(points[1]);
    layers.push_back(layer);
    return touches;
  }
  int Invalidate() override {
    ++invalidated;
    return 0;
  }
};
