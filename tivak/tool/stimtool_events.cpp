#include "tivak/tool/stimtool_events.h"

#include <cstdio>

#include "tivak/model/bus_value.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_tree.h"

int PrintEvents(stimBase& stimulus, double end, const char* program) {
  if (stimKindRow(stimulus.kind).domain != kStimDomainDigital) {
    std::fprintf(stderr, "%s: '%s' is not a digital stimulus\n", program, stimulus.nameText());
    return 1;
  }
  auto& digital = static_cast<stimDigital&>(stimulus);
  int code = digital.seek(0);
  double t = 0;
  busValue value(digital.width());
  digital.treeState(&t, &value, nullptr);
  char text[kStimMaxWidth + 1];
  value.format(text, sizeof text, RADIX_BIN);
  std::printf("%.15g %s\n", t, text);
  busValue last = value;
  // A loop that repeats for ever without time passing (a body of zero
  // length) would step for ever at one instant: after this many steps
  // at one time the listing ends with a message.
  constexpr long kStepsAtOneTime = 10000;
  long stepsHere = 0;
  double here = t;
  // Changes only: a step that leaves the value as it was prints nothing.
  while ((code & EV_END) == 0) {
    code = digital.treeStep();
    if ((code & EV_END) != 0) break;
    digital.treeState(&t, &value, nullptr);
    if (t > end) break;
    if (t != here) {
      here = t;
      stepsHere = 0;
    } else if (++stepsHere > kStepsAtOneTime) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s: '%s' keeps changing at %.15g without time passing\n", program, stimulus.nameText(), t);
      return 1;
    }
    if (value.equals(last)) continue;
    value.format(text, sizeof text, RADIX_BIN);
    std::printf("%.15g %s\n", t, text);
    last = value;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
