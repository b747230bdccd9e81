// The connectivity checks of a page. Each case builds a small page by hand
// (nets, parts and ports tied by junctions whose member pairs are set as
// the junction code sets them) and lists the findings worked out from the
// check rules: code, severity, text and point.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/bus_segment.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/tests/support/finding_reporter.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/wire.h"

namespace {
namespace connectivity_checks_test {


// A page of hand-tied objects; the page deletes them.
struct Sheet {
  // Declared before the page, so it is destroyed after it: the placed parts and ports go while the
  // symbols they were built with still exist.
  std::vector<std::unique_ptr<CSymbol>> symbols;
  CSchPage page;

  // Builds a net of a single segment from (x1, y1) to (x2, y2) and lists it as a bus or a wire.
  // The returned pointer serves for tying only; the net stays the page's.
  CNetObject* Net(bool bus, int x1, int y1, int x2, int y2, const char* label) {
    CNetObject* net = bus ? static_cast<CNetObject*>(new CBusSeg) : new CWireSeg;
    net->SetId(page.NextObjectId(), nullptr);
    const CSchPoint a(x1, y1);
    CConnPoint* s = bus ? static_cast<CConnPoint*>(new CNamedConnPoint(&a)) : new CWireConnPoint(&a);
    s->SetEnd(CSchPoint(x2, y2));
    // The label is an attribute of the segment, not of the net itself. A null label adds none,
    // which is how the unlabelled cases are made.
    if (label) Append(s->EnsureSegmentAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    net->AddSegment(s);
    if (bus)
      page.GetBusList()->AddTail(net);
    else
      page.GetWireList()->AddTail(net);
    return net;
  }
  CNetObject* Bus(int x1, int y1, int x2, int y2, const char* label) { return Net(true, x1, y1, x2, y2, label); }
  CNetObject* Wire(int x1, int y1, int x2, int y2, const char* label) { return Net(false, x1, y1, x2, y2, label); }

  CSymbol* Symbol(const char* name, char type, const std::vector<const char*>& pins) {
    symbols.emplace_back(MakeTestSymbol(name, type, {{"PART", name}}));
    int y = 0;
    // The position in pins is the pin index that Tie takes. The offset grows before it is used, so
    // the first pin lies at (0, 10) and the second at (0, 20): a part placed at (50, 10) has its
    // first pin at (50, 20).
    for (const char* pin : pins) AddTestPin(symbols.back().get(), pin, 0, y += 10);
    return symbols.back().get();
  }
  CSchObject* Part(CSymbol* symbol, int x, int y) {
    CSchObject* part = new CPartInstance(symbol->GetName(), symbol, "h", x, y, page.NextObjectId(), &page);
    page.GetPartList()->AddTail(part);
    return part;
  }
  CSchObject* Port(CSymbol* symbol, const char* label, int x, int y) {
    CPortInstance* port = new CPortInstance(symbol->GetName(), symbol, "h", x, y, page.NextObjectId(), &page);
    // Without a label the port keeps only what its construction gave it, which the unlabeled port
    // case relies on.
    if (label) Append(port->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    page.GetPortList()->AddTail(port);
    return port;
  }

  // Ties a and b at p: one member pair per entry of the signal lists
  // (pin -1 for a net).
  void Tie(CSchObject* a, int pinA, std::vector<int> signalsA, CSchObject* b, int pinB, std::vector<int> signalsB,
           int x, int y) {
    // The tie is stated, not worked out from geometry: nothing here compares p with the pins or
    // segment ends, and some cases tie a pin at a point where it does not lie. The expected
    // findings that concern a tie carry the junction's point, so x and y decide what a case must
    // list.
    CJunction* j = new CJunction;
    j->SetPosition(CSchPoint(x, y));
    // Both lists have the same length in the cases below, so entry k of a meets entry k of b.
    // Range(4) on both sides makes four pairs, 0 with 0 up to 3 with 3; {-1} makes one pair
    // without a signal index.
    for (int s : signalsA) j->SetEnd(0, a, pinA, s);
    for (int s : signalsB) j->SetEnd(1, b, pinB, s);
    // The junction must be known to both objects as well as to the page; a tie missing from one of
    // them would be a half connection that no real page holds.
    a->AddConnection(j);
    b->AddConnection(j);
    page.AddJunction(j);
  }
};

std::vector<int> Range(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(i);
  return out;
}

// One check run alone on one page. The member pointer selects the check, result is its return
// value, and findings is the complete list in the order reported.
struct Case {
  const char* what;
  std::function<void(Sheet&)> build;
  int (CSchPage::*check)();
  int result;
  std::vector<Finding> findings;
};

TEST(ConnectivityChecks, FindingsOfEachCheck) {
  const Case cases[] = {
      {"a lone unlabelled bus", [](Sheet& s) { s.Bus(10, 20, 50, 20, nullptr); }, &CSchPage::CheckBuses, 2912,
       {FoundWarning(2917, "Bus with no connections ", 10, 20)}},
      {"an unlabelled bus on a pin",
       [](Sheet& s) {
         // The same bus as in the case before, now with a connection: the finding turns from a
         // warning into an error and still stands at the start of the bus, not at the tie.
         CNetObject* bus = s.Bus(10, 20, 50, 20, nullptr);
         s.Tie(s.Part(s.Symbol("U", 'p', {"A"}), 50, 10), 0, {-1}, bus, -1, {-1}, 50, 20);
       },
       &CSchPage::CheckBuses, 2911, {FoundError(2913, "Unlabeled bus", 10, 20)}},
      {"a bus label that cannot be read", [](Sheet& s) { s.Bus(0, 0, 40, 0, "A[0-"); }, &CSchPage::CheckBuses,
       2911, {FoundError(2835, "Acceptable bus labels must be A[0-5] or CLK,CLKA,CLKD A[0-", 0, 0)}},
      {"A[0-3] on a pin through 4 signals",
       [](Sheet& s) {
         CNetObject* bus = s.Bus(0, 0, 40, 0, "A[0-3]");
         s.Tie(s.Part(s.Symbol("U", 'p', {"A[0-3]"}), 40, -10), 0, Range(4), bus, -1, Range(4), 40, 0);
       },
       &CSchPage::CheckBuses, 0, {}},
      {"A[0-3] on a pin through 8 signals",
       [](Sheet& s) {
         // Eight pairs meet a label of four members, so the widths differ. The text shows the bus
         // label, not the pin name, and the point is that of the junction.
         CNetObject* bus = s.Bus(0, 0, 40, 0, "A[0-3]");
         s.Tie(s.Part(s.Symbol("U", 'p', {"A[0-7]"}), 40, -10), 0, Range(8), bus, -1, Range(8), 40, 0);
       },
       &CSchPage::CheckBuses, 2911,
       {FoundError(2836, "Bus is different width than connected pin or port A[0-3]", 40, 0)}},
      {"a one-signal bus takes the width of the pin's name",
       [](Sheet& s) {
         // CLK counts one signal and D[0-1] two, although the tie has a single pair: the width
         // comes from the name here. The '*' pin at the other end counts one and gives no finding;
         // the '*' pin of U is not tied at all.
         CNetObject* bus = s.Bus(0, 0, 40, 0, "CLK");
         s.Tie(s.Part(s.Symbol("U", 'p', {"D[0-1]", "*"}), 40, -10), 0, {-1}, bus, -1, {-1}, 40, 0);
         s.Tie(s.Part(s.Symbol("V", 'p', {"*"}), 0, -10), 0, {-1}, bus, -1, {-1}, 0, 0);
       },
       &CSchPage::CheckBuses, 2911,
       {FoundError(2836, "Bus is different width than connected pin or port CLK", 40, 0)}},
      {"a marker is never examined",
       [](Sheet& s) {
         // The single pair on a bus of four members would be a candidate for a width finding; the
         // symbol type 'e' is what keeps it out.
         CNetObject* bus = s.Bus(0, 0, 40, 0, "A[0-3]");
         s.Tie(s.Part(s.Symbol("M", 'e', {"1"}), 40, 0), 0, {-1}, bus, -1, {-1}, 40, 0);
       },
       &CSchPage::CheckBuses, 0, {}},
      {"wire A5 on A[0-3]",
       [](Sheet& s) {
         // The members of A[0-3] are A0 to A3. A5 is none of them, so the bus side of the pair has
         // no index either.
         CNetObject* bus = s.Bus(0, 0, 40, 0, "A[0-3]");
         s.Tie(s.Wire(20, 0, 20, 30, "A5"), -1, {-1}, bus, -1, {-1}, 20, 0);
       },
       &CSchPage::CheckBuses, 2911, {FoundError(2834, "Wire not in bus's list of signals A5", 20, 0)}},
      {"wire A2 on A[0-3]",
       [](Sheet& s) {
         // A2 is the member at index 2, which the bus side of the pair records.
         CNetObject* bus = s.Bus(0, 0, 40, 0, "A[0-3]");
         s.Tie(s.Wire(20, 0, 20, 30, "A2"), -1, {-1}, bus, -1, {2}, 20, 0);
       },
       &CSchPage::CheckBuses, 0, {}},
      {"an unlabelled wire on A[0-3]",
       [](Sheet& s) {
         CNetObject* bus = s.Bus(0, 0, 40, 0, "A[0-3]");
         s.Tie(s.Wire(20, 0, 20, 30, nullptr), -1, {-1}, bus, -1, {-1}, 20, 0);
       },
       &CSchPage::CheckBuses, 2911, {FoundError(2915, "Unlabeled wire connected to a bus", 20, 0)}},
      {"D[0-7] joined to D[0-3]",
       [](Sheet& s) {
         // Buses of one base name may differ in width: the four pairs tie D0 to D3, and D4 to D7
         // stay untied without a finding.
         CNetObject* d = s.Bus(0, 0, 40, 0, "D[0-7]");
         s.Tie(s.Bus(40, 0, 40, 40, "D[0-3]"), -1, Range(4), d, -1, Range(4), 40, 0);
       },
       &CSchPage::CheckBuses, 0, {}},
      {"D[0-3] joined to E[0-3], reported once",
       [](Sheet& s) {
         // The base names differ, so none of the four pairs has an index. Both buses hold the
         // junction, yet one finding is expected, not one per bus or per pair. E, the first end of
         // the tie, is named first.
         CNetObject* d = s.Bus(0, 0, 40, 0, "D[0-3]");
         CNetObject* e = s.Bus(40, 0, 40, 40, "E[0-3]");
         s.Tie(e, -1, {-1, -1, -1, -1}, d, -1, {-1, -1, -1, -1}, 40, 0);
       },
       &CSchPage::CheckBuses, 2912,
       {FoundWarning(2934,
          "Directly connecting two different buses is not supported. Ignoring connection between 'E' and 'D'",
          40, 0)}},
      {"port DATA[0-7] on bus DATA[7-0]",
       [](Sheet& s) {
         // Both labels hold the same eight names, but index 0 is DATA0 on the port and DATA7 on
         // the bus, so pairing by index crosses them. This is a warning, found by the port check.
         CNetObject* bus = s.Bus(0, 0, 40, 0, "DATA[7-0]");
         s.Tie(s.Port(s.Symbol("IF_IN", 'h', {"*"}), "DATA[0-7]", 0, 0), 0, Range(8), bus, -1, Range(8), 0, 0);
       },
       &CSchPage::CheckPorts, 2912,
       {FoundWarning(2939, "Bus signal order is different than port signal order.  Shorts may unexpectedly occur.", 0, 0)}},
      {"ports without a label, with a bad one, alone",
       [](Sheet& s) {
         // The ports share a symbol and differ in y, so each finding can be traced to its port.
         // Two errors and a warning together give the error result 2911.
         CSymbol* g = s.Symbol("GLOBAL", 'g', {"*"});
         s.Port(g, nullptr, 0, 0);
         s.Port(g, "A[0-", 0, 10);
         s.Port(g, "CLK", 0, 20);
       },
       &CSchPage::CheckPorts, 2911,
       {FoundError(2908, "Unlabeled port.", 0, 0), FoundError(2914, "Port label format A[0-", 0, 10),
        FoundWarning(2918, "Port CLK is not connected to anything", 0, 20)}},
      {"a port on a pin of another width",
       [](Sheet& s) {
         // One signal of CLK against two of Q[0-1]; the text names the pin, not the port label.
         CSchObject* port = s.Port(s.Symbol("GLOBAL", 'g', {"*"}), "CLK", 0, 0);
         s.Tie(s.Part(s.Symbol("U", 'p', {"Q[0-1]"}), 0, 0), 0, {-1}, port, 0, {-1}, 0, 0);
       },
       &CSchPage::CheckPorts, 2911,
       {FoundError(2836, "Bus is different width than connected pin or port Q[0-1]", 0, 0)}},
      // A '*' pin stands for one signal: measured against an eight-member
      // port it differs, against a one-member port it does not.
      {"ports on '*' pins",
       [](Sheet& s) {
         CSymbol* reg = s.Symbol("VREG", 'p', {"*VDD"});
         CSchObject* data = s.Port(s.Symbol("IF_IN", 'h', {"*"}), "DATA[0-7]", 0, 0);
         s.Tie(s.Part(reg, 0, 0), 0, {-1}, data, 0, {-1}, 0, 0);
         CSchObject* vdd = s.Port(s.Symbol("GLOBAL", 'g', {"*"}), "VDD", 40, 0);
         s.Tie(s.Part(reg, 40, 0), 0, {-1}, vdd, 0, {-1}, 40, 0);
       },
       &CSchPage::CheckPorts, 2911,
       {FoundError(2836, "Bus is different width than connected pin or port *VDD", 0, 0)}},
      {"stacked identical parts",
       [](Sheet& s) {
         // With the parts at y 30 and pins at offsets 10 and 20, the pins coincide at (30, 40) and
         // (30, 50). The pair of parts is reported once, at the first of these points.
         CSymbol* r = s.Symbol("R", 'p', {"1", "2"});
         CSchObject* a = s.Part(r, 30, 30);
         CSchObject* b = s.Part(r, 30, 30);
         s.Tie(a, 0, {-1}, b, 0, {-1}, 30, 40);
         s.Tie(a, 1, {-1}, b, 1, {-1}, 30, 50);
       },
       &CSchPage::CheckParts, 2912, {FoundWarning(2916, "Parts possibly overlying each other", 30, 40)}},
      {"a single-signal pin on a multi-signal pin",
       [](Sheet& s) {
         // IN meets only the member at index 2 of D[0-3]. The part with the single-signal pin is
         // the first end of the tie and the later one on the page.
         CSchObject* a = s.Part(s.Symbol("U", 'p', {"D[0-3]"}), 0, 0);
         CSchObject* b = s.Part(s.Symbol("V", 'p', {"IN"}), 40, 0);
         s.Tie(b, 0, {-1}, a, 0, {2}, 20, 10);
       },
       &CSchPage::CheckParts, 2912,
       {FoundWarning(2933, "Single signal pin is connected to multi-signal pin of another part", 20, 10)}},
      {"a wire on a multi-signal pin",
       [](Sheet& s) {
         CNetObject* w = s.Wire(0, 0, 40, 0, "X");
         s.Tie(s.Part(s.Symbol("U", 'p', {"D[0-3]"}), 40, 0), 0, {-1}, w, -1, {-1}, 40, 0);
       },
       &CSchPage::CheckWires, 2911,
       {FoundError(2927, "Wire is connected to multi-signal pin of a port or part D[0-3]", 40, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new reporter and a new sheet for each case, so no finding or object carries over into the
    // next comparison.
    FindingReporter reporter;
    Sheet sheet;
    c.build(sheet);
    EXPECT_EQ(c.result, (sheet.page.*c.check)());
    // The whole lists are compared: an extra, missing or reordered finding fails, and an empty
    // list demands silence.
    EXPECT_EQ(c.findings, reporter.findings);
  }
}

// The page's answer: 2911 when any check found an error, else the first
// nonzero result.
TEST(ConnectivityChecks, ThePageAnswerCombinesTheChecks) {
  {
    FindingReporter reporter;
    Sheet sheet;
    sheet.Bus(0, 0, 40, 0, nullptr);  // buses: 2912
    EXPECT_EQ(2912, sheet.page.CheckConnectivity());
    // The bus from above is still on the page, so its check still gives 2912 first; the error of
    // the ports must win over that earlier warning.
    sheet.Port(sheet.Symbol("GLOBAL", 'g', {"*"}), nullptr, 0, 10);  // ports: 2911
    EXPECT_EQ(2911, sheet.page.CheckConnectivity());
  }
  // A second reporter, because the one above has collected findings and this part expects none
  // from an empty page.
  FindingReporter reporter;
  Sheet clean;
  EXPECT_EQ(0, clean.page.CheckConnectivity());
  EXPECT_TRUE(reporter.findings.empty());
}

}  // namespace connectivity_checks_test
}  // namespace
