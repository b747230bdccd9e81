// Joins the digital engine to the analyses and its modules to one another.
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/digital/charge_nets.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/data_stream.h"
#include "simulator/digital/primitives.h"
#include "simulator/digital/stimulus_evaluation.h"
#include "simulator/reader/device_lines.h"

// Declared here rather than through netres.h, whose switch-state constants
// repeat those of digdata.h.
int DigResolveNet(DigNode* node);
void DigResolveFree();

namespace {

// Digital primitives on digital nets: what the event-driven engine runs.
int HasDigitalEngine() { return DigDeviceList() != nullptr && gDigRead.nodeCount > 0 ? 1 : 0; }

bool HasInterfaceDevices() { return GetHeads('N') != nullptr || GetHeads('O') != nullptr; }

void FreeCauseSet(void** data) {
  auto** set = reinterpret_cast<CauseSet**>(data);
  CauseSetFree(set);
}

void PostMessage(int id) { Post_Message(id); }

}  // namespace

int DigitalPartPresent() { return HasDigitalEngine() || HasInterfaceDevices() ? 1 : 0; }

int DigitalInterfacePresent() { return HasDigitalEngine() && HasInterfaceDevices() ? 1 : 0; }

// The engine's entries do nothing for a circuit that has interface
// devices but no digital primitives.
int DigitalPartSetup() { return HasDigitalEngine() ? DigSetup() : 0; }

void DigitalPartTerminate() {
  if (HasDigitalEngine()) DigTerminate();
}

int DigitalPartSimulateTo(double time) { return HasDigitalEngine() ? DigAdvanceTo(nullptr, time) : 0; }

void DigEngineInstall() {
  DigPrimInstallRoutines();

  DigEngineLinks& l = gDigLinks;
  l.resolveNet = DigResolveNet;
  l.chargeEvent = DigChargeEvent;
  l.stimulusEvent = StimHandleEvent;
  l.stimulusStartAll = StimStartAll;
  l.flushChanges = DigioFlushChanges;
  l.clearChanges = DigioClearChanges;
  l.msgCreate = SimMsgCreate;
  l.msgAdd = SimMsgAdd;
  l.msgPost = PostMessage;
  l.msgRelease = SimMsgRelease;
  l.msgFreeAll = SimMsgFreeAll;
  l.freeMessageData = FreeCauseSet;
  l.freeAllMessageData = CauseSetFreeAll;
  l.resolveFree = DigResolveFree;
  l.resetWarnings = SimMsgDigitalWarningsReset;
  l.exprSharedFree = DigPrimReleaseShared;
  // The digital interface devices are not part of this program yet: their
  // entries stay null.
}
