// A stand-in for the net that owns segments and vias: it answers its net id
// and records each request to show its name, so that members can be seen
// asking their owner.
#pragma once

#include <cstdint>
#include <vector>

#include "board/model/pcb_item.h"

class TestNet : public PCBItem {
 public:
  std::int32_t netId = 0;
  // The contexts GetDisplayName was called with, in order.
  std::vector<PCBItemContext*> nameShownFor;

  std::int32_t GetNetId() override { return netId; }
  void GetDisplayName(PCBItemContext* ctx, PCBItem*) override { nameShownFor.push_back(ctx); }
  int IsNet() override { return 1; }
};
