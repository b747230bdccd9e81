// The symbol as the editor works on it: placed extents and pin positions,
// pin lookups and the next pin's proposal, the attributes a type needs,
// implementations, pin order and layout, the pin check, the default
// package, picking and the data sheet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/snapshots.h"
#include "schematic/render/tests/memory_device.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_selection.h"

namespace {
namespace symbol_model_test {

// What the symbol code reported, as "code detail" lines.
std::vector<std::string>& Reports() {
  // Capture is handed over as a plain function pointer and cannot carry state, so it reaches the
  // list through this function's static. The list is shared by the whole test program and is only
  // emptied by a new ReportCapture or an explicit clear().
  static std::vector<std::string> reports;
  return reports;
}

// The detail is appended to a std::string, so it must not be null. Code 3219 with detail "450
// (EX)" is stored as "3219 450 (EX)"; the third argument is dropped, and the tests see only code
// and detail.
int Capture(int code, const char* detail, const char*) {
  Reports().push_back(std::to_string(code) + " " + detail);
  return 0;
}

// Captures the reports for the life of the object.
struct ReportCapture {
  // Clearing here lets each test count from zero, whatever an earlier one left behind. Since there
  // is one list, a second capture opened while the first is still alive would wipe the first one's
  // lines.
  ReportCapture() : previous(SetSymbolReportFunction(Capture)) { Reports().clear(); }
  ~ReportCapture() { SetSymbolReportFunction(previous); }
  SymbolReportFunction previous;
};

// The recording device as the current output device (texts get extents).
struct OnDevice {
  OnDevice() : previous(SetCurrentOutputDevice(&device)) {}
  // The destructor body runs before the members are destroyed, so the current device is switched
  // back while the recording one still exists. Objects that need a device must therefore be used
  // within the life of this one.
  ~OnDevice() { SetCurrentOutputDevice(previous); }
  // Must stay declared before previous: members are initialised in declaration order, and the
  // initialiser of previous passes this device's address to SetCurrentOutputDevice.
  CRecordingDevice device;
  COutputDevice* previous;
};

// Hands back a raw pointer meant for AddPin or for a list given to SetPins; nothing here deletes
// it. As the sorting test shows, direction 'h' puts a pin on the left side, 'u' on the right, 'd'
// on the top and 'v' on the bottom. A null number is allowed and is used where numbers don't
// matter.
CSymbolPin* Pin(const char* name, const char* number, CSchPoint at, char direction = 'h', char type = 'n') {
  auto* pin = new CSymbolPin(name, type, number);
  pin->SetDirection(direction);
  pin->MoveTo(at);
  return pin;
}

std::unique_ptr<CSymbol> Sized(const char* name, int w, int h, CSchPoint origin) {
  auto s = std::make_unique<CSymbol>(name);
  s->SetSize(w, h);
  s->SetOrigin(origin);
  return s;
}

// Rotations are in tenths of a degree. Corners are taken relative to the origin, turned, mirrored
// in x and then moved to the placement point, so a quarter turn swaps width and height and a
// mirror changes only left and right.
TEST(SymbolModel, PlacedExtentOfEveryRotation) {
  // The spec's worked example: 40 by 20, origin (10, 5), placed at (100, 100).
  auto s = Sized("EX", 40, 20, CSchPoint(10, 5));
  struct Case {
    int rotation, mirror;
    CSchRect expected;
  };
  // For the plain case the left edge is 100 - 10 = 90 and the right 90 + 40 = 130. Mirrored, the
  // offsets -10 and 30 become 10 and -30, giving 70 to 110. At 900 a point (x, y) goes to (y, -x),
  // so the corners (-10, -5) and (30, 15) span 95 to 115 across and 70 to 110 down.
  const Case cases[] = {
      {0, 0, CSchRect(90, 95, 130, 115)},   {0, 1, CSchRect(70, 95, 110, 115)},
      {900, 0, CSchRect(95, 70, 115, 110)}, {1800, 0, CSchRect(70, 85, 110, 105)},
      {2700, 0, CSchRect(85, 90, 105, 130)},
  };
  ReportCapture capture;
  for (const Case& c : cases) {
    CSchRect r;
    // The call takes mirror before rotation, while the table lists rotation first. Both are ints,
    // so a swap would compile without a word.
    s->GetPlacedBox(100, 100, c.mirror, c.rotation, &r);
    EXPECT_EQ(r, c.expected) << c.rotation << " mirror " << c.mirror;
  }
  // Checked before the unknown rotation is tried, so that the single report counted further down
  // can only come from that call.
  EXPECT_TRUE(Reports().empty());
  // An unknown rotation is reported with the name and drawn as 0.
  CSchRect r;
  s->GetPlacedBox(100, 100, 0, 450, &r);
  EXPECT_EQ(r, CSchRect(90, 95, 130, 115));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], "3219 450 (EX)");
  // An empty name is shown as "<new>" in reports. The earlier line is still in the list, which is
  // why only the last one is compared.
  CSymbol unnamed("");
  unnamed.GetPlacedBox(0, 0, 0, 1, &r);
  EXPECT_EQ(Reports().back(), "3219 1 (<new>)");
}

TEST(SymbolModel, PinPositionsOfTheEightPlacements) {
  // Relative to the origin the pins lie at (-10, 5), (30, 0) and (10, -5). No two of them are
  // alike in either offset, so a wrong sign or a swapped axis shows up in at least one pin.
  auto s = Sized("EX", 40, 20, CSchPoint(10, 5));
  s->AddPin(Pin("A", "1", CSchPoint(0, 10)));
  s->AddPin(Pin("B", "2", CSchPoint(40, 5), 'u'));
  s->AddPin(Pin("C", "3", CSchPoint(20, 0), 'd'));
  // Expected by numpy: (100, 100) + M @ R @ (pin - origin), R the quarter
  // turns [[0,1],[-1,0]] (900), [[-1,0],[0,-1]] (1800), [[0,-1],[1,0]]
  // (2700), M = diag(-1, 1) when mirrored (y grows downwards).
  struct Case {
    int rotation, mirror;
    CSchPoint at[3];
  };
  // Pin A traced at 900: (-10, 5) turns into (5, 10), giving (105, 110); mirrored, the x offset
  // changes sign and the result is (95, 110). The mirror acts after the turn, and doing it the
  // other way round would give other points for the quarter turns.
  const Case cases[] = {
      {0, 0, {{90, 105}, {130, 100}, {110, 95}}},    {0, 1, {{110, 105}, {70, 100}, {90, 95}}},
      {900, 0, {{105, 110}, {100, 70}, {95, 90}}},   {900, 1, {{95, 110}, {100, 70}, {105, 90}}},
      {1800, 0, {{110, 95}, {70, 100}, {90, 105}}},  {1800, 1, {{90, 95}, {130, 100}, {110, 105}}},
      {2700, 0, {{95, 90}, {100, 130}, {105, 110}}}, {2700, 1, {{105, 90}, {100, 130}, {95, 110}}},
  };
  for (const Case& c : cases)
    for (int i = 0; i < 3; ++i) {
      CSchPoint p;
      EXPECT_EQ(s->GetPinPosition(i, &p, 100, 100, c.mirror, c.rotation), 0);
      EXPECT_EQ(p, c.at[i]) << c.rotation << " mirror " << c.mirror << " pin " << i;
    }
  // The odd start value is what the last check compares against, so neither of the two failing
  // calls below may write to the point.
  CSchPoint p(1, 1);
  EXPECT_EQ(s->GetPinPosition(3, &p, 0, 0, 0, 0), 2) << "past the pin count";
  // A coordinate past the range: 1 and the point left alone.
  EXPECT_EQ(s->GetPinPosition(0, &p, 0x7fffffff - 2, 0, 0, 900), 1);
  EXPECT_EQ(p, CSchPoint(1, 1));
}

