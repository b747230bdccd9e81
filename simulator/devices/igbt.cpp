// The insulated-gate bipolar transistor (device letter Z).
#include "simulator/devices/igbt.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <complex>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "simulator/circuit/model_temperatures.h"
#include "simulator/analyses/ac_load.h"
#include "simulator/circuit/model_fixup.h"
#include "simulator/circuit/symbol_tables.h"
#include "simulator/circuit/model_checks.h"
#include "simulator/matrix/matrix_setup.h"
#include "simulator/matrix/sparse_matrix.h"
#include "simulator/analyses/integration.h"
#include "simulator/devices/limiting.h"
#include "simulator/devices/load.h"
#include "simulator/analyses/truncation_error.h"
#include "simulator/reader/models.h"
#include "simulator/reader/analysis_statements.h"
#include "simulator/util/physical_constants.h"
#include "simulator/output/operating_point_report.h"
#include "simulator/output/device_currents.h"
#include "simulator/reader/device_lines.h"
#include "simulator/reader/expression_updates.h"
#include "simulator/output/circuit_listing.h"

// Evaluates the transistor's currents and charges from four branch voltages (Vgs, Vae, Vds, Veb),
// linearises them and stamps the result into the circuit matrix. IgbtLoad takes the voltages from
// the nodes, the history or the initial conditions, limits them, and has IgbtStatic fill the
// present state slot with currents and slopes. The charge functions add capacitances, and
// LocalStamps sums everything over five local nodes before it goes to the matrix cells. The
// small-signal load, the output currents, the time-step control and the reports read that same
// slot, so they depend on a load having filled it. Internal nodes must exist before cells are
// reserved, and cell pointers must be fetched before a load does anything.
const double kIgbtDefaults[kIgbtParamCount] = {4.7,  1500, 450,  1,      2e14,   6.5e-13, 4,     1,   0.02,
                                               1.24e-8, 3.5e-8, 0.001, 7.1e-6, 0.38, 1e-5,  5e-6, 9e-5};

// Row and column of each matrix cell; reserving, fetching and stamping all walk this table by
// index. It has 21 of the 25 possible pairs: (G,C), (G,Ei), (C,G) and (Ei,G) are left out because
// no element stamps them. A new element coupling those nodes needs a new entry, or its stamp is
// dropped when the cells are copied.
const std::uint8_t kIgbtCellNodes[kIgbtCellCount][2] = {
    {kZnE, kZnG},  {kZnE, kZnC},  {kZnE, kZnD},  {kZnE, kZnEi}, {kZnG, kZnE},  {kZnG, kZnD},   {kZnC, kZnE},
    {kZnC, kZnD},  {kZnC, kZnEi}, {kZnD, kZnE},  {kZnD, kZnG},  {kZnD, kZnC},  {kZnD, kZnEi},  {kZnEi, kZnE},
    {kZnEi, kZnC}, {kZnEi, kZnD}, {kZnC, kZnC},  {kZnE, kZnE},  {kZnD, kZnD},  {kZnEi, kZnEi}, {kZnG, kZnG}};

namespace {

constexpr double kNi = 1.45e16;                // intrinsic carrier density, 1/m^3
constexpr double kNi2 = 2.1025e32;             // its square
constexpr double kVbi = 0.6;                   // built-in voltage of the junctions, V
// Here Vds + 0.6 is 6e-9, and twice that is the 1.2e-8 used for the minimum depletion width. The
// three numbers must change together to keep width and charge continuous.
constexpr double kVdsLow = -0.599999994;       // where the collector-base depletion stops shrinking
// Ceiling for two arguments with a pole at 1: the atanh of the base resistance and Vds over the
// breakdown voltage.
constexpr double kMaxRatio = 0.99999999;

// The cast needs the allocated record to have the full IgbtDevice size, which InstallIgbt
// registers.
IgbtDevice* Dev(DeviceRec* d) { return reinterpret_cast<IgbtDevice*>(d); }

// Takes the model bound to the device now and remembers it; when none is found the last remembered
// one stays in use. The result can be null, and then IgbtValuesOf falls back to the defaults.
ModelRec* ModelOf(IgbtDevice* d) {
  if (ModelRec* bound = DeviceWorkingModel(&d->line.head)) d->model = bound;
  return d->model;
}

// --- values with their derivatives by (Vgs, Vae, Vds, Veb) ---------------------------
struct D4 {
  double v = 0.0;
  // Index 0 is Vgs, 1 Vae, 2 Vds, 3 Veb: the order of the volts argument, of the IC values and of
  // the voltages stored from kIxVgs on.
  double d[4] = {0.0, 0.0, 0.0, 0.0};
};
// Seeds an independent variable: Var(5, 2) is Vds = 5 with derivatives {0, 0, 1, 0}. The operators
// below then carry exact partial derivatives through the model equations.
D4 Var(double v, int k) {
  D4 r;
  r.v = v;
  r.d[k] = 1.0;
  return r;
}
D4 Const(double v) {
  D4 r;
  r.v = v;
  return r;
}
D4 operator+(const D4& x, const D4& y) {
  D4 r;
  r.v = x.v + y.v;
  for (int k = 0; k < 4; ++k) r.d[k] = x.d[k] + y.d[k];
  return r;
}
D4 operator-(const D4& x, const D4& y) {
  D4 r;
  r.v = x.v - y.v;
  for (int k = 0; k < 4; ++k) r.d[k] = x.d[k] - y.d[k];
  return r;
}
D4 operator*(const D4& x, const D4& y) {
  D4 r;
  r.v = x.v * y.v;
  for (int k = 0; k < 4; ++k) r.d[k] = x.d[k] * y.v + x.v * y.d[k];
  return r;
}
D4 operator/(const D4& x, const D4& y) {
  D4 r;
  r.v = x.v / y.v;
  // The quotient rule written with the finished quotient: (x' - r y') / y. The divisor's value
  // must not be zero.
  for (int k = 0; k < 4; ++k) r.d[k] = (x.d[k] - r.v * y.d[k]) / y.v;
  return r;
}
D4 operator*(double c, const D4& x) {
  D4 r;
  r.v = c * x.v;
  for (int k = 0; k < 4; ++k) r.d[k] = c * x.d[k];
  return r;
}
D4 operator+(const D4& x, double c) { return x + Const(c); }
D4 operator+(double c, const D4& x) { return Const(c) + x; }
D4 operator/(const D4& x, double c) { return x / Const(c); }
D4 operator-(const D4& x, double c) { return x - Const(c); }
D4 operator-(double c, const D4& x) { return Const(c) - x; }
D4 operator/(double c, const D4& x) { return Const(c) / x; }
// f(x) given f and f'.
D4 Chain(const D4& x, double f, double df) {
  D4 r;
  r.v = f;
  for (int k = 0; k < 4; ++k) r.d[k] = df * x.d[k];
  return r;
}
D4 Sqrt(const D4& x) {
  const double s = std::sqrt(x.v);
  // The slope is infinite at zero, so callers in IgbtStatic take the root only of strictly
  // positive values.
  return Chain(x, s, 0.5 / s);
}
D4 Tanh(const D4& x) {
  const double t = std::tanh(x.v);
  return Chain(x, t, 1.0 - t * t);
}
D4 Sinh(const D4& x) { return Chain(x, std::sinh(x.v), std::cosh(x.v)); }
D4 Atanh(const D4& x) { return Chain(x, std::atanh(x.v), 1.0 / (1.0 - x.v * x.v)); }
// x^e for x > 0.
D4 Pow(const D4& x, double e) {
  const double p = std::pow(x.v, e);
  // Reuses the power already computed. At x = 0 the slope would be 0/0 for a positive exponent,
  // hence the r.v > 0 test before the avalanche term.
  return Chain(x, p, e * p / x.v);
}

double ValueOr(double v, double fallback) { return v == NOT_GIVEN ? fallback : v; }

}  // namespace

