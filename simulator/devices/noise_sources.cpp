// The noise sources the semiconductor devices share.
#include "simulator/devices/noise_sources.h"

#include <algorithm>
#include <cmath>

#include "simulator/devices/load.h"
#include "simulator/util/physical_constants.h"

// The complex voltages are subtracted before squaring, so phase counts and swapping a and b
// changes nothing: a difference of 3 + 4i gives 25.
double AdjointGain(int a, int b) {
  const double re = Voltage(a) - Voltage(b);
  const double im = VoltageI(a) - VoltageI(b);
  return re * re + im * im;
}

double FourKT(double kelvin) { return 4.0 * kelvin * kBoltzmannOverQ * kElectronCharge; }

// The floor gives FlickerNoise a positive base for its power, which a fractional AF requires.
double NoiseCurrent(double current) { return std::max(std::fabs(current), 1e-20); }

double ResistorNoise(double kelvin, double conductance, double area, double gain) {
  return FourKT(kelvin) * conductance * area * gain;
}

// Taking the magnitude keeps the density from going negative when the transconductance is
// negative.
double ChannelNoise(double kelvin, double transconductance, double gain) {
  return FourKT(kelvin) * (2.0 / 3.0) * std::fabs(transconductance) * gain;
}

double ShotNoise(double current, double gain) { return 2.0 * kElectronCharge * current * gain; }

double FlickerNoise(double kf, double current, double af, double freqHz, double gain) {
  return freqHz > 0.0 ? kf * std::pow(current, af) / freqHz * gain : 0.0;
}
