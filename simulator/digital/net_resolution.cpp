// Net resolution and bidirectional transfer gates.
//
// One resolution works on a list of nets: the net whose driver changed,
// plus every net reached through a switch that is not open. The strongest
// dirty net is resolved next until no net is dirty; only then are the
// results stored, so every net sees its neighbours' tentative states.
#include "simulator/digital/net_resolution.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "simulator/program/error_report.h"
#include "simulator/output/output_points.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/charge_nets.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/data_stream.h"
#include "simulator/digital/event_queue.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/gates.h"

namespace {

// Entries are allocated this many at a time and recycled through a free list, so repeated
// resolutions reuse the same memory.
constexpr int kEntryBlock = 25;
// A resolution never needs more rounds than this; the guard only keeps a
// faulty circuit from spinning.
constexpr int kMaxRounds = 100000;

// The link chains the blocks so that DigResolveFree can find them. Entries themselves move between
// the free list and the present resolution and are not freed one by one.
struct EntryBlock {
  EntryBlock* link;
  DigResolveEntry entries[kEntryBlock];
};

struct NetresState {
  DigResolveEntry* list = nullptr;   // the present resolution, newest first
  DigResolveEntry* free = nullptr;
  EntryBlock* blocks = nullptr;
};
// One shared state serves the whole file, so just one resolution can be under way at a time;
// ResolveNets empties the list before it starts.
NetresState gNetres;

// Hands out a cleared entry from the free list, first refilling that list with a new block when it
// is empty. Returns null when no memory can be had.
DigResolveEntry* TakeEntry() {
  if (!gNetres.free) {
    auto* b = static_cast<EntryBlock*>(std::calloc(1, sizeof(EntryBlock)));
    if (!b) return nullptr;
    b->link = gNetres.blocks;
    gNetres.blocks = b;
    // Pushing from the last entry to the first leaves entries[0] at the head, so a fresh block is
    // handed out in array order.
    for (int i = kEntryBlock - 1; i >= 0; --i) {
      b->entries[i].next = gNetres.free;
      gNetres.free = &b->entries[i];
    }
  }
  DigResolveEntry* e = gNetres.free;
  // The successor must be read before the entry is cleared, since clearing wipes its next pointer.
  gNetres.free = e->next;
  *e = DigResolveEntry{};
  return e;
}

// Moves each entry of the present resolution back to the free list. The cause sets they point to
// are left alone, because entries merely borrow them.
void ReleaseList() {
  while (gNetres.list) {
    DigResolveEntry* e = gNetres.list;
    gNetres.list = e->next;
    e->next = gNetres.free;
    gNetres.free = e;
  }
}

DigResolveEntry* FindEntry(const DigNode* node) {
  for (DigResolveEntry* e = gNetres.list; e; e = e->next)
    if (e->node == node) return e;
  return nullptr;
}

// Adds an entry at the front of the list, starting from `state` and `data`.
DigResolveEntry* AddEntry(DigNode* node, DigState state, CauseSet* data, bool dirty) {
  DigResolveEntry* e = TakeEntry();
  if (!e) return nullptr;
  // The caller makes sure the node has no entry yet; FindEntry stops at the first match, so a
  // second entry for a net would be hidden behind the newer one.
  e->node = node;
  e->level = static_cast<std::uint8_t>(DigLevel(state));
  e->high = static_cast<std::uint8_t>(DigHighStrength(state));
  e->low = static_cast<std::uint8_t>(DigLowStrength(state));
  e->data = data;
  e->dirty = dirty ? 1 : 0;
  e->next = gNetres.list;
  gNetres.list = e;
  return e;
}

// One driver's view for the resolution.
struct Drive {
  std::uint32_t level;
  // `high` is the strength pulling towards 1 and `low` the strength pulling towards 0; `data` is
  // borrowed from the pin or net it was read from.
  int high;
  int low;
  CauseSet* data;
};

bool IsOutput(const DigRing* r) { return r->kind == kDigKindOutput; }
bool IsBidir(const DigRing* r) { return r->kind == kDigKindBidir; }

Drive OutputDrive(const DigOutPin* out) {
  return {DigLevel(out->drive), DigHighStrength(out->drive), DigLowStrength(out->drive),
          static_cast<CauseSet*>(out->driveMessage)};
}

// What a switch passes on from the net on its other side.
Drive SwitchContribution(const DigBidirPin* pin) {
  // An open switch gives X with zero strengths, which adds nothing to the maxima ResolveDrivers
  // forms, and the net behind it is not drawn into the resolution.
  if (pin->switchState == kDigSwitchOpen) return {kDigLevelX, 0, 0, nullptr};
  const DigBidirPin* other = pin->partner;
  DigNode* net = other ? other->node : nullptr;
  Drive d{kDigLevelX, 0, 0, nullptr};
  if (net) {
    // A global net is read from its stored state and gets no entry here, so the spread of a
    // resolution through switches stops at it.
    if (net->flags & kDigNodeGlobal) {
      d = {DigLevel(net->state), DigHighStrength(net->state), DigLowStrength(net->state),
           static_cast<CauseSet*>(net->message)};
    } else if (DigResolveEntry* e = FindEntry(net)) {
      d = {e->level, e->high, e->low, e->data};
    } else {
      // First contact with the other net: it joins the list as dirty and contributes nothing this
      // time. Once it has been resolved and its entry changes, ListPut marks the present net dirty
      // again, so the real value arrives in a later round.
      AddEntry(net, kDigUndriven, nullptr, true);
    }
  }
  // Limits can weaken what passes the switch but not strengthen it. With a net at high strength 40
  // and a limit of 25, the far side sees 25; a net at 10 still gives 10.
  if (pin->strengthLimits) {
    d.high = std::min(d.high, DigHighStrength(pin->strengthLimits[1]));
    d.low = std::min(d.low, DigLowStrength(pin->strengthLimits[0]));
  }
  CauseSet* own = static_cast<CauseSet*>(pin->message);
  switch (pin->switchState) {
    case kDigSwitchClosed:
      break;
    case kDigSwitchOpening:
      // An opening switch lets go of the level it passed, so 1 turns into falling and 0 into
      // rising. The change stems from the gate, hence the switch's own cause set replaces that of
      // the net.
      d.level = d.level == kDigLevel1 ? kDigLevelF : d.level == kDigLevel0 ? kDigLevelR : kDigLevelX;
      d.data = own;
      break;
    case kDigSwitchClosing:
      // The mirror case: a closing switch brings the far level in, so 1 arrives as rising and 0 as
      // falling.
      d.level = d.level == kDigLevel1 ? kDigLevelR : d.level == kDigLevel0 ? kDigLevelF : kDigLevelX;
      d.data = own;
      break;
    default:
      // With the switch state unknown the level is X, but the strengths are kept, so the possible
      // path still counts against the other drivers.
      d.level = kDigLevelX;
      d.data = nullptr;
      break;
  }
  return d;
}

// Anything that is not an output is taken as a switch pin, so the driver ring may hold just these
// two kinds ahead of the node that closes it.
Drive DriverOf(const DigRing* r) {
  if (IsOutput(r)) return OutputDrive(static_cast<const DigOutPin*>(r));
  return SwitchContribution(static_cast<const DigBidirPin*>(r));
}

// Stores a result in the list and marks the nets behind this net's
// switches dirty when the result changed.
void ListPut(DigNode* node, const Drive& d) {
  DigResolveEntry* e = FindEntry(node);
  // A net not yet listed starts from its stored state, so `changed` below compares with what the
  // net held before this resolution.
  if (!e) e = AddEntry(node, node->state, static_cast<CauseSet*>(node->message), false);
  if (!e) return;
  const bool changed = e->level != d.level || e->high != d.high || e->low != d.low || e->data != d.data;
  e->level = static_cast<std::uint8_t>(d.level);
  e->high = static_cast<std::uint8_t>(d.high);
  e->low = static_cast<std::uint8_t>(d.low);
  e->data = d.data;
  // Cleared before the neighbours are marked. Two nets joined by a switch keep waking each other
  // until neither result changes, which is how the rounds settle.
  e->dirty = 0;
  if (!changed) return;
  for (DigRing* r = node->driver; r && r != node; r = r->link) {
    if (!IsBidir(r)) continue;
    const auto* b = static_cast<const DigBidirPin*>(r);
    if (b->switchState == kDigSwitchOpen || !b->partner || !b->partner->node) continue;
    // Only nets already in the list are marked; SwitchContribution is what adds new ones.
    if (DigResolveEntry* other = FindEntry(b->partner->node)) other->dirty = 1;
  }
}

// A driver of the ambiguity list seen as a transition record.
struct AmbDriver {
  DigNode view;        // state, change times and cause sets of the driver
  const DigRing* pin;
};

// Dresses a driver up as a net so that ResolveTransitionPair can compare two drivers like two
// transitions. Both strengths are set equal, so the view expresses no preference between high and
// low.
void FillView(DigNode* v, const DigRing* r, const DigNode* net, std::uint32_t level, CauseSet* data) {
  *v = DigNode{};
  v->state = DigMakeState(level, 63, 63);
  v->sinceChange = net->sinceChange;
  v->previousMessage = net->previousMessage;
  v->message = data;
  // The level before the transition follows from its direction: rising came from 0, falling from
  // 1. Steady levels and X stand for themselves.
  v->levelAtTickStart = level == kDigLevelR ? 0 : level == kDigLevelF ? 1 : static_cast<std::uint8_t>(level);
  if (IsOutput(r)) {
    v->lastChange = static_cast<const DigOutPin*>(r)->lastChange;
  } else {
    const auto* b = static_cast<const DigBidirPin*>(r);
    // A switch pin has no change time of its own here; the net on its far side supplies it, or
    // this net when there is none.
    v->lastChange = b->partner && b->partner->node ? b->partner->node->lastChange : net->lastChange;
  }
}

int ReportAmbiguity(DigNode* net);

// Rising/falling conflict of a net: the drivers' transitions may come from
// one source and resolve; otherwise the level stays and is reported.
std::uint32_t ResolveRisingFalling(DigNode* net, std::uint32_t level, int high, int low, int HR, int LF,
                                   int* reportId) {
  // One side has no strength at all, so there is no real conflict and the level chosen by strength
  // stands.
  if (LF == 0 || HR == 0) return level;
  // The stronger side decides how the pair combines: high 20 against low 30 acts like an AND,
  // where a 0 wins; high 30 against low 20, or a tie, acts like an OR.
  const GateTable& table = high < low ? kGateAND : kGateOR;
  std::vector<AmbDriver> list;
  for (DigRing* r = net->driver; r && r != net; r = r->link) {
    // Asks the drivers a second time, after ResolveDrivers has done so. Nets behind the switches
    // are listed by now and nothing was stored in between, so the values are the same as before.
    const Drive d = DriverOf(r);
    if (d.level != kDigLevelR && d.level != kDigLevelF && d.level != kDigLevelX) continue;
    AmbDriver a;
    FillView(&a.view, r, net, d.level, d.data);
    a.pin = r;
    list.push_back(a);
  }
  bool tried = false, anyX = false;
  for (const AmbDriver& a : list) anyX = anyX || DigLevel(a.view.state) == kDigLevelX;
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = 0; j < list.size(); ++j) {
      if (DigLevel(list[i].view.state) != kDigLevelR || DigLevel(list[j].view.state) != kDigLevelF) continue;
      const DigNode* first = &list[i].view;
      const DigNode* second = &list[j].view;
      // The pair is passed in time order, earlier transition first, whichever of the two is the
      // rising one.
      if (second->lastChange < first->lastChange) std::swap(first, second);
      tried = true;
      std::uint32_t resolved = kDigLevelX;
      // The first rising and falling pair that can be resolved settles the whole net; later pairs
      // are not looked at.
      if (ResolveTransitionPair(first, second, table, 0.0, &resolved)) return resolved;
    }
  }
  // Tested after the pairs: with an X among the drivers an unresolved conflict becomes X and no
  // message is made. Without one, the strength-based level stays and the conflict is reported.
  if (anyX) return kDigLevelX;
  if (tried) *reportId = ReportAmbiguity(net);
  return level;
}