// Needs IgbtSetupNodes to have run for the two internal nodes. An unknown kind gives node 0.
int IgbtNodeOf(const IgbtDevice* d, int node) {
  switch (node) {
    case kZnC: return d->line.nodes[0];
    case kZnG: return d->line.nodes[1];
    case kZnE: return d->line.nodes[2];
    case kZnD: return d->nodeD;
    case kZnEi: return d->nodeE;
    default: return 0;
  }
}

// Five values (AREA, AGD, KP, TAU, WB) come from the device line first, then the model, then the
// default table; the others skip the line. Nothing is cached, so changed cells take effect at the
// next call.
IgbtValues IgbtValuesOf(const IgbtDevice* d, const ModelRec* m) {
  const auto cell = [m](int k) {
    if (m == nullptr || ModelValueNotGiven(m->cells[k].value)) return kIgbtDefaults[k];
    return static_cast<double>(m->cells[k].value);
  };
  IgbtValues p{};
  p.vt = cell(kZpVT);
  p.mun = cell(kZpMUN);
  p.mup = cell(kZpMUP);
  p.bvf = cell(kZpBVF);
  p.nb = cell(kZpNB);
  p.jsne = cell(kZpJSNE);
  p.bvn = cell(kZpBVN);
  p.kf = cell(kZpKF);
  p.theta = cell(kZpTHETA);
  p.cgs = cell(kZpCGS);
  p.coxd = cell(kZpCOXD);
  p.vtd = cell(kZpVTD);
  p.area = ValueOr(d->line.kw[kIgbtAREA].value, cell(kZpAREA));
  p.agd = ValueOr(d->line.kw[kIgbtAGD].value, cell(kZpAGD));
  p.kp = ValueOr(d->line.kw[kIgbtKP].value, cell(kZpKP));
  p.tau = ValueOr(d->line.kw[kIgbtTAU].value, cell(kZpTAU));
  p.wb = ValueOr(d->line.kw[kIgbtWB].value, cell(kZpWB));
  return p;
}

// --- static model -----------------------------------------------------------------------

