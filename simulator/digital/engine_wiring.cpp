// Joins the digital engine to the analyses: the transient, the bias point
// and the Newton iteration reach the engine through their seams, filled here
// once at program start, with the primitives' routine table.
#include "simulator/analyses/bias_point.h"
#include "simulator/analyses/newton.h"
#include "simulator/analyses/transient.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/messages.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/device_lines.h"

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

}  // namespace

void DigEngineInstall() {
  DigPrimInstallRoutines();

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
