// A hand-built bench of digital nets for the output posting, net resolution
// and charge model tests: nodes with their pin rings, devices with output,
// input and transfer-gate pins, an I/O model with its drive record, and the
// run status, queue and links of a transient digital run at time 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/testing/testdir.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/net_resolution.h"
#include "simulator/reader/digital_model_checks.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"

// Builds small digital nets by hand in zeroed blocks and lets a test run the event engine on them.
// Node, Drive and Device make unconnected records; the Connect overloads enter a pin in its node's
// lists and have Relink rebuild the ring, so the node must come from Node first. RunUntil then
// takes slots off the event queue and processes them. The engine works on global run status, links
// and options, which SetUp saves and TearDown puts back.
class DigPostBench : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRun_ = *gDigRun;
    savedLinks_ = gDigLinks;
    savedOptions_ = gOptions;
    gOptions.digmntymx = 2;
    gOptions.digfreq = 1e9;
    gOptions.numdgt = 4;
    gOptions.nooutmsg = 0;
    gOptions.noprbmsg = 0;
    *gDigRun = DigRunStatus{};
    // Set by hand, because the bench does not run the delay conversion that would otherwise work
    // out a width.
    gDigRun->bucketWidth = 4.0;
    gDigRun->phase = kDigPhaseTransient;
    gDigRun->overdrive = 10;
    DigQueueReset();
  }
  void TearDown() override {
    // The engine's own lists go first, while the bench's nodes, pins and devices still exist;
    // blocks_ is freed after them.
    DigQueueFree();
    DigClearEvaluations();
    DigResolveFree();
    SimMsgFreeAll();
    for (void* p : blocks_) std::free(p);
    *gDigRun = savedRun_;
    gDigLinks = savedLinks_;
    gOptions = savedOptions_;
  }

  // The block is zeroed, so fields a builder does not set start as 0 or null. blocks_ owns it
  // until TearDown; a test must not free it.
  void* Block(std::size_t size) {
    void* p = std::calloc(1, size);
    blocks_.push_back(p);
    return p;
  }

  // An I/O model with DRVH, DRVL and TPWRT (ticks) and its drive record
  // (strengths 63 unless given).
  DigDriveRecord* Drive(double tpwrt = kDigTimeMax, double drvh = 100, double drvl = 100, int high = 63,
                        int low = 63) {
    // The cells lie behind the record in the same block, hence the extra kUioCells cells in its
    // size.
    auto* m = static_cast<ModelRec*>(Block(sizeof(ModelRec) + kUioCells * sizeof(ModelCell)));
    m->cellCount = kUioCells;
    m->cells[kUioTPWRT].value = static_cast<float>(tpwrt);
    m->cells[kUioDRVH].value = static_cast<float>(drvh);
    m->cells[kUioDRVL].value = static_cast<float>(drvl);
    auto* r = static_cast<DigDriveRecord*>(Block(sizeof(DigDriveRecord)));
    // A 0 carries only the low strength and a 1 only the high one; X, R and F carry both.
    r->drive[kDigDrive0] = DigMakeState(kDigLevel0, 0, low);
    r->drive[kDigDrive1] = DigMakeState(kDigLevel1, high, 0);
    r->drive[kDigDriveX] = DigMakeState(kDigLevelX, high, low);
    r->drive[kDigDriveR] = DigMakeState(kDigLevelR, high, low);
    r->drive[kDigDriveF] = DigMakeState(kDigLevelF, high, low);
    r->model = m;
    return r;
  }

  // A new node is a ring of one, linked to itself, undriven and never changed. Numbers follow the
  // order of creation, starting at 1.
  DigNode* Node(std::uint8_t flags = 0) {
    auto* n = static_cast<DigNode*>(Block(sizeof(DigNode)));
    n->link = n;
    n->owner = n;
    n->kind = kDigKindNode;
    n->number = static_cast<std::int32_t>(nodes_.size() + 1);
    n->state = kDigUndriven;
    n->previousLevel = n->levelAtTickStart = kDigLevelX;
    n->lastChange = kDigTimeNever;
    n->sinceChange = 1e15f;
    n->flags = flags;
    nodes_.push_back({n, {}, {}});
    return n;
  }

  // A device with `in` inputs, `out` outputs and `bidir` transfer-gate
  // pins (paired 0-1).
  DigDevice* Device(int in, int out, int bidir = 0, int type = 0) {
    auto* d = static_cast<DigDevice*>(Block(DigDeviceLength(0)));
    d->type = static_cast<std::uint8_t>(type);
    d->inCount = static_cast<std::uint8_t>(in);
    d->outCount = static_cast<std::uint8_t>(out);
    d->bidirCount = static_cast<std::uint8_t>(bidir);
    d->nodeCount = static_cast<std::uint8_t>(in + out + bidir);
    // The spare element keeps the size above zero when the device has no pins of that kind.
    d->inPins = static_cast<DigInPin*>(Block(sizeof(DigInPin) * (in + 1)));
    d->outPins = static_cast<DigOutPin*>(Block(sizeof(DigOutPin) * (out + 1)));
    d->bidirPins = static_cast<DigBidirPin*>(Block(sizeof(DigBidirPin) * (bidir + 1)));
    for (int i = 0; i < in; ++i) {
      d->inPins[i].owner = d;
      d->inPins[i].kind = kDigKindInput;
    }
    for (int i = 0; i < out; ++i) {
      d->outPins[i].owner = d;
      d->outPins[i].kind = kDigKindOutput;
      d->outPins[i].drive = kDigStrongX;
    }
    for (int i = 0; i < bidir; ++i) {
      d->bidirPins[i].owner = d;
      d->bidirPins[i].kind = kDigKindBidir;
      // i ^ 1 pairs 0 with 1 and 2 with 3, so bidir has to be even; with 3, pin 2 would get the
      // unused spare element as its partner.
      d->bidirPins[i].partner = &d->bidirPins[i ^ 1];
    }
    return d;
  }

  // Connect a pin once only: it has a single link field, and nothing takes it out of the lists of
  // an earlier node.
  void Connect(DigInPin* pin, DigNode* node) {
    pin->node = node;
    Find(node).inputs.push_back(pin);
    Relink(node);
  }
  void Connect(DigOutPin* pin, DigNode* node, DigDriveRecord* record) {
    pin->node = node;
    pin->driveRecord = record;
    // A connected output starts at the X of its record, replacing the strong X set by Device.
    pin->drive = record->drive[kDigDriveX];
    Find(node).drivers.push_back(pin);
    Relink(node);
  }
  void Connect(DigBidirPin* pin, DigNode* node, DigDriveRecord* record) {
    pin->node = node;
    pin->strengthLimits = record->drive;
    Find(node).drivers.push_back(pin);
    Relink(node);
  }

  // Sets a node's state as if it had been resolved earlier.
  static void SetState(DigNode* n, DigState s, double when = 0) {
    n->state = s;
    n->lastChange = when;
    // Both remembered levels take the new one, so the state looks settled and not like a change
    // within this tick. Nothing is posted to the queue.
    n->levelAtTickStart = n->previousLevel = static_cast<std::uint8_t>(DigLevel(s));
  }

  // Processes every slot up to and including `ticks`.
  static int RunUntil(double ticks) {
    while (DigNextEventTime() <= ticks) {
      DigTimeSlot* s = DigNextSlot();
      if (s == nullptr) break;
      const int rc = DigProcessSlot(s);
      // The first non-zero result ends the run; later slots stay queued.
      if (rc != 0) return rc;
    }
    return 0;
  }

 private:
  struct NodeRing {
    DigNode* node;
    std::vector<DigRing*> inputs;
    std::vector<DigRing*> drivers;
  };
  // The reference points into nodes_, so it holds only until the next call of Node. An unknown
  // node fails the test but still yields the first entry.
  NodeRing& Find(DigNode* n) {
    for (NodeRing& r : nodes_)
      if (r.node == n) return r;
    ADD_FAILURE() << "node not on the bench";
    return nodes_.front();
  }
  // Ring: node, inputs, drivers, back to the node.
  void Relink(DigNode* n) {
    NodeRing& r = Find(n);
    DigRing* prev = n;
    for (DigRing* p : r.inputs) {
      prev->link = p;
      prev = p;
    }
    for (DigRing* p : r.drivers) {
      prev->link = p;
      prev = p;
    }
    // Closes the ring; without pins the node points to itself again.
    prev->link = n;
    n->driver = r.drivers.empty() ? nullptr : r.drivers.front();
    // Cleared first, since a node that gains a second driver must lose the flag. It comes back
    // only for a lone output pin on a node that is not global; a lone transfer-gate pin does not
    // count.
    n->flags &= static_cast<std::uint8_t>(~kDigNodeSingleDriver);
    if (r.drivers.size() == 1 && r.drivers.front()->kind == kDigKindOutput && !(n->flags & kDigNodeGlobal))
      n->flags |= kDigNodeSingleDriver;
  }

  kstv::testing::TestDir dir_;
  std::vector<void*> blocks_;
  std::vector<NodeRing> nodes_;
  DigRunStatus savedRun_{};
  DigEngineLinks savedLinks_{};
  OptionCells savedOptions_{};
};

// A delay triple of three timing-model cells.
struct Triple {
  ModelCell cells[3];
  Triple(double mn, double typ, double mx) {
    cells[0].value = static_cast<float>(mn);
    cells[1].value = static_cast<float>(typ);
    cells[2].value = static_cast<float>(mx);
  }
  // Points into this object, so the Triple must outlive its use.
  const ModelCell* get() const { return cells; }
};
