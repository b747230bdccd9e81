// The simulator's signal name at a marker: device currents by device letter
// and pin, node names of device pins, labelled wires and ports, and the
// messages for markers that are ignored. Expected texts are spelled out by
// hand from the name forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/cstring.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/marker_signal.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/wire.h"

namespace {
namespace marker_signal_test {

// A device of that type with pins named names at (10 i, 0).
struct Device {
  std::unique_ptr<CSymbol> symbol;
  std::unique_ptr<CTestPart> part;
  Device(const char* name, char type, const std::vector<std::pair<std::string, std::string>>& attrs,
         const std::vector<const char*>& pins, unsigned long id) {
    symbol.reset(MakeTestSymbol(name, type, attrs));
    int x = 0;
    for (const char* p : pins) AddTestPin(symbol.get(), p, x += 10, 0);
    part = std::make_unique<CTestPart>(name, symbol.get());
    part->SetId(id, nullptr);
  }
};

class MarkerTest : public ::testing::Test {
 protected:
  MarkerTest() : marker("MARKER", 'e', {}, {"1"}, 100) {}
  // Puts the marker's pin on pin of o.
  void Connect(CSchObject* o, int pin) {
    auto j = std::make_unique<CJunction>();
    j->SetEnd(0, marker.part.get(), 0, -1);
    j->SetEnd(1, o, pin, -1);
    marker.part->AddJunction(j.get());
    if (auto* p = dynamic_cast<CPartBase*>(o)) p->AddJunction(j.get());
    junctions.push_back(std::move(j));
  }
  // The answer and text for kind, path prefix and wantLabel.
  std::pair<int, std::string> Name(int kind, const char* prefix = "", int wantLabel = 1) {
    CString out;
    out = "stale";
    const int r = MarkerSignalName(marker.part.get(), kind, prefix, &out, wantLabel);
    return {r, std::string(static_cast<const char*>(out))};
  }

