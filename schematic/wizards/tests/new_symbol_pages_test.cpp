// The symbol wizard's new-symbol road run headless through its pages as a
// user clicks them: name and shape, Add Pins, Review Pins with the Change
// Pins dialog, the nested package wizard, the library page and Finish. The
// expected pins, names and numbers are worked out by hand from the page
// rules (10-unit pitch, name and number stepping); the libraries written
// are read back through the library readers.
#include <gtest/gtest.h>

#include "common/fsquery.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/symbol_wizard.h"
#include "schematic/wizards/model_library_pages.h"
#include "schematic/wizards/new_symbol_pages.h"
#include "schematic/wizards/wizard_page.h"

namespace {
namespace new_symbol_pages_test {

namespace td = kstv::testdriver;
using dialog_test_support::Click;
using dialog_test_support::IsChecked;
using dialog_test_support::IsEnabled;
using dialog_test_support::ListLines;
using dialog_test_support::Notify;
using dialog_test_support::Text;
using dialog_test_support::Title;

// Selects exactly the given lines of a multiple-selection list.
void SelectLines(HWND h, int id, const std::vector<int>& lines) {
  SendDlgItemMessage(h, id, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
  for (int line : lines) SendDlgItemMessage(h, id, LB_SETSEL, TRUE, static_cast<LPARAM>(line));
}

bool Logged(const std::string& text) {
  for (const std::string& box : td::MessageBoxLog())
    if (box.find(text) != std::string::npos) return true;
  return false;
}

class NewSymbolRoadTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    CWizardPage::ResetSharedPosition();
    previousDevice_ = SetCurrentOutputDevice(&device_);
    previousFirst_ = CSymbolWizard::SetFirstPageFactory(MakeSymbolWizardEntryPage);
    previousNew_ = SetNewSymbolPageFactory(MakeNewSymbolPage);
    UseIni("[KESTRAVA]\r\nLIBPATH=\r\n");
    dir.write("work/.keep", "");
    wizard_ = std::make_unique<CSymbolWizard>(&commands_, &context_, new CSymbol(""), nullptr);
  }
  void TearDown() override {
    wizard_.reset();
    SetNewSymbolPageFactory(previousNew_);
    CSymbolWizard::SetFirstPageFactory(previousFirst_);
    SetCurrentOutputDevice(previousDevice_);
    DestroySymbolLibraryRegistry();
    DialogTest::TearDown();
    CWizardPage::ResetSharedPosition();
  }
  // Every page and dialog is driven by the handler of its title, counted
  // per visit; a title without one takes its default.
  void On(const std::string& title, std::function<void(HWND, int)> handler) { handlers_[title] = std::move(handler); }
  int Run() {
    for (int i = 0; i < 60; ++i)
      td::QueueDialogScript([this](HWND h) {
        const std::string title = Title(h);
        auto it = handlers_.find(title);
        if (it != handlers_.end()) it->second(h, visits_[title]++);
      });
    return wizard_->Run();
  }
  CSymbol* Symbol() { return wizard_->GetSymbol(); }
  // Entry page (from scratch), the name AMP and the shape given.
  void NameAndShape(int shapeButton) {
    On("Symbol Wizard", [](HWND h, int) { Click(h, 1); });
    On("Create New Symbol", [](HWND h, int) {
      SetDlgItemText(h, 301, "AMP");
      Click(h, 1);
    });
    On("Select Symbol Shape", [shapeButton](HWND h, int) {
      Click(h, shapeButton);
      Click(h, 1);
    });
  }
  void AddPin(HWND h, const char* name, const char* number) {
    SetDlgItemText(h, 301, name);
    SetDlgItemText(h, 302, number);
    Click(h, 103);
  }

