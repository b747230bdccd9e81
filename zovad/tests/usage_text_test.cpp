// The usage text reaches the user whole, in one box captioned "Zovad", with
// its lines in order (the whole text fits the message buffer's room).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"
#include "zovad/app/usage_text.h"
#include "zovad/app/viewer_host.h"

namespace {
namespace usage_text_test {

class BoxRecorder : public ViewerPlotHost {
 public:
  int MessageBoxInfo(const char* caption, const char* text, HWND) override {
    boxes.push_back(std::string(caption) + "|" + text);
    return 1;
  }
  std::vector<std::string> boxes;
};

TEST(UsageText, OneBoxWithEveryLineInOrder) {
  BoxRecorder host;
  SetPlotHost(&host);
  EXPECT_EQ(1, UsageTextShow());
  SetPlotHost(nullptr);
  ASSERT_EQ(1u, host.boxes.size());
  const std::string& box = host.boxes[0];
  EXPECT_EQ(0u, box.rfind("Zovad|Unable to read options list, please use the following syntax:\n\n  ZOVAD [/BN<##>]", 0));
  const char* order[] = {"where:\n", "/BN<##>     designates the number of read-in buffers\n",
                         "/BS<##>     designates the size of one read-in buffer\n", "/C<file>", "/L<file>",
                         "              global and local .prb files\n", "  [file]      designates the 'data' file\n"};
  size_t at = 0;
  for (const char* piece : order) {
    const size_t found = box.find(piece, at);
    ASSERT_NE(std::string::npos, found) << piece;
    at = found;
  }
  EXPECT_EQ(box.size() - 1, at + std::string("  [file]      designates the 'data' file\n").size() - 1);
  EXPECT_EQ(std::string::npos, box.find("+ "));  // not cut short
  EXPECT_STREQ("", MessageBufferText());
}

}  // namespace usage_text_test
}  // namespace
