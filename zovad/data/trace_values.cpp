// Computing trace values.
//
// The expression evaluator and the data-file columns it reads come with the
// viewer's trace expressions; until then a trace has the values it was made
// with (the test tool and the tests give them), and one without values
// cannot be computed.
#include "zovad/data/trace_values.h"

#include "plot/model/plot_records.h"

double* TraceComputeValues(PlotTrace* trace, double* target, int n, int quiet) {
  (void)target;
  (void)n;
  (void)quiet;
  return trace ? trace->values : nullptr;
}
