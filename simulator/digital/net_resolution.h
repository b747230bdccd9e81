// Net resolution and bidirectional transfer gates.
//
// When an output changes its drive, the net it drives gets a new state: a
// single output driver gives its value; several drivers are resolved by
// strength with the run's overdrive margin; nets joined by transfer gates
// (NBTG, PBTG) are resolved together through the switches that are not open.
// The new state is stored on the node with its history, handed to the
// digital data stream and passed on to the devices on the net. Nets with a
// charge record are handed to the charge model after time 0.
#pragma once

#include <cstdint>

struct DigNode;
struct DigDevice;
struct CauseSet;

// One net touched by a resolution. Entries are recycled through a free list
// filled in blocks of 25 and released by DigResolveFree.
struct DigResolveEntry {
  DigResolveEntry* next;
  DigNode* node;
  std::uint8_t level;
  std::uint8_t high;
  std::uint8_t low;
  CauseSet* data;       // shared with the source, not owned
  std::uint32_t dirty;
  std::int32_t report;  // id of a drive-conflict report made for this net, 0 none
};

// Resolves the net of `node` (and the nets joined to it by closed or
// changing switches) and stores the results. 0, or non-zero when a state
// update failed.
int DigResolveNet(DigNode* node);

// Stores a resolved state on a node: history, data stream, posting of the
// word's message when `post`, fan-out to the devices on the net. `upper` is
// the upper half (bits 16-31) the word takes. 0, or 1 when an event could
// not be allocated.
int DigSetNodeState(DigNode* node, int level, int high, int low, CauseSet* data,
                    std::uint32_t upper, int post);

// Resolves the drivers of one node into the resolution list. *reportId gets
// the id of a drive-conflict report (0 when none). Returns 0.
int DigResolveDrivers(DigNode* node, int* reportId);

// Evaluation routine of NBTG and PBTG.
int DigTransferGateEval(DigDevice* device);

// Releases the resolution-list blocks (termination).
void DigResolveFree();