double IgbtStatic(const IgbtValues& p, double gmin, double vtm, double vtc, const double volts[4], double* s,
                  double* mOut, double* dwdvds) {
  const double n = p.nb * 1e6;  // 1/m^3
  const double a = p.area;
  const double mun = p.mun * 1e-4, mup = p.mup * 1e-4;  // m^2/Vs
  const double b = mun / mup;
  // Exponent of the emitter-end carrier balance solved below. With MUN 1500 and MUP 450, b is 3.33
  // and nu is 0.46.
  const double nu = 2.0 / (1.0 + b);
  const double dp = mup * vtm;
  // Ambipolar diffusion length sqrt(Da TAU), with Da = 2 Dn Dp / (Dn + Dp) and each diffusivity
  // equal to mobility times thermal voltage.
  const double l = std::sqrt(2.0 * mun * mup / (mun + mup) * vtm * p.tau);
  // Depletion charge at zero junction bias; subtracting from it makes the depleted base charge
  // exactly 0 at Veb = 0.
  const double qbi = a * std::sqrt(2.0 * kSiliconPermittivity * kElectronCharge * n * kVbi);
  // The empirical law takes the doping in 1/cm^3, so it uses p.nb and not the converted n. NB =
  // 2e14 with BVF = 1 gives about 1004 V.
  const double bvcbo = p.bvf * 5.34e13 * std::pow(p.nb, -0.75);
  const double isne = p.jsne * 1e4 * a;
  const D4 vgs = Var(volts[0], 0), vae = Var(volts[1], 1), vds = Var(volts[2], 2), veb = Var(volts[3], 3);

  // The MOSFET channel.
  D4 imos;
  // Below threshold the channel current is 0, but both slopes stay at gmin so that the stamps do
  // not vanish.
  double imosVgs = gmin, imosVds = gmin;
  const D4 u = vgs - p.vt;
  if (u.v >= 0.0) {
    const D4 g = 1.0 / (1.0 + p.theta * u);
    const double sgn = vds.v < 0.0 ? -1.0 : 1.0;
    // Saturation starts at |Vds| = u / KF, where both forms agree. With KP 0.38, KF 1, THETA 0, u
    // = 2 and Vds = 2, each gives 0.76 A.
    if (std::fabs(vds.v) > u.v / p.kf) {
      imos = (sgn * 0.5 * p.kp) * (u * u * g);
    } else {
      // Only the quadratic term uses the magnitude; the leading factor keeps the sign, so the
      // current reverses with Vds.
      const D4 absVds = sgn * vds;
      imos = (p.kp * p.kf) * (vds * (u - 0.5 * p.kf * absVds) * g);
    }
    imosVgs = imos.d[0];
    imosVds = imos.d[2];
  }

  // The collector-base depletion and the undepleted base.
  const double vlim = 0.9025 * kElectronCharge * n * p.wb * p.wb / (2.0 * kSiliconPermittivity) - kVbi;
  // The width is constant below kVdsLow and above vlim, and follows the square root in between.
  // The pieces meet at both limits; in the constant ranges the derivative by Vds is zero.
  D4 wbcj;
  if (vds.v <= kVdsLow)
    wbcj = Const(std::sqrt(static_cast<double>(1.2e-8f) * kSiliconPermittivity / (kElectronCharge * n)));
  else if (vds.v > vlim)
    wbcj = Const(0.95 * p.wb);
  else
    wbcj = Sqrt((2.0 * kSiliconPermittivity / (kElectronCharge * n)) * (vds + kVbi));
  // The upper clamp leaves at least 5 % of WB undepleted, so the later divisions by w and w
  // squared stay finite.
  const D4 w = p.wb - wbcj;
  const D4 qb = (kElectronCharge * a * n) * w;
  // The base charge when the emitter junction is depleted.
  const auto depleted = [&]() {
    // Runs from negative values at Veb < 0 through 0 at Veb = 0 up to qbi at 0.6 V. Above that the
    // root's argument turns negative, so it must not be called there.
    return qbi - a * Sqrt((2.0 * kSiliconPermittivity * kElectronCharge * n) * (kVbi - veb));
  };

  // These start at zero with zero derivatives; with Veb <= 0 the collector and base currents
  // simply keep that.
  D4 q, ic, ibss;
  D4 rb;
  if (veb.v > 0.0) {
    // Hole concentration at the emitter end of the base.
    const double e = Expn(veb.v / vtc);
    const double rhs = e * std::pow(n, -nu);
    // Starting guess for Newton's method: the exact solution when the holes are few against the
    // doping n, so that n + x can be taken as n. It is 0 at Veb = 0.
    double p0 = kNi2 / n * (e - 1.0);
    const auto f = [&](double x) { return std::pow(n + x, 1.0 - nu) * (x / kNi2 + 1.0 / n) - rhs; };
    const auto df = [&](double x) {
      return (1.0 - nu) * std::pow(n + x, -nu) * (x / kNi2 + 1.0 / n) + std::pow(n + x, 1.0 - nu) / kNi2;
    };
    // Stops on a tiny residual or a relative change of at most 1e-6. If 200 passes run out, the
    // last iterate is used without a report.
    for (int it = 0; it < 200; ++it) {
      const double r = f(p0);
      if (std::fabs(r) <= 1e-15) break;
      double next = p0 - r / df(p0);
      if (next < 0.0) next = 0.5 * p0;  // stays on the physical side
      // A very small Veb can make the guess exactly 0, and the relative change then needs another
      // divisor.
      const double ref = p0 == 0.0 ? 1e-12 : p0;
      const double change = std::fabs((next - p0) / ref);
      p0 = next;
      if (change <= 1e-6) break;
    }
    D4 hole = Const(p0);
    // Implicit differentiation: the slope of the right-hand side by Veb over the slope of f at the
    // root. The iterations themselves are not differentiated, and p0 depends on no other branch
    // voltage.
    hole.d[3] = e / vtc * std::pow(n, -nu) / df(p0);
    const D4 th = Tanh((0.5 / l) * w);
    q = (kElectronCharge * a * l) * (hole * th);
    // Between 0 and 0.6 V the larger of the injected and the depletion charge counts. When the
    // depletion charge wins, the hole density is recomputed from it, so the base resistance sees
    // the same charge as q.
    if (veb.v < kVbi) {
      const D4 qd = depleted();
      if (q.v < qd.v) {
        q = qd;
        hole = q / ((kElectronCharge * a * l) * th);
      }
    }
    // Conductivity modulation of the base.
    const D4 sh = Sinh((1.0 / l) * w);
    const D4 ps = hole / sh;
    const D4 rr = Sqrt(Const(n * n) + ps * ps);
    const D4 dd = n / th + ps;
    const D4 ratio = rr / dd;
    // atanh(0.99999999) is 0.5 ln(199999999), about 9.56. Beyond the ceiling that constant is used
    // with zero slope, in place of an infinite value.
    const D4 at = ratio.v > kMaxRatio ? Const(0.5 * std::log(199999999.0)) : Atanh(ratio);
    // Effective carrier density of the base. With no injected holes ps is 0, ratio equals th, the
    // atanh returns w / (2 l), and neff falls back to the doping n.
    const D4 neff = rr * ((0.5 / l) * w) / at;
    // Rises from mun with no stored charge towards mun + mup at high charge. Since neff also tends
    // to n, rb joins the unmodulated resistance of the other branch as Veb goes to 0.
    const D4 mueff = mun + mup * (q / (q + qb));
    rb = w / ((kElectronCharge * a) * (mueff * neff));
  } else {
    q = depleted();
    rb = w / (kElectronCharge * a * mun * n);
  }
  // rb carries derivatives by Vds and Veb, so this current depends on three branches and not just
  // on Vae.
  const D4 iae = vae / rb;
  if (veb.v > 0.0) {
    // The electron share 1 / (1 + b) of the base current plus a diffusion part proportional to q /
    // w^2. With b = 3.33 the share is 0.23.
    ic = (1.0 / (1.0 + b)) * (iae + (4.0 * b * dp) * (q / (w * w)));
    const D4 qq = q / qb;
    // Recombination of the stored charge over TAU, plus injection into the emitter, which grows
    // with the square of q / qb.
    ibss = (1.0 / p.tau) * q + (4.0 * n * n / kNi2 * isne) * (qq * qq);
  }

  // Avalanche multiplication of the generation and collector currents.
  D4 igen;
  if (vds.v > 0.0)
    igen = (kElectronCharge * kNi * a / p.tau) * Sqrt((2.0 * kSiliconPermittivity / (kElectronCharge * n)) * vds);
  // M = 1 / (1 - (Vds/BV)^BVN): at half the breakdown voltage with BVN = 4 it is 1.067. Near and
  // beyond breakdown it is held at a large finite constant with zero slope.
  D4 m = Const(1.0);
  if (vds.v >= 0.0) {
    const D4 r = (1.0 / bvcbo) * vds;
    if (r.v >= kMaxRatio)
      m = Const(1.0 / (1.0 - std::pow(kMaxRatio, p.bvn)));
    else if (r.v > 0.0)
      m = 1.0 / (1.0 - Pow(r, p.bvn));
  }
  // Holds just the extra current: ic and imos are stamped by their own elements, so they enter
  // with m - 1. At m = 1 only the generation current is left.
  const D4 imult = m * igen + (m - 1.0) * (ic + imos);

  s[kIxImos] = imos.v;
  s[kIxImosVgs] = imosVgs;
  s[kIxImosVds] = imosVds;
  // gmin goes into the slopes and not into the currents. The equivalent current in LocalStamps
  // subtracts the same slope times voltage, so at the converged point gmin adds no current.
  const double gIc = veb.v > 0.0 ? gmin : 0.0;
  s[kIxIbss] = ibss.v;
  s[kIxIbssVeb] = veb.v > 0.0 ? ibss.d[3] + gmin : gmin;
  s[kIxIbssVds] = veb.v > 0.0 ? ibss.d[2] + gmin : gmin;
  s[kIxIc] = ic.v;
  s[kIxIcVds] = ic.d[2] + gIc;
  s[kIxIcVae] = ic.d[1] + gIc;
  s[kIxIcVeb] = ic.d[3] + gIc;
  s[kIxImult] = imult.v;
  s[kIxImultVgs] = imult.d[0];
  s[kIxImultVds] = imult.d[2];
  s[kIxImultVae] = imult.d[1];
  s[kIxImultVeb] = imult.d[3];
  s[kIxIae] = iae.v;
  s[kIxIaeVeb] = iae.d[3];
  s[kIxIaeVae] = iae.d[1];
  s[kIxIaeVds] = iae.d[2];
  s[kIxW] = w.v;
  s[kIxDqDveb] = q.d[3];
  if (mOut) *mOut = m.v;
  if (dwdvds) *dwdvds = w.d[2];
  return q.v;
}

