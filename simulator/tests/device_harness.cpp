// The shared harness of the semiconductor device tests.
#include "simulator/tests/device_harness.h"

#include <fstream>

#include "simulator/circuit/symbol_tables.h"
#include "simulator/matrix/sparse_matrix.h"

namespace kstv::testing {

std::vector<std::pair<double, double>> ReadColumns(const std::string& path) {
  std::vector<std::pair<double, double>> rows;
  std::ifstream in(path);
  double x = 0, y = 0;
  while (in >> x >> y) rows.emplace_back(x, y);
  return rows;
}

int NodeIndex(const char* name) {
  STEntry* e = gSymtab.analog ? STFindName(gSymtab.analog, name) : nullptr;
  return e != nullptr ? e->number : -1;
}

PointProbe<SolutionPoint> AllNodeVoltages() {
  return [](double x, SolutionPoint* p) {
    *p = {x, std::vector<double>(PrevSolution, PrevSolution + gVarCounts.userNodes + 1)};
    return true;
  };
}

PointProbe<SolutionPoint> NamedNodeVoltages(std::vector<const char*> names, double missing) {
  return [names, missing](double x, SolutionPoint* p) {
    p->x = x;
    for (const char* n : names) {
      const int k = NodeIndex(n);
      p->v.push_back(k >= 0 ? PrevSolution[k] : missing);
    }
    return true;
  };
}

PointProbe<AcNodePoint> ComplexNodeVoltage(const char* name) {
  return [name](double x, AcNodePoint* p) {
    const int k = NodeIndex(name);
    const int at = k >= 0 ? k : 0;
    *p = {x, {PrevSolution[at], PrevSolutionImag[at]}};
    return true;
  };
}

}  // namespace kstv::testing