TEST(SymbolModel, NextPinNames) {
  char name[32], number[32];
  // A symbol without pins has nothing to step from and gets the fixed start values. The null name
  // buffer tried below is refused with 3257 even though the number buffer is usable.
  CSymbol fresh("N");
  EXPECT_EQ(fresh.GetType(), 'p');
  ASSERT_EQ(fresh.NextPinNames(name, sizeof name, number, sizeof number), 0);
  EXPECT_STREQ(name, "pin1");
  EXPECT_STREQ(number, "1");
  EXPECT_EQ(fresh.NextPinNames(nullptr, 0, number, sizeof number), 3257);

  // Expected by Python: the first pin whose PIN is highest under
  // sorted(key=[int(t) if t.isdigit() else t.lower() for t in
  // re.split(r'(\d+)', v)]) (random.seed(72)), name and number with their
  // trailing number stepped.
  struct Case {
    std::vector<const char*> names, numbers;
    const char* name;
    const char* number;
  };
  // The number decides which pin is stepped, not the name. In the fifth row B109 beats B44 because
  // 109 and 44 compare as numbers, so the third pin is chosen and its N7 gives N8, although N20 is
  // a higher name. In the third row "88" starts with a digit and ranks below "c18".
  const Case cases[] = {
      {{"N5"}, {"Ab94"}, "N6", "Ab95"},
      {{"N22", "N22", "N10"}, {"Ab79", "B39", "Ab16"}, "N23", "B40"},
      {{"N25", "N7"}, {"c18", "88"}, "N26", "c19"},
      {{"N23", "N0", "N27", "N13"}, {"57", "98", "B11", "Ab40"}, "N28", "B12"},
      {{"N15", "N20", "N7"}, {"B44", "B28", "B109"}, "N8", "B110"},
      {{"N27", "N18", "N10"}, {"Ab63", "a38", "c115"}, "N11", "c116"},
  };
  for (const Case& c : cases) {
    CSymbol s("S");
    // The loop runs over the names and indexes the numbers alongside, so both lists of a row must
    // have the same length.
    for (std::size_t i = 0; i < c.names.size(); ++i)
      s.AddPin(Pin(c.names[i], c.numbers[i], CSchPoint(0, 10 * static_cast<int>(i))));
    ASSERT_EQ(s.NextPinNames(name, sizeof name, number, sizeof number), 0);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(number, c.number);
  }
  // A result that does not fit.
  CSymbol s("S");
  s.AddPin(Pin("P9", "9", CSchPoint()));
  // P9 steps to P10, which needs four bytes with its terminator; three are offered. The number
  // "10" would fit, so it is the name alone that makes the call return 1.
  EXPECT_EQ(s.NextPinNames(name, 3, number, sizeof number), 1);
}

// A library that never finds a symbol.
class EmptyLibrary : public CSymbolLibraryLink {
 public:
  // Finding nothing is what makes the base count as foreign: the caller holds a real base object,
  // yet the library given with it does not know the name.
  CSymbol* FindSymbol(const char*) override { return nullptr; }
  int SetAliases(CSymbol*, const char*) override { return 0; }
  const char* GetPath() const override { return "other.slb"; }
};

TEST(SymbolModel, BaseFromAnotherLibraryLeavesTheSymbolAlone) {
  CSymbol foreignBase("BASE");
  foreignBase.AddPin(Pin("X", "1", CSchPoint()));
  CSymbol s("S");
  s.AddPin(Pin("OWN", "1", CSchPoint(0, 10)));
  s.AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  EmptyLibrary library;
  ReportCapture capture;
  // The refusal has to come before any of the symbol's own data is given up, because taking a base
  // replaces the pins. Pin, graphic, base pointer and base name are all checked for that reason; a
  // null base ends with the same code.
  EXPECT_EQ(s.SetAkoBase("BASE", &library, &foreignBase), 1001);
  EXPECT_EQ(Reports(), std::vector<std::string>{"1001 BASE"});
  EXPECT_EQ(s.GetAkoBase(), nullptr);
  ASSERT_EQ(s.GetPinCount(), 1);
  EXPECT_STREQ(s.GetPin(0)->GetName(), "OWN");
  EXPECT_EQ(s.GetGraphicCount(), 1);
  EXPECT_STREQ(s.GetAkoName(), "");
  EXPECT_EQ(s.SetAkoBase("BASE", &library, nullptr), 1001);
  EXPECT_EQ(s.GetPinCount(), 1);
}