// --- charges ------------------------------------------------------------------------------

double IgbtGateDrainCharge(const IgbtValues& p, double vdg, double* cgd) {
  const double n = p.nb * 1e6;
  const double coxd = p.coxd * 1e4 * p.agd;
  // Above -VTD the oxide capacitance is in series with a depletion layer, and x is the ratio of
  // oxide to depletion capacitance. At vdg = -VTD, x is 0 and both branches give capacitance coxd
  // and charge -coxd VTD, so neither jumps.
  if (vdg > -p.vtd) {
    const double wgdj = std::sqrt(2.0 * kSiliconPermittivity * (vdg + p.vtd) / (kElectronCharge * n));
    const double x = coxd * wgdj / (kSiliconPermittivity * p.agd);
    *cgd = coxd / (1.0 + x);
    return kElectronCharge * n * kSiliconPermittivity * p.agd * p.agd / coxd * (x - std::log1p(x)) - coxd * p.vtd;
  }
  *cgd = coxd;
  return coxd * vdg;
}

double IgbtDrainSourceCharge(const IgbtValues& p, double vds, double* cds) {
  const double n = p.nb * 1e6;
  const double ads = p.area - p.agd;
  const double vlim = 0.9025 * kElectronCharge * n * p.wb * p.wb / (2.0 * kSiliconPermittivity) - kVbi;
  const double wLow = std::sqrt(static_cast<double>(1.2e-8f) * kSiliconPermittivity / (kElectronCharge * n));
  const double cLow = ads * kSiliconPermittivity / wLow;
  // The charge is the integral of the capacitance over three ranges; each later range starts from
  // the charge reached at the end of the one before, which keeps it continuous.
  const double qLow = cLow * kVdsLow;
  if (vds <= kVdsLow) {
    *cds = cLow;
    return cLow * vds;
  }
  const double k = ads * std::sqrt(2.0 * kSiliconPermittivity * kElectronCharge * n);
  // The root of kVdsLow + 0.6, the lower end of the integral.
  const double root0 = std::sqrt(6e-9);
  if (vds <= vlim) {
    const double wbcj = std::sqrt(2.0 * kSiliconPermittivity * (vds + kVbi) / (kElectronCharge * n));
    *cds = ads * kSiliconPermittivity / wbcj;
    return qLow + k * (std::sqrt(vds + kVbi) - root0);
  }
  *cds = ads * kSiliconPermittivity / (0.95 * p.wb);
  // Beyond vlim the depletion width is fixed, so the capacitance is constant and the charge grows
  // linearly.
  return qLow + k * (std::sqrt(vlim + kVbi) - root0) + *cds * (vds - vlim);
}

// --- load ---------------------------------------------------------------------------------

namespace {

// The small-signal stamps of one element: a current from local node x to
// local node y controlled by branch voltages (p_k, n_k) with derivatives g_k.
struct Branch {
  int p, n;
};
constexpr Branch kBrVgs{kZnG, kZnE}, kBrVae{kZnC, kZnEi}, kBrVds{kZnD, kZnE}, kBrVeb{kZnEi, kZnD},
    kBrVdg{kZnD, kZnG};

// Contributions are summed here first because the load assigns the matrix cells and does not add
// to them. One instance serves one load; the AC routines use one for the real and one for the
// imaginary part.
struct LocalStamps {
  double g[kIgbtNodeCount][kIgbtNodeCount] = {};
  double rhs[kIgbtNodeCount] = {};
  double v[kIgbtNodeCount] = {};  // node voltages (normalised), for Ieq
  // Current i from x to y, linearised in the listed branches.
  void Element(int x, int y, double i, std::initializer_list<std::pair<Branch, double>> terms) {
    // Becomes the equivalent source i - sum(g v). For i = 2 mA, g = 1 mS and v = 3 V it is -1 mA;
    // the conductance's 3 mA plus this gives back 2 mA. The voltages in v must be those at which i
    // was evaluated.
    double ieq = i;
    for (const auto& [br, gk] : terms) {
      g[x][br.p] += gk;
      g[x][br.n] -= gk;
      g[y][br.p] -= gk;
      g[y][br.n] += gk;
      ieq -= gk * (v[br.p] - v[br.n]);
    }
    rhs[x] -= ieq;
    rhs[y] += ieq;
  }
};

// The static elements of the state slot s.
void StaticElements(LocalStamps* st, const double* s) {
  // The branches listed for each element must match the partial derivatives IgbtStatic stores, or
  // Newton's method works with an incomplete slope.
  st->Element(kZnD, kZnE, s[kIxImos], {{kBrVgs, s[kIxImosVgs]}, {kBrVds, s[kIxImosVds]}});
  st->Element(kZnEi, kZnD, s[kIxIbss], {{kBrVeb, s[kIxIbssVeb]}, {kBrVds, s[kIxIbssVds]}});
  st->Element(kZnEi, kZnE, s[kIxIc], {{kBrVae, s[kIxIcVae]}, {kBrVds, s[kIxIcVds]}, {kBrVeb, s[kIxIcVeb]}});
  st->Element(kZnD, kZnE, s[kIxImult],
              {{kBrVgs, s[kIxImultVgs]}, {kBrVae, s[kIxImultVae]}, {kBrVds, s[kIxImultVds]},
               {kBrVeb, s[kIxImultVeb]}});
  st->Element(kZnC, kZnEi, s[kIxIae], {{kBrVae, s[kIxIaeVae]}, {kBrVeb, s[kIxIaeVeb]}, {kBrVds, s[kIxIaeVds]}});
}

// The capacitive elements with the factor k on each capacitance (ag0 in the
// transient, omega in AC) and their currents (0 in AC).
void ChargeElements(LocalStamps* st, const double* s, double cgs, double k, bool withCurrents) {
  // In AC the factor k is omega, which turns each capacitance into a susceptance; the right-hand
  // side is not used there, so the currents are zero.
  const auto cur = [&](int idx) { return withCurrents ? s[idx] : 0.0; };
  st->Element(kZnG, kZnE, cur(kIxIqgs), {{kBrVgs, k * cgs}});
  st->Element(kZnD, kZnE, cur(kIxIqds), {{kBrVds, k * s[kIxCds]}});
  st->Element(kZnD, kZnG, cur(kIxIqgd), {{kBrVdg, k * s[kIxCgd]}});
  st->Element(kZnEi, kZnD, cur(kIxIq), {{kBrVeb, k * s[kIxDqDveb]}});
  // A transcapacitance: the current flows from Ei to E but is controlled by Vds. The next element
  // is its avalanche-multiplied part, from D to E.
  st->Element(kZnEi, kZnE, cur(kIxIccer), {{kBrVds, k * s[kIxCcer]}});
  st->Element(kZnD, kZnE, cur(kIxImccer), {{kBrVds, k * s[kIxMCcer]}});
}

double CgsOf(const IgbtValues& p) { return p.cgs * 1e4 * (p.area - p.agd); }

// The junction rule about 0.6 V.
bool LimitJunction(double* v, double vold, double vtm) {
  const double vnew = *v;
  // Acts only above 0.6 V and on steps over two thermal voltages. From 0.7 V with vtm = 0.02585 V,
  // a proposed 5 V becomes 0.7 + 0.02585 ln(1 + 4.3/0.02585), about 0.83 V. A return of true makes
  // the load report no convergence.
  if (vnew > kVbi && std::fabs(vnew - vold) > 2.0 * vtm) {
    if (vold <= 0.0)
      *v = vtm * std::log(vnew / vtm);
    else if (vnew <= vold - vtm)
      *v = kVbi;
    else
      *v = vold + vtm * std::log(1.0 + (vnew - vold) / vtm);
    return true;
  }
  return false;
}

bool Within(double a, double b, double abs) {
  // The comparison is strict and relative to the larger magnitude; the absolute term lets two
  // values near zero agree.
  return std::fabs(a - b) < gOptions.reltol * std::max(std::fabs(a), std::fabs(b)) + abs;
}

// The device's thermal voltages: of its model's temperature and of the circuit.
double ModelVt(ModelRec* m) {
  const double tc = static_cast<double>(gTranCtx.circuitTempC) + kZeroCelsiusK;
  const double tm = m != nullptr ? ModTempKelvin(m, tc) : tc;
  return kBoltzmann * tm / kElectronCharge;
}

}  // namespace