// Level, strengths and data of one net from all its drivers.
Drive ResolveDrivers(DigNode* node, int* reportId) {
  if (node->flags & kDigNodeGlobal)
    return {DigLevel(node->state), DigHighStrength(node->state), DigLowStrength(node->state),
            static_cast<CauseSet*>(node->message)};
  DigRing* first = node->driver;
  // The ring closes on the node itself, so a driver pointer that is null or equal to the node
  // means no driver.
  if (!first || first == node) return {kDigLevelX, 0, 0, nullptr};
  // A lone driver passes through unchanged, with its level, both strengths and cause set; the
  // overdrive margin plays no part.
  if (first->link == node) return DriverOf(first);

  int maxLow[5] = {}, maxHigh[5] = {};
  int Lmax = 0, Hmax = 0, nR = 0, nF = 0;
  CauseSet* dataR = nullptr;
  CauseSet* dataF = nullptr;
  for (DigRing* r = first; r && r != node; r = r->link) {
    const Drive d = DriverOf(r);
    // Levels beyond F are folded into X so that they stay within the five-element tables.
    const std::uint32_t lv = d.level <= kDigLevelF ? d.level : kDigLevelX;
    maxLow[lv] = std::max(maxLow[lv], d.low);
    maxHigh[lv] = std::max(maxHigh[lv], d.high);
    Lmax = std::max(Lmax, d.low);
    Hmax = std::max(Hmax, d.high);
    if (lv == kDigLevelR && ++nR == 1) dataR = d.data;
    if (lv == kDigLevelF && ++nF == 1) dataF = d.data;
  }
  // A cause set is kept when exactly one driver moves in that direction. With two rising drivers
  // no single cause can be named, so none is given.
  if (nR != 1) dataR = nullptr;
  if (nF != 1) dataF = nullptr;
  // The margin by which one side must beat the other. With a margin of 3, a 0 driver of low 20
  // against a 1 driver of high 12 gives 0, since 20 >= 15. Against high 18 no test passes, since
  // 20 < 21, and the net becomes X with high 18 and low 20.
  const int v = gDigRun->overdrive;
  const int L0 = maxLow[kDigLevel0], H1 = maxHigh[kDigLevel1];
  // A steady 1 also supports a rising result and a steady 0 a falling one. With margin 3, a 1
  // driver (high 30, low 0) beside a rising driver (high 30, low 30) fails the test for 1, as 30 <
  // 33, but passes the one for rising.
  const int HR = std::max(H1, maxHigh[kDigLevelR]);
  const int LF = std::max(L0, maxLow[kDigLevelF]);
  const int HX = maxHigh[kDigLevelX], LX = maxLow[kDigLevelX];
  Drive out;
  // The order matters: steady results are tried before transitions, and X is what remains. A
  // steady result drops the opposing strength to 0, while the others keep it.
  if (L0 >= Hmax + v) {
    out = {kDigLevel0, 0, L0, nullptr};
  } else if (H1 >= Lmax + v) {
    out = {kDigLevel1, H1, 0, nullptr};
  } else if (HR >= LX + v && HR >= L0 + v && HR >= LF + v) {
    out = {kDigLevelR, HR, Lmax, dataR};
  } else if (LF >= HX + v && LF >= H1 + v && LF >= HR + v) {
    out = {kDigLevelF, Hmax, LF, dataF};
  } else {
    out = {kDigLevelX, Hmax, Lmax, nullptr};
  }
  // Strength alone picked a direction although drivers move both ways, so the timing of the
  // transitions gets a say. A level changed there loses its cause set, which belonged to the old
  // direction.
  if ((out.level == kDigLevelR || out.level == kDigLevelF) && nR > 0 && nF > 0) {
    const std::uint32_t lv = ResolveRisingFalling(node, out.level, out.high, out.low, HR, LF, reportId);
    if (lv != out.level) {
      out.level = lv;
      out.data = nullptr;
    }
  }
  return out;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Text beyond 1023 characters is cut off by vsnprintf.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// One-based position of the pin in its device's output array, for the "OUT%d" text; 1 when the
// device or the array is absent.
int OutputNumber(const DigOutPin* out) {
  const auto* dev = static_cast<const DigDevice*>(out->owner);
  if (!dev || !dev->outPins) return 1;
  return static_cast<int>(out - dev->outPins) + 1;
}

// Drive-conflict report of a net whose rising and falling drivers could
// not be resolved (kind 28). Returns its id.
int ReportAmbiguity(DigNode* net) {
  const double now = gDigRun->now;
  char title[kSimMsgTitleSize];
  const int id = SimMsgCreate(kSimMsgNetDriveConflict, title, now, nullptr);
  if (id == 0) return 0;
  const double start = std::min(now - static_cast<double>(net->lastWidth), kDigTimeMax);
  std::string lines;
  int number = 0;
  for (DigRing* r = net->driver; r && r != net; r = r->link) {
    if (IsOutput(r)) {
      auto* out = static_cast<DigOutPin*>(r);
      // Drivers at X are left out of the text and do not use up a number.
      if (DigLevel(out->drive) == kDigLevelX) continue;
      auto* dev = static_cast<DigDevice*>(out->owner);
      SimMsgAdd(id, kSimMsgFieldDevice, 0, DigDevName(dev));
      lines += Format("  Driver #%d (%s OUT%d), Level=%c\n", ++number, DigDevName(dev), OutputNumber(out),
                      kDigStateChars[std::min<std::uint32_t>(DigLevel(out->drive), 4)]);
      const int inputs = RecordXaxisPoints(id, out);
      if (inputs > 0 && dev) {
        std::string names;
        for (int i = 0; i < std::min<int>(inputs, dev->inCount); ++i) {
          if (!names.empty()) names += ",";
          names += PostChgNodeName(dev->inPins[i].node);
        }
        lines += Format("   Inputs: %s\n   Output: %s\n", names.c_str(), PostChgNodeName(net));
      }
    } else if (IsBidir(r)) {
      auto* b = static_cast<DigBidirPin*>(r);
      if (b->switchState == kDigSwitchUnknown || b->switchState == kDigSwitchOpen) continue;
      const DigNode* other = b->partner ? b->partner->node : nullptr;
      // The far net's stored state is shown here, not the tentative one of the running resolution.
      if (!other || DigLevel(other->state) == kDigLevelX) continue;
      auto* dev = static_cast<DigDevice*>(b->owner);
      SimMsgAdd(id, kSimMsgFieldDevice, 0, DigDevName(dev));
      lines += Format("  Driver #%d (%s), BTG is %s, opposite net at level %c\n", ++number, DigDevName(dev),
                      DigSwitchStateName(b->switchState), kDigStateChars[std::min<std::uint32_t>(DigLevel(other->state), 4)]);
      const DigNode* gate = dev && dev->inCount > 0 ? dev->inPins[0].node : nullptr;
      lines += Format("   Gate: %s  Opposite net: %s\n", PostChgNodeName(gate), PostChgNodeName(other));
    }
  }
  // The driver lines were collected first but are added after this heading, so the net name comes
  // first in the message.
  SimMsgAdd(id, kSimMsgFieldText, 0, Format("\n  NET: %s\n", PostChgNodeName(net)).c_str());
  SimMsgAdd(id, kSimMsgFieldText, 0, lines.c_str());
  SimMsgAdd(id, kSimMsgFieldNode, 0, PostChgNodeName(net));
  SimMsgAdd(id, kSimMsgFieldTime, now, nullptr);
  // The window reaches back a tenth further than the last pulse and equally far forward. At tick
  // 1000 with a last width of 200, start is 800, x0 is 780 and the end is 1220; x0 is held at 0 or
  // above.
  const double x0 = std::max(0.0, now - 1.1 * (now - start));
  SimMsgAdd(id, kSimMsgFieldXStart, x0, nullptr);
  SimMsgAdd(id, kSimMsgFieldXEnd, now + (now - x0), nullptr);
  SimMsgAdd(id, kSimMsgFieldAmbEnd, now, nullptr);
  return id;
}

// Gives the index under which the net's changes are noted: its node number when all values are
// recorded, otherwise its output index, where 0 means not recorded.
bool IsRecorded(const DigNode* node, int* index) {
  if (PrbioAllValuesMode()) {
    *index = node->number;
    return true;
  }
  *index = node->outputIndex;
  return node->outputIndex != 0;
}

}  // namespace

