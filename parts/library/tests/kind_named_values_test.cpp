// Every registered kind reads its curves' named values only as its own
// set: a stored line with one missing or one too many shows 12071 and
// leaves the curve as the fresh part had it; the whole set, in any order
// and any case, is taken.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "parts/library/tests/support/registered_kinds.h"
#include "parts/model/device.h"
#include "parts/model/spec.h"
#include "platform/window/testdriver.h"

namespace {
namespace kind_named_values_test {

using kstv::testdriver::ClearMessageBoxLog;
using kstv::testdriver::MessageBoxLog;

constexpr const char* kUnmatched = "INTERNAL ERROR: unmatch numspdata detected";

// "*<label>:" and name=value items for the curve's named values from first
// to last (reversed: last to first), each value 1.5, then extra.
std::string namedLine(const specCurve& c, int first, int last, bool reversed, const std::string& extra) {
  std::string line = std::string("*") + c.label + ":";
  for (int k = first; k <= last; ++k) {
    const int at = reversed ? last - (k - first) : k;
    line += std::string(" ") + c.values[at].name + "=1.5";
  }
  return line + extra;
}

std::string specText(const std::string& line) { return "*BeginSpec\n" + line + "\n*EndSpec\n"; }

TEST(KindNamedValues, AStoredLineWithMissingOrExtraValuesLeavesTheCurveOfEveryKind) {
  const std::vector<registeredKind> kinds = registeredKinds();
  ASSERT_GE(kinds.size(), 6u);  // diode, core, JFET and MOSFET twice, reference, regulator at least
  int curvesWithValues = 0;
  for (const registeredKind& k : kinds) {
    const std::unique_ptr<device> fresh = newRegisteredPart(k, "P1");
    for (int i = 0; i < fresh->specs->count; ++i) {
      const specCurve& freshCurve = fresh->specs->curves[static_cast<std::size_t>(i)];
      const int n = freshCurve.valueCount;
      const std::string where = k.what() + " curve " + freshCurve.label;
      std::vector<std::string> refused;
      if (n > 0) {
        ++curvesWithValues;
        refused.push_back(namedLine(freshCurve, 0, n - 2, false, " (1,2)"));       // the last one missing
        refused.push_back(namedLine(freshCurve, 1, n - 1, true, ""));              // the first one missing
        refused.push_back(namedLine(freshCurve, 0, n - 1, false, " NOSUCHVALUE=1"));  // one it lacks
        refused.push_back(namedLine(freshCurve, 0, n - 1, false, std::string(" ") + freshCurve.values[0].name + "=2"));
      } else {
        refused.push_back(std::string("*") + freshCurve.label + ": (1,2) NOSUCHVALUE=1");
      }
      for (const std::string& line : refused) {
        const std::unique_ptr<device> part = newRegisteredPart(k, "P1");
        ClearMessageBoxLog();
        EXPECT_EQ(part->readModel(specText(line).c_str()), nullptr) << where << ": " << line;
        ASSERT_EQ(MessageBoxLog().size(), 1u) << where << ": " << line;
        EXPECT_NE(MessageBoxLog()[0].find(kUnmatched), std::string::npos) << MessageBoxLog()[0];
        const specCurve& c = part->specs->curves[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.pointCount, 0) << where << ": " << line;
        EXPECT_EQ(c.valueCount, n) << where;
        for (int v = 0; v < n; ++v)
          EXPECT_EQ(c.values[v].value, freshCurve.values[v].value) << where << ": " << line << " " << c.values[v].name;
        EXPECT_EQ(part->modified, 0) << where << ": " << line;
      }
      if (n == 0) continue;
      // The whole set, last to first and in lower case, with a point.
      const std::unique_ptr<device> part = newRegisteredPart(k, "P1");
      std::string whole = namedLine(freshCurve, 0, n - 1, true, "");
      whole.insert(whole.find(':') + 1, " (1,2)");
      for (char& ch : whole) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      ClearMessageBoxLog();
      part->readModel(specText(whole).c_str());
      EXPECT_TRUE(MessageBoxLog().empty()) << where << ": " << whole;
      const specCurve& c = part->specs->curves[static_cast<std::size_t>(i)];
      EXPECT_EQ(c.pointCount, 1) << where;
      for (int v = 0; v < n; ++v) EXPECT_EQ(c.values[v].value, 1.5) << where << " " << c.values[v].name;
    }
  }
  // Every kind of these has curves of named values (the diode's breakdown
  // and recovery, the reference's voltage, ...).
  EXPECT_GE(curvesWithValues, static_cast<int>(kinds.size()));
  ClearMessageBoxLog();
}

// A part that a text makes of the other polarity has that polarity's named
// values, as a new part of it has them (the flagged ones mirrored once);
// the values the text gives keep the sign they were stored with.
TEST(KindNamedValues, ATextOfTheOtherPolarityGivesThatPolaritysValues) {
  const struct {
    int kind;
    const char* n;
    const char* p;
  } types[] = {{kKindBipolar, "NPN", "PNP"}, {kKindJfet, "NJF", "PJF"}, {kKindMosfet, "NMOS", "PMOS"},
               {kKindIgbt, "NIGBT", "PIGBT"}};
  int compared = 0;
  for (const registeredKind& k : registeredKinds()) {
    for (const auto& t : types) {
      if (t.kind != k.kind) continue;
      // The part of the other polarity reads a text of this one.
      const registeredKind other{k.kind, -k.polarity};
      const std::unique_ptr<device> fresh = newRegisteredPart(k, "P1");
      const std::unique_ptr<device> read = newRegisteredPart(other, "P1");
      const std::string deviceLine = std::string("*DEVICE=P1,") + (k.polarity > 0 ? t.n : t.p) + "\n";
      ClearMessageBoxLog();
      read->readModel(deviceLine.c_str());
      EXPECT_EQ(read->polarity, k.polarity) << k.what();
      for (int i = 0; i < fresh->specs->count; ++i) {
        const specCurve& want = fresh->specs->curves[static_cast<std::size_t>(i)];
        const specCurve& got = read->specs->curves[static_cast<std::size_t>(i)];
        for (int v = 0; v < want.valueCount; ++v, ++compared)
          EXPECT_EQ(got.values[v].value, want.values[v].value) << k.what() << " " << want.label << " " << want.values[v].name;
      }
      // A curve's values given by the text are taken as stored.
      const specCurve& first = fresh->specs->curves[0];
      if (first.valueCount > 0) {
        const std::unique_ptr<device> given = newRegisteredPart(other, "P1");
        given->readModel(specText(namedLine(first, 0, first.valueCount - 1, false, "")).append(deviceLine).c_str());
        for (int v = 0; v < first.valueCount; ++v)
          EXPECT_EQ(given->specs->curves[0].values[v].value, 1.5) << k.what() << " " << first.values[v].name;
      }
      EXPECT_TRUE(MessageBoxLog().empty()) << k.what();
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace kind_named_values_test
}  // namespace