TEST(SymbolModel, PinLookups) {
  CSymbol s("S");
  s.AddPin(Pin("IN", "1", CSchPoint(0, 10)));
  s.AddPin(Pin("OUT", "2", CSchPoint(40, 10), 'u'));
  s.AddPin(Pin("", "3", CSchPoint(20, 0), 'd'));
  // The letter 'z' is set on purpose so that GetPinErc has something to replace with 'x' further
  // down.
  s.GetPin(0)->SetErc('z');
  s.GetPin(1)->SetErc('o');
  s.GetPin(1)->SetFloat('r');
  s.GetPin(1)->GetAttributes()->AddTail(new CAttribute("SLEW", "fast"));
  int index = -1;
  // Names are compared without regard to case: "out" finds OUT at index 1. An unknown name gives
  // 3257, while an unknown number in the lookups below gives 3259, so callers can tell a pin
  // without a name from a number that is not there.
  EXPECT_EQ(s.FindPinIndex("out", &index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(s.FindPinIndex("nope", &index), 3257);
  char buffer[16];
  EXPECT_EQ(s.GetPinNameByNumber("2", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "OUT");
  EXPECT_EQ(s.GetPinNameByNumber("3", buffer, sizeof buffer), 3257) << "the pin has no name";
  EXPECT_EQ(s.GetPinNameByNumber("9", buffer, sizeof buffer), 3259);
  EXPECT_EQ(s.GetPinNameByNumber(nullptr, buffer, sizeof buffer), 3259);
  EXPECT_EQ(CSymbol("E").GetPinNameByNumber("1", buffer, sizeof buffer), 3259);
  EXPECT_STREQ(s.GetPinNumber(1), "2");
  EXPECT_EQ(s.GetPinNumber(7), nullptr);
  EXPECT_TRUE(s.HasPinNamed("in"));
  EXPECT_FALSE(s.HasPinNamed(nullptr));
  EXPECT_TRUE(s.HasPinNumber("3"));
  EXPECT_FALSE(s.HasOtherPinNamed(s.GetPin(0)));
  // This one pin repeats the first pin's name in another case and the second pin's number, so it
  // turns both checks below true. Each check leaves out the pin it is asked about; otherwise a
  // lone pin would already count as its own duplicate.
  s.AddPin(Pin("in", "2", CSchPoint(0, 20)));
  EXPECT_TRUE(s.HasOtherPinNamed(s.GetPin(0)));
  EXPECT_TRUE(s.HasOtherPinNumber(s.GetPin(1)));
  // ERC 'z' is no letter of the set; past the count 'x' and 'e'.
  EXPECT_EQ(s.GetPinErc(0), 'x');
  EXPECT_EQ(s.GetPinErc(1), 'o');
  EXPECT_EQ(s.GetPinErc(9), 'x');
  EXPECT_EQ(s.GetPinFloat(1), 'r');
  EXPECT_EQ(s.GetPinFloat(9), 'e');
  // The list starts with a stale entry to show that GetPinAttributes empties it before filling.
  // That also holds for an index past the pins, where the list ends up empty and 0 is returned.
  CPtrDList list;
  list.AddTail(new CAttribute("OLD", "x"));
  EXPECT_EQ(s.GetPinAttributes(1, &list), 1);
  ASSERT_EQ(list.GetCount(), 1) << "PIN, ERC and FLOAT left out";
  EXPECT_STREQ(static_cast<CAttribute*>(list.GetHead()->data)->GetName(), "SLEW");
  EXPECT_EQ(s.GetPinAttributes(9, &list), 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(SymbolModel, AttributesOfTheType) {
  CSymbol part("P");
  part.GetAttributes()->AddTail(new CAttribute("REFDES", "R?"));
  part.EnsureTypeAttributes();
  auto value = [](CSymbol& s, const char* name) {
    CAttribute* a = s.FindAttributeNamedLike(name);
    return a ? std::string(a->GetValue()) : std::string("<none>");
  };
  EXPECT_EQ(value(part, "REFDES"), "R?") << "an existing attribute keeps its value";
  EXPECT_EQ(value(part, "PART"), "");
  EXPECT_EQ(value(part, "MODEL"), "");
  EXPECT_EQ(value(part, "TEMPLATE"), "");
  CAttribute* partName = part.FindAttributeNamedLike("PART");
  EXPECT_EQ(*partName->GetPosition(), CSchPoint(0, 30));
  // One comparison tests two flags: masking with both and expecting only kFromSymbol means that
  // this flag is set and kChangeable is clear.
  EXPECT_EQ(partName->GetAttrFlags() & (CAttribute::kFromSymbol | CAttribute::kChangeable), CAttribute::kFromSymbol);
  EXPECT_EQ(part.FindAttributeOfKind(CAttribute::WK_REFDES), part.FindAttributeNamedLike("REFDES"));
  // The given REFDES plus the added PART, MODEL and TEMPLATE. The second call must find all four
  // by name and add none.
  EXPECT_EQ(part.GetAttributes()->GetCount(), 4);
  part.EnsureTypeAttributes();
  EXPECT_EQ(part.GetAttributes()->GetCount(), 4) << "nothing twice";

  CSymbol port("H");
  ASSERT_TRUE(port.SetType('h'));
  port.EnsureTypeAttributes();
  EXPECT_EQ(value(port, "ERC"), "");
  EXPECT_EQ(value(port, "LABEL"), "");
  EXPECT_EQ(value(port, "REFDES"), "<none>");
  CSymbol marker("M");
  ASSERT_TRUE(marker.SetType('e'));
  marker.EnsureTypeAttributes();
  EXPECT_EQ(value(marker, "MARKERTYPE"), "NODE");
  // Type 'k' needs no attributes, so the list stays empty rather than falling back to the set of a
  // part.
  CSymbol title("T");
  ASSERT_TRUE(title.SetType('k'));
  title.EnsureTypeAttributes();
  EXPECT_EQ(title.GetAttributes()->GetCount(), 0);
}

TEST(SymbolModel, HiddenPinValues) {
  CSymbol s("S");
  // The last argument asks for removal, and the value is then not needed and may be null. With
  // false the value is stored under the name "ipin(VCC)", and a second call replaces it instead of
  // adding another attribute.
  s.SetIpinAttribute("VCC", nullptr, true);
  EXPECT_EQ(s.GetAttributes()->GetCount(), 0) << "removing what is not there changes nothing";
  s.SetIpinAttribute("VCC", "VDD", false);
  CAttribute* a = s.FindIpinAttribute("VCC");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->GetName(), "ipin(VCC)");
  EXPECT_STREQ(a->GetValue(), "VDD");
  EXPECT_EQ(a->GetShownElement(), 0);
  s.SetIpinAttribute("VCC", "V5", false);
  EXPECT_STREQ(s.FindIpinAttribute("VCC")->GetValue(), "V5");
  EXPECT_EQ(s.GetAttributes()->GetCount(), 1);
  s.SetIpinAttribute("VCC", nullptr, true);
  EXPECT_EQ(s.FindIpinAttribute("VCC"), nullptr);

  // A long pin name keeps its whole name in the attribute's: two names
  // alike in their first 200 characters stay two attributes.
  const std::string longName(200, 'P');
  s.SetIpinAttribute((longName + "A").c_str(), "NA", false);
  s.SetIpinAttribute((longName + "B").c_str(), "NB", false);
  EXPECT_EQ(s.GetAttributes()->GetCount(), 2);
  CAttribute* b = s.FindIpinAttribute((longName + "B").c_str());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string(b->GetName()), "ipin(" + longName + "B)");
  EXPECT_STREQ(b->GetValue(), "NB");
  EXPECT_STREQ(s.FindIpinAttribute((longName + "A").c_str())->GetValue(), "NA");
}

// The result is a zero-based index into the list of choices, so 1 takes the second entry. Below
// that is the default implementation, listed after PSPICE.
int PickSecond(const CPtrDList&) { return 1; }

TEST(SymbolModel, ChoosingAnImplementation) {
  // Filled beforehand so that the check for "" proves the failing call clears the value instead of
  // leaving it alone.
  std::string value = "x";
  char view[16] = "";
  CSymbol none("S");
  EXPECT_EQ(none.ChooseImplementation(&value, view, sizeof view), 3240);
  EXPECT_EQ(value, "");
  EXPECT_FALSE(none.HasImplementation());
  CSymbol star("S");
  // A default of "*" counts as no implementation at all, so it gives the same 3240 as a symbol
  // with none.
  star.SetDefaultImplementation("*");
  EXPECT_EQ(star.ChooseImplementation(&value, view, sizeof view), 3240);
  EXPECT_FALSE(star.HasImplementation());
  CSymbol one("S");
  one.SetImplementation("PSPICE", "R.mod");
  // With a single implementation no chooser is consulted, which is why this works before one is
  // set. Only a second candidate makes the choice depend on the chooser.
  EXPECT_EQ(one.ChooseImplementation(&value, view, sizeof view), 0);
  EXPECT_EQ(value, "R.mod");
  EXPECT_STREQ(view, "PSPICE");
  EXPECT_TRUE(one.HasImplementation());
  one.SetDefaultImplementation("top.sch");
  EXPECT_EQ(one.ChooseImplementation(&value, view, sizeof view), -1) << "no chooser: as cancelled";
  // The chooser is global, so the old one is put back at the end. Only EXPECT checks stand in
  // between, as a failing ASSERT would leave the function early and let PickSecond reach later
  // tests.
  ImplementationChooser previous = SetImplementationChooser(PickSecond);
  EXPECT_EQ(one.ChooseImplementation(&value, view, sizeof view), 0);
  EXPECT_EQ(value, "top.sch");
  EXPECT_STREQ(view, "DEFAULT");
  SetImplementationChooser(previous);
}

TEST(SymbolModel, ArrangingPinsAroundABody) {
  OnDevice on;
  CSymbol s("S");
  // The y values fall as the index rises, so the order in the list is the reverse of the order on
  // the side. A layout that kept the list order would then fail the name checks below.
  for (int i = 0; i < 4; ++i) s.AddPin(Pin(("L" + std::to_string(i)).c_str(), nullptr, CSchPoint(0, 50 - i)));
  for (int i = 0; i < 2; ++i) s.AddPin(Pin(("R" + std::to_string(i)).c_str(), nullptr, CSchPoint(90, 7 - i), 'u'));
  s.AddGraphic(new CBoxItem(0, 0, 5, 5, DE_SYMBOLS));
  // The across size e is the height of the last pin's box with its texts.
  CSymbolPin* last = s.GetPin(5);
  const CSchPoint at = last->GetLocalPosition();
  // Moving the pin by its negated position measures the box at (0, 0). This has to happen before
  // ArrangePins, which reorders the pins and makes index 5 a different one.
  const CSchPoint toZero(-at.x, -at.y);
  CSchRect box = last->GetExtent(&toZero, nullptr, 0, 0);
  box.Normalize();
  const int e = box.bottom - box.top;
  ASSERT_EQ(s.ArrangePins(0, 1, 0), 0);
  // The fourth left pin sits at y = 40; half the text height is added and the sum is rounded to
  // the nearest ten. With e = 12, for example, 6 + 40 + 5 = 51 gives a height of 50.
  const int body = (e / 2 + 40 + 5) / 10 * 10;
  EXPECT_EQ(s.GetHeight(), body) << "e = " << e;
  ASSERT_EQ(s.GetGraphicCount(), 1) << "the old box replaced";
  int l = 0, t = 0, r = 0, b = 0;
  s.GetGraphic(0)->GetBounds(&l, &t, &r, &b);
  // The body is drawn 10 in from each side that carries pins, leaving room for their lines, and
  // reaches over the full height since there are no top or bottom pins.
  EXPECT_EQ(CSchRect(l, t, r, b), CSchRect(10, 0, s.GetWidth() - 10, body));
  // Left pins by y, then right pins, 10 apart from y = 10.
  const char* order[] = {"L3", "L2", "L1", "L0", "R1", "R0"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(s.GetPin(i)->GetName(), order[i]);
    const int y = 10 + 10 * (i < 4 ? i : i - 4);
    EXPECT_EQ(s.GetPin(i)->GetLocalPosition(), CSchPoint(i < 4 ? 0 : s.GetWidth(), y)) << order[i];
  }
  EXPECT_EQ(*s.GetOrigin(), CSchPoint(0, 10));
  EXPECT_EQ(s.GetWidth() % 10, 0);

  // Only bottom pins: the origin goes to the first visible one.
  CSymbol bottom("B");
  bottom.AddPin(Pin("H", nullptr, CSchPoint(5, 40), 'v'));
  bottom.AddPin(Pin("V", nullptr, CSchPoint(9, 40), 'v'));
  // The first pin in the list is hidden, so taking it for the origin would be the wrong choice and
  // the check on the second pin would catch it.
  bottom.GetPin(0)->SetHidden(1);
  bottom.ArrangePins(0, 1, 0);
  EXPECT_EQ(*bottom.GetOrigin(), bottom.GetPin(1)->GetLocalPosition());
  EXPECT_EQ(bottom.GetPin(1)->GetLocalPosition().y, bottom.GetHeight());
}

TEST(SymbolModel, SortingPinsAroundTheBody) {
  CSymbol s("S");
  s.AddPin(Pin("T1", nullptr, CSchPoint(10, 0), 'd'));
  s.AddPin(Pin("R1", nullptr, CSchPoint(40, 10), 'u'));
  s.AddPin(Pin("L2", nullptr, CSchPoint(0, 20)));
  s.AddPin(Pin("B1", nullptr, CSchPoint(10, 30), 'v'));
  s.AddPin(Pin("T2", nullptr, CSchPoint(20, 0), 'd'));
  s.AddPin(Pin("L1", nullptr, CSchPoint(0, 10)));
  s.AddPin(Pin("R2", nullptr, CSchPoint(40, 20), 'u'));
  s.AddPin(Pin("B2", nullptr, CSchPoint(20, 30), 'v'));
  auto names = [&] {
    std::string out;
    for (int i = 0; i < s.GetPinCount(); ++i) out += std::string(s.GetPin(i)->GetName()) + " ";
    return out;
  };
  // Mode 0 goes left, bottom, right, top, each side by rising y or x. Mode 1 keeps that order of
  // sides but reverses right and top, so the pins run once around the body: down the left, along
  // the bottom, up the right and back along the top.
  s.SortPins(0);
  EXPECT_EQ(names(), "L1 L2 B1 B2 R1 R2 T1 T2 ");
  s.SortPins(1);
  EXPECT_EQ(names(), "L1 L2 B1 B2 R2 R1 T2 T1 ");
  // A mode of 5 leaves the order of mode 1 standing; mode 0 would have put R1 before R2 again.
  s.SortPins(5);
  EXPECT_EQ(names(), "L1 L2 B1 B2 R2 R1 T2 T1 ");
  EXPECT_EQ(CSymbol::GetPinSide(nullptr), 1);
}

TEST(SymbolModel, PinCheck) {
  OnDevice on;
  ReportCapture capture;
  std::string text;
  // Same name and number twice: both reported, the name's bit wins.
  auto twice = Sized("S", 40, 20, CSchPoint(0, 10));
  twice->AddPin(Pin("A", "1", CSchPoint(0, 10)));
  twice->AddPin(Pin("a", "1", CSchPoint(0, 20)));
  // The result is a set of bits, while the text holds the name of the offending pin. The names
  // differ only in case and still clash, and the pins lie apart so that no report about coincident
  // points mixes in.
  EXPECT_EQ(twice->CheckPins(10, &text), 2);
  EXPECT_EQ(text, "A");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"3275 A", "3276 1"}));

  // Outside the box; the later pin in the box and on the grid is silent.
  Reports().clear();
  auto outside = Sized("S", 40, 20, CSchPoint(0, 10));
  // The x of 45 is past the width of 40 and also no multiple of the grid, yet a single report is
  // expected: being outside the box is the one that counts.
  outside->AddPin(Pin("FAR", "1", CSchPoint(45, 10)));
  outside->AddPin(Pin("OK", "2", CSchPoint(0, 20)));
  EXPECT_EQ(outside->CheckPins(10, &text), 1);
  EXPECT_EQ(text, "FAR");
  EXPECT_EQ(Reports(), std::vector<std::string>{"3278 FAR"});

  // A hidden pin off the grid is not examined; coincident points are.
  Reports().clear();
  auto hidden = Sized("S", 40, 20, CSchPoint(0, 10));
  // Both pins lie inside the box at the same off-grid point. Being hidden spares them the
  // placement reports, but two connection points on one spot still set the bit 8.
  hidden->AddPin(Pin("H", "1", CSchPoint(3, 7)));
  hidden->GetPin(0)->SetHidden(1);
  hidden->AddPin(Pin("J", "2", CSchPoint(3, 7)));
  hidden->GetPin(1)->SetHidden(1);
  EXPECT_EQ(hidden->CheckPins(10, &text), 8);
  EXPECT_EQ(Reports(), std::vector<std::string>{"3277 H"});

  // The name 16 units from the pin's body end is too far for grid 10, 15
  // is not.
  for (int gap : {15, 16}) {
    Reports().clear();
    auto named = Sized("S", 40, 20, CSchPoint(0, 10));
    CSymbolPin* pin = Pin("N", "1", CSchPoint(0, 10));
    named->AddPin(pin);
    CTextItem* name = pin->GetNameText();
    // The name's box is level with the pin; its left edge is put gap units
    // right of the body end.
    name->SetPosition(CSchPoint(10 + gap, name->GetPosition()->y));
    // The text's box need not begin exactly at its position, so the distance is measured once and
    // the difference added. If the first placement measured 17 for a gap of 15, shift would be -2
    // and the text would move to x = 23.
    const int shift = gap - pin->NameDistance(CSchPoint(10, 10));
    name->SetPosition(CSchPoint(10 + gap + shift, name->GetPosition()->y));
    ASSERT_EQ(pin->NameDistance(CSchPoint(10, 10)), gap);
    EXPECT_EQ(named->CheckPins(10, &text), gap == 16 ? 16 : 0) << gap;
    EXPECT_EQ(Reports().size(), gap == 16 ? 1u : 0u);
    if (gap == 16) {
      EXPECT_EQ(Reports()[0], "3279 N");
    }
  }
  // Without pins the result is 0 and the text is emptied, even though it was used by the checks
  // before.
  EXPECT_EQ(CSymbol("E").CheckPins(10, &text), 0);
  EXPECT_EQ(text, "");
}