// Returns 1 when the device is not converged, 0 when it is converged or bypassed. The old slot
// contents serve for prediction and limiting, so they must not be overwritten before those steps.
int IgbtLoad(DeviceRec* device, int analysisType, int iterMode, int fullLoad) {
  IgbtDevice* d = Dev(device);
  // The pointers come from IgbtFetchCells; a device without them is skipped and counts as
  // converged.
  if (d->cell[kZcGG] == nullptr) return 0;
  ModelRec* model = ModelOf(d);
  const IgbtValues p = IgbtValuesOf(d, model);
  const double vtm = ModelVt(model);
  const double vtc = gTranCtx.VT;
  const double gmin = GetGMIN();
  // The model works on normalised voltages: the sign multiplies the node voltages on the way in
  // and the right-hand side on the way out. It cancels in the conductances.
  const double sign = model != nullptr && model->polarity < 0 ? -1.0 : 1.0;
  void* slots[4];
  Update_SV(slots, d->state, static_cast<int>(sizeof(d->state[0])));
  double* s0 = static_cast<double*>(slots[0]);
  double* s1 = static_cast<double*>(slots[1]);
  double* s2 = static_cast<double*>(slots[2]);
  const bool nosolvBias = analysisType == SOLVE_TRAN_BIAS && GetNOSOLV() != 0;
  const int off = d->line.off;
  const double cgs = CgsOf(p);
  const double ag0 = IntCoef[0];

  // 1. Branch voltages.
  double v[4] = {0, 0, 0, 0};  // Vgs, Vae, Vds, Veb
  const auto fromNodes = [&]() {
    const auto V = [&](int node) { return Voltage(IgbtNodeOf(d, node)); };
    v[0] = sign * (V(kZnG) - V(kZnE));
    v[1] = sign * (V(kZnC) - V(kZnEi));
    v[2] = sign * (V(kZnD) - V(kZnE));
    v[3] = sign * (V(kZnEi) - V(kZnD));
  };
  bool iterating = false;
  if (iterMode == LOAD_SMALL_SIGNAL) {
    fromNodes();
  } else if (iterMode == LOAD_TRAN_INIT) {
    // The transient starts from the branch voltages stored in the previous slot, not from the node
    // voltages.
    for (int k = 0; k < 4; ++k) v[k] = s1[kIxVgs + k];
  } else if (iterMode == LOAD_FIX && off) {
    // all four 0
  } else if (iterMode == LOAD_JUNCTION) {
    if (nosolvBias) {
      for (int k = 0; k < 4; ++k) v[k] = ValueOr(d->line.ic[k].value, 0.0);
    } else if (!off) {
      // Starts the channel at threshold and the emitter junction at its built-in voltage, the
      // other two branches at 0.
      v[0] = p.vt;
      v[3] = kVbi;
    }
  } else if (iterMode == LOAD_PREDICT) {
    const double h1 = GetDELTAOLD();
    // Linear extrapolation from the last two points: 4 V then 5 V with the step halved predicts
    // 5.5 V. A zero old step gives r = 0, the last value itself.
    const double r = h1 != 0.0 ? GetDELTA() / h1 : 0.0;
    for (int k = 0; k < 4; ++k) v[k] = s1[kIxVgs + k] + (s1[kIxVgs + k] - s2[kIxVgs + k]) * r;
    // The bypass test and the predicted currents below read s0, so it must first hold the last
    // point's linearisation.
    std::memcpy(s0, s1, sizeof(d->state[0]));
    iterating = true;
  } else {
    fromNodes();
    iterating = true;
  }

  // 2. Bypass and limiting.
  const bool tranPoint = analysisType == SOLVE_TRAN_POINT && iterMode != LOAD_TRAN_INIT;
  // The currents the stored linearisation expects at the new voltages: five static, then
  // gate-source and gate-drain charge. They decide the bypass here and the convergence in step 5.
  double pred[7] = {};
  bool limited = false;
  if (iterating) {
    double dv[4];
    for (int k = 0; k < 4; ++k) dv[k] = v[k] - s0[kIxVgs + k];
    const double dVgs = dv[0], dVae = dv[1], dVds = dv[2], dVeb = dv[3];
    pred[0] = s0[kIxImos] + s0[kIxImosVgs] * dVgs + s0[kIxImosVds] * dVds;
    pred[1] = s0[kIxIbss] + s0[kIxIbssVeb] * dVeb + s0[kIxIbssVds] * dVds;
    pred[2] = s0[kIxIc] + s0[kIxIcVds] * dVds + s0[kIxIcVae] * dVae + s0[kIxIcVeb] * dVeb;
    pred[3] = s0[kIxImult] + s0[kIxImultVgs] * dVgs + s0[kIxImultVds] * dVds + s0[kIxImultVae] * dVae +
              s0[kIxImultVeb] * dVeb;
    pred[4] = s0[kIxIae] + s0[kIxIaeVeb] * dVeb + s0[kIxIaeVae] * dVae + s0[kIxIaeVds] * dVds;
    pred[5] = s0[kIxIqgs] + ag0 * cgs * dVgs;
    pred[6] = s0[kIxIqgd] + ag0 * s0[kIxCgd] * (dVds - dVgs);
    const double abstol = gOptions.abstol;
    // A changed time step alters the charge conductances, so a predicted point is bypassed only
    // when the step is unchanged; fullLoad forces an evaluation.
    bool still = fullLoad == 0 && (iterMode != LOAD_PREDICT || GetDELTA() == GetDELTAOLD());
    for (int k = 0; k < 4 && still; ++k) still = Within(v[k], s0[kIxVgs + k], gOptions.vntol);
    const int stored[5] = {kIxImos, kIxIbss, kIxIc, kIxImult, kIxIae};
    for (int k = 0; k < 5 && still; ++k) still = Within(pred[k], s0[stored[k]], abstol);
    if (still && tranPoint)
      still = Within(pred[5], s0[kIxIqgs], abstol) && Within(pred[6], s0[kIxIqgd], abstol);
    // Bypassed: the cells keep the stored linearisation's stamps.
    if (still) return 0;
    // The collector-base junction conducts at negative Vds, so the rule is applied to -Vds against
    // the negated old value and the sign is restored afterwards.
    double veb = v[3], vbd = -v[2];
    limited |= LimitJunction(&veb, s0[kIxVeb], vtm);
    limited |= LimitJunction(&vbd, -s0[kIxVds], vtm);
    v[3] = veb;
    v[2] = -vbd;
    const double vgsBefore = v[0];
    FETlim(&v[0], s0[kIxVgs], p.vt);
    limited |= v[0] != vgsBefore;
    // Rounding residue becomes exactly 0, which takes the Veb <= 0 branch of IgbtStatic and skips
    // the Newton iteration.
    if (std::fabs(v[3]) <= 1e-15) v[3] = 0.0;
  }

  // 3. The static model.
  double m = 1.0, dwdvds = 0.0;
  const double q = IgbtStatic(p, gmin, vtm, vtc, v, s0, &m, &dwdvds);
  // Stores the limited voltages, those at which the currents were evaluated; the next iteration
  // measures its changes from them.
  for (int k = 0; k < 4; ++k) s0[kIxVgs + k] = v[k];

  // 4. Charges.
  const bool charges = analysisType == SOLVE_TRAN_POINT || iterMode == LOAD_TRAN_INIT || nosolvBias ||
                       iterMode == LOAD_SMALL_SIGNAL;
  bool withCharges = false;
  // Outside the transient the capacitive elements carry no current (none
  // left over from an earlier analysis in the stored slot either).
  if (analysisType != SOLVE_TRAN_POINT && iterMode != LOAD_TRAN_INIT)
    for (int idx : {kIxIqgs, kIxIqds, kIxIqgd, kIxIq, kIxIccer, kIxImccer}) s0[idx] = 0.0;
  if (charges) {
    double cgd = 0.0, cds = 0.0;
    s0[kIxQgs] = cgs * v[0];
    s0[kIxQgd] = IgbtGateDrainCharge(p, v[2] - v[0], &cgd);
    s0[kIxQds] = IgbtDrainSourceCharge(p, v[2], &cds);
    s0[kIxQ] = q;
    // w shrinks as Vds rises, so dwdvds is zero or negative and the minus sign makes the
    // capacitance positive for positive charge.
    const double ccer = v[3] < 0.0 ? 0.0 : -q * dwdvds / (3.0 * s0[kIxW]);
    s0[kIxCds] = cds;
    s0[kIxCgd] = cgd;
    s0[kIxCcer] = ccer;
    s0[kIxMCcer] = (m - 1.0) * ccer;
    if (nosolvBias) {
      // Only stored.
    } else if (iterMode == LOAD_SMALL_SIGNAL) {
      // The slot now holds what IgbtAcLoad needs, and that routine writes the matrix cells itself,
      // so nothing is stamped here.
      return 0;
    } else {
      if (iterMode == LOAD_TRAN_INIT) {
        // The even positions 0 to 10 are charges, the odd ones after them their currents. Both
        // earlier slots get the starting charges before DcurDt runs, so the integration sees no
        // jump; the currents follow into s1 afterwards.
        for (int idx : {0, 2, 4, 6, 8, 10}) s1[idx] = s2[idx] = s0[idx];
      }
      s0[kIxIqgs] = DcurDt(s0[kIxQgs], s1[kIxQgs], s2[kIxQgs], s1[kIxIqgs]);
      s0[kIxIqds] = DcurDt(s0[kIxQds], s1[kIxQds], s2[kIxQds], s1[kIxIqds]);
      s0[kIxIqgd] = DcurDt(s0[kIxQgd], s1[kIxQgd], s2[kIxQgd], s1[kIxIqgd]);
      s0[kIxIq] = DcurDt(s0[kIxQ], s1[kIxQ], s2[kIxQ], s1[kIxIq]);
      const double delta = GetDELTA();
      // A plain difference quotient, with no stored charge behind it: 1 pF and 2 V in 1 ns give 2
      // mA. A zero step gives no current.
      s0[kIxIccer] = delta != 0.0 ? ccer * (v[2] - s1[kIxVds]) / delta : 0.0;
      s0[kIxImccer] = (m - 1.0) * s0[kIxIccer];
      if (iterMode == LOAD_TRAN_INIT) {
        for (int idx : {1, 3, 5, 7, 9, 11}) s1[idx] = s0[idx];
      }
      withCharges = analysisType == SOLVE_TRAN_POINT;
    }
  }

  // 5. Convergence.
  int notConverged = 0;
  // An OFF device held at zero volts counts as converged, although it never iterates in this mode.
  if (!(iterMode == LOAD_FIX && off)) {
    if (limited || !iterating) {
      notConverged = 1;
    } else {
      const int stored[5] = {kIxImos, kIxIbss, kIxIc, kIxImult, kIxIae};
      // Converged means that the new currents match those predicted from the previous
      // linearisation, not merely that the voltages settled.
      for (int k = 0; k < 5 && !notConverged; ++k)
        if (!Within(s0[stored[k]], pred[k], gOptions.abstol)) notConverged = 1;
      if (!notConverged && tranPoint &&
          (!Within(s0[kIxIqgs], pred[5], gOptions.abstol) || !Within(s0[kIxIqgd], pred[6], gOptions.abstol)))
        notConverged = 1;
    }
  }
  // LOAD_JUNCTION, LOAD_TRAN_INIT and the small-signal load of a bias
  // point without solution are not iterations: not converged.

  // 6. Stamps.
  LocalStamps st;
  // The linearisation is about the (possibly limited) branch voltages: the
  // local node voltages are built from them, the emitter as reference.
  st.v[kZnE] = 0.0;
  st.v[kZnG] = v[0];
  st.v[kZnD] = v[2];
  // Sums the branches upwards from E: Vds = 1, Veb = 0.7 and Vae = 0.3 put D at 1, Ei at 1.7 and C
  // at 2 V.
  st.v[kZnEi] = v[2] + v[3];
  st.v[kZnC] = v[2] + v[3] + v[1];
  StaticElements(&st, s0);
  if (withCharges) ChargeElements(&st, s0, cgs, ag0, true);
  for (int c = 0; c < kIgbtCellCount; ++c) *d->cell[c] = st.g[kIgbtCellNodes[c][0]][kIgbtCellNodes[c][1]];
  for (int r = 0; r < kIgbtNodeCount; ++r) *d->rhs[r] = sign * st.rhs[r];
  return notConverged;
}