int DigResolveDrivers(DigNode* node, int* reportId) {
  int report = 0;
  const Drive d = ResolveDrivers(node, &report);
  if (reportId) *reportId = report;
  // ListPut makes the entry if the net has none yet, so the report id can be attached just after.
  // A zero report leaves an id from an earlier round in place.
  ListPut(node, d);
  if (report != 0) {
    if (DigResolveEntry* e = FindEntry(node)) e->report = report;
  }
  return 0;
}

namespace {

int ResolveNets(DigNode* node);
int StoreNodeState(DigNode* node, int level, int high, int low, CauseSet* data, std::uint32_t upper, int post);

}  // namespace

int DigResolveNet(DigNode* node) {
  if (!node) return 0;
  // After time 0 a charge net leaves the strength rules to DigChargeUpdate; at time 0 it is
  // resolved like any other net.
  if (node->charge && gDigRun->now > 0) return DigChargeUpdate(node);
  // Short way for a net driven by one output: the drive word is stored directly, without entries
  // or rounds. Its upper half goes along, and its message is posted just when the pending bit is
  // set.
  if ((node->flags & kDigNodeSingleDriver) && node->driver && IsOutput(node->driver)) {
    const auto* out = static_cast<const DigOutPin*>(node->driver);
    return StoreNodeState(node, static_cast<int>(DigLevel(out->drive)), DigHighStrength(out->drive),
                          DigLowStrength(out->drive), static_cast<CauseSet*>(out->driveMessage),
                          out->drive & 0xFFFF0000u, (out->drive & kDigMsgPending) ? 1 : 0);
  }
  return ResolveNets(node);
}