TEST(SymbolModel, DefaultPackage) {
  CSymbol s("7400");
  s.AddPin(Pin("A", "1", CSchPoint(0, 10)));
  s.AddPin(Pin("Y", "3", CSchPoint(40, 10), 'u'));
  s.AddPin(Pin("VCC", "14", CSchPoint(0, 20)));
  // Being hidden is what sorts this pin into the shared ones, found for the whole package; the two
  // visible pins belong to the block instead.
  s.GetPin(2)->SetHidden(1);
  CPackageDef* package = nullptr;
  ASSERT_EQ(s.MakePackage(&package, nullptr, 1, 1, "1", "DIP14"), 0);
  ASSERT_NE(package, nullptr);
  // MakePackage leaves the new package to its caller. Ownership is taken here, so the plain
  // pointer can be overwritten below without losing it.
  std::unique_ptr<CPackageDef> owned(package);
  EXPECT_TRUE(package->HasPkgType("DIP14"));
  ASSERT_NE(package->FindGateType("1"), nullptr);
  StringList shared;
  package->AddSharedPinNames(&shared, "DIP14");
  EXPECT_EQ(shared, StringList{"VCC"});
  StringList numbers;
  package->AddSharedPinNumbers(&numbers, "DIP14");
  EXPECT_EQ(numbers, StringList{"14"});
  StringList names;
  package->AddBlockPinNames(&names, "1", "DIP14");
  EXPECT_EQ(names, (StringList{"A", "Y"}));

  // A pin the package refuses (a second "A") ends it without keep-going.
  s.AddPin(Pin("A", "5", CSchPoint(0, 30)));
  package = reinterpret_cast<CPackageDef*>(1);
  EXPECT_NE(s.MakePackage(&package, "P", 0, 1, "1", "DIP14"), 0);
  EXPECT_EQ(package, nullptr);
}

