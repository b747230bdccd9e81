#include "parts/library/device_kinds.h"

#include <cctype>
#include <map>

#include "parts/kinds/bjt.h"
#include "parts/kinds/core.h"
#include "parts/kinds/diode.h"
#include "parts/kinds/igbt.h"
#include "parts/kinds/jfet.h"
#include "parts/kinds/vref.h"
#include "parts/kinds/mosfet.h"
#include "parts/kinds/opamp.h"
#include "parts/kinds/vreg.h"
#include "parts/kinds/vcomp.h"

namespace {
std::map<int, deviceBuilder>& Kinds() {
  static std::map<int, deviceBuilder> kinds;
  return kinds;
}
}  // namespace

void registerDeviceKind(int kind, deviceBuilder build) { Kinds()[kind] = build; }

deviceBuilder findDeviceKind(int kind) {
  const auto it = Kinds().find(kind);
  return it == Kinds().end() ? nullptr : it->second;
}

void registerPartsKinds() {
  // Neither kind has a P type of its own: the part is built N type and
  // setKind gives it the polarity asked for.
  registerDeviceKind(kKindDiode, [](const char* name, int) -> device* { return new diode(name); });
  registerDeviceKind(kKindBipolar, [](const char* name, int) -> device* { return new bjt(name); });
  registerDeviceKind(kKindCore, [](const char* name, int) -> device* { return new magCore(name); });
  registerDeviceKind(kKindJfet, [](const char* name, int) -> device* { return new jfet(name); });
  registerDeviceKind(kKindReference, [](const char* name, int) -> device* { return new vref(name); });
  registerDeviceKind(kKindMosfet, [](const char* name, int polarity) -> device* {
    mosfet* part = new mosfet(name);
    part->setPChannelDefaults(polarity);
    return part;
  });
  registerDeviceKind(kKindRegulator, [](const char* name, int) -> device* { return new vreg(name); });
  registerDeviceKind(kKindIgbt, [](const char* name, int) -> device* { return new igbt(name); });
  // A new amplifier has the default input stage and compensation; a stored
  // one takes its own from its device line when it is read.
  registerDeviceKind(kKindOpamp, [](const char* name, int) -> device* {
    return new opamp(name, OPAMP_BIPOLAR, OPAMP_NPN, OPAMP_INTERNAL);
  });
  registerDeviceKind(kKindComparator, [](const char* name, int) -> device* { return new vcomp(name); });
}

char kindLetter(int kind) {
  static const char kLetters[] = {'D', 'Q', 'J', 'M', 'K', 'Z'};
  return kind >= 1 && kind <= 6 ? kLetters[kind - 1] : 0;
}

std::string nameForKind(const char* name, int kind) {
  std::string out = name ? name : "";
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char letter = kindLetter(kind);
  if (letter && (out.empty() || !std::isalpha(static_cast<unsigned char>(out[0]))))
    out.insert(out.begin(), letter);
  return out;
}
