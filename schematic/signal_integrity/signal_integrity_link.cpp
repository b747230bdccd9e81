// The installed signal-integrity link (see signal_integrity_link.h).
#include "schematic/signal_integrity/signal_integrity_link.h"

namespace {

// Null until a link is installed, so callers must test the getter's answer; the object must
// outlive its installation.
ISignalIntegrityLink* g_link = nullptr;

}  // namespace

ISignalIntegrityLink* SetSignalIntegrityLink(ISignalIntegrityLink* link) {
  ISignalIntegrityLink* previous = g_link;
  g_link = link;
  return previous;
}

ISignalIntegrityLink* GetSignalIntegrityLink() { return g_link; }