namespace {

// The resolution of a net with several drivers or switches, apart from the
// single driver's short way, which then needs no frame of its own.
[[gnu::noinline]] int ResolveNets(DigNode* node) {
  ReleaseList();
  int report = 0;
  DigResolveDrivers(node, &report);
  for (int round = 0; round < kMaxRounds; ++round) {
    DigResolveEntry* pick = nullptr;
    int best = -1;
    for (DigResolveEntry* e = gNetres.list; e; e = e->next) {
      if (!e->dirty) continue;
      // Entries are compared by high strength first and by low strength when high falls short. On
      // a tie the later entry in the walk wins, which is the one that joined the list earlier.
      if (e->high >= best) {
        best = e->high;
        pick = e;
      } else if (e->low >= best) {
        best = e->low;
        pick = e;
      }
    }
    if (!pick) break;
    // May add entries at the front of the list and mark others dirty, so each round scans from the
    // head again.
    DigResolveDrivers(pick->node, &report);
  }
  // Store the results; the list is detached first because a state update
  // may start another resolution only through later events, never here,
  // but a charge net's update may look at tentative entries no longer.
  DigResolveEntry* list = gNetres.list;
  gNetres.list = nullptr;
  int rc = 0;
  for (DigResolveEntry* e = list; e; e = e->next) {
    // After a failure the remaining nets are not stored, but the first error code is kept and the
    // list is still released below.
    if (rc != 0) continue;
    const std::uint32_t upper = e->report ? DigWithMsgId(0, e->report) : 0;
    rc = DigSetNodeState(e->node, e->level, e->high, e->low, e->data, upper, 1);
  }
  // Attached again so that ReleaseList can return the entries to the free list.
  gNetres.list = list;
  ReleaseList();
  return rc;
}

}  // namespace