  CRecordingDevice device_;
  COutputDevice* previousDevice_ = nullptr;
  CSymbolWizard::PageFactory previousFirst_ = nullptr;
  NewSymbolPageFactory previousNew_ = nullptr;
  CSymEditCommands commands_;
  CSymEditContext context_{nullptr};
  std::unique_ptr<CSymbolWizard> wizard_;
  std::map<std::string, std::function<void(HWND, int)>> handlers_;
  std::map<std::string, int> visits_;
};

TEST_F(NewSymbolRoadTest, NameIsCheckedAndTheShapeGivesOneBody) {
  kstv::testing::Watchdog dog(120);
  DWORD selStart = 0, selEnd = 0;
  bool emptyRefused = false, blankRefused = false, otherDisabled = false;
  std::string description;
  struct Body {
    int graphics = -1;
    CSchPoint c1, c2, origin;
    int width = 0, height = 0;
  } first, second;
  auto body = [this](Body* b) {
    CSymbol* s = Symbol();
    b->graphics = s->GetGraphicCount();
    if (auto* box = b->graphics > 0 ? dynamic_cast<CBoxItem*>(s->GetGraphic(0)) : nullptr) {
      b->c1 = box->GetCorner1();
      b->c2 = box->GetCorner2();
    }
    b->origin = *s->GetOrigin();
    b->width = s->GetWidth();
    b->height = s->GetHeight();
  };
  On("Symbol Wizard", [](HWND h, int) { Click(h, 1); });
  On("Create New Symbol", [&](HWND h, int) {
    SetDlgItemText(h, 301, "MY AMP");
    Click(h, 1);
    blankRefused = Title(h) == "Create New Symbol" && Logged("Spaces are not allowed in symbol or package names");
    SendDlgItemMessage(h, 301, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    SetDlgItemText(h, 301, "");
    Click(h, 1);
    emptyRefused = Logged("No name specified");
    SetDlgItemText(h, 301, "AMP");
    SetDlgItemText(h, 302, "two\r\nlines");
    Click(h, 1);
  });
  On("Select Symbol Shape", [&](HWND h, int visit) {
    // No wizard.slb along LIBPATH: only the two built-in shapes.
    if (visit == 0) otherDisabled = !IsEnabled(h, 203) && !IsEnabled(h, 401) && IsChecked(h, 201);
    Click(h, 202);
    Click(h, 1);
  });
  On("Add Pins", [&](HWND h, int visit) {
    body(visit == 0 ? &first : &second);
    description = Symbol()->GetDescription();
    Click(h, visit == 0 ? 101 : 2);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_TRUE(blankRefused);
  EXPECT_EQ(selStart, 2u);  // the blank of "MY AMP"
  EXPECT_EQ(selEnd, 3u);
  EXPECT_TRUE(emptyRefused);
  EXPECT_TRUE(otherDisabled);
  EXPECT_EQ(description, "two  lines");
  // Square: a box from (10, 0) to (60, 50), origin (0, 10), 70 by 60.
  EXPECT_EQ(first.graphics, 1);
  EXPECT_EQ(first.c1.x, 10);
  EXPECT_EQ(first.c1.y, 0);
  EXPECT_EQ(first.c2.x, 60);
  EXPECT_EQ(first.c2.y, 50);
  EXPECT_EQ(first.origin.x, 0);
  EXPECT_EQ(first.origin.y, 10);
  EXPECT_EQ(first.width, 70);
  EXPECT_EQ(first.height, 60);
  // Back to the shape page and on again: still one box.
  EXPECT_EQ(second.graphics, 1);
}

TEST_F(NewSymbolRoadTest, RectangularBodyAndBackFromTheFirstPage) {
  kstv::testing::Watchdog dog(120);
  int visitsOfEntry = 0;
  CSchPoint c2;
  int width = 0, height = 0;
  On("Symbol Wizard", [&](HWND h, int visit) {
    visitsOfEntry = visit + 1;
    Click(h, visit == 0 ? 1 : 2);
  });
  On("Create New Symbol", [](HWND h, int visit) {
    SetDlgItemText(h, 301, "R1");
    Click(h, visit == 0 ? 1 : 101);
  });
  On("Select Symbol Shape", [](HWND h, int visit) { Click(h, visit == 0 ? 1 : 101); });
  On("Add Pins", [&](HWND h, int) {
    auto* box = dynamic_cast<CBoxItem*>(Symbol()->GetGraphic(0));
    if (box) c2 = box->GetCorner2();
    width = Symbol()->GetWidth();
    height = Symbol()->GetHeight();
    Click(h, 101);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_EQ(c2.x, 60);
  EXPECT_EQ(c2.y, 20);
  EXPECT_EQ(width, 70);
  EXPECT_EQ(height, 30);
  // Back from Create New Symbol led to the wizard's first page again.
  EXPECT_EQ(visitsOfEntry, 2);
}

// The smallest rectangle of the picture control 104, repainted now, that
// holds every pixel unlike its top-left one (the background the picture is
// cleared to), and the control's client size.
struct PictureInk {
  RECT box{1 << 20, 1 << 20, -1, -1};
  RECT client{};
  int pixels = 0;
};

PictureInk ShapePicture(HWND page) {
  PictureInk ink;
  HWND control = GetDlgItem(page, 104);
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
  td::RunUntilIdle();
  GetClientRect(control, &ink.client);
  HDC dc = GetDC(control);
  const COLORREF background = GetPixel(dc, 0, 0) & 0xFFFFFF;
  for (int y = 0; y < ink.client.bottom; ++y)
    for (int x = 0; x < ink.client.right; ++x) {
      if ((GetPixel(dc, x, y) & 0xFFFFFF) == background) continue;
      ++ink.pixels;
      ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                     std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
    }
  ReleaseDC(control, dc);
  return ink;
}

// The page's window is made anew each time it shows: its picture, shown
// again after Back from Add Pins, still fills the control. Square: the
// window from (0, 0) to (180, 180) with the box from (20, 20) to
// (160, 160), scaled by the smaller of the control's two ratios to 180
// (a pixel either way for the rounding and the pen's last pixel).
TEST_F(NewSymbolRoadTest, TheShapePictureFillsItsControlOnEveryShowing) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(202);
  PictureInk shown[2];
  On("Select Symbol Shape", [&](HWND h, int visit) {
    Click(h, 202);
    if (visit < 2) shown[visit] = ShapePicture(h);
    Click(h, 1);
  });
  On("Add Pins", [](HWND h, int visit) { Click(h, visit == 0 ? 101 : 2); });
  EXPECT_EQ(Run(), kWizardCancel);
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit == 0 ? "first showing" : "after Back");
    const PictureInk& ink = shown[visit];
    ASSERT_GT(ink.client.right, 40);
    ASSERT_GT(ink.client.bottom, 40);
    ASSERT_GT(ink.pixels, 0) << "the picture shows nothing";
    const double scale = std::min(ink.client.right / 180.0, ink.client.bottom / 180.0);
    EXPECT_NEAR(ink.box.left, 20 * scale, 1.5);
    EXPECT_NEAR(ink.box.top, 20 * scale, 1.5);
    EXPECT_NEAR(ink.box.right, 160 * scale, 1.5);
    EXPECT_NEAR(ink.box.bottom, 160 * scale, 1.5);
  }
}

TEST_F(NewSymbolRoadTest, AddPinsStepsNamesAndNumbersAndMovesPins) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  std::string start, afterOne, bracket, letter, tooMany;
  bool vccHidden = false, tooManyShown = false, bottomFirst = false, bottomChosen = false;
  char vccErc = 0, outErc = 0, movedDirection = 0;
  std::vector<std::string> advanced;
  On("Add Pins", [&](HWND h, int visit) {
    CSymbol* s = Symbol();
    if (visit == 0) {
      start = Text(h, 301) + "/" + Text(h, 302);
      Click(h, 103);
      afterOne = Text(h, 301) + "/" + Text(h, 302);
      AddPin(h, "D[3]", "z");
      bracket = Text(h, 301);
      letter = Text(h, 302);
      AddPin(h, "VCC", "5");
      AddPin(h, "OUT1", "6");
      CSymbolPin* vcc = s->FindPin("VCC");
      vccHidden = vcc && vcc->IsHidden();
      vccErc = vcc ? vcc->GetErc() : 0;
      outErc = s->FindPin("OUT1") ? s->FindPin("OUT1")->GetErc() : 0;
      // "<<" on the left side's D[3] line: to the top of the bottom side.
      const std::vector<std::string> left = ListLines(h, 401);
      int line = -1;
      for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i].find("D[3]") == 0) line = static_cast<int>(i);
      SelectLines(h, 401, {line});
      Click(h, 107);
      const std::vector<std::string> bottom = ListLines(h, 404);
      bottomFirst = !bottom.empty() && bottom[0].find("D[3]") == 0;
      bottomChosen = IsChecked(h, 204) && !IsChecked(h, 201);
      movedDirection = s->FindPin("D[3]") ? s->FindPin("D[3]")->GetDirection() : 0;
      Click(h, 111);  // Add Multiple>>
    } else {
      SetDlgItemText(h, 303, "101");
      AddPin(h, "B1", "10");
      tooManyShown = Logged("Too many pins to add at one time");
      tooMany = Text(h, 303);
      SetDlgItemText(h, 303, "3");
      AddPin(h, "B1", "10");
      for (const char* name : {"B1", "B2", "B3"}) {
        CSymbolPin* pin = s->FindPin(name);
        advanced.push_back(pin && pin->GetPinNumber() ? pin->GetPinNumber() : "<none>");
      }
      Click(h, 2);
    }
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_EQ(start, "pin1/1");
  EXPECT_EQ(afterOne, "pin2/2");
  EXPECT_EQ(bracket, "D[4]");
  EXPECT_EQ(letter, "aa");
  EXPECT_TRUE(vccHidden);
  EXPECT_EQ(vccErc, 'p');
  EXPECT_EQ(outErc, 'o');  // the name wins over the left side's 'i'
  EXPECT_TRUE(bottomFirst);
  EXPECT_TRUE(bottomChosen);
  EXPECT_EQ(movedDirection, 'v');
  EXPECT_TRUE(tooManyShown);
  EXPECT_EQ(tooMany, "100");
  EXPECT_EQ(advanced, (std::vector<std::string>{"10", "11", "12"}));
}

TEST_F(NewSymbolRoadTest, ChangePinsSpreadsNamesAndNumbersAndDuplicatesHoldReview) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  On("Add Pins", [&](HWND h, int) {
    AddPin(h, "pin1", "1");
    AddPin(h, "pin2", "2");
    AddPin(h, "pin3", "3");
    Click(h, 1);
  });
  std::vector<std::string> names, numbers, ipins;
  std::string renamedIpin, oldIpin;
  bool held = false, numberWarned = false;
  size_t dialogPins = 0;
  On("Change Pins", [&](HWND h, int visit) {
    switch (visit) {
      case 0:  // all three: names and numbers spread over them
        SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
        SetDlgItemText(h, 301, "A1");
        SetDlgItemText(h, 302, "7");
        Click(h, 101);
        break;
      case 1:  // all three hidden on the net VDD
        SendDlgItemMessage(h, 401, LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
        if (IsChecked(h, 201)) Click(h, 201);
        SetDlgItemText(h, 303, "VDD");
        Click(h, 101);
        break;
      case 2:  // the first one renamed and numbered like the second
        SelectLines(h, 401, {0});
        SetDlgItemText(h, 301, "Z1");
        SetDlgItemText(h, 302, "8");
        Click(h, 101);
        break;
      default:  // opened by Next on the two pins numbered 8
        dialogPins = ListLines(h, 401).size();
        Click(h, 2);
        break;
    }
  });
  On("Review Pins", [&](HWND h, int) {
    CSymbol* s = Symbol();
    Click(h, 104);
    Click(h, 103);
    for (const char* name : {"A1", "A2", "A3"}) {
      CSymbolPin* pin = s->FindPin(name);
      names.push_back(pin ? name : "<none>");
      numbers.push_back(pin && pin->GetPinNumber() ? pin->GetPinNumber() : "<none>");
    }
    Click(h, 104);
    Click(h, 103);
    for (const char* name : {"A1", "A2", "A3"}) {
      CAttribute* a = s->FindIpinAttribute(name);
      ipins.push_back(a && a->GetValue() ? a->GetValue() : "<none>");
    }
    SelectLines(h, 401, {0});
    Click(h, 103);
    numberWarned = Logged("WARNING:  Duplicate pin number\n\n8");
    CAttribute* moved = s->FindIpinAttribute("Z1");
    renamedIpin = moved && moved->GetValue() ? moved->GetValue() : "<none>";
    oldIpin = s->FindIpinAttribute("A1") ? "left" : "gone";
    Click(h, 1);
    held = Title(h) == "Review Pins" &&
           Logged("Please Fix before progressing to next screen\n\nDuplicate pin number\n\n8");
    Click(h, 2);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(numbers, (std::vector<std::string>{"7", "8", "9"}));
  EXPECT_EQ(ipins, (std::vector<std::string>{"VDD", "VDD", "VDD"}));
  EXPECT_TRUE(numberWarned);
  EXPECT_EQ(renamedIpin, "VDD");
  EXPECT_EQ(oldIpin, "gone");
  EXPECT_TRUE(held);
  EXPECT_EQ(dialogPins, 2u);
}

TEST_F(NewSymbolRoadTest, FinishStoresSymbolAndPackageAndBackRestoresSpacers) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  On("Add Pins", [&](HWND h, int) {
    AddPin(h, "IN", "1");
    Click(h, 106);  // a gap after IN
    AddPin(h, "OUT", "2");
    Click(h, 1);
  });
  int pinsInPackageStep = -1, pinsBackInReview = -1;
  On("Review Pins", [&](HWND h, int visit) {
    if (visit == 1) pinsBackInReview = Symbol()->GetPinCount();
    Click(h, 1);
  });
  On("Set Up Packaging", [&](HWND h, int visit) {
    if (visit == 0) pinsInPackageStep = Symbol()->GetPinCount();
    Click(h, visit == 0 ? 101 : 1);
  });
  On("Specify Footprint", [](HWND h, int) { Click(h, 1); });
  On("Assign Pins (Single Gate)", [](HWND h, int) { Click(h, 1); });
  bool refused = false;
  On("Setup Library", [&](HWND h, int) {
    SetDlgItemText(h, 301, dir.win("missing/lib").c_str());
    Click(h, 1);
    refused = Title(h) == "Setup Library" && Logged("Directory in path does not exist: ");
    SetDlgItemText(h, 301, dir.win("work/new").c_str());
    Click(h, 1);
  });
  On("Finished", [](HWND h, int) { Click(h, 102); });
  EXPECT_EQ(Run(), kWizardFinish);
  EXPECT_EQ(pinsInPackageStep, 2);  // the spacer is gone in the package step
  EXPECT_EQ(pinsBackInReview, 3);   // and back after Back out of it
  EXPECT_TRUE(refused);
  EXPECT_EQ(wizard_->GetTargetPath(), dir.win("work/new.slb"));
  ASSERT_TRUE(dir.exists("work/new.slb"));
  ASSERT_TRUE(dir.exists("work/new.plb"));
  // The symbol and its package are the editor's current ones, in its
  // libraries; the editor's Save writes both files.
  ASSERT_NE(context_.symbol, nullptr);
  EXPECT_STREQ(context_.symbol->GetName(), "AMP");
  ASSERT_NE(context_.package, nullptr);
  ASSERT_EQ(commands_.SaveLibrary(&context_), 0);
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir.win("work/new.slb").c_str())), 0);
  CSymbol* stored = nullptr;
  ASSERT_EQ(library.FindEntry("AMP", &stored), 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetPinCount(), 2);
  // The package library holds the same-named package on DIP14, each pin
  // on its number: its entry, cut out of the library text, read back by
  // the tool's package report.
  const std::string packages = dir.read("work/new.plb");
  const std::size_t entry = packages.find("*package AMP");
  ASSERT_NE(entry, std::string::npos) << packages;
  dir.write("work/amp.pkg", packages.substr(entry));
  std::string report;
  ASSERT_EQ(kstv::testing::RunCapture(
                {kstv::testing::BinaryDir() + "/bin/kstv-schtool", "pkg-report", dir.host("work/amp.pkg")}, &report),
            0);
  EXPECT_NE(report.find("AMP"), std::string::npos) << report;
  EXPECT_NE(report.find("DIP14"), std::string::npos) << report;
  EXPECT_NE(report.find("1 = IN\n"), std::string::npos) << report;
  EXPECT_NE(report.find("2 = OUT\n"), std::string::npos) << report;
}

