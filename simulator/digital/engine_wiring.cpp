// Joins the digital engine to the analyses and its modules to one another.
#include "simulator/digital/messages.h"
#include "simulator/digital/cause_sets.h"
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/newton.h"
#include "simulator/analyses/transient.h"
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

// The analyses' digital part: the engine, or interface devices alone,
// whose N and O devices read and write plain files beside the transient
// even when the circuit holds no digital primitive.
int HasDigital() { return HasDigitalEngine() || HasInterfaceDevices() ? 1 : 0; }

int HasDigitalInterface() { return HasDigitalEngine() && HasInterfaceDevices() ? 1 : 0; }

// The engine's entries do nothing for a circuit that has interface
// devices but no digital primitives.
int Setup() { return HasDigitalEngine() ? DigSetup() : 0; }

void Terminate() {
  if (HasDigitalEngine()) DigTerminate();
}

int SimulateTo(double time) { return HasDigitalEngine() ? DigAdvanceTo(nullptr, time) : 0; }

void FreeCauseSet(void** data) {
  auto** set = reinterpret_cast<CauseSet**>(data);
  CauseSetFree(set);
}

void PostMessage(int id) { Post_Message(id); }

}  // namespace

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

  gTransientSeams.hasDigital = HasDigital;
  gTransientSeams.digSetup = Setup;
  gTransientSeams.digSimulateTo = SimulateTo;
  gTransientSeams.digWarningCount = SimMsgDigitalWarnings;
  gTransientSeams.digTerminate = Terminate;

  gBiasPointHooks.hasDigital = HasDigital;
  gBiasPointHooks.digSetup = Setup;
  gBiasPointHooks.digTerminate = Terminate;

  gIterateHooks.hasDigitalInterface = HasDigitalInterface;
  gIterateHooks.digBiasSettle = DigBiasPoint;
}
