#include "common/dxf_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int DxfColourNumber(COLORREF color) {
  const int r = static_cast<int>(color & 0xFF);
  const int g = static_cast<int>((color >> 8) & 0xFF);
  const int b = static_cast<int>((color >> 16) & 0xFF);
  auto low = [](int c) { return c < 15; };
  auto high = [](int c) { return c > 240; };
  if ((low(r) || high(r)) && (low(g) || high(g)) && (low(b) || high(b))) {
    const bool R = high(r), G = high(g), B = high(b);
    if (R && G && B) return 7;
    if (R && G) return 2;
    if (R && B) return 6;
    if (R) return 1;
    if (G && B) return 4;
    if (G) return 3;
    if (B) return 5;
    return 249;
  }
  if (std::abs(r - g) <= 15 && std::abs(g - b) <= 15 && std::abs(r - b) <= 15) return 249 + (r + g + b) / 110;

  const double rf = r / 255.0, gf = g / 255.0, bf = b / 255.0;
  const double mx = std::max({rf, gf, bf});
  const double mn = std::min({rf, gf, bf});
  const double v = mx;
  const double s = mx > 0.0 ? (mx - mn) / mx : 1.0;
  double hue = 0.0;
  if (s > 0.0 && mx > mn) {
    constexpr double eps = 0.000001;
    auto eq = [](double a, double c) { return std::fabs(a - c) < eps; };
    const double rc = (mx - rf) / (mx - mn), gc = (mx - gf) / (mx - mn), bc = (mx - bf) / (mx - mn);
    double h;
    if (eq(rf, mx)) {
      h = eq(gf, mn) ? 5.0 + bc : 1.0 - gc;
    } else if (eq(gf, mx)) {
      h = eq(bf, mn) ? 1.0 + rc : 3.0 - bc;
    } else {
      h = eq(rf, mn) ? 3.0 + gc : 5.0 - rc;
    }
    hue = h / 6.0;
  }
  int hStep = static_cast<int>(24.0 * hue) + 1;
  if (hStep >= 25) hStep = 1;
  int shade = 2 * (4 - static_cast<int>(5.0 * v));
  if (shade < 0) shade = 0;
  if (s < 0.5) shade += 1;
  return 10 * hStep + shade;
}
