// Fresh parts of every kind the program registers, N and, where the kind
// has one, P type, made as the device manager makes a new part.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "parts/library/device_kinds.h"
#include "parts/model/device.h"

struct registeredKind {
  int kind;
  int polarity;
  std::string what() const { return "kind " + std::to_string(kind) + (polarity < 0 ? " P" : " N"); }
};

// The kinds registerPartsKinds leaves in the kind factory, each kind of a
// polarity (bipolar, JFET, MOSFET, IGBT) twice.
inline std::vector<registeredKind> registeredKinds() {
  registerPartsKinds();
  std::vector<registeredKind> out;
  for (int kind = kKindDiode; kind <= kKindReference; ++kind) {
    if (!findDeviceKind(kind)) continue;
    out.push_back({kind, 1});
    if (kind == kKindBipolar || kind == kKindJfet || kind == kKindMosfet || kind == kKindIgbt)
      out.push_back({kind, -1});
  }
  return out;
}

// A new part of that kind and polarity, unmodified.
inline std::unique_ptr<device> newRegisteredPart(const registeredKind& k, const char* name) {
  std::unique_ptr<device> part(findDeviceKind(k.kind)(name, k.polarity));
  part->setKind(k.kind, k.polarity, 0);
  part->setModified(0);
  return part;
}
