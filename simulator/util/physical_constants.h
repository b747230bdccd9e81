// The physical and mathematical constants of the simulator, each under one
// name with its unit.
//
// Every model equation takes these values of the electron charge and of
// Boltzmann's constant; changing one changes the results in their last
// digits. A constant written as an expression of others is exactly the
// double the listed numbers produce (k/q is 8.617086918058125e-05 V/K, 3.9
// and 11.7 times the vacuum permittivity are 3.45314379969e-11 and
// 1.0359431399069999e-10 F/m).
#pragma once

// --- mathematics --------------------------------------------------------------------
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;  // 6.283185307179586, radians per cycle

// --- physics ------------------------------------------------------------------------
inline constexpr double kBoltzmann = 1.3806226e-23;                       // J/K
inline constexpr double kElectronCharge = 1.6021918e-19;                  // C
inline constexpr double kBoltzmannOverQ = kBoltzmann / kElectronCharge;   // V/K
inline constexpr double kVacuumPermittivity = 8.854214871e-12;            // F/m
inline constexpr double kOxidePermittivity = 3.9 * kVacuumPermittivity;   // F/m, silicon dioxide
inline constexpr double kSiliconPermittivity = 11.7 * kVacuumPermittivity;  // F/m

// --- temperatures ---------------------------------------------------------------------
inline constexpr double kZeroCelsiusK = 273.15;  // K, 0 degrees Celsius
// K, 27 degrees Celsius: the temperature the semiconductor temperature rules
// refer their parameters to.
inline constexpr double kTrefK = 300.15;
