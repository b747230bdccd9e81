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

int HasDigital() { return DigDeviceList() != nullptr && gDigRead.nodeCount > 0 ? 1 : 0; }

int HasDigitalInterface() {
  return HasDigital() && (GetHeads('N') != nullptr || GetHeads('O') != nullptr) ? 1 : 0;
}

int SimulateTo(double time) { return DigAdvanceTo(nullptr, time); }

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
  gTransientSeams.digSetup = DigSetup;
  gTransientSeams.digSimulateTo = SimulateTo;
  gTransientSeams.digWarningCount = SimMsgDigitalWarnings;
  gTransientSeams.digTerminate = DigTerminate;

  gBiasPointHooks.hasDigital = HasDigital;
  gBiasPointHooks.digSetup = DigSetup;
  gBiasPointHooks.digTerminate = DigTerminate;

  gIterateHooks.hasDigitalInterface = HasDigitalInterface;
  gIterateHooks.digBiasSettle = DigBiasPoint;
}