// Needs a preceding LOAD_SMALL_SIGNAL load, which leaves conductances and capacitances in the
// present slot. The conductances form the real part and omega times the capacitances the imaginary
// part.
void IgbtAcLoad(DeviceRec* device, double omega) {
  IgbtDevice* d = Dev(device);
  if (d->cell[kZcGG] == nullptr) return;
  const IgbtValues p = IgbtValuesOf(d, ModelOf(d));
  void* slot[1];
  Update_SV0(slot, d->state, static_cast<int>(sizeof(d->state[0])));
  const double* s0 = static_cast<const double*>(slot[0]);
  LocalStamps re, im;
  StaticElements(&re, s0);
  ChargeElements(&im, s0, CgsOf(p), omega, false);
  for (int c = 0; c < kIgbtCellCount; ++c) {
    const int r = kIgbtCellNodes[c][0], k = kIgbtCellNodes[c][1];
    AcAssign(d->cell[c], re.g[r][k], im.g[r][k]);
  }
}

// --- currents for output ------------------------------------------------------------------

double IgbtTerminalCurrent(const DeviceRec* device, int terminal, int /*analysisKind*/) {
  IgbtDevice* d = Dev(const_cast<DeviceRec*>(device));
  void* slot[1];
  Update_SV0(slot, d->state, static_cast<int>(sizeof(d->state[0])));
  const double* s0 = static_cast<const double*>(slot[0]);
  const double sign = d->model != nullptr && d->model->polarity < 0 ? -1.0 : 1.0;
  // In the stamps, collector C is attached through this one element, so its current is the whole
  // collector current.
  const double ic = s0[kIxIae];
  // The gate-drain charge current is stamped from D to G and therefore enters with a minus sign.
  const double ig = s0[kIxIqgs] - s0[kIxIqgd];
  switch (terminal) {
    case 1: return sign * ic;
    case 2: return sign * ig;
    case 3: return -sign * (ic + ig);
    default: return 0.0;
  }
}

