// Voltage limiting for Newton iteration on junction and FET equations.

#include "simulator/devices/limiting.h"

#include <cmath>

double JunctionLimit(double vnew, double vold, double vte, double vcrit, bool* limited) {
  bool cut = false;
  // vnew > 0 is tested besides vnew > vcrit so that a junction whose critical
  // voltage is negative is never limited while reverse biased.
  if (vnew > vcrit && vnew > 0.0 && std::fabs(vnew - vold) > 2.0 * vte) {
    cut = true;
    if (vold > 0.0) {
      // Near the old operating point follow the log of the current ratio;
      // a fall of more than vte restarts from the critical voltage.
      if (vnew > vold - vte)
        vnew = vold + vte * std::log(1.0 + (vnew - vold) / vte);
      else
        vnew = vcrit;
    } else {
      vnew = vte * std::log(vnew / vte);
    }
  }
  if (limited) *limited = cut;
  return vnew;
}

void FETlim(double* vnew, double vold, double vto) {
  const double vtsthi = 2.0 * std::fabs(vold - vto) + 2.0;
  const double vtstlo = std::fabs(vold - vto) + 3.0;
  const double vtox = vto + 3.5;
  const double delv = *vnew - vold;

  if (vold >= vto) {
    if (vold >= vtox) {
      // Fully on.
      if (delv <= 0.0) {
        if (*vnew >= vtox) {
          if (-delv > vtstlo) *vnew = vold - vtstlo;
        } else {
          *vnew = std::fmax(*vnew, vto + 2.0);
        }
      } else {
        if (delv > vtsthi) *vnew = vold + vtsthi;
      }
    } else {
      // Just on: keep the step within the region around the threshold.
      if (delv <= 0.0)
        *vnew = std::fmax(*vnew, vto - 0.5);
      else
        *vnew = std::fmin(*vnew, vto + 4.0);
    }
  } else {
    // Off.
    if (delv <= 0.0) {
      if (-delv > vtsthi) *vnew = vold - vtsthi;
    } else {
      const double vtemp = vto + 0.5;
      if (*vnew <= vtemp) {
        if (delv > vtstlo) *vnew = vold + vtstlo;
      } else {
        *vnew = vtemp;
      }
    }
  }
}