TEST(SymbolModel, BodyBoxAndPicking) {
  OnDevice on;
  CSymbol s("S");
  EXPECT_EQ(s.FindBodyBox(1), nullptr);
  auto* first = new CBoxItem(0, 0, 40, 20, DE_SYMBOLS);
  s.AddGraphic(first);
  // With 0 a box is returned only when it is the sole one, since with two the body is ambiguous;
  // with 1 the later box is taken. Without any box the result is null.
  EXPECT_EQ(s.FindBodyBox(0), first);
  auto* second = new CBoxItem(5, 5, 10, 10, DE_SYMBOLS);
  s.AddGraphic(second);
  EXPECT_EQ(s.FindBodyBox(0), nullptr);
  EXPECT_EQ(s.FindBodyBox(1), second);

  s.AddPin(Pin("A", "1", CSchPoint(0, 10)));
  s.AddPin(Pin("B", "2", CSchPoint(0, 12)));
  s.GetPin(1)->SetHidden(1);
  int distance = -1;
  // The point lies level with the hidden pin B, which would be nearer, so a result of pin A at
  // distance 2 shows that B was passed over.
  EXPECT_EQ(s.HitTestPins(CSchPoint(5, 12), 3, 0, &distance), s.GetPin(0)) << "the hidden pin is never found";
  EXPECT_EQ(distance, 2);
  EXPECT_EQ(s.HitTestPins(CSchPoint(5, 11), 3, 1, nullptr), nullptr) << "exact: only the connection point";
  // The connection point is (0, 10). From (5, 11) it is more than the 3 units allowed, though the
  // pin's line is near; from (1, 11) it is within reach.
  EXPECT_EQ(s.HitTestPins(CSchPoint(1, 11), 3, 1, nullptr), s.GetPin(0));

  // A rectangle around the whole pin selects the pin, not its parts.
  CSymbol area("S");
  area.AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  area.AddGraphic(new CBoxItem(5, 5, 10, 10, DE_SYMBOLS));
  area.AddPin(Pin("A", "1", CSchPoint(0, 10)));
  CSymbolSelection selection;
  // The large box ends at (40, 20) and sticks out of the rectangle, so it is not selected. The
  // returned 1 says that something was selected and is no count: a pin and a box are in the
  // selection.
  EXPECT_EQ(selection.SelectInArea(&area, CSchRect(-5, 0, 38, 18)), 1);
  ASSERT_EQ(selection.GetPins().size(), 1u);
  EXPECT_EQ(selection.GetPins()[0], area.GetPin(0));
  EXPECT_EQ(selection.GetAttributes().GetCount(), 0);
  EXPECT_EQ(selection.GetGraphics().GetCount(), 1) << "the small box";
  selection.ClearSelection(0);
}