namespace {

// The report of a stimulus node asked for a transition its level cannot
// make (rising from 1, falling from 0). Returns its id, 0 when none.
[[gnu::noinline, gnu::cold]] int ReportInvalidTransition(DigNode* node, std::uint32_t start, std::uint32_t lv,
                                                         double now) {
  char title[kSimMsgTitleSize];
  const char* name = PostChgNodeName(node);
  const int id = SimMsgCreate(kSimMsgInvalidTransition, title, now, name);
  if (id != 0) {
    SimMsgAdd(id, kSimMsgFieldText, 0,
              Format("  on node \"%s\".\n  %c -> %c transition not allowed; changed to X", name,
                     kDigStateChars[std::min<std::uint32_t>(start, 4)], kDigStateChars[std::min<std::uint32_t>(lv, 4)])
                  .c_str());
    SimMsgAdd(id, kSimMsgFieldNode, 0, name);
    Post_Message(id);
  }
  return id;
}

// The bias point sets a charge net's stored bounds to the level it settles on.
[[gnu::noinline]] void SetChargeAtBias(DigChargeRecord* c, DigState word) {
  // Level 1 gives bounds 1 and 1, level 0 gives 0 and 0, and anything else the full range from 0
  // to 1. The slopes are cleared because a settled net is not moving.
  c->lower = DigLevel(word) == kDigLevel1 ? 1.0f : 0.0f;
  c->upper = DigLevel(word) == kDigLevel0 ? 0.0f : 1.0f;
  c->slopeLower = c->slopeUpper = 0;
  c->level = static_cast<std::uint8_t>(DigLevel(word));
}

// A late evaluation of `dev` at the current tick. 0, or 1 when no event
// could be had.
[[gnu::noinline]] int ScheduleLateEvaluation(DigDevice* dev, double now) {
  DigEvent t{};
  t.code = EV_EVALUATE_LATE;
  t.subject = dev;
  t.scheduled = now;
  t.posted = now;
  // The pending flag is set after the event was accepted, so a failed attempt does not block a
  // later one.
  if (!DigSchedule(0, &t)) return 1;
  dev->flags |= kDigDevLatePending;
  return 0;
}

// The message a port or D/A node passes on with a word that carries one.
[[gnu::noinline, gnu::cold]] void ReportPortMessage(DigNode* node, DigState word, double now) {
  const char* label = (node->flags & kDigNodeOutPort)     ? "OUTPUT Port"
                      : (node->flags & kDigNodeBidirPort) ? "BIDIR. Port"
                                                          : "D/A Node";
  char title[kSimMsgTitleSize];
  const char* name = PostChgNodeName(node);
  const int id = SimMsgCreate(kSimMsgPersistent, title, now, name);
  if (id != 0) {
    SimMsgAdd(id, kSimMsgFieldText, 0, Format("  On %s \"%s\"\n", label, name).c_str());
    // The port message points back to the message carried in the word, which explains it.
    SimMsgAdd(id, kSimMsgFieldRefId, DigMsgId(word), nullptr);
    SimMsgAdd(id, kSimMsgFieldNode, 0, name);
    Post_Message(id);
  }
}

// The body of DigSetNodeState, inlined into the single driver's short way
// of DigResolveNet, where most changes of a run pass.
[[gnu::always_inline]] inline int StoreNodeState(DigNode* node, int level, int high, int low, CauseSet* data,
                                                 std::uint32_t upper, int post) {
  const double now = gDigRun->now;
  const DigState old = node->state;
  const bool changedThisTick = node->lastChange == now;
  // Transitions are judged from the level at the start of the tick, not from steps in between. A
  // net that went from 1 to 0 in this tick and is now asked to rise still counts as starting from
  // 1, so it becomes X.
  const std::uint32_t start = changedThisTick ? node->levelAtTickStart : DigLevel(old);
  std::uint32_t lv = static_cast<std::uint32_t>(level) & kDigLevelMask;
  int invalidId = 0;
  if (start != kDigLevelX) {
    const bool badR = lv == kDigLevelR && start != kDigLevel0 && start != kDigLevelR;
    const bool badF = lv == kDigLevelF && start != kDigLevel1 && start != kDigLevelF;
    if (badR || badF) {
      if (node->flags & kDigNodeStimulus) invalidId = ReportInvalidTransition(node, start, lv, now);
      lv = kDigLevelX;
      data = nullptr;
    }
  }
  DigState word = DigMakeState(lv, high, low);
  // The invalid-transition message takes the place of whatever message bits the caller passed in
  // `upper`.
  if (invalidId != 0) word = DigWithMsgId(word, invalidId);
  else word |= upper & 0xFFFF0000u;

  const bool levelChanged = DigLevel(word) != DigLevel(old);
  if (levelChanged) {
    node->previousLevel = static_cast<std::uint8_t>(DigLevel(old));
    // Done at the first level change of a tick. The present cause set moves to previousMessage, so
    // the pointer is cleared to keep one owner and avoid a double free.
    if (!changedThisTick) {
      node->levelAtTickStart = static_cast<std::uint8_t>(DigLevel(old));
      node->lastWidth = static_cast<float>(now - node->lastChange);
      CauseSet* prev = static_cast<CauseSet*>(node->previousMessage);
      if (prev) CauseSetFree(&prev);
      node->previousMessage = node->message;
      node->message = nullptr;
    }
    // Must come before lastChange is moved. If the last change was at 100 and now is 150, width
    // and sinceChange are both 50; a second change at 150 makes sinceChange 0 while lastWidth
    // stays 50.
    node->sinceChange = static_cast<float>(now - node->lastChange);
    // During the bias point lastChange stays as it was; a charge net takes its bounds from the
    // settled level instead.
    if (gDigRun->phase != kDigPhaseBias) {
      node->lastChange = now;
    } else if (DigChargeRecord* c = node->charge) {
      SetChargeAtBias(c, word);
    }
  }
  bool dataChanged = false;
  // The pointer test comes first: a net handed its own cause set must not free it and then copy
  // from it. The node keeps a copy, since the caller merely lends `data`.
  if (data != node->message && !CauseSetEqual(data, static_cast<CauseSet*>(node->message))) {
    CauseSet* mine = static_cast<CauseSet*>(node->message);
    if (mine) CauseSetFree(&mine);
    node->message = CauseSetCopy(data);
    dataChanged = true;
  }
  node->state = word;
  if (post && DigMsgId(word) != 0) Post_Message(DigMsgId(word));

  int index = 0;
  if (word != old && gDigRun->phase != kDigPhaseBias && DigioTakesChanges() && IsRecorded(node, &index))
    DigioNoteChange(index, word);

  // A change of strength alone between two driven states does not wake the inputs. Going to or
  // from undriven does, as do a new level, a new cause set, a message or a global net.
  const bool quiet = !levelChanged && (old & 0xFFFF) != kDigUndriven && (word & 0xFFFF) != kDigUndriven &&
                     !dataChanged && DigMsgId(word) == 0 && !(node->flags & kDigNodeGlobal);
  if (!quiet) {
    // The ring lists every input pin before the drivers: the walk ends at
    // the first driver, without touching the drivers' records.
    for (DigRing* r = node->link; r && r != node; r = r->link) {
      if (r->kind != kDigKindInput) break;
      auto* in = static_cast<DigInPin*>(r);
      // Marked even on pins that do not schedule, so the device can see the change when something
      // else evaluates it.
      in->flags |= kDigInChanged;
      if (in->flags & kDigInNoSchedule) continue;
      auto* dev = static_cast<DigDevice*>(in->owner);
      if (!dev) continue;
      if (in->flags & kDigInLateEval) {
        // One late evaluation per device is enough, however many of its inputs changed.
        if (dev->flags & kDigDevLatePending) continue;
        if (ScheduleLateEvaluation(dev, now) != 0) return 1;
      } else {
        DigQueueEvaluation(dev);
      }
    }
  }

  if (DigMsgId(word) != 0 && (node->flags & (kDigNodeOutPort | kDigNodeBidirPort | kDigNodeDtoA)))
    ReportPortMessage(node, word, now);
  return 0;
}

}  // namespace

