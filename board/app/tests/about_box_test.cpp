// The About box: its texts from the string table, the version and build
// texts, the program's icon, and OK closing it.
#include <gtest/gtest.h>

#include <string>

#include "board/app/about_box.h"
#include "platform/controls/controls.h"
#include "platform/resources/resgdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace about_box_test {

namespace td = kstv::testdriver;

// Text beyond 255 characters comes back cut, as the buffer's last place holds the terminating
// null.
std::string TextOf(HWND h) {
  char buf[256] = "";
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

TEST(PCBAboutBox, ShowsTheProgramsTextsAndIconAndOkClosesIt) {
  td::ClearDialogScripts();
  HWND shown = nullptr;
  std::string caption, name, version, build;
  HICON icon = nullptr;
  // Queued before RunAboutBox, which returns only after the box is closed. The texts and icon are
  // copied into outer locals before the click on OK, since the controls are gone afterwards.
  td::QueueDialogScript([&](HWND h) {
    shown = h;
    caption = TextOf(h);
    name = TextOf(GetDlgItem(h, 601));
    version = TextOf(GetDlgItem(h, 602));
    build = TextOf(GetDlgItem(h, 608));
    icon = reinterpret_cast<HICON>(SendDlgItemMessage(h, 1001, STM_GETICON, 0, 0));
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  RunAboutBox(nullptr);
  // A null handle means the script never ran; stopping here avoids misleading failures on the
  // empty texts below.
  ASSERT_NE(shown, nullptr) << "the box's template was not found";
  EXPECT_FALSE(IsWindow(shown)) << "OK closes the box";
  EXPECT_EQ(caption, "About Trazelon");
  EXPECT_EQ(name, "Kestrava Trazelon - Layout Editor");
  EXPECT_EQ(version, "Version 8.0 - July 1997");
  EXPECT_EQ(build, " 595");
  ASSERT_NE(icon, nullptr);
  // LoadIcon shares one handle per icon resource, so equal handles prove the same icon.
  EXPECT_EQ(icon, LoadIcon(nullptr, "PCBIcon"));
  const ImagePixels* pixels = GetIconPixels(icon);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->width, 32);
  EXPECT_EQ(pixels->height, 32);
}

TEST(PCBAboutBox, KeepsTheFirstHundredCharactersOfItsTexts) {
  const std::string longText(150, 'x'), exact(100, 'x');
  struct Case {
    const char* given;
    std::string kept;
  };
  // Around the limit: 150 characters are cut to 100, exactly 100 stay whole, and null becomes an
  // empty text. The pointers borrow from longText and exact, which outlive the table.
  const Case cases[] = {{longText.c_str(), std::string(100, 'x')},
                        {exact.c_str(), exact},
                        {"About", "About"},
                        {nullptr, ""}};
  for (const Case& c : cases) {
    PCBAboutBox box(c.given, c.given, nullptr);
    EXPECT_EQ(box.Caption(), c.kept);
    EXPECT_EQ(box.ProgramName(), c.kept);
  }
}

}  // namespace about_box_test
}  // namespace
