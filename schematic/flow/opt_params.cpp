#include "schematic/flow/opt_params.h"

#include <strings.h>

namespace {
const char* OrZero(const char* value) { return value ? value : "0"; }
}  // namespace

COptParam::COptParam(const char* name, int enabled, const char* initial, const char* current, const char* lower,
                     const char* upper, const char* tolerance) {
  Set(name, enabled, initial, current, lower, upper, tolerance);
}

void COptParam::Set(const char* newName, int isEnabled, const char* initial, const char* current,
                    const char* lower, const char* upper, const char* tol) {
  name = newName ? newName : "";
  enabled = isEnabled;
  initialValue = OrZero(initial);
  currentValue = OrZero(current);
  lowerLimit = OrZero(lower);
  upperLimit = OrZero(upper);
  tolerance = OrZero(tol);
}

COptParam* COptParamList::FindByName(const char* name) const {
  if (!name) return nullptr;
  for (const auto& p : m_params)
    if (strcasecmp(p->name.c_str(), name) == 0) return p.get();
  return nullptr;
}