// Entry point for other callers; the work is done in StoreNodeState, where a return of 1 means
// that a late evaluation could not be scheduled.
int DigSetNodeState(DigNode* node, int level, int high, int low, CauseSet* data, std::uint32_t upper, int post) {
  return StoreNodeState(node, level, high, low, data, upper, post);
}

// Turns the gate net's level into a switch state for both pins and resolves the nets on either
// side. Returns 0 when the device lacks a gate input or two switch pins, or when nothing changed.
int DigTransferGateEval(DigDevice* device) {
  if (!device || device->inCount < 1 || device->bidirCount < 2 || !device->bidirPins) return 0;
  const DigNode* gate = device->inPins[0].node;
  const std::uint32_t lv = gate ? DigLevel(gate->state) : kDigLevelX;
  // An NBTG closes at gate level 1 and any other type at level 0, so each case below has two
  // mirrored results. A gate at X or without a net makes the switch unknown.
  const bool n = device->type == kDigPrimNBTG;
  std::uint8_t state;
  switch (lv) {
    case kDigLevel0: state = n ? kDigSwitchOpen : kDigSwitchClosed; break;
    case kDigLevel1: state = n ? kDigSwitchClosed : kDigSwitchOpen; break;
    case kDigLevelR: state = n ? kDigSwitchClosing : kDigSwitchOpening; break;
    case kDigLevelF: state = n ? kDigSwitchOpening : kDigSwitchClosing; break;
    default: state = kDigSwitchUnknown; break;
  }
  void* data = gate ? gate->message : nullptr;
  DigBidirPin* a = &device->bidirPins[0];
  DigBidirPin* b = &device->bidirPins[1];
  // The cause set is part of the test: the same switch state with a new cause still has to be
  // passed on to the nets.
  if (a->switchState == state && b->switchState == state && a->message == data && b->message == data) return 0;
  a->switchState = b->switchState = state;
  a->message = b->message = data;
  DigNode* first = a->node;
  DigNode* second = b->node;
  int rc;
  // Unless the switch is open, resolving one side reaches the other through it. A missing or
  // global first net cannot serve as the start, so the second is used.
  if (first && !(first->flags & kDigNodeGlobal)) rc = DigResolveNet(first);
  else rc = DigResolveNet(second);
  if (rc != 0) return rc;
  // An open switch separates the two nets, so the resolution of the first no longer reaches the
  // second, which needs its own.
  if (state == kDigSwitchOpen && second) rc = DigResolveNet(second);
  return rc;
}

// Both lists point into the blocks, so they are dropped before the blocks are freed. A later
// resolution starts over with a new block.
void DigResolveFree() {
  gNetres.list = nullptr;
  gNetres.free = nullptr;
  while (gNetres.blocks) {
    EntryBlock* b = gNetres.blocks;
    gNetres.blocks = b->link;
    std::free(b);
  }
}
