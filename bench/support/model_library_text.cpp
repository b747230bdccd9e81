/*
 * Appends whole parts, subcircuits and transistor models in turn, until the text reaches the size
 * asked for, so the result may run past it by part of one definition.
 */
#include "bench/support/model_library_text.h"

std::string GeneratedModelLibraryText(long bytes, int* count) {
  std::string text = "* A generated model library\n";
  int n = 0;
  // The heading counts towards the size, so a request of zero bytes gives the heading alone and a
  // count of 0.
  while (static_cast<long>(text.size()) < bytes) {
    const std::string name = "PART" + std::to_string(n);
    if (n % 2 == 0) {
      text += "*$\n*DEVICE=" + name + ",OPAMP,NPN,INT\n* connections: non-inverting input, inverting input\n";
      text += ".SUBCKT " + name + " 1 2 3 4 5\n+ PARAMS: GAIN=1E5\n";
      text += "RIN 1 2 2MEG\nE1 6 0 1 2 {GAIN}\nROUT 6 5 75\nRS1 3 0 1MEG\nRS2 4 0 1MEG\n.ENDS\n";
    } else {
      text += ".MODEL " + name + " NPN(IS=1.4E-14 XTI=3 EG=1.11 VAF=74.03 BF=255.9 NE=1.307\n";
      text += "+ ISE=14.34E-15 IKF=.2847 XTB=1.5 BR=6.092 NC=2 IKR=0 RC=1 CJC=7.306P\n";
      text += "+ MJC=.3416 VJC=.75 FC=.5 CJE=22.01P MJE=.377 VJE=.75 TR=46.91N TF=411.1P)\n";
    }
    ++n;
  }
  if (count) *count = n;
  return text;
}
