// removeDirectoryTree: the depth-first walk with and without a confirmation
// function, the shared answer state, failures passed up, the distinct
// result of a stop, and symbolic links removed without being followed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "orvath/files/directory_tree.h"
#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"

namespace {
namespace directory_tree_test {

using kstv::testing::TestDir;

// What the confirmation function saw, and what it answers: a fixed answer,
// or per path (paths not listed get the fixed answer).
std::vector<std::string> asked;
int fixedAnswer = 0;
std::map<std::string, int> answers;

int Confirm(std::string path) {
  asked.push_back(path);
  auto it = answers.find(path);
  return it != answers.end() ? it->second : fixedAnswer;
}

void Reset(int answer) {
  asked.clear();
  answers.clear();
  fixedAnswer = answer;
}

// A small tree: two files at the top, a subdirectory with a file and a
// nested subdirectory with a file, and an empty subdirectory.
void MakeTree(const TestDir& t) {
  t.write("work/d/a.txt", "a");
  t.write("work/d/b.txt", "b");
  t.write("work/d/sub/c.txt", "c");
  t.write("work/d/sub/deep/e.txt", "e");
  ASSERT_EQ(mkdir(t.host("work/d/empty").c_str(), 0755), 0);
}

const std::vector<std::string> kTreeEntries = {"", "\\a.txt", "\\b.txt", "\\sub", "\\sub\\c.txt",
                                               "\\sub\\deep", "\\sub\\deep\\e.txt", "\\empty"};

TEST(DirectoryTreeRemoval, RemovesTreeWithoutConfirmation) {
  TestDir t;
  MakeTree(t);
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/d").c_str()), nullptr), 0);
  EXPECT_FALSE(t.exists("work/d"));

  ASSERT_EQ(mkdir(t.host("work/empty").c_str(), 0755), 0);
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/empty").c_str()), nullptr), 0);
  EXPECT_FALSE(t.exists("work/empty"));

  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/missing").c_str()), nullptr), DirectoryRemovalFailed);
}

TEST(DirectoryTreeRemoval, AnswerZeroAsksForEveryEntryOnceDepthFirst) {
  TestDir t;
  MakeTree(t);
  const std::string root = t.win("work/d");
  Reset(RemovalUndecided);
  EXPECT_EQ(removeDirectoryTree(pathstring(root.c_str()), Confirm), 0);
  EXPECT_FALSE(t.exists("work/d"));

  // Each directory and file once, the outermost directory first.
  std::vector<std::string> expected;
  for (const std::string& e : kTreeEntries) expected.push_back(root + e);
  ASSERT_EQ(asked.size(), expected.size());
  EXPECT_EQ(asked.front(), root);
  std::vector<std::string> sortedAsked = asked, sortedExpected = expected;
  std::sort(sortedAsked.begin(), sortedAsked.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedAsked, sortedExpected);
  // Depth first: whatever lies below a directory is asked right after it,
  // in one run, before anything outside it.
  for (size_t i = 0; i < asked.size(); ++i) {
    const std::string prefix = asked[i] + "\\";
    size_t below = std::count_if(asked.begin(), asked.end(),
                                 [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    for (size_t j = i + 1; j <= i + below; ++j) EXPECT_EQ(asked[j].rfind(prefix, 0), 0u) << asked[j];
  }
}

TEST(DirectoryTreeRemoval, AnswerTwoAsksNoMoreAndStateDoesNotCarryOver) {
  TestDir t;
  MakeTree(t);
  Reset(RemovalDeleteAll);
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/d").c_str()), Confirm), 0);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FALSE(t.exists("work/d"));

  // The next removal starts undecided and asks again.
  MakeTree(t);
  Reset(RemovalUndecided);
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/d").c_str()), Confirm), 0);
  EXPECT_EQ(asked.size(), kTreeEntries.size());
}

TEST(DirectoryTreeRemoval, StopLeavesTheRestAndReportsSuccess) {
  TestDir t;
  MakeTree(t);
  Reset(RemovalStop);
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/d").c_str()), Confirm), 0);
  EXPECT_EQ(asked.size(), 1u);
  for (const char* f : {"work/d/a.txt", "work/d/b.txt", "work/d/sub/c.txt", "work/d/sub/deep/e.txt"})
    EXPECT_TRUE(t.exists(f)) << f;

  // A stop deep in the tree ends the walk there and no directory above it is
  // removed; the result is still 0, as for a complete removal.
  Reset(RemovalUndecided);
  answers[t.win("work/d/sub/deep")] = RemovalStop;
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/d").c_str()), Confirm), 0);
  EXPECT_EQ(asked.back(), t.win("work/d/sub/deep"));
  EXPECT_TRUE(t.exists("work/d/sub/deep/e.txt"));
  EXPECT_TRUE(t.exists("work/d/sub"));
}

TEST(DirectoryTreeRemoval, DeleteNothingKeepsFilesAndFailsOnTheirDirectories) {
  TestDir t;
  MakeTree(t);
  Reset(RemovalUndecided);
  answers[t.win("work/d/sub")] = RemovalDeleteNothing;
  // From sub on nothing is deleted; d still holds sub, so its removal fails.
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/d").c_str()), Confirm), DirectoryRemovalFailed);
  EXPECT_TRUE(t.exists("work/d/sub/c.txt"));
  EXPECT_TRUE(t.exists("work/d/sub/deep/e.txt"));
}

TEST(DirectoryTreeRemoval, ReadOnlyFileFailsUpToTheOutermostCall) {
  TestDir t;
  MakeTree(t);
  ASSERT_TRUE(SetFileAttributes(t.win("work/d/sub/deep/e.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/d").c_str()), nullptr), DirectoryRemovalFailed);
  EXPECT_TRUE(t.exists("work/d/sub/deep/e.txt"));
  EXPECT_TRUE(t.exists("work/d/sub/deep"));
  EXPECT_TRUE(t.exists("work/d"));
  ASSERT_TRUE(SetFileAttributes(t.win("work/d/sub/deep/e.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST(DirectoryTreeRemoval, LinksAreRemovedNeverFollowed) {
  TestDir t;
  t.write("work/outside/keep.txt", "keep");
  t.write("work/d/a.txt", "a");
  ASSERT_EQ(symlink(t.host("work/outside").c_str(), t.host("work/d/dirlink").c_str()), 0);
  ASSERT_EQ(symlink(t.host("work/outside/keep.txt").c_str(), t.host("work/d/filelink").c_str()), 0);
  ASSERT_EQ(symlink(t.host("work/nowhere").c_str(), t.host("work/d/dangling").c_str()), 0);
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/d").c_str()), nullptr), 0);
  EXPECT_FALSE(t.exists("work/d"));
  EXPECT_EQ(t.read("work/outside/keep.txt"), "keep");

  // A link given as the directory itself: the link goes, its target stays.
  ASSERT_EQ(symlink(t.host("work/outside").c_str(), t.host("work/top").c_str()), 0);
  EXPECT_EQ(removeDirectoryTree(pathstring(t.win("work/top").c_str()), nullptr), 0);
  struct stat st;
  EXPECT_NE(lstat(t.host("work/top").c_str(), &st), 0);
  EXPECT_EQ(t.read("work/outside/keep.txt"), "keep");
}

}  // namespace directory_tree_test
}  // namespace
