// Analog-to-digital and digital-to-analog converters.
//
// ADC and DAC are digital primitives with an analog side. The digital
// routines work in ticks and keep the converter's sequence in its work word
// (the conversion state); the analog side is the converter record the reader
// put on the '[' device list (DigConverter, reader/digital_device_lines.h), which the analog
// load loop calls every iteration: the ADC side samples its input and
// reference, the DAC side stamps its output source. Analog times are
// seconds (ticks / DIGFREQ).
//
// ADC pins: input CONVERT; outputs STATUS, OVRNG, DATA1..DATAN (DATA1 the
// most significant bit); analog nodes IN, REF, GND. Device attachment words:
// the converter record, the pending event of the sequence, the message data
// of the conversion. DAC pins: inputs DATA1..DATAN; analog nodes OUT, REF,
// GND; attachment words: the converter record, the pending event.
#pragma once

#include <cstdint>

struct DigDevice;
struct DigConverter;
struct DeviceRec;

// Conversion states (the device's work word).
enum : int {
  kConvReady = 0,        // ADC: a rising CONVERT may start a conversion
  kConvRecover = 2,      // after set-up, X or an aborted conversion
  kConvAnalogWait = 100, // waiting for an analog solution at the current time
  kConvData = 101,       // ADC: the data are posted
  kConvDone = 102,       // ADC: waiting for the end of the conversion
  kConvRecoverWait = 103,
  kConvStatusCheck = 104,
  kConvApertureEnd = 105,
};

// Code of an input voltage against a reference for `levels` (2^N) codes:
// d = vin / vref (2 with vin's sign when |vref| is below VNTOL), clamped to
// [-1, 2]; code = trunc(levels x d + 0.5); below 0 gives code 0, levels or
// more gives levels - 1, both with the overrange flag.
struct AdcCodeResult {
  int overrange;
  std::int64_t code;
};
AdcCodeResult AdcCode(double vin, double vref, double levels);

// Primitive evaluation routines (always 0).
int AdcEval(DigDevice* device);
int DacEval(DigDevice* device);

// Analog sides, called by the load loop for each converter record
// (analysisType a SolveKind, iterMode a LoadMode, fullLoad the load's
// full-load flag). The ADC side stores (V(IN) - V(GND), V(REF) - V(GND))
// of the present iterate, keeps the pairs of the last two accepted time
// points and widens the extremes of an open sample aperture; the DAC side
// stamps V(OUT) = V(GND) + f x (V(REF) - V(GND)), f moving linearly from
// the fraction at the last change to the target over TSW in a transient.
// Both stamp GMIN from each analog node to ground. Return 0.
int AdcAnalogLoad(DigConverter* rec, int analysisType, int iterMode, int fullLoad);
int DacAnalogLoad(DigConverter* rec, int analysisType, int iterMode, int fullLoad);

// The fraction of the reference a DAC record applies at time t (seconds) in
// a transient (analysisType SOLVE_TRAN_POINT) or in any other analysis.
double DacFractionAt(const DigConverter* rec, int analysisType, double t);
// The DAC record's target fraction (DATA word / 2^N), for reports and tests.
double DacTargetFraction(const DigConverter* rec);

// Conductance of the DAC output source. The matrix set-up gives converters
// no branch unknown, so the ideal source is stamped as its Norton
// equivalent with this conductance: against loads of ohms and more the
// output is exact to far below the solver's tolerances.
inline constexpr double kDacSourceG = 1e9;

// The row operations of the converter list '[' (devices/device_kind.h): the
// entries of a converter's nodes (a DAC's also between output, ground and
// reference), their cells (the reservation starts the analog history
// afresh; the hand-out keeps it), and the ADC or DAC analog load.
int ConverterReserve(DeviceRec* device);
int ConverterFetchCells(DeviceRec* device);
int ConverterLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double kelvin);

// Registers the ADC and DAC evaluation routines. Idempotent.
void AdcDacRegister();
