// Joins the digital engine to the analyses and its modules to one another.
#include "simulator/SP1/psmsg.h"
#include "simulator/SP1/psmsgcause.h"
#include "simulator/SP4/biaspnt.h"
#include "simulator/SP4/iterate.h"
#include "simulator/SP4/tran.h"
#include "simulator/SP8/chgnet.h"
#include "simulator/SP8/dig.h"
#include "simulator/SP8/digdata.h"
#include "simulator/SP8/digevent.h"
#include "simulator/SP8/digio.h"
#include "simulator/SP8/prmtv.h"
#include "simulator/SPLIB/spdgeval.h"
#include "simulator/SPLIB/spreadin.h"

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
