// Digital set-up, delay conversion and termination.
//
// Before an analysis with digital devices the set-up prepares one digital
// run: every digital delay goes from seconds to ticks, the event queue gets
// its bucket width, outputs get their load delays and nets that hold charge
// their charge records, every node and device starts from its initial
// state, every net is resolved once and the run settles at time 0. The
// termination converts the delays back and releases what the run made.
#pragma once

#include <cstdint>

struct DigDevice;

// Module state of the digital run.
struct DigSetupState {
  bool delaysInTicks;     // between DigConvertDelays and DigRestoreDelays
  double debugStartTick;  // EV_DEBUG tick of the run option; < 0 none
};
extern DigSetupState gDigSetup;

// Prepares one digital run. 0, or non-zero when the run cannot start.
int DigSetup();
// Ends the digital run of an analysis.
void DigTerminate();
// Converts the digital models' delays to ticks, chooses every device's
// delay selection and the bucket width. 0, or 1 (refused or overflow).
int DigConvertDelays();
// Load delays and switching times of the outputs; charge records of the
// nets that store charge.
void DigLoadDelays();
// Converts the models' delays back to seconds.
void DigRestoreDelays();
// Sets a supply node (by name; nothing when absent) to a fixed state word.
void DigSetSupplyNode(const char* name, std::uint32_t state);

// Services the engine modules share.
// Newest digital device of the circuit (the devices chain through `link`).
DigDevice* DigDeviceList();
// Name of a digital node number, null when it has none.
const char* DigNodeNameOf(long number);
// Time now (seconds of the monotonic clock), to hand to DigCpuAccount.
double DigCpuNote();
// As DigCpuNote, at the start of a digital run: the processor share of the
// engine's time is measured from here on.
double DigCpuStart();
// Adds the engine's processor time since `started` to the run's digital
// time and the job statistics. The processor clock costs a system call, so
// it is read only every few hundredths of a second, or at once with
// `settle` (set-up and termination); until then the time is held back.
void DigCpuAccount(double started, bool settle = false);
// The same for one advance of the engine to an analog time: only some
// advances are timed, each standing for the untimed ones after it, so that
// the clock is not read twice at every analog step. Begin tells whether
// this advance is timed; a run's first advance (after DigCpuStart) is.
bool DigCpuAdvanceBegin();
void DigCpuAdvanceEnd();

// Fills the primitives' routine table (program start-up).
void DigEngineInstall();

// The digital part as the analyses see it: the event-driven engine when the
// circuit has digital primitives on digital nets, and the interface devices
// (N, O), which read and write their files even without primitives.
// 1 when the circuit has either.
int DigitalPartPresent();
// 1 when the circuit has digital primitives and interface devices (the D/A
// settling of a bias point).
int DigitalInterfacePresent();
// The engine's set-up (non-zero on failure), its end and its advance to a
// time (non-zero on failure); nothing for a circuit without primitives.
int DigitalPartSetup();
void DigitalPartTerminate();
int DigitalPartSimulateTo(double time);
