// The design's walks over its live items: superseded items and undone
// steps are left out, and the obstacle walk stops while the user holds
// Shift down, as does the rule check of all items.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/tests/support/test_items.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace design_walks_test {
namespace {

// An item that logs the walks that reach it and joins a list of kind 2.
class WalkedItem : public TestItem {
 public:
  WalkedItem(const char* name, int lvl, std::vector<std::string>* log) : TestItem(name), log_(log) { level = lvl; }
  int CollectObstacles(PCBItemContext*, PCBLayer*, double, PCBShapeList*) override {
    log_->push_back(label);
    if (whenAsked) whenAsked();
    return 8;
  }
  std::function<void()> whenAsked;
  int CheckRulesIn(PCBItemContext*, PCBItemExtent*) override {
    log_->push_back("check " + label);
    return 0;
  }
  int CollectByKind(PCBItemList* list, int kind) override {
    if (kind != 2) return 0;
    list->AddTail(this);
    return 1;
  }

 private:
  std::vector<std::string>* log_;
};

class DesignWalks : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BoardDesignWalkWnd";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    top_ = CreateWindow("BoardDesignWalkWnd", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                        nullptr, nullptr);
    ASSERT_NE(top_, nullptr);
    kstv::testdriver::RunUntilIdle();
    // a (1), b (1, superseded), c (2), d (3, undone at level 2).
    for (auto [name, lvl] : std::vector<std::pair<const char*, int>>{{"a", 1}, {"b", 1}, {"c", 2}, {"d", 3}})
      design_.AddToHistory(new WalkedItem(name, lvl, &log_));
    static_cast<TestItem*>(design_.GetItems().GetHead()->next->data)->SetFlagged();
    design_.SetEditLevel(2);
  }
  void TearDown() override {
    DestroyWindow(top_);
    kstv::testdriver::RunUntilIdle();
  }
  kstv::testing::TestDir dir_;
  HWND top_ = nullptr;
  PCBDesign design_;
  std::vector<std::string> log_;
};

TEST_F(DesignWalks, LiveItemsOnly) {
  EXPECT_EQ(design_.CollectObstacles(nullptr, nullptr, 0.01, nullptr), 0);
  EXPECT_EQ(log_, std::vector<std::string>({"a", "c"}));
  PCBItemList voids;
  EXPECT_EQ(design_.CollectByKind(&voids, 2), 2);
  EXPECT_EQ(voids.GetCount(), 2);
  EXPECT_EQ(design_.CollectByKind(&voids, 1), 0);
  EXPECT_EQ(voids.GetCount(), 2);
  design_.SetEditLevel(3);
  log_.clear();
  EXPECT_EQ(design_.CollectObstacles(nullptr, nullptr, 0.01, nullptr), 0);
  EXPECT_EQ(log_, std::vector<std::string>({"a", "c", "d"}));
}

TEST_F(DesignWalks, ShiftHeldStopsTheObstacleWalk) {
  kstv::window::PostKeyInput(top_, WM_KEYDOWN, VK_SHIFT, 0, 1);
  ASSERT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(design_.CollectObstacles(nullptr, nullptr, 0.01, nullptr), -1);
  EXPECT_EQ(log_, std::vector<std::string>());  // found down before the first item
  // The kind walk is no long computation: Shift does not stop it.
  PCBItemList voids;
  EXPECT_EQ(design_.CollectByKind(&voids, 2), 2);
  kstv::window::PostKeyInput(top_, WM_KEYUP, VK_SHIFT, 0, 1);
  kstv::testdriver::RunUntilIdle();
  EXPECT_EQ(design_.CollectObstacles(nullptr, nullptr, 0.01, nullptr), 0);
  EXPECT_EQ(log_, std::vector<std::string>({"a", "c"}));
}

TEST_F(DesignWalks, TheRuleCheckOfAllItemsStopsWhileShiftIsHeld) {
  EXPECT_EQ(design_.CheckAllItems(nullptr), 0);
  EXPECT_EQ(log_, std::vector<std::string>({"check a", "check c"}));
  log_.clear();
  kstv::window::PostKeyInput(top_, WM_KEYDOWN, VK_SHIFT, 0, 1);
  ASSERT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_EQ(design_.CheckAllItems(nullptr), -1);
  EXPECT_EQ(log_, std::vector<std::string>());
  kstv::window::PostKeyInput(top_, WM_KEYUP, VK_SHIFT, 0, 1);
  kstv::testdriver::RunUntilIdle();
}

TEST_F(DesignWalks, ShiftPressedDuringTheWalkStopsTheRest) {
  auto* first = static_cast<WalkedItem*>(design_.GetItems().GetHead()->data);
  first->whenAsked = [this] { kstv::window::PostKeyInput(top_, WM_KEYDOWN, VK_SHIFT, 0, 1); };
  EXPECT_EQ(design_.CollectObstacles(nullptr, nullptr, 0.01, nullptr), -1);
  EXPECT_EQ(log_, std::vector<std::string>({"a"}));
  kstv::window::PostKeyInput(top_, WM_KEYUP, VK_SHIFT, 0, 1);
  kstv::testdriver::RunUntilIdle();
}

}  // namespace
}  // namespace design_walks_test
