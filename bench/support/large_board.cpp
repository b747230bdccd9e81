// The generated board of the board output benchmarks.
#include "bench/support/large_board.h"

#include <cstdio>
#include <string>

namespace {

// At a pitch of 0.2 these give a board of 20 by 10. The last part starts at (19.85, 9.85) and its
// pin 2 and highest track reach x 19.95 and y 9.97, still inside the outline.
constexpr int kColumns = 100;
constexpr int kRows = 50;

}  // namespace

std::string LargeBoardText() {
  // Later lines refer to these definitions by name: the components to P2 and TH2, the tracks to
  // the layers Component and Solder, the vias to VIA40. A renamed one must be renamed there too.
  std::string text =
      "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
      "*Layers\n"
      "@layer [BoardOutline] BoardOutline -D-- 192 220 192\n"
      "@layer [AssyDrwTop] AssemblyTop -D-- 128 128 128\n"
      "@layer [SilkTop] SilkTop -D-- 255 0 255\n"
      "@layer [Top] Component SD-- 255 0 0\n"
      "@layer [Bottom] Solder SD-- 0 0 255\n"
      "@layer [Ratsnest] Ratsnest -D-- 0 255 255\n"
      "@layer [DRC] DRC -D-- 255 255 0\n"
      "@currentLayer Component\n"
      "*footprint TH2 2 THRU\n"
      "@refdes 4\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.008 0 0 0.5\n"
      "@comptype 8\ndisplay  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.008 0 0 0.5\n"
      "@graphics\n@pins\n"
      "pin 1 0 0 0 RND50 thru\npin 2 0.1 0 0 SQR50 thru\n"
      "*package P2\n@types 1\ng P2 A\n@pinout\nt TH2\ng P2\np P1 1\np P2 2\n"
      "*padStacks\n"
      "@padStack RND50 0.03 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.05 0.05 0.01 0 0.01\n"
      "onLayer: Component [Top] round 0.05 0.05 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] round 0.05 0.05 0.01 0 0.01\n"
      "@padStack SQR50 0.03 0 0 0.005 1 0 0 1\ndescription: \ntemplate: square 0.05 0.05 0.01 0 0.01\n"
      "onLayer: Component [Top] square 0.05 0.05 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] square 0.05 0.05 0.01 0 0.01\n"
      "@padStack VIA40 0.02 0 0 0.005 1 0 0 1\ndescription: \ntemplate: round 0.04 0.04 0.01 0 0.01\n"
      "onLayer: Component [Top] round 0.04 0.04 0.01 0 0.01\n"
      "onLayer: Solder [Bottom] round 0.04 0.04 0.01 0 0.01\n";
  const double width = 0.2 * kColumns, height = 0.2 * kRows;
  char line[200];
  // The four lines form a closed loop: (0, 0), (20, 0), (20, 10), (0, 10) and back to the start.
  std::snprintf(line, sizeof line,
                "*line BoardOutline 0 0 %g 0 0.01 0\n*line BoardOutline %g 0 %g %g 0.01 0\n"
                "*line BoardOutline %g %g 0 %g 0.01 0\n*line BoardOutline 0 %g 0 0 0.01 0\n",
                width, width, width, height, width, height, height, height);
  text += line;
  for (int n = 0; n < kColumns * kRows; ++n) {
    // Parts fill a row before the next begins: n = 137 is column 37 of row 1, so U138 is placed at
    // (7.45, 0.25).
    const double x = 0.05 + 0.2 * (n % kColumns), y = 0.05 + 0.2 * (n / kColumns);
    std::snprintf(line, sizeof line, "*component P2 TH2 U%d %.4f %.4f 0 Component NONE\n", n + 1, x, y);
    text += line;
  }
  for (int n = 0; n < kColumns * kRows; ++n) {
    // The same formula as for the components, since the tracks must start and end exactly on the
    // pins. The track and via lines carry no net name, so they have to follow their own net's
    // line.
    const double x = 0.05 + 0.2 * (n % kColumns), y = 0.05 + 0.2 * (n / kColumns);
    std::snprintf(line, sizeof line, "*net N%d\n+ U%d.1 U%d.2\n", n + 1, n + 1, n + 1);
    text += line;
    // Pin 1 (x, y) up to (x, y + 0.06), right to the via at (x + 0.05,
    // y + 0.06); below: up to y + 0.12, right to x + 0.1, down to pin 2.
    const double points[7][2] = {{x, y},          {x, y + 0.06},        {x + 0.05, y + 0.06}, {x + 0.05, y + 0.12},
                                 {x + 0.1, y + 0.12}, {x + 0.1, y + 0.06}, {x + 0.1, y}};
    // Segments 0 and 1 end at points[2], where the via takes the net to the other layer for the
    // remaining four. For n = 0 the via is at (0.10, 0.11) and the last segment ends on pin 2 at
    // (0.15, 0.05).
    for (int k = 0; k < 6; ++k) {
      std::snprintf(line, sizeof line, "@seg %s %.4f %.4f %.4f %.4f 0.01 0 -\n", k < 2 ? "Component" : "Solder",
                    points[k][0], points[k][1], points[k + 1][0], points[k + 1][1]);
      text += line;
    }
    std::snprintf(line, sizeof line, "@via Component Solder %.4f %.4f VIA40 0 ---\n", x + 0.05, y + 0.06);
    text += line;
  }
  // The drill sizes 0.02 and 0.03 repeat those of the padstacks above, VIA40 for the first, RND50
  // and SQR50 for the second, so they change together.
  text +=
      "*CAM\nNCD --r 2 4 leading\nNCDsymbol cr+ 1\ntextStyle NCDsymbol 0.05 0.001 0 6 0.01\n"
      "PP -5c3 RS274X 2 4 leading\nPRN -f\n"
      "*drill 1 0.02 0 0 A\n*drill 2 0.03 0 0 B\n"
      "*job Films\ntype photoPlot\nflags -\ntranslation\n@page 1\nselFilter psvrfgthkm--e\n"
      "layer BoardOutline\nlayer Component\n"
      "*job Drill\ntype drill\nflags -\ntranslation\n@page 1\nselFilter psvrfgthkm--e\n"
      "layer Component\nlayer Solder\n";
  return text;
}