// The data sheet's texts by content.
std::vector<std::string> SheetTexts(const CSymbol& s) {
  std::vector<std::string> out;
  // Works only between BuildDataSheet and ClearDataSheet, as the sheet pointer is null after
  // clearing. The cast is unchecked and relies on the sheet holding text items; a null text is
  // listed as "" to keep the count of entries.
  for (CPtrDListNode* n = s.GetDataSheet()->GetHead(); n; n = n->next)
    out.push_back(static_cast<CTextItem*>(n->data)->GetText() ? static_cast<CTextItem*>(n->data)->GetText() : "");
  return out;
}

int Count(const std::vector<std::string>& texts, const std::string& text) {
  int n = 0;
  // Whole texts are compared, not parts of them. The tests need this: "X" and " X" are different
  // heads, and "p" must not match "Type = p".
  for (const std::string& t : texts) n += t == text;
  return n;
}

TEST(SymbolModel, DataSheet) {
  OnDevice on;
  CSymbol unnamed("");
  int w = 0, h = 0;
  // The returned element is the display element the symbol had before, and ClearDataSheet needs it
  // to show the body again. With neither a name nor a path, both halves of the title read "<new>".
  int element = unnamed.BuildDataSheet(1, 1, 1, 1, &w, &h, nullptr);
  std::vector<std::string> texts = SheetTexts(unnamed);
  EXPECT_EQ(texts[0], "<new> : <new>");
  EXPECT_EQ(Count(texts, "Pin Data"), 0) << "no pins, no pin table";
  EXPECT_EQ(Count(texts, "Type = p"), 1);
  EXPECT_EQ(Count(texts, "Bbox = (0 0) (40 20)"), 1);
  unnamed.ClearDataSheet(element);
  EXPECT_EQ(unnamed.GetDataSheet(), nullptr);

  CSymbol s("AMP");
  // The value holds a backslash and an n, not a line break. The sheet splits there, so one
  // attribute gives the two texts "NOTE = one" and "two".
  s.GetAttributes()->AddTail(new CAttribute("NOTE", "one\\ntwo"));
  s.AddPin(Pin("IN", nullptr, CSchPoint(0, 10)));
  s.AddPin(Pin("VCC", "7", CSchPoint(0, 20)));
  // Leaves the pin without any attributes, so its ERC column has nothing to show and prints "-".
  s.GetPin(0)->GetAttributes()->RemoveAll();
  s.GetPin(1)->SetErc('p');
  s.GetPin(1)->SetHidden(1);
  element = s.BuildDataSheet(0, 0, 1, 1, &w, &h, "C:\\libs\\amp.slb");
  EXPECT_EQ(element, DE_SYMBOLS);
  EXPECT_EQ(s.GetDisplayElement(), 0) << "the body is hidden while the sheet is shown";
  texts = SheetTexts(s);
  EXPECT_EQ(texts[0], "C:/libs/amp.slb : AMP");
  EXPECT_EQ(Count(texts, "NOTE = one"), 1);
  EXPECT_EQ(Count(texts, "two"), 1);
  EXPECT_EQ(Count(texts, "-"), 1) << "the pin without ERC";
  EXPECT_EQ(Count(texts, "p"), 1);
  EXPECT_EQ(Count(texts, "VCC (inv)"), 1);
  s.ClearDataSheet(element);
  EXPECT_EQ(s.GetDisplayElement(), DE_SYMBOLS);

  // 60 pins run in several columns, each with its heads; rows step by 8
  // from 25 and the row at y = 25 + 8 * 40 = 345 is the first whose y + 10
  // reaches 350: 41 rows in the first column.
  CSymbol many("MANY");
  for (int i = 0; i < 60; ++i) many.AddPin(Pin(("P" + std::to_string(i)).c_str(), nullptr, CSchPoint(0, 10 * i)));
  element = many.BuildDataSheet(1, 0, 0, 1, &w, &h, nullptr);
  texts = SheetTexts(many);
  EXPECT_EQ(Count(texts, "Pin Data"), 2);
  EXPECT_EQ(Count(texts, "X"), 1);
  // The heads of the second column carry a leading space, so exact matching tells them from those
  // of the first.
  EXPECT_EQ(Count(texts, " X"), 1);
  EXPECT_EQ(Count(texts, " Y"), 1);
  int secondColumnY = -1;
  for (CPtrDListNode* n = many.GetDataSheet()->GetHead(); n; n = n->next) {
    auto* t = static_cast<CTextItem*>(n->data);
    // Pins are named from P0, so the first column holds P0 to P40 and P41 is the 42nd. If it is
    // not found at all, the start value of -1 makes the check fail.
    if (t->GetText() && std::string(t->GetText()) == "P41") secondColumnY = t->GetPosition()->y;
  }
  EXPECT_EQ(secondColumnY, 25) << "the 42nd pin opens the second column";
  many.ClearDataSheet(element);
}

