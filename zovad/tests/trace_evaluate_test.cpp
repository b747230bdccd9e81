// Trace values over hand-made documents: the limits of division and of the
// result, column interpolation with gaps beyond a section's end, the
// whole-trace functions on small series (worked by hand), and the complex
// functions against std::complex.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "plot/model/x_axis_data.h"
#include "zovad/data/trace_values.h"
#include "zovad/expression/function_table.h"
#include "zovad/expression/series_functions.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace trace_evaluate_test {

using tracetest::HandColumn;
using tracetest::HandDocument;
using tracetest::HandSection;
using tracetest::RecordingHost;
using tracetest::TracePlot;
using Values = std::vector<double>;

HandSection Series(const Values& x, const Values& v) {
  HandSection s;
  s.x = x;
  s.columns.push_back({{"V(1)"}, v, {}});
  return s;
}

TEST(TraceEvaluate, DivisionAndResultsAreLimited) {
  RecordingHost host;
  HandDocument hand({Series({0, 1}, {2, -3})});
  TracePlot plot(hand.doc);
  struct Case {
    const char* text;
    Values values;
  } cases[] = {
      {"1/0", {1e30, 1e30}},         {"-1/0", {-1e30, -1e30}},     {"0/0", {0, 0}},
      {"V(1)/0", {1e30, -1e30}},     {"2e30", {1e30, 1e30}},       {"-2e30*V(1)", {-1e30, 1e30}},
      {"1e-31+V(1)*0", {0, 0}},      {"1e30*10", {1e31, 1e31}},    // the missing-value marker stays (a typed 1e31 reads as 1e30)
      {"PWR(0,2)", {0, 0}},          {"DB(V(1))", {20 * std::log10(2.0), 20 * std::log10(3.0)}},
      {"SGN(V(1))", {1, -1}},        {"LOG(V(1))", {std::log(2.0), std::log(3.0)}},
      {"P(V(1))+IMG(V(1))+G(V(1))", {0, 0}},  // no phase on real data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Values v = plot.Values(c.text);
    ASSERT_EQ(v.size(), c.values.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.values[i], 1e-12 * std::fabs(c.values[i]));
  }
}