// The currents entering C and G are the device's rows of its small-signal
// admittance times the complex node voltages; E takes the negated sum.
void IgbtAcTerminalCurrents(const DeviceRec* device, double omega, double out[4][2]) {
  for (int t = 0; t < 4; ++t) out[t][0] = out[t][1] = 0.0;
  IgbtDevice* d = Dev(const_cast<DeviceRec*>(device));
  const IgbtValues p = IgbtValuesOf(d, d->model);
  void* slot[1];
  Update_SV0(slot, d->state, static_cast<int>(sizeof(d->state[0])));
  const double* s0 = static_cast<const double*>(slot[0]);
  LocalStamps re, im;
  StaticElements(&re, s0);
  ChargeElements(&im, s0, CgsOf(p), omega, false);
  using C = std::complex<double>;
  C v[kIgbtNodeCount];
  for (int k = 0; k < kIgbtNodeCount; ++k) {
    const int node = IgbtNodeOf(d, k);
    v[k] = C(Voltage(node), VoltageI(node));
  }
  C total(0.0, 0.0);
  // kZnC and kZnG serve both as local nodes and as output rows; row 2 is the emitter's and row 3
  // stays zero.
  for (int t : {kZnC, kZnG}) {
    C i(0.0, 0.0);
    for (int k = 0; k < kIgbtNodeCount; ++k) i += C(re.g[t][k], im.g[t][k]) * v[k];
    out[t][0] = i.real();
    out[t][1] = i.imag();
    total += i;
  }
  out[2][0] = -total.real();
  out[2][1] = -total.imag();
}

// --- set-up and installation ----------------------------------------------------------------

void IgbtMakeNodes(DeviceRec* device) {
  auto* z = reinterpret_cast<IgbtRec*>(device);
  ModelRec* m = device->model ? static_cast<ModelRec*>(device->model->value) : nullptr;
  if (m) {
    // A keyword the line does not give takes its model's value.
    static const char* const kFromModel[kIgbtKeywords] = {"WB", "AGD", "KP", "TAU", "AREA"};
    // Once copied, a model value looks like one given on the line, and IgbtValuesOf will prefer
    // it. The name list must follow the keyword indices.
    for (int k = 0; k < kIgbtKeywords; ++k)
      if (!ParamGiven(z->kw[k])) {
        const float v = ModelCellByName(m, kFromModel[k]);
        if (!ModelValueNotGiven(v)) z->kw[k].value = v;
      }
  }
  // Braced initialisers are evaluated from left to right, so the first new node becomes D and the
  // second Ei.
  const long nodes[2] = {NewInternalNode(), NewInternalNode()};
  IgbtSetupNodes(device, m, nodes);
}

void IgbtSetupNodes(DeviceRec* device, ModelRec* model, const long nodes[2]) {
  IgbtDevice* d = Dev(device);
  d->model = model;
  d->nodeD = static_cast<std::int32_t>(nodes[0]);
  d->nodeE = static_cast<std::int32_t>(nodes[1]);
}

int IgbtReserve(DeviceRec* device) {
  IgbtDevice* d = Dev(device);
  // Must reserve the same pairs IgbtFetchCells later looks up; the first failure ends the set-up
  // with 0.
  for (int c = 0; c < kIgbtCellCount; ++c)
    if (!Reserve(IgbtNodeOf(d, kIgbtCellNodes[c][0]), IgbtNodeOf(d, kIgbtCellNodes[c][1]))) return 0;
  return 1;
}

int IgbtFetchCells(DeviceRec* device) {
  IgbtDevice* d = Dev(device);
  for (int c = 0; c < kIgbtCellCount; ++c)
    if (!IndxCl(&d->cell[c], IgbtNodeOf(d, kIgbtCellNodes[c][0]), IgbtNodeOf(d, kIgbtCellNodes[c][1]))) return 0;
  // The right-hand side is addressed as column 0 of each node's row.
  for (int r = 0; r < kIgbtNodeCount; ++r)
    if (!IndxCl(&d->rhs[r], IgbtNodeOf(d, r), 0)) return 0;
  return 1;
}

int IgbtLoadRow(DeviceRec* device, int analysisType, int iterMode, int fullLoad, double) {
  return IgbtLoad(device, analysisType, iterMode, fullLoad);
}

namespace {

// The time-step control examines the six charge pairs of a slot.
int IgbtStates(DeviceRec* device, IntegratedStates* out) {
  IgbtDevice* d = Dev(device);
  out->slots = reinterpret_cast<const char*>(d->state);
  out->slotBytes = static_cast<int>(sizeof(d->state[0]));
  out->count = 6;
  // Offsets 0, 2 to 10 are the charge positions of the slot, the same ones IgbtLoad copies at a
  // transient start.
  for (int k = 0; k < 6; ++k) out->offsets[k] = 2 * k;
  out->fluxTolerance = 0;
  return 1;
}

}  // namespace

