// Results of user-function calls within one outermost evaluation, keyed by
// the function record and the exact bits of its arguments.

#include "simulator/reader/function_call_results.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "simulator/reader/parameters.h"

namespace {

struct CallKey {
  const ParamRecord* function = nullptr;
  int domain = 0;
  int argc = 0;
  std::uint64_t args[kFuncMaxArgs] = {};
  bool operator==(const CallKey& o) const {
    return function == o.function && domain == o.domain && argc == o.argc &&
           std::memcmp(args, o.args, sizeof(std::uint64_t) * static_cast<std::size_t>(argc)) == 0;
  }
};

struct CallKeyHash {
  std::size_t operator()(const CallKey& k) const {
    std::size_t h = std::hash<const void*>()(k.function) ^ (static_cast<std::size_t>(k.domain) << 1);
    for (int i = 0; i < k.argc; ++i) h = h * 1000003u ^ std::hash<std::uint64_t>()(k.args[i]);
    return h;
  }
};

struct CallResult {
  double re;
  double im;
};

std::unordered_map<CallKey, CallResult, CallKeyHash> gResults;

CallKey KeyOf(CallDomain domain, const ParamRecord* f, int argc, const double* args) {
  assert(argc >= 0 && argc <= kFuncMaxArgs);
  CallKey k;
  k.function = f;
  k.domain = domain;
  k.argc = argc;
  // Bits, not values: -0 and 0 may give different results, and a NaN
  // argument must still find its own result.
  std::memcpy(k.args, args, sizeof(double) * static_cast<std::size_t>(argc));
  return k;
}

}  // namespace

void CallResultsForget() {
  if (!gResults.empty()) gResults.clear();
}

bool CallResultFind(CallDomain domain, const ParamRecord* f, int argc, const double* args,
                    double* re, double* im) {
  if (gResults.empty()) return false;
  auto it = gResults.find(KeyOf(domain, f, argc, args));
  if (it == gResults.end()) return false;
  *re = it->second.re;
  *im = it->second.im;
  return true;
}

void CallResultKeep(CallDomain domain, const ParamRecord* f, int argc, const double* args,
                    double re, double im) {
  gResults[KeyOf(domain, f, argc, args)] = CallResult{re, im};
}