// A code list that cannot be evaluated (an addition with nothing on the
// stack) gives no values, also on a one-point plot: a failure is not shown
// as the value 0 the evaluator left behind.
TEST(TraceEvaluate, AnEvaluationErrorGivesNoValuesEvenForOnePoint) {
  RecordingHost host;
  for (const Values& x : {Values{0}, Values{0, 1}}) {
    SCOPED_TRACE(x.size());
    HandDocument hand({Series(x, Values(x.size(), 2))});
    TracePlot plot(hand.doc);
    const std::vector<PlotTrace*> traces = plot.Parse("V(1)");
    ASSERT_EQ(traces.size(), 1u);
    traces[0]->codeLists[0][0] = kOpAdd;  // {-3, -1}
    EXPECT_EQ(TraceComputeValues(traces[0], nullptr, 0, 0), nullptr);
    EXPECT_EQ(traces[0]->values, nullptr);
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST(TraceEvaluate, ColumnsInterpolateAndEndInGaps) {
  RecordingHost host;
  // Section 1 runs to x = 3, section 2 to x = 4; the merged values cover both.
  HandDocument hand({Series({0, 1, 3}, {0, 10, 40}), Series({0, 4}, {1, 5})}, 1, {0, 0.5, 1, 2, 3, 4});
  TracePlot plot(hand.doc);
  std::vector<PlotTrace*> t = plot.Parse("V(1)");
  ASSERT_EQ(t.size(), 2u);
  ASSERT_TRUE(TraceComputeValues(t[0], nullptr, 0, 0));
  ASSERT_TRUE(TraceComputeValues(t[1], nullptr, 0, 0));
  EXPECT_EQ(t[0]->values.Widened(6), (Values{0, 5, 10, 25, 40, 1e31}));
  EXPECT_EQ(t[1]->values.Widened(6), (Values{1, 1.5, 2, 3, 4, 5}));
  // The x variable gives the merged values themselves.
  ASSERT_TRUE(TraceComputeValues(plot.plot->xVariable, nullptr, 0, 0));
  EXPECT_EQ(plot.plot->xVariable->values.Widened(6), (Values{0, 0.5, 1, 2, 3, 4}));
}

// The x variable of a document with one section shows the section's x
// column itself, and keeps showing those values when the column is read
// again or released; a merged list of its own gives the x variable a copy.
TEST(TraceEvaluate, TheXVariableShowsOneSectionsXColumnWithoutACopy) {
  RecordingHost host;
  HandDocument hand({Series({0, 1, 3}, {0, 10, 40})});
  ColumnValues& column = hand.doc.sections[0]->analogValues[0].re;
  hand.doc.mergedX.values.Refer(&column, 3);
  {
    TracePlot plot(hand.doc);
    PlotTrace* x = plot.plot->xVariable;
    ASSERT_TRUE(TraceComputeValues(x, nullptr, 0, 0));
    EXPECT_EQ(x->values, column.data());
    EXPECT_EQ(x->pointCount, 3);
    EXPECT_TRUE(TraceValuesAreLent(x->values));
    EXPECT_EQ(plot.Values("V(1)"), (Values{0, 10, 40}));
    const TraceValueBlock shown = x->values;
    column = {5, 6, 7};
    EXPECT_EQ(x->values.Widened(3), (Values{0, 1, 3}));
    column.clear();
    hand.doc.mergedX.values = Values{0, 1, 3};
    EXPECT_EQ(x->values, shown);
    EXPECT_EQ(x->values.Widened(3), (Values{0, 1, 3}));
    // Computed again over a list of its own: a copy.
    ASSERT_TRUE(TraceComputeValues(x, nullptr, 0, 0));
    EXPECT_FALSE(TraceValuesAreLent(x->values));
    EXPECT_EQ(x->values.Widened(3), (Values{0, 1, 3}));
  }
}

// A column held as floats evaluates to the same doubles, bit for bit, as
// the same values held as doubles: on rows, between them and past the end,
// alone and in an expression.
TEST(TraceEvaluate, AColumnHeldAsFloatsGivesTheSameValues) {
  RecordingHost host;
  const Values x = {0, 0.1, 0.3, 0.7, 1.5};
  const Values v = {0.5, -2.75, 7e-9f, 1e30f, 3};
  const Values merged = {0, 0.05, 0.1, 0.2, 0.3, 0.65, 0.7, 1.1, 1.5, 2};
  Values wide[2], narrow[2];
  for (int held = 0; held < 2; ++held) {
    HandDocument hand({Series(x, v)}, 1, merged);
    if (held == 1) {
      ASSERT_TRUE(hand.doc.sections[0]->analogValues[1].re.MakeNarrow());
    }
    TracePlot plot(hand.doc);
    (held ? narrow : wide)[0] = plot.Values("V(1)");
    (held ? narrow : wide)[1] = plot.Values("V(1)*3+D(V(1))");
  }
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(wide[k].size(), merged.size());
    ASSERT_EQ(narrow[k].size(), merged.size());
    EXPECT_EQ(std::memcmp(wide[k].data(), narrow[k].data(), sizeof(double) * merged.size()), 0) << k;
  }
  EXPECT_EQ(wide[0][2], -2.75);
  EXPECT_EQ(wide[0][9], 1e31);  // past the end
}

// At a row itself a column gives the row's value as stored, whichever end
// of the interval found holds it: the weights of the interpolation give
// 0.1 * 7e-9 / 0.1 and 0.6 * 3.7 / 0.6, each one unit in the last place
// off. The x values 0, 0.1, 0.7 come back to 0.1, which the search, going
// on from the interval found last, meets as the lower end of the interval
// above it. Between rows the weights stay.
TEST(TraceEvaluate, AtARowAColumnGivesTheValueStored) {
  RecordingHost host;
  const Values merged = {0, 0.1, 0.7, 0.1, 0.4};
  for (const Values& v : {Values{1, 7e-9, 3.7}, Values{1, 3.7, 7e-9}}) {
    SCOPED_TRACE(v[1]);
    HandDocument hand({Series({0, 0.1, 0.7}, v)}, 1, merged);
    TracePlot plot(hand.doc);
    const double span = 0.7 - 0.1, g = 0.4 - 0.1;
    const Values expected = {v[0], v[1], v[2], v[1], ((span - g) * v[1] + g * v[2]) / span};
    EXPECT_EQ(plot.Values("V(1)"), expected);
    EXPECT_EQ(plot.Values("V(1)*1"), expected);  // the expression machine's road
  }
}

// A trace of one column over its own section's x values, strictly rising
// or falling, shows the column itself: the same values without a copy,
// which stay with the trace when the column is given others. An x that
// repeats, a value the result limit changes (a tiny one, -0, one beyond
// 1e30) or x values of their own give the trace values of its own; a
// column held as floats is shown as its floats. Every case gives what the
// expression machine gives.
TEST(TraceEvaluate, AColumnOverItsOwnXValuesIsShownAsItIs) {
  RecordingHost host;
  struct Case {
    const char* what;
    Values x, v;
    bool floats, ownX, lent;
  } cases[] = {
      {"rising", {0, 0.1, 0.7, 1.5}, {1, 7e-9, 3.7, -2.75}, false, false, true},
      {"falling, the missing marker", {2, 1.5, 0.25, 0}, {0.1, 0.37, -1.1, 1e31}, false, false, true},
      {"one row", {3}, {0.3}, false, false, true},
      {"repeated x", {0, 1, 1, 2}, {0.1, 0.7, -0.9, 0.3}, false, false, false},
      {"tiny", {0, 1, 2}, {0.1, 5e-31, 0.3}, false, false, false},
      {"minus zero", {0, 1, 2}, {0.1, -0.0, 0.3}, false, false, false},
      {"beyond the limit", {0, 1, 2}, {0.1, 3e30, 0.3}, false, false, false},
      {"floats", {0, 1, 2}, {0.5, -2.75, 7e-9f}, true, false, true},
      {"floats, tiny", {0, 1, 2}, {0.5, 5e-31f, 3}, true, false, false},
      {"x values of their own", {0, 0.1, 0.7, 1.5}, {1, 7e-9, 3.7, -2.75}, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandDocument hand({Series(c.x, c.v)}, 1, c.ownX ? c.x : Values{});
    ColumnValues& column = hand.doc.sections[0]->analogValues[1].re;
    const int n = static_cast<int>(c.x.size());
    if (!c.ownX) hand.doc.mergedX.values.Refer(&hand.doc.sections[0]->analogValues[0].re, n);
    if (c.floats) {
      ASSERT_TRUE(column.MakeNarrow());
    }
    TracePlot plot(hand.doc);
    std::vector<PlotTrace*> plain = plot.Parse("V(1)"), machine = plot.Parse("V(1)*1");
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(machine.size(), 1u);
    ASSERT_TRUE(TraceComputeValues(plain[0], nullptr, 0, 0));
    ASSERT_TRUE(TraceComputeValues(machine[0], nullptr, 0, 0));
    ASSERT_EQ(plain[0]->pointCount, n);
    ASSERT_EQ(machine[0]->pointCount, n);
    const Values shown = plain[0]->values.Widened(n);
    EXPECT_EQ(std::memcmp(shown.data(), machine[0]->values.Doubles(), sizeof(double) * c.x.size()), 0);
    EXPECT_EQ(TraceValuesAreLent(plain[0]->values), c.lent);
    EXPECT_FALSE(TraceValuesAreLent(machine[0]->values));
    if (!c.lent) continue;
    EXPECT_EQ(plain[0]->values.Address(), c.floats ? static_cast<const void*>(column.NarrowData()) : column.data());
    EXPECT_EQ(std::memcmp(shown.data(), c.v.data(), sizeof(double) * c.x.size()), 0);
    column = Values(c.x.size(), 5);
    EXPECT_EQ(plain[0]->values.Widened(n), shown);
  }
}

// A trace of one column runs through its points without the expression
// machine; it must give what the machine gives for the same column, bit
// for bit (the product with 1 is exact, so "V(1)*1" takes the machine's
// road to the same values): points on rows and between them, on both
// sides of a repeated x, outside the section, a falling x, values beyond
// the limits, tiny ones and the missing marker.
TEST(TraceEvaluate, OneColumnGivesWhatTheExpressionMachineGives) {
  RecordingHost host;
  struct Case {
    const char* what;
    std::vector<HandSection> sections;
    Values merged;
  } cases[] = {
      {"rows and between", {Series({0, 0.1, 0.3, 0.7, 1.3}, {1.0 / 3, -2.0 / 7, 5e-31, 1e31, 3e30})},
       {0, 0.05, 0.1, 0.2, 0.3, 0.31, 0.7, 1, 1.3}},
      {"repeated x", {Series({0, 1, 1, 2}, {0.1, 0.7, -0.9, 0.3})}, {0, 0.5, 1, 1.5, 2}},
      {"falling x", {Series({2, 1.5, 0.25, 0}, {0.1, 0.37, -1.1, 9.9e30})}, {2, 1.75, 1.5, 0.25, 0.125, 0}},
      {"two sections", {Series({0, 1, 3}, {0.1, 1.7, 4.3}), Series({0, 4}, {1.0 / 7, 5.0 / 9})},
       {0, 0.5, 1, 2, 3, 3.5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandDocument hand(c.sections, 1, c.merged);
    TracePlot plot(hand.doc);
    std::vector<PlotTrace*> plain = plot.Parse("V(1)"), machine = plot.Parse("V(1)*1");
    ASSERT_EQ(plain.size(), c.sections.size());
    ASSERT_EQ(machine.size(), c.sections.size());
    for (size_t k = 0; k < plain.size(); ++k) {
      ASSERT_TRUE(TraceComputeValues(plain[k], nullptr, 0, 0));
      ASSERT_TRUE(TraceComputeValues(machine[k], nullptr, 0, 0));
      ASSERT_EQ(plain[k]->pointCount, static_cast<int>(c.merged.size()));
      ASSERT_EQ(machine[k]->pointCount, plain[k]->pointCount);
      EXPECT_EQ(std::memcmp(plain[k]->values.Widened(plain[k]->pointCount).data(), machine[k]->values.Doubles(),
                            sizeof(double) * c.merged.size()),
                0);
    }
  }
  // The first case worked by hand: the tiny value reads 0, the marker and
  // what lies beyond the last row are missing, 3e30 is held to 1e30.
  HandDocument hand({cases[0].sections[0]}, 1, {0, 0.05, 0.1, 0.3, 0.7, 1.3, 2});
  TracePlot plot(hand.doc);
  EXPECT_EQ(plot.Values("V(1)"), (Values{1.0 / 3, (0.05 * (1.0 / 3) + 0.05 * (-2.0 / 7)) / 0.1, -2.0 / 7, 0, 1e31,
                                         1e30, 1e31}));
}

TEST(TraceEvaluate, WholeTraceFunctionsOnSmallSeries) {
  RecordingHost host;
  struct Case {
    Values x, v;
    const char* text;
    Values expected;
  } cases[] = {
      {{0, 2}, {1, 5}, "D(V(1))", {2, 2}},                 // a two-point trace: constant slope
      {{1}, {3}, "S(V(1))", {0}},                          // one point: no area
      {{0, 1, 3}, {1, 3, 3}, "S(V(1))", {0, 2, 8}},        // trapezoids 2 and 6
      {{0, 1, 3}, {1, 3, 3}, "AVG(V(1))", {1, 2, 8.0 / 3}},
      {{0, 1, 2}, {-3, 3, 3}, "RMS(V(1))", {3, 3, 3}},      // |v0|, then sqrt(9x/x)
      // A missing first sample: |v0| is missing too; the integral counts it
      // as 0: squares 0, 4, 4 give sqrt(2 / 1) and sqrt(6 / 2).
      {{0, 1, 2}, {1e31, 2, 2}, "RMS(V(1))", {1e31, std::sqrt(2.0), std::sqrt(3.0)}},
      {{0, 1, 2}, {1, 5, 2}, "MAX(V(1))", {5, 5, 5}},
      {{0, 1, 2}, {1, 5, 2}, "MIN(V(1))", {1, 1, 1}},
      // Inner points: (s(i-1) h(i) + s(i) h(i-1)) / (h(i-1) + h(i)); ends
      // extrapolate the slopes: x 0 1 3 6, v 0 1 5 8, slopes 1 2 1.
      {{0, 1, 3, 6}, {0, 1, 5, 8}, "D(V(1))", {1 - 1 * 0.5 / 1.5, 5.0 / 3, (2 * 3 + 1 * 2) / 5.0, 1 - 1 * 1.5 / 2.5}},
      {{0, 1, 2, 3}, {0, 1, 4, 9}, "D(D(V(1)))", {}},   // nested: checked below against the single steps
      {{0, 1, 2, 3, 4}, {1, 3, 5, 7, 9}, "AVGX(V(1),1.5)", {1, 2, 4, 6, 8}},
      {{0, 1, 2, 3, 4, 5, 6}, {0, 2, 0, 4, 0, 2, 0}, "ENVMAX(V(1),1)", {1e31, 2, 3, 4, 3, 2, 1e31}},
      {{0, 1, 2, 3, 4, 5, 6}, {0, 2, 0, 4, 0, 2, 0}, "ENVMIN(V(1),1)", {1e31, 1e31, 0, 0, 0, 1e31, 1e31}},
      // A search over no consecutive points finds nothing.
      {{0, 1, 2}, {0, 2, 0}, "ENVMAX(V(1),0)", {1e31, 1e31, 1e31}},
      // Peaks must stand out over two points on each side: only x = 3.
      {{0, 1, 2, 3, 4, 5, 6}, {0, 2, 0, 4, 0, 2, 0}, "ENVMAX(V(1),2)", {1e31, 1e31, 1e31, 4, 1e31, 1e31, 1e31}},
      // The peak search steps over a flat top and takes its first point,
      // and goes on behind it: the flat tops at x = 2 and x = 6.
      {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 2, 1, 0, 3, 3, 0}, "ENVMAX(V(1),1)", {1e31, 1e31, 2, 2.25, 2.5, 2.75, 3, 1e31, 1e31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HandDocument hand({Series(c.x, c.v)});
    TracePlot plot(hand.doc);
    const Values v = plot.Values(c.text);
    ASSERT_EQ(v.size(), c.x.size());
    Values expected = c.expected;
    if (expected.empty()) {
      Values once(c.x.size()), twice(c.x.size());
      SeriesDerivative(c.v.data(), c.x.data(), static_cast<int>(c.x.size()), once.data());
      SeriesDerivative(once.data(), c.x.data(), static_cast<int>(c.x.size()), twice.data());
      expected = twice;
    }
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], expected[i], 1e-12) << i;
  }
}

TEST(TraceEvaluate, ComplexFunctionsMatchStdComplex) {
  RecordingHost host;
  const std::vector<std::complex<double>> a = {{0.3, 0.4}, {1.2, -0.7}, {-2, 1.5}, {0.5, 0}};
  const std::vector<std::complex<double>> b = {{2, 0}, {0.5, 0.25}, {-1, 0.3}, {3, -1}};
  HandSection s;
  s.analysis = 'A';
  s.sweep = "FREQUENCY";
  s.x = {1, 2, 3, 4};
  HandColumn ca{{"V(a)"}, {}, {}}, cb{{"V(b)"}, {}, {}};
  for (size_t i = 0; i < a.size(); ++i) {
    ca.re.push_back(a[i].real());
    ca.im.push_back(a[i].imag());
    cb.re.push_back(b[i].real());
    cb.im.push_back(b[i].imag());
  }
  s.columns = {ca, cb};
  HandDocument hand({s});
  TracePlot plot(hand.doc);
  using F = std::complex<double> (*)(std::complex<double>, std::complex<double>);
  struct Case {
    const char* function;
    F expected;
    double tolerance;  // relative: the phase functions use 57.29577866666166 degrees per radian
  } cases[] = {
      {"SIN(V(a))", [](std::complex<double> z, std::complex<double>) { return std::sin(z); }, 1e-12},
      {"COS(V(a))", [](std::complex<double> z, std::complex<double>) { return std::cos(z); }, 1e-12},
      {"TAN(V(a))", [](std::complex<double> z, std::complex<double>) { return std::tan(z); }, 1e-12},
      {"SQRT(V(a))", [](std::complex<double> z, std::complex<double>) { return std::sqrt(z); }, 1e-7},
      {"PWR(V(a),V(b))", [](std::complex<double> z, std::complex<double> w) { return std::pow(z, w); }, 1e-7},
      {"EXP(V(a))", [](std::complex<double> z, std::complex<double>) { return std::exp(z); }, 1e-12},
      {"V(a)/V(b)", [](std::complex<double> z, std::complex<double> w) { return z / w; }, 1e-12},
      {"LOG(V(a))", [](std::complex<double> z, std::complex<double>) { return std::complex<double>(std::log(std::abs(z))); }, 1e-12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    const Values re = plot.Values(std::string("R(") + c.function + ")");
    const Values im = plot.Values(std::string("IMG(") + c.function + ")");
    ASSERT_EQ(re.size(), a.size());
    ASSERT_EQ(im.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
      const std::complex<double> e = c.expected(a[i], b[i]);
      EXPECT_NEAR(re[i], e.real(), c.tolerance * std::abs(e)) << i;
      EXPECT_NEAR(im[i], e.imag(), c.tolerance * std::abs(e)) << i;
    }
  }
  // A complex result is shown as its magnitude.
  const Values m = plot.Values("V(a)*V(b)");
  ASSERT_EQ(m.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(m[i], std::abs(a[i] * b[i]), 1e-12);
}

TEST(TraceEvaluate, TheDocumentKeepsItsMergedValuesWhenThePlotGoes) {
  RecordingHost host;
  HandDocument hand({Series({0, 1}, {1, 2})});
  {
    TracePlot plot(hand.doc);
    XAxisData* x = AxisXData(plot.plot->xAxis);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->xInUse, &hand.doc.mergedX);
    EXPECT_EQ(x->xSaved, &hand.doc.mergedX);
    // A plot made without a window starts no group: only the record being
    // released counts, with its two fields.
    EXPECT_EQ(XValueListWindowHolders(x->xInUse, x), 2);
    EXPECT_EQ(XValueListWindowHolders(x->xInUse, nullptr), 0);
  }
  EXPECT_EQ(hand.doc.mergedX.values, (Values{0, 1}));
}

TEST(TraceEvaluate, PhaseUnwrapsAndMagnitudeHasAFloor) {
  EXPECT_EQ(ComplexMagnitude(0, 0), 1e-30);
  EXPECT_EQ(ComplexPhaseDeg(1e-21, 1e-21), 0);
  // Degrees per radian are 57.29577866666166, not 180/pi: +j is 89.9999987.
  EXPECT_DOUBLE_EQ(ComplexPhaseDeg(0, 1), std::atan2(1.0, 0.0) * 57.29577866666166);
  EXPECT_NEAR(ComplexPhaseDeg(0, 1), 89.9999987, 1e-7);
  // Phases 170, -170 (190), -10 (350): unwrapped by one turn.
  const double deg = 1 / kDegreesPerRadian;
  const Values re = {std::cos(170 * deg), std::cos(-170 * deg), std::cos(-10 * deg)};
  const Values im = {std::sin(170 * deg), std::sin(-170 * deg), std::sin(-10 * deg)};
  Values out(3);
  SeriesPhase(re.data(), im.data(), 3, out.data());
  EXPECT_NEAR(out[0], 170, 1e-9);
  EXPECT_NEAR(out[1], 190, 1e-9);
  EXPECT_NEAR(out[2], 350, 1e-9);
}

// RMS of complex values: point 0 is |v0| (3 + 4j gives 5), then the root of
// the running integral of |v|^2 over the span; a first sample missing in
// both parts (1e31, 1e31) stays missing (1e31), not |v0| = 1.41e31, which
// the result limit would show as the value 1e30.
TEST(TraceEvaluate, ComplexRmsStartsAtTheMagnitudeAndKeepsAMissingFirstSample) {
  const Values x = {0, 1, 2};
  const struct {
    Values re, im, expected;
  } cases[] = {
      // |v|^2 = 25, 25, 25: sqrt(25 x / x) = 5.
      {{3, 0, 5}, {4, 5, 0}, {5, 5, 5}},
      // Squares 0, 4, 4 (the missing one as 0): sqrt(2 / 1), sqrt(6 / 2).
      {{1e31, 2, 0}, {1e31, 0, 2}, {1e31, std::sqrt(2.0), std::sqrt(3.0)}},
      // Only the imaginary part missing: the start stays missing (the
      // magnitude of 3 + 1e31 j is 1e31 in doubles); squares
      // 9 (the missing part as 0), 4, 4: trapezoids 6.5 and 6.5 + 4, so
      // sqrt(6.5 / 1) and sqrt(10.5 / 2).
      {{3, 2, 0}, {1e31, 0, 2}, {1e31, std::sqrt(6.5), std::sqrt(5.25)}},
  };
  for (const auto& c : cases) {
    Values out(3);
    SeriesRms(c.re.data(), c.im.data(), x.data(), 3, out.data());
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(out[i], c.expected[i]) << c.re[0] << " point " << i;
  }
}

}  // namespace trace_evaluate_test
}  // namespace