void InstallIgbt() {
  SetDeviceRecordLength('z', sizeof(IgbtDevice));
  SetIntegratedStates('Z', IgbtStates);
}

int IgbtInitialConditions(DeviceRec* device, DeviceIcCell out[kDeviceIcCellsMax], int* off) {
  constexpr long kGround = 1;
  // The internal nodes d (first) and e (second) from the IGBT's set-up.
  auto* z = reinterpret_cast<IgbtDevice*>(device);
  IgbtRec* x = &z->line;
  *off = x->off;
  const long collector = x->nodes[0], gate = x->nodes[1], emitter = x->nodes[2];
  // An internal node that has no number yet is reported as ground.
  const long internal1 = z->nodeD > 0 ? z->nodeD : kGround;
  const long internal2 = z->nodeE > 0 ? z->nodeE : kGround;
  // Each entry pairs an IC cell with its plus and minus node, in the order Vgs, Vae, Vds, Veb in
  // which IgbtLoad reads them.
  out[0] = {&x->ic[0], gate, emitter, 0};
  out[1] = {&x->ic[1], collector, internal2, 0};
  out[2] = {&x->ic[2], internal1, emitter, 0};
  out[3] = {&x->ic[3], internal2, internal1, 0};
  return 4;
}

namespace {

void RaiseTo(float& v, float minimum) {
  // A value left for the IGBT model's default stays not given.
  if (!ModelValueNotGiven(v) && v < minimum) v = minimum;
}

}  // namespace

void IgbtCheckModel(ModelRec* m) {
  // MUP, NB and COXD are divisors or taken to a negative power in the model, so a given 0 would
  // produce infinities; raising it to the minimum avoids that. The cells are changed in place.
  RaiseTo(ModelCellByName(m, "MUN"), 1e-4f);
  RaiseTo(ModelCellByName(m, "MUP"), 1e-4f);
  RaiseTo(ModelCellByName(m, "BVF"), 1e-4f);
  RaiseTo(ModelCellByName(m, "NB"), 1.0f);
  RaiseTo(ModelCellByName(m, "CGS"), 1e-15f);
  RaiseTo(ModelCellByName(m, "COXD"), 1e-15f);
}

// --- the operating-point report ----------------------------------------------------------

namespace {

// Positions in the value vector of one report column; IgbtRows refers to them, so the printed
// order is set there and not here.
enum ZRow : int {
  kZIC, kZVCE, kZVGE, kZVAE, kZVDS, kZVEB, kZIBSS, kZICSS, kZIMULT, kZIMOS, kZCDS, kZCDG, kZCEB, kZCCER, kZCMULT,
  kZRowCount
};

std::vector<OpInfoRowDef> IgbtRows(const std::vector<OpInfoColumn>&) {
  return {{"IC", kZIC, nullptr},
          {"VCE", kZVCE, nullptr},
          {"VGE", kZVGE, nullptr},
          {nullptr, 0, "\nInternal volgages and currents:"},
          {"VAE", kZVAE, nullptr},
          {"VDS", kZVDS, nullptr},
          {"VEB", kZVEB, nullptr},
          {"IBSS", kZIBSS, nullptr},
          {"ICSS", kZICSS, nullptr},
          {"IMULT", kZIMULT, nullptr},
          {"IMOS", kZIMOS, nullptr},
          {nullptr, 0, "\nDerivatives of charges:"},
          {"CDS", kZCDS, nullptr},
          {"CDG", kZCDG, nullptr},
          {"CEB", kZCEB, nullptr},
          {"CCER", kZCCER, nullptr},
          {"CMULT", kZCMULT, nullptr}};
}

}  // namespace

void OpInfoIgbts() {
  OpInfoBlocks blocks("IGBTS", IgbtRows, false);
  const int currentKind = OpInfoCurrentKind();
  for (DeviceRec* r = GetHeads('Z'); r != nullptr; r = r->link) {
    const auto* d = reinterpret_cast<const IgbtDevice*>(r);
    OpInfoColumn c{OpInfoDeviceName(r), OpInfoModelName(r, d->model), 0, 0, 0, std::vector<double>(kZRowCount)};
    // Points into c, so all values must be written before c is moved into the report.
    double* v = c.values.data();
    const int* n = d->line.nodes;
    const double vd = Voltage(d->nodeD), ve = Voltage(d->nodeE);
    // The kept values of the last accepted load.
    const double* st = d->state[CurStateSlot];
    v[kZIC] = ISemi('Z', r, 1, currentKind);
    v[kZVCE] = Voltage(n[0]) - Voltage(n[2]);
    v[kZVGE] = Voltage(n[1]) - Voltage(n[2]);
    v[kZVAE] = Voltage(n[0]) - ve;
    v[kZVDS] = vd - Voltage(n[2]);
    v[kZVEB] = ve - vd;
    v[kZIBSS] = st[kIxIbss];
    v[kZICSS] = st[kIxIc];
    v[kZIMULT] = st[kIxImult];
    v[kZIMOS] = st[kIxImos];
    v[kZCDS] = st[kIxCds];
    v[kZCDG] = st[kIxCgd];
    v[kZCEB] = st[kIxDqDveb];
    v[kZCCER] = st[kIxCcer];
    v[kZCMULT] = st[kIxMCcer];
    blocks.Add(std::move(c));
  }
}

// --- expression-valued cells ----------------------------------------------------------

int IgbtSubstCells(DeviceRec* device) {
  auto* r = reinterpret_cast<IgbtRec*>(device);
  EvalCells(r->ic, 4);
  EvalCells(r->kw, kIgbtKeywords);
  return 0;
}

int IgbtListedNodes(DeviceRec* device, long out[kDeviceListedNodesMax]) {
  const auto* r = reinterpret_cast<const IgbtRec*>(device);
  for (int i = 0; i < 3; ++i) out[i] = r->nodes[i];
  return 3;
}

void IgbtSummary() {
  // Without devices not even the heading is printed.
  if (!GetHeads('Z')) return;
  SummaryTableHead("INSULATED-GATE BIPOLAR TRANSISTORS",
                   "NAME             C       G       E MODEL        AREA      AGD      KP     TAU     WB\n");
  for (DeviceRec* d = GetHeads('Z'); d; d = d->link) {
    auto* z = reinterpret_cast<IgbtRec*>(d);
    SummaryNameNodes(d, z->nodes, 3);
    // The order follows the column heading, AREA first, not the order of the keywords on the
    // record.
    const double v[5] = {z->kw[kIgbtAREA].value, z->kw[kIgbtAGD].value, z->kw[kIgbtKP].value,
                         z->kw[kIgbtTAU].value, z->kw[kIgbtWB].value};
    SummaryValues(v, 5);
  }
}