// The table continues in a new column only when pins are left for it: 41
// pins fill the first column exactly (its last row at 345 reaches the
// limit) and no second set of heads follows.
TEST(SymbolModel, DataSheetOpensNoColumnWithoutPinsLeft) {
  OnDevice on;
  CSymbol full("FULL");
  for (int i = 0; i < 41; ++i) full.AddPin(Pin(("P" + std::to_string(i)).c_str(), nullptr, CSchPoint(0, 10 * i)));
  int w = 0, h = 0;
  const int element = full.BuildDataSheet(1, 0, 0, 1, &w, &h, nullptr);
  const std::vector<std::string> texts = SheetTexts(full);
  EXPECT_EQ(Count(texts, "Pin Data"), 1);
  EXPECT_EQ(Count(texts, " X"), 0);
  // The height reported is the y of the last row, 25 + 8 * 40, with no addition for a further
  // column.
  EXPECT_EQ(h, 345);
  full.ClearDataSheet(element);
}

TEST(SymbolModel, PaintingInTheEditor) {
  OnDevice on;
  auto s = Sized("S", 40, 20, CSchPoint(10, 5));
  s->AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  s->AddPin(Pin("A", "1", CSchPoint(0, 10)));
  s->PaintInEditor(CSchPoint(20, 20), nullptr);
  // The dotted marks come first: the origin's square and the bounding box,
  // both moved by the margin; then the body's own box.
  std::vector<RecordedCall> rects = on.device.CallsNamed("DrawRect");
  ASSERT_GE(rects.size(), 3u);
  // The origin (10, 5) moved by (20, 20) is (30, 25), and the square reaches one unit to each side
  // of it. The order of the calls matters here, as the rectangles are told apart by index only.
  EXPECT_EQ(rects[0].args, (std::vector<long long>{29, 24, 31, 26}));
  EXPECT_EQ(rects[0].lineStyle, PENSTYLE_DOT);
  EXPECT_EQ(rects[0].lineColor, GetDisplayMap().GetItem(DE_SYMBOLS).m_attrs.m_lineColor);
  EXPECT_EQ(rects[1].args, (std::vector<long long>{20, 20, 60, 40}));
  EXPECT_EQ(rects[1].lineStyle, PENSTYLE_DOT);
  EXPECT_EQ(rects[2].args, (std::vector<long long>{20, 20, 60, 40}));
  EXPECT_NE(rects[2].lineStyle, PENSTYLE_DOT) << "the pen is put back";
  EXPECT_FALSE(on.device.CallsNamed("DrawLine").empty()) << "the pin";

  // A repaint away from the symbol leaves the marks out; a hidden body
  // draws only the data sheet; a negative offset counts as 0.
  on.device.Clear();
  // The symbol is drawn from (20, 20) to (60, 40), so this rectangle doesn't touch it. The device
  // is cleared before each paint, because otherwise the earlier calls would still be counted.
  const CSchRect away(200, 200, 300, 300);
  s->PaintInEditor(CSchPoint(20, 20), &away);
  EXPECT_TRUE(on.device.CallsNamed("DrawRect").empty());
  on.device.Clear();
  s->SetDisplayElement(0);
  s->PaintInEditor(CSchPoint(20, 20), nullptr);
  // No data sheet has been built, so with the body hidden not a single call may be recorded, not
  // even the dotted marks.
  EXPECT_TRUE(on.device.Calls().empty());
  s->SetDisplayElement(DE_SYMBOLS);
  on.device.Clear();
  s->PaintInEditor(CSchPoint(-5, 3), nullptr);
  rects = on.device.CallsNamed("DrawRect");
  ASSERT_GE(rects.size(), 2u);
  // Each coordinate of the offset is limited on its own: x goes from -5 to 0 while y keeps its 3.
  EXPECT_EQ(rects[1].args, (std::vector<long long>{0, 3, 40, 23}));
  on.device.Clear();
  // Erasing covers the same two mark rectangles that painting draws, in the same order, so the
  // offset passed must be the one used for painting.
  s->EraseInEditor(CSchPoint(20, 20));
  std::vector<RecordedCall> erased = on.device.CallsNamed("EraseRect");
  ASSERT_GE(erased.size(), 2u);
  EXPECT_EQ(erased[0].args, (std::vector<long long>{29, 24, 31, 26}));
  EXPECT_EQ(erased[1].args, (std::vector<long long>{20, 20, 60, 40}));
}

TEST(SymbolModel, HitTestsAndDistances) {
  OnDevice on;
  CSymbol s("S");
  auto* box = new CBoxItem(0, 0, 40, 20, DE_SYMBOLS);
  s.AddGraphic(box);
  CSymbolPin* pin = Pin("IN", "1", CSchPoint(-10, 10));
  s.AddPin(pin);
  auto* note = new CAttribute("NOTE", "x");
  note->SetPosition(CSchPoint(50, 30));
  s.GetAttributes()->AddTail(note);
  s.UpdateTextExtents();
  // A marker that is never followed. A hit on a graphic has no owning pin, and the call must say
  // so by setting null instead of leaving the old value.
  CSymbolPin* owner = reinterpret_cast<CSymbolPin*>(1);
  CHitInfo hit;
  EXPECT_EQ(s.HitTestGraphics(CSchPoint(40, 10), 3, &owner, &hit), box);
  EXPECT_EQ(owner, nullptr);
  // The pin's name text, placed right of its body end.
  const CSchPoint inName(pin->GetNameText()->GetPosition()->x + 2, pin->GetNameText()->GetPosition()->y);
  EXPECT_EQ(s.HitTestGraphics(inName, 0, &owner, &hit), pin->GetNameText());
  EXPECT_EQ(owner, pin);
  EXPECT_EQ(s.HitTestGraphics(CSchPoint(200, 200), 3, &owner, &hit), nullptr);
  EXPECT_EQ(hit.hitDistance, CHitInfo::kFar) << "an empty record";

  CSchRect noteBox;
  note->GetTextBox(nullptr, nullptr, 0, 0, &noteBox);
  const CSchPoint inNote((noteBox.left + noteBox.right) / 2, (noteBox.top + noteBox.bottom) / 2);
  EXPECT_EQ(s.HitTestAttributeTexts(inNote, &owner, &hit), note);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(s.HitTestAttributeTexts(CSchPoint(200, 200), &owner, &hit), nullptr);

  EXPECT_EQ(s.DistanceTo(CSchPoint(40, 10)), 0) << "on the box";
  // The point is 3 units right of the box's right edge at x = 40 and level with it, so the
  // shortest way is straight across.
  EXPECT_EQ(s.DistanceTo(CSchPoint(43, 5)), 3);

  std::unique_ptr<CPtrDList> specs(s.GetPinSpecs());
  ASSERT_EQ(specs->GetCount(), 1);
  auto* spec = static_cast<CPinSpec*>(specs->GetHead()->data);
  EXPECT_STREQ(spec->GetName(), "IN");
  // The type letter of the pin was 'n', so the 'x' does not come from there; it is the letter that
  // GetPinErc also gives when there is no usable ERC.
  EXPECT_EQ(spec->GetType(), 'x');
  // The list and its entries are both the caller's to free. The entry is deleted by hand, then its
  // node removed, so the list is destroyed without a dangling pointer in it.
  delete spec;
  specs->RemoveAll();
  s.DeleteGraphics();
  EXPECT_EQ(s.GetGraphicCount(), 0);
}

