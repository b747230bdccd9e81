// Joins the digital engine to the analyses: the transient, the bias point
// and the Newton iteration call the digital part's entries below directly;
// program start fills the primitives' routine table.
#include "simulator/digital/digital_data.h"
#include "simulator/digital/digital_setup.h"
#include "simulator/digital/event_processing.h"
#include "simulator/digital/primitives.h"
#include "simulator/reader/device_lines.h"

namespace {

// Digital primitives on digital nets: what the event-driven engine runs.
int HasDigitalEngine() { return DigDeviceList() != nullptr && gDigRead.nodeCount > 0 ? 1 : 0; }

bool HasInterfaceDevices() { return GetHeads('N') != nullptr || GetHeads('O') != nullptr; }

}  // namespace

// The analyses' digital part: the engine, or interface devices alone,
// whose N and O devices read and write plain files beside the transient
// even when the circuit holds no digital primitive.
int DigitalPartPresent() { return HasDigitalEngine() || HasInterfaceDevices() ? 1 : 0; }

int DigitalInterfacePresent() { return HasDigitalEngine() && HasInterfaceDevices() ? 1 : 0; }

// The engine's entries do nothing for a circuit that has interface
// devices but no digital primitives.
int DigitalPartSetup() { return HasDigitalEngine() ? DigSetup() : 0; }

void DigitalPartTerminate() {
  if (HasDigitalEngine()) DigTerminate();
}

int DigitalPartSimulateTo(double time) { return HasDigitalEngine() ? DigAdvanceTo(nullptr, time) : 0; }

void DigEngineInstall() { DigPrimInstallRoutines(); }