  Device marker;
  // The junctions outlive every object of a test (lists do not own them).
  std::vector<std::unique_ptr<CJunction>> junctions;
};

using Answer = std::pair<int, std::string>;

TEST_F(MarkerTest, CurrentMarkersNameTheDeviceCurrent) {
  Device r("R", 'p', {{"REFDES", "R1"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}}, {"1", "2"}, 1);
  Device m("M", 'p', {{"REFDES", "M1"}, {"TEMPLATE", "M^@REFDES %d %g %s @MODEL"}}, {"d", "g", "s"}, 2);
  Device q("Q", 'p', {{"REFDES", "Q2"}, {"TEMPLATE", "Q^@REFDES %c %b %e @MODEL"}}, {"c", "b", "e"}, 3);
  Device x("X", 'p', {{"REFDES", "X1"}, {"TEMPLATE", "X^@REFDES %a"}}, {"a", "b"}, 4);
  Device none("N", 'p', {{"REFDES", "N1"}}, {"a", "b"}, 5);
  struct Case {
    CSchObject* device;
    int pin;
    const char* prefix;
    Answer want;
  } cases[] = {
      {r.part.get(), 1, "", {0, "-I(R1)"}},
      {r.part.get(), 0, "", {0, "I(R1)"}},
      {m.part.get(), 2, "", {0, "(Is(M1)+IB(M1))"}},
      {m.part.get(), 0, "", {0, "Id(M1)"}},
      // Inside block HB1 (path "1-3-HB1." prints "HB1.").
      {q.part.get(), 0, "1-3-HB1.", {0, "Ic(HB1.Q2)"}},
      {x.part.get(), 0, "", {2846, ""}},
      {none.part.get(), 0, "", {2846, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.second + " " + std::to_string(c.want.first));
    marker.part->GetJunctions()->list.RemoveAll();
    Connect(c.device, c.pin);
    EXPECT_EQ(Name(1, c.prefix), c.want);
  }
  // The marker's FUNCTION attribute goes behind the I.
  marker.part->GetJunctions()->list.RemoveAll();
  Connect(m.part.get(), 2);
  CAttribute* fn = new CAttribute("FUNCTION", "M");
  marker.part->GetAttributes()->AddTail(fn);
  EXPECT_EQ(Name(1), Answer(0, "(IsM(M1)+IBM(M1))"));
}

TEST_F(MarkerTest, VoltageMarkersNameNodes) {
  Device r("R", 'p', {{"REFDES", "R1"}, {"PKGREF", "U5"}, {"TEMPLATE", "R^@REFDES"}}, {"1", "2"}, 1);
  Connect(r.part.get(), 1);
  EXPECT_EQ(Name(0), Answer(0, "R1:2"));
  EXPECT_EQ(Name(0, "1-3-HB1."), Answer(0, "HB1.R1:2"));
  EXPECT_EQ(Name(0, "", 0), Answer(0, "U5:2")) << "package reference and the pin's net name";
  EXPECT_EQ(Name(4), Answer(0, "R1")) << "net name only: the device";
  EXPECT_EQ(Name(3), Answer(0, "R1:2"));
}

TEST_F(MarkerTest, PortsAndWiresGiveTheirLabels) {
  Device vcc("VCC", 'g', {{"LABEL", "VCC"}}, {"1"}, 1);
  Connect(vcc.part.get(), 0);
  EXPECT_EQ(Name(0, "1-3-HB1."), Answer(0, "VCC")) << "a global port takes no prefix";

  marker.part->GetJunctions()->list.RemoveAll();
  Device off("OFF", 'o', {{"LABEL", "CLK"}}, {"1"}, 2);
  Connect(off.part.get(), 0);
  EXPECT_EQ(Name(0, "1-3-HB1."), Answer(0, "HB1.CLK"));

  marker.part->GetJunctions()->list.RemoveAll();
  Device port("IN", 'h', {{"LABEL", "IN"}}, {"1"}, 3);
  Connect(port.part.get(), 0);
  EXPECT_EQ(Name(0, "1-3-HB1."), Answer(0, "HB1:IN")) << "a port name replaces the prefix's last character";
  EXPECT_EQ(Name(0, "1-3-HB1.", 0), Answer(2845, "")) << "ports count only with labels wanted";

  // A wire: its label, reduced to the one signal of a bus notation.
  marker.part->GetJunctions()->list.RemoveAll();
  CWireSeg wire;
  wire.SetId(4, nullptr);
  CAttribute* label = new CAttribute("LABEL", "D[3:3]");
  wire.GetAttributes()->AddTail(label);
  Connect(&wire, -1);
  EXPECT_EQ(Name(0, "1-3-HB1."), Answer(0, "HB1.D[3]"));
}

TEST_F(MarkerTest, IgnoredMarkersSayWhy) {
  // No connection at all: the default message of each kind.
  EXPECT_EQ(Name(0).first, 2845);
  EXPECT_EQ(Name(1).first, 2846);
  EXPECT_EQ(Name(3).first, 2736);
  EXPECT_EQ(MarkerSignalName(nullptr, 0, "", nullptr, 1), -1);

  // An unlabelled wire that reaches no pin.
  CWireSeg wire;
  wire.SetId(4, nullptr);
  Connect(&wire, -1);
  EXPECT_EQ(Name(0), Answer(2847, ""));
  EXPECT_EQ(Name(1), Answer(2846, ""));
  EXPECT_EQ(Name(4), Answer(2846, ""));
  EXPECT_EQ(Name(3), Answer(0, ""));

  // Markers and no-connect symbols are passed over.
  marker.part->GetJunctions()->list.RemoveAll();
  Device other("M2", 'e', {{"REFDES", "M2"}}, {"1"}, 5);
  Device nc("NC", 'c', {{"REFDES", "NC1"}}, {"1"}, 6);
  Connect(other.part.get(), 0);
  Connect(nc.part.get(), 0);
  EXPECT_EQ(Name(0), Answer(2845, ""));
}

}  // namespace marker_signal_test
}  // namespace