TEST(SymbolModel, ImplementationPathsAndSchematics) {
  kstv::testing::TestDir dir;
  dir.write("work/sub/a.sch", "");
  CSymbol s("S");
  s.SetImplementation("DEFAULT", "a.sch");
  s.SetImplementation("LOGIC", "gate.DSL");
  s.SetImplementation("PRIM", "*resistor");
  s.SetImplementation("EMPTY", "");
  const std::string lib = dir.win("work/sub/lib.slb");
  // Resolved from the library's folder: a name in the reference's folder
  // stays bare, the others become full paths.
  EXPECT_EQ(s.RelocateImplementations(lib.c_str(), dir.win("work/sub/top.sch").c_str()), 3);
  EXPECT_STREQ(s.GetImplementation("DEFAULT"), "a.sch");
  EXPECT_STREQ(s.GetImplementation("EMPTY"), "");
  CSymbol other("O");
  other.SetImplementation("DEFAULT", "a.sch");
  // Same library, but the reference file lies one folder higher. The bare name would no longer
  // lead to the schematic from there, so it is replaced by the full path.
  EXPECT_EQ(other.RelocateImplementations(lib.c_str(), dir.win("work/top.sch").c_str()), 1);
  EXPECT_STREQ(other.GetImplementation("DEFAULT"), dir.win("work/sub/a.sch").c_str());

  std::vector<std::string> names{dir.win("work/sub/a.sch")};
  CSymbol t("T");
  t.SetImplementation("DEFAULT", dir.win("work/SUB/A.SCH").c_str());
  t.SetImplementation("LOGIC", "gate.DSL");
  t.SetImplementation("PRIM", "*resistor");
  t.SetImplementation("OTHER", "b.sch");
  // The first name matches the entry already present although its case differs, and neither
  // "gate.DSL" nor the name starting with "*" counts as a schematic. New names are appended, so
  // the last entry is the one to look at.
  EXPECT_EQ(t.CollectSchematicNames(&names), 1) << "only b.sch is new";
  EXPECT_EQ(names.back(), "b.sch");
}

TEST(SymbolModel, NewPinsReachTheDerivedSymbols) {
  // The example library's RSMD is a kind of R1.
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName((kstv::testing::SourceDir() + "/examples/libraries/symbols.slb").c_str())), 0);
  CSymbol* base = nullptr;
  CSymbol* derived = nullptr;
  ASSERT_EQ(library.FindEntry("RSMD", &derived), 0);
  ASSERT_EQ(library.FindEntry("R1", &base), 0);
  ASSERT_TRUE(derived->SharesPinsWith(base));
  // The new list reuses the base's first pin, so SetPins has to drop the old pins without
  // destroying one that is still in use. The vector is allocated for SetPins and is not freed by
  // the test.
  auto* pins = new std::vector<CSymbolPin*>{base->GetPin(0), Pin("X", "3", CSchPoint(20, 0), 'd')};
  // The library is passed so that the change reaches symbols built on this one; derived, found in
  // the same library, is expected to share the new pins afterwards.
  base->SetPins(pins, &library);
  EXPECT_EQ(base->GetPinCount(), 2);
  EXPECT_STREQ(base->GetPin(1)->GetName(), "X") << "the old second pin is gone";
  EXPECT_TRUE(derived->SharesPinsWith(base));
  EXPECT_STREQ(derived->GetPin(1)->GetName(), "X");
  EXPECT_NE(derived->FindAttributeNamedLike("FOOTPRINT"), nullptr) << "its own attributes stay";
}

TEST(SymbolModel, RubberBandsDrawnTwiceAreGone) {
  // On a memory bitmap, one page unit to one pixel.
  CMemoryDevice device(120, 120);
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  device.Start();
  auto s = Sized("S", 40, 20, CSchPoint(10, 5));
  s->AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
  s->AddPin(Pin("A", "1", CSchPoint(0, 10)));
  // Taken after Start and before any drawing, so it is the blank state both methods must return
  // to. Placed at (50, 50) and turned, the body covers x 45 to 65 and y 20 to 60, well within the
  // bitmap.
  const std::vector<COLORREF> white = device.Pixels();
  const CSchPoint at(50, 50);
  for (auto draw : {&CSymbol::DrawXor, &CSymbol::DrawXorAlt}) {
    ((*s).*draw)(&at, 900, 1);
    // Without this check, a method that draws nothing would pass the comparison that follows.
    EXPECT_NE(device.Pixels(), white) << "something drawn";
    ((*s).*draw)(&at, 900, 1);
    EXPECT_EQ(device.Pixels(), white) << "drawn twice: gone";
  }
  // In class: a port's lines in PORT, a selected symbol's in SELECTION.
  device.EndDocument(0, 0);
  // The earlier device is put back before OnDevice is created. Otherwise OnDevice would remember
  // the memory device as the one to return to, and that one ends with this test.
  SetCurrentOutputDevice(previous);
  OnDevice on;
  ASSERT_TRUE(s->SetType('g'));
  s->DrawInClass(&at, 0, 0, 0, DE_SYMBOLS);
  std::vector<RecordedCall> rects = on.device.CallsNamed("DrawRect");
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].lineColor, GetDisplayMap().GetItem(DE_PORT).m_attrs.m_lineColor);
  on.device.Clear();
  // The fourth argument marks the symbol as selected. Its type is still 'g', so the result shows
  // that the selection colour wins over the port colour.
  s->DrawInClass(&at, 0, 0, 1, DE_SYMBOLS);
  rects = on.device.CallsNamed("DrawRect");
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects[0].lineColor, GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);
}

}  // namespace symbol_model_test
}  // namespace