TEST_F(NewSymbolRoadTest, OtherShapeComesFromTheShapeLibraryAndFallsBackWithoutIt) {
  kstv::testing::Watchdog dog(120);
  dir.write("shapes/wizard.slb",
            LibraryText({{"TRI", "*symbol TRI\nd triangle\n@type p\n@attributes\n@pins\n"
                                 "@graphics 50 40 0 20 10\nr 0 10 0 40 40\n"}}));
  UseIni("[KESTRAVA]\r\nLIBPATH=" + dir.win("shapes") + "\r\n");
  std::vector<std::string> shapes, shapesAgain;
  bool otherKept = false;
  bool otherOffAtLast = false, rectangularAtLast = false;
  int graphics = -1, width = 0, height = 0;
  CSchPoint origin;
  On("Symbol Wizard", [](HWND h, int) { Click(h, 1); });
  On("Create New Symbol", [&](HWND h, int visit) {
    if (visit == 1) PathDeleteFile(dir.win("shapes/wizard.slb").c_str());
    SetDlgItemText(h, 301, "TRI1");
    Click(h, visit < 2 ? 1 : 2);
  });
  On("Select Symbol Shape", [&](HWND h, int visit) {
    if (visit == 0) {
      Click(h, 203);
      shapes = ListLines(h, 401);
      Click(h, 1);
    } else if (visit == 1) {
      // Shown again: the list anew, the shape chosen before selected.
      shapesAgain = ListLines(h, 401);
      otherKept = IsChecked(h, 203) && SendDlgItemMessage(h, 401, LB_GETCURSEL, 0, 0) == 0;
      Click(h, 101);  // the page goes; a new one is made next time
    } else {
      otherOffAtLast = !IsEnabled(h, 203);
      rectangularAtLast = IsChecked(h, 201) && !IsChecked(h, 203);
      Click(h, 101);
    }
  });
  On("Add Pins", [&](HWND h, int) {
    graphics = Symbol()->GetGraphicCount();
    width = Symbol()->GetWidth();
    height = Symbol()->GetHeight();
    origin = *Symbol()->GetOrigin();
    Click(h, 101);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_EQ(shapes, (std::vector<std::string>{"TRI"}));
  EXPECT_EQ(shapesAgain, shapes);
  EXPECT_TRUE(otherKept);
  EXPECT_EQ(graphics, 1);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(origin.y, 20);
  EXPECT_TRUE(otherOffAtLast);
  EXPECT_TRUE(rectangularAtLast);
}

TEST_F(NewSymbolRoadTest, LinesMoveWithinASideAndPinsAreDeleted) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  std::vector<std::string> afterUp, afterDelete;
  int pinsLeft = -1;
  std::string spacerLine;
  On("Add Pins", [&](HWND h, int) {
    AddPin(h, "pin1", "1");
    AddPin(h, "pin2", "2");
    AddPin(h, "pin3", "3");
    SelectLines(h, 401, {0});
    Click(h, 109);  // the first line up: to the bottom
    for (const std::string& line : ListLines(h, 401)) afterUp.push_back(line.substr(0, line.find('\t')));
    SelectLines(h, 401, {1});
    Click(h, 106);  // a gap before pin3
    spacerLine = ListLines(h, 401)[1];
    SelectLines(h, 401, {0, 2});
    Click(h, 105);
    for (const std::string& line : ListLines(h, 401)) afterDelete.push_back(line.substr(0, line.find('\t')));
    pinsLeft = Symbol()->GetPinCount();
    Click(h, 2);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_EQ(afterUp, (std::vector<std::string>{"pin2", "pin3", "pin1"}));
  EXPECT_EQ(spacerLine, "<space>\t \t<space0>");
  EXPECT_EQ(afterDelete, (std::vector<std::string>{"<space>", "pin1"}));
  EXPECT_EQ(pinsLeft, 2);
}

// Up (109) and Down (110) with several lines selected, pressed one after
// another on the left side's list of pinA to pinD. Each selected line in
// turn (Up: from the top, Down: from the bottom) moves one place, a line
// at the top (Up) or bottom (Down) going round to the other end; only the
// selected lines move and they stay selected. Worked by hand from the list
// before each press:
//   A B C D, A B selected, Up:   A to the bottom (B C D A), then B, now on
//                                top, to the bottom: C D A B
//   C D A B, A B selected, Down: B to the top (B C D A), then A, now at
//                                the bottom, to the top: A B C D
//   A B C D, A C selected, Up:   A to the bottom (B C D A), C up: C B D A
//   C B D A, B A selected, Down: A to the top (A C B D), B down: A C D B
//   A C D B, D selected, Up:     A D C B
TEST_F(NewSymbolRoadTest, UpAndDownMoveExactlyTheSelectedLinesAndKeepThemSelected) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  const struct {
    std::vector<int> select;
    int button;
    std::vector<std::string> lines;
    std::vector<int> selected;
  } presses[] = {
      {{0, 1}, 109, {"pinC", "pinD", "pinA", "pinB"}, {2, 3}},
      {{2, 3}, 110, {"pinA", "pinB", "pinC", "pinD"}, {0, 1}},
      {{0, 2}, 109, {"pinC", "pinB", "pinD", "pinA"}, {0, 3}},
      {{1, 3}, 110, {"pinA", "pinC", "pinD", "pinB"}, {0, 3}},
      {{2}, 109, {"pinA", "pinD", "pinC", "pinB"}, {1}},
  };
  std::vector<std::vector<std::string>> lines;
  std::vector<std::vector<int>> selected;
  std::vector<std::string> placed;
  On("Add Pins", [&](HWND h, int) {
    for (const char* name : {"pinA", "pinB", "pinC", "pinD"}) AddPin(h, name, name + 3);
    for (const auto& press : presses) {
      SelectLines(h, 401, press.select);
      Click(h, press.button);
      std::vector<std::string> names;
      for (const std::string& line : ListLines(h, 401)) names.push_back(line.substr(0, line.find('\t')));
      lines.push_back(names);
      std::vector<int> on;
      const int count = static_cast<int>(SendDlgItemMessage(h, 401, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i)
        if (SendDlgItemMessage(h, 401, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) on.push_back(i);
      selected.push_back(on);
    }
    // The side is placed again in its list's order: down from the top.
    std::vector<std::pair<int, std::string>> byHeight;
    for (int i = 0; i < Symbol()->GetPinCount(); ++i)
      byHeight.emplace_back(Symbol()->GetPin(i)->GetLocalPosition().y, Symbol()->GetPin(i)->GetName());
    std::sort(byHeight.begin(), byHeight.end());
    for (const auto& [y, name] : byHeight) placed.push_back(name);
    Click(h, 2);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_EQ(placed, presses[std::size(presses) - 1].lines);
  ASSERT_EQ(lines.size(), std::size(presses));
  for (std::size_t i = 0; i < std::size(presses); ++i) {
    EXPECT_EQ(lines[i], presses[i].lines) << "press " << i;
    EXPECT_EQ(selected[i], presses[i].selected) << "press " << i;
  }
}

// While the editor shows the symbol being built, the pins of the selected
// review lines are the ones selected in it: Select All, Unselect All and a
// click on a line each set that selection.
TEST_F(NewSymbolRoadTest, ReviewSelectionIsTheEditorsSelection) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  On("Add Pins", [&](HWND h, int) {
    AddPin(h, "A", "1");
    AddPin(h, "B", "2");
    Click(h, 1);
  });
  // Per step, the selected names among A and B.
  std::vector<std::string> steps;
  auto selected = [this]() {
    std::string names;
    for (const char* name : {"A", "B"}) {
      CSymbolPin* pin = Symbol()->FindPin(name);
      if (pin && pin->IsSelected()) names += name;
    }
    return names.empty() ? std::string("-") : names;
  };
  On("Review Pins", [&](HWND h, int) {
    context_.symbol = Symbol();
    Click(h, 104);
    steps.push_back(selected());
    Click(h, 105);
    steps.push_back(selected());
    // Both lines begin "Left"; the names sort A before B.
    SelectLines(h, 401, {1});
    Notify(h, 401, LBN_SELCHANGE);
    steps.push_back(selected());
    Click(h, 2);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  context_.symbol = nullptr;
  EXPECT_EQ(steps, (std::vector<std::string>{"AB", "-", "B"}));
}

// Finish hands the symbol to the editor and fits the view to it: one zoom
// to an area that holds the square body (70 by 60) past the margin (20).
TEST_F(NewSymbolRoadTest, FinishFitsTheViewToTheNewSymbol) {
  kstv::testing::Watchdog dog(120);
  struct ZoomCounter : CRecordingDevice {
    void ZoomToRect(const CSchRect* rect) override {
      ++zooms;
      if (rect) last = *rect;
    }
    int zooms = 0;
    CSchRect last;
  } zooming;
  SetCurrentOutputDevice(&zooming);
  On("Symbol Wizard", [](HWND h, int) { Click(h, 1); });
  On("Create New Symbol", [](HWND h, int) {
    SetDlgItemText(h, 301, "AMP");
    Click(h, 1);
  });
  int zoomsBeforeFinish = -1;
  On("Select Symbol Shape", [&](HWND h, int) {
    Click(h, 202);
    zoomsBeforeFinish = zooming.zooms;
    Click(h, 102);
  });
  EXPECT_EQ(Run(), kWizardFinish);
  SetCurrentOutputDevice(&device_);
  ASSERT_NE(context_.symbol, nullptr);
  EXPECT_STREQ(context_.symbol->GetName(), "AMP");
  EXPECT_EQ(zoomsBeforeFinish, 0);
  EXPECT_EQ(zooming.zooms, 1);
  EXPECT_GE(zooming.last.right, 70 + 20);
  EXPECT_GE(zooming.last.bottom, 60 + 20);
}

// Next on Review Pins names the first pin in pin order that shares its
// name or, failing that, its number: P1 shares its number with P2, while
// the later P3 and P4 come to share a name; the number is the one told.
TEST_F(NewSymbolRoadTest, ReviewToldTheFirstPinsDuplicateInPinOrder) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  On("Add Pins", [&](HWND h, int) {
    AddPin(h, "P1", "1");
    AddPin(h, "P2", "2");
    AddPin(h, "P3", "3");
    AddPin(h, "P4", "4");
    Click(h, 1);
  });
  On("Change Pins", [&](HWND h, int visit) {
    if (visit == 0) {
      SetDlgItemText(h, 302, "1");  // P2 numbered like P1
    } else if (visit == 1) {
      SetDlgItemText(h, 301, "P3");  // P4 named like P3
    }
    Click(h, visit < 2 ? 101 : 2);
  });
  bool numberTold = false, nameTold = true;
  On("Review Pins", [&](HWND h, int) {
    // All four lines begin "Left" and sort by name: P1, P2, P3, P4.
    SelectLines(h, 401, {1});
    Click(h, 103);
    SelectLines(h, 401, {3});
    Click(h, 103);
    td::ClearMessageBoxLog();
    Click(h, 1);
    numberTold = Logged("Please Fix before progressing to next screen\n\nDuplicate pin number\n\n1");
    nameTold = Logged("Duplicate pin name");
    Click(h, 2);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_TRUE(numberTold);
  EXPECT_FALSE(nameTold);
}

// The pin told on Next is offered for change with every pin that has its
// name and every pin that has its number: A shares its name with the third
// pin and its number with B, so Change Pins opens on all three.
TEST_F(NewSymbolRoadTest, ReviewOffersEveryPinSharingTheToldPinsNameOrNumber) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  On("Add Pins", [&](HWND h, int) {
    AddPin(h, "A", "1");
    AddPin(h, "B", "2");
    AddPin(h, "C", "3");
    Click(h, 1);
  });
  std::vector<std::string> offered;
  On("Change Pins", [&](HWND h, int visit) {
    if (visit == 0) {
      SetDlgItemText(h, 302, "1");  // B numbered like A
    } else if (visit == 1) {
      SetDlgItemText(h, 301, "A");  // C named like A
    } else {
      for (const std::string& line : ListLines(h, 401)) offered.push_back(line.substr(0, line.find('\t')));
    }
    Click(h, visit < 2 ? 101 : 2);
  });
  bool nameTold = false;
  On("Review Pins", [&](HWND h, int) {
    // The lines sort by name: A, B, C; after the first change still so.
    SelectLines(h, 401, {1});
    Click(h, 103);
    SelectLines(h, 401, {2});
    Click(h, 103);
    td::ClearMessageBoxLog();
    Click(h, 1);
    nameTold = Logged("Please Fix before progressing to next screen\n\nDuplicate pin name\n\nA");
    Click(h, 2);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_TRUE(nameTold);
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<std::string>{"A", "A", "B"}));
}

// The package made in the package step stays with the wizard until Finish:
// the editor's current package is not switched on the step's Next, so a
// Cancel afterwards leaves the editor no package of the discarded symbol.
TEST_F(NewSymbolRoadTest, ThePackageStaysWithTheWizardUntilFinish) {
  kstv::testing::Watchdog dog(120);
  NameAndShape(201);
  On("Add Pins", [&](HWND h, int) {
    AddPin(h, "IN", "1");
    Click(h, 1);
  });
  On("Review Pins", [](HWND h, int) { Click(h, 1); });
  On("Set Up Packaging", [](HWND h, int) { Click(h, 1); });
  On("Specify Footprint", [](HWND h, int) { Click(h, 1); });
  On("Assign Pins (Single Gate)", [](HWND h, int) { Click(h, 1); });
  bool reached = false;
  CPackageDef* editorsPackage = reinterpret_cast<CPackageDef*>(1);
  On("Setup Library", [&](HWND h, int) {
    reached = true;
    editorsPackage = context_.package;
    Click(h, 2);
  });
  EXPECT_EQ(Run(), kWizardCancel);
  EXPECT_TRUE(reached);
  EXPECT_EQ(editorsPackage, nullptr);
  EXPECT_EQ(context_.package, nullptr);
}

}  // namespace new_symbol_pages_test
}  // namespace
