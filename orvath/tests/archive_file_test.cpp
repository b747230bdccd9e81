// The compressed archive through its own calls: layout decisions, refusals
// when archiving, and extraction of damaged or hostile archives.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "orvath/archive/compressed_archive.h"
#include "orvath/tests/archive_test_support.h"
#include "platform/testing/testdir.h"

namespace {
namespace archive_file_test {

namespace fs = std::filesystem;
using kstv::testing::TestDir;
using namespace archivetest;

// Every name below the directory, relative, sorted.
std::set<std::string> Tree(const std::string& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
  return names;
}

void FreshDirectory(const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directory(dir);
}

std::vector<std::string> Names(const std::string& archive) {
  CompressedArchive a;
  std::vector<ArchiveListing> entries;
  EXPECT_EQ(a.list(archive.c_str(), entries), 0);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

TEST(ArchiveFile, LayoutOfTreesSingleFilesAndEmptyDirectories) {
  TestDir t;
  ASSERT_EQ(mkdir(t.host("work/empty").c_str(), 0755), 0);
  CompressedArchive a;
  // An empty directory: the header alone, count 0; extracting it makes nothing.
  ASSERT_EQ(a.create(t.host("work/empty").c_str(), t.host("work/e.kca").c_str(), nullptr), 0);
  EXPECT_EQ(t.read("work/e.kca"), Header(0));
  ASSERT_EQ(mkdir(t.host("work/out").c_str(), 0755), 0);
  EXPECT_EQ(a.extract(t.host("work/e.kca").c_str(), t.host("work/out").c_str()), 0);
  EXPECT_TRUE(Tree(t.host("work/out")).empty());

  // A single file is one entry named by its file name alone.
  t.write("work/tree/sub/amp.b.sch", "* schematic\n");
  ASSERT_EQ(a.create(t.host("work/tree/sub/amp.b.sch").c_str(), t.host("work/one.kca").c_str(), nullptr), 0);
  EXPECT_EQ(Names(t.host("work/one.kca")), std::vector<std::string>{"amp.b.sch"});

  // An archive written inside the tree leaves itself (and its temporaries) out.
  t.write("work/tree/top.cir", "R1 1 0 1k\n");
  t.write("work/tree/tree.kca", "an earlier archive");
  ASSERT_EQ(a.create(t.host("work/tree").c_str(), t.host("work/tree/tree.kca").c_str(), nullptr), 0);
  EXPECT_EQ(Names(t.host("work/tree/tree.kca")), (std::vector<std::string>{"sub", "sub/amp.b.sch", "top.cir"}));
  EXPECT_EQ(a.entryCount(), 3u);
  EXPECT_EQ(Tree(t.host("work/tree")), (std::set<std::string>{"sub", "sub/amp.b.sch", "top.cir", "tree.kca"}));

  // A header with another format number is still read.
  std::string other = t.read("work/tree/tree.kca");
  other[36] = 11;
  t.write("work/other.kca", other);
  ASSERT_EQ(mkdir(t.host("work/out2").c_str(), 0755), 0);
  EXPECT_EQ(a.extract(t.host("work/other.kca").c_str(), t.host("work/out2").c_str()), 0);
  EXPECT_EQ(t.read("work/out2/sub/amp.b.sch"), "* schematic\n");
}

TEST(ArchiveFile, AReadOnlyDirectoryStillTakesItsContents) {
  // The read-only mark of a directory (0x11) guards nothing where archives
  // are written; here it must not lock the directory before its files come.
  TestDir t;
  t.write("work/ro_dir.kca", Header(2) + RawEntry(4, std::string("lib\0", 4), 0x11, 0, 0, 0) +
                                 FileEntry("lib/parts.lib", ".model D1 D\n"));
  ASSERT_EQ(mkdir(t.host("work/out").c_str(), 0755), 0);
  CompressedArchive a;
  EXPECT_EQ(a.extract(t.host("work/ro_dir.kca").c_str(), t.host("work/out").c_str()), 0);
  EXPECT_EQ(t.read("work/out/lib/parts.lib"), ".model D1 D\n");
  struct stat st;
  ASSERT_EQ(stat(t.host("work/out/lib").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);  // the owner may still write into it
}

TEST(ArchiveFile, RefusalsWhenArchivingLeaveAnyEarlierArchiveAsItWas) {
  TestDir t;
  t.write("work/src/amp.sch", "x");
  t.write("work/old.kca", "the earlier archive");
  CompressedArchive a;
  // Same file in another letter case: nothing created or changed.
  EXPECT_EQ(a.create(t.host("work/src/amp.sch").c_str(), t.host("work/src/AMP.SCH").c_str(), nullptr), -11);
  EXPECT_EQ(t.read("work/src/amp.sch"), "x");
  EXPECT_EQ(a.create(t.win("work/src").c_str(), t.win("WORK/SRC").c_str(), nullptr), -11);
  // A missing source is found before the archive is touched.
  EXPECT_EQ(a.create(t.host("work/missing").c_str(), t.host("work/old.kca").c_str(), nullptr), -5);
  EXPECT_EQ(t.read("work/old.kca"), "the earlier archive");
  EXPECT_EQ(a.create(t.host("work/missing").c_str(), t.host("work/new.kca").c_str(), nullptr), -5);
  EXPECT_FALSE(t.exists("work/new.kca"));

  // Names of 259 characters fit; 260 are refused, never cut.
  const std::string dir(200, 'd');
  t.write("work/long/" + dir + "/" + std::string(58, 'f'), "fits");
  ASSERT_EQ(a.create(t.host("work/long").c_str(), t.host("work/long.kca").c_str(), nullptr), 0);
  EXPECT_EQ(Names(t.host("work/long.kca")).back().size(), 259u);
  t.write("work/long/" + dir + "/" + std::string(59, 'g'), "too long");
  EXPECT_EQ(a.create(t.host("work/long").c_str(), t.host("work/old.kca").c_str(), nullptr), -5);
  EXPECT_EQ(t.read("work/old.kca"), "the earlier archive");

  // A file of 4 GiB (sparse) does not fit the size fields.
  ASSERT_EQ(mkdir(t.host("work/big").c_str(), 0755), 0);
  std::ofstream(t.host("work/big/huge.dat")).close();
  ASSERT_EQ(truncate(t.host("work/big/huge.dat").c_str(), 4294967296LL), 0);
  EXPECT_EQ(a.create(t.host("work/big").c_str(), t.host("work/old.kca").c_str(), nullptr), -5);
  EXPECT_EQ(t.read("work/old.kca"), "the earlier archive");
  // No temporary is left behind by any of these.
  EXPECT_EQ(Tree(t.host("work")).count("old.kca"), 1u);
  for (const std::string& n : Tree(t.host("work"))) EXPECT_EQ(n.find(".TMP"), std::string::npos) << n;
}

TEST(ArchiveFile, ScratchFilesAreFreshAndPrivateToOneArchive) {
  TestDir t;
  t.write("work/src/a.cir", std::string(10000, 'a'));
  // A file of a fixed scratch name in the shared temporary directory, and a
  // link there to a file of someone else's, are never written through.
  t.write("work/victim.txt", "someone else's");
  const std::string shared = t.host("tmp/kstvarch.tmp");
  ASSERT_EQ(symlink(t.host("work/victim.txt").c_str(), shared.c_str()), 0);
  CompressedArchive a;
  ASSERT_EQ(a.create(t.host("work/src").c_str(), t.host("work/a.kca").c_str(), nullptr), 0);
  ASSERT_EQ(a.create(t.host("work/src").c_str(), t.host("work/b.kca").c_str(), t.host("tmp").c_str()), 0);
  EXPECT_EQ(t.read("work/victim.txt"), "someone else's");
  EXPECT_EQ(t.read("work/a.kca"), t.read("work/b.kca"));
  EXPECT_EQ(Tree(t.host("work")), (std::set<std::string>{"a.kca", "b.kca", "src", "src/a.cir", "victim.txt"}));
  std::set<std::string> inTmp;
  for (const auto& e : fs::directory_iterator(t.host("tmp"))) inTmp.insert(e.path().filename().string());
  EXPECT_EQ(inTmp, std::set<std::string>{"kstvarch.tmp"});
  EXPECT_TRUE(fs::is_symlink(shared));
}

TEST(ArchiveFile, WithoutAScratchDirectoryTheSystemTemporaryDirectoryIsUsed) {
  TestDir t;
  t.write("work/src/a.cir", std::string(5000, 'a'));
  // TestDir points the system temporary directory at tmp/; without it the
  // scratch file of a file entry cannot be made (-6) even though the
  // archive's own directory is writable, and nothing is left behind.
  fs::remove_all(t.host("tmp"));
  CompressedArchive a;
  EXPECT_EQ(a.create(t.host("work/src").c_str(), t.host("work/a.kca").c_str(), nullptr), -6);
  EXPECT_EQ(Tree(t.host("work")), (std::set<std::string>{"src", "src/a.cir"}));
  // A named scratch directory is used instead of the system's one.
  fs::create_directory(t.host("work/scratch"));
  EXPECT_EQ(a.create(t.host("work/src").c_str(), t.host("work/a.kca").c_str(), t.host("work/scratch").c_str()), 0);
  EXPECT_EQ(Tree(t.host("work/scratch")), std::set<std::string>{});
  fs::create_directory(t.host("tmp"));
  EXPECT_EQ(a.create(t.host("work/src").c_str(), t.host("work/b.kca").c_str(), nullptr), 0);
  EXPECT_EQ(t.read("work/a.kca"), t.read("work/b.kca"));
}

TEST(ArchiveFile, AFailedFinalWriteIsReportedAndLeavesNoArchive) {
  TestDir t;
  std::string data;
  for (int i = 0; i < 3000; ++i) data += static_cast<char>((i * 7919) % 251);
  t.write("work/src/data.bin", data);
  const std::string stream = Implode(data);
  // Room for the scratch file, but not for the whole archive: its bytes
  // reach the file only when the final header is flushed.
  const rlim_t limit = stream.size() + 20;
  ASSERT_LT(limit, 44 + 32 + sizeof "data.bin" + stream.size());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    CompressedArchive a;
    const int r = a.create(t.host("work/src").c_str(), t.host("work/a.kca").c_str(), nullptr);
    _exit(-r);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);  // -2
  EXPECT_EQ(Tree(t.host("work")), (std::set<std::string>{"src", "src/data.bin"}));
}

struct Damaged {
  const char* what;
  std::string bytes;
  int result;
  std::set<std::string> left;  // what the destination holds afterwards
};

TEST(ArchiveFile, DamagedArchivesGiveTheirCodesAndKeepEarlierEntries) {
  TestDir t;
  const std::string a = FileEntry("a.txt", "first file\n");
  const std::string b = FileEntry("b.txt", std::string(5000, 'b') + "tail");
  std::string badStream = b;
  badStream[badStream.size() - 3] ^= 0x5A;
  const std::vector<Damaged> cases = {
      {"header text", "Kestrava Compressed Archivf" + Header(0).substr(27), -4, {}},
      {"short header", Header(0).substr(0, 43), -4, {}},
      {"count past the entries", Header(3) + a + b, -7, {"a.txt", "b.txt"}},
      {"short record", Header(2) + a + b.substr(0, 20), -7, {"a.txt"}},
      {"short name", Header(1) + RawEntry(10, "abc", 0x20, 0, 0, 0), -7, {}},
      {"name length 0", Header(1) + RawEntry(0, "", 0x20, 0, 0, 0), -7, {}},
      {"name length 261", Header(1) + RawEntry(261, std::string(260, 'n') + '\0', 0x20, 0, 0, 0), -7, {}},
      {"name without NUL", Header(1) + RawEntry(3, "abc", 0x20, 0, 0, 0), -7, {}},
      {"NUL inside the name", Header(1) + RawEntry(4, std::string("a\0c\0", 4), 0x20, 0, 0, 0), -7, {}},
      {"directory with data", Header(2) + RawEntry(2, std::string("d\0", 2), 0x10, 5, 5, 0) + "12345" + a, -7, {}},
      {"CRC differs", Header(2) + a + FileEntry("b.txt", "second", 1), -8, {"a.txt"}},
      {"damaged stream", Header(2) + a + badStream, -9, {"a.txt"}},
      {"size past the end", Header(2) + a + b.substr(0, b.size() - 4), -9, {"a.txt"}},
      {"file in a missing directory", Header(1) + FileEntry("nodir/x.txt", "x"), -1, {}},
  };
  int n = 0;
  for (const Damaged& c : cases) {
    const std::string dest = "work/out" + std::to_string(n++);
    ASSERT_EQ(mkdir(t.host(dest).c_str(), 0755), 0);
    t.write("work/damaged.kca", c.bytes);
    CompressedArchive archive;
    EXPECT_EQ(archive.extract(t.host("work/damaged.kca").c_str(), t.host(dest).c_str()), c.result) << c.what;
    EXPECT_EQ(Tree(t.host(dest)), c.left) << c.what;
  }
  CompressedArchive archive;
  EXPECT_EQ(archive.extract(t.host("work/missing.kca").c_str(), t.host("work/out0").c_str()), -5);
  t.write("work/plain.txt", "x");
  EXPECT_EQ(archive.extract(t.host("work/damaged.kca").c_str(), t.host("work/plain.txt").c_str()), -1);
  EXPECT_EQ(archive.extract(t.host("work/damaged.kca").c_str(), t.host("work/nowhere").c_str()), -1);
}

TEST(ArchiveFile, NothingLandsOutsideTheDestination) {
  TestDir t;
  ASSERT_EQ(mkdir(t.host("work/outside").c_str(), 0755), 0);
  t.write("work/outside/victim.txt", "untouched");
  const std::vector<std::string> unsafe = {
      "../escape.txt", "..\\escape.txt", "a/../../escape.txt", "/abs.txt", "\\abs.txt", "C:escape.txt",
      "C:\\escape.txt", "a//b.txt", "./a.txt", "a/./b.txt", "dir/",
  };
  for (const std::string& name : unsafe) {
    FreshDirectory(t.host("work/dest"));
    t.write("work/unsafe.kca", Header(2) + DirectoryEntry("a") + FileEntry(name, "payload"));
    CompressedArchive archive;
    EXPECT_EQ(archive.extract(t.host("work/unsafe.kca").c_str(), t.host("work/dest").c_str()), -7) << name;
    EXPECT_EQ(Tree(t.host("work/dest")), std::set<std::string>{"a"}) << name;
  }
  // Links already in the destination are not followed out of it: not as a
  // directory an entry goes into, nor as the directory entry itself, and a
  // file entry replaces a link of its name instead of writing through it.
  FreshDirectory(t.host("work/dest"));
  ASSERT_EQ(symlink(t.host("work/outside").c_str(), t.host("work/dest/sub").c_str()), 0);
  ASSERT_EQ(symlink(t.host("work/outside/victim.txt").c_str(), t.host("work/dest/f.txt").c_str()), 0);
  struct Case {
    std::string bytes;
    int result;
  } cases[] = {
      {Header(1) + FileEntry("sub/x.txt", "payload"), -1},
      {Header(2) + DirectoryEntry("sub") + FileEntry("sub/x.txt", "payload"), -1},
      {Header(1) + FileEntry("f.txt", "payload"), 0},
  };
  for (const Case& c : cases) {
    t.write("work/links.kca", c.bytes);
    CompressedArchive archive;
    EXPECT_EQ(archive.extract(t.host("work/links.kca").c_str(), t.host("work/dest").c_str()), c.result);
  }
  EXPECT_EQ(Tree(t.host("work/outside")), std::set<std::string>{"victim.txt"});
  EXPECT_EQ(t.read("work/outside/victim.txt"), "untouched");
  EXPECT_EQ(t.read("work/dest/f.txt"), "payload");
  EXPECT_FALSE(fs::is_symlink(t.host("work/dest/f.txt")));
}

TEST(ArchiveFile, ATreeWithoutFilesNeedsNoScratchFile) {
  TestDir t;
  fs::create_directories(t.host("work/src/sub/deeper"));
  // No system temporary directory (TestDir points it at tmp/): only a file
  // entry is compressed through the scratch file, so a tree of directories
  // alone is still archived.
  fs::remove_all(t.host("tmp"));
  CompressedArchive a;
  ASSERT_EQ(a.create(t.host("work/src").c_str(), t.host("work/d.kca").c_str(), nullptr), 0);
  EXPECT_EQ(Names(t.host("work/d.kca")), (std::vector<std::string>{"sub", "sub/deeper"}));
  // Header 44, two records of 32, names "sub" and "sub/deeper" with their NULs.
  EXPECT_EQ(fs::file_size(t.host("work/d.kca")), 44u + 2 * 32 + 4 + 11);
  EXPECT_EQ(Tree(t.host("work")), (std::set<std::string>{"d.kca", "src", "src/sub", "src/sub/deeper"}));
  // The first file met is where the missing scratch file counts.
  t.write("work/src/sub/deeper/a.cir", "x");
  EXPECT_EQ(a.create(t.host("work/src").c_str(), t.host("work/f.kca").c_str(), nullptr), -6);
  EXPECT_FALSE(t.exists("work/f.kca"));
}

TEST(ArchiveFile, ATemporaryDirectoryTooLongToNameLeavesTheScratchBesideTheArchive) {
  TestDir t;
  t.write("work/src/a.cir", std::string(3000, 'b'));
  // A temporary directory whose name does not fit the 246 characters kept
  // for it cannot be used (it does not even exist here, so a scratch file
  // made there would fail with -6): the scratch file is made, under a fresh
  // name, in the archive's own directory rather than under a fixed name at
  // the root of the disk, and is gone afterwards. (TestDir restores TMPDIR.)
  const std::string longTmp = t.host("tmp/" + std::string(120, 'x') + "/" + std::string(120, 'y'));
  setenv("TMPDIR", longTmp.c_str(), 1);
  CompressedArchive a;
  ASSERT_EQ(a.create(t.host("work/src").c_str(), t.host("work/a.kca").c_str(), nullptr), 0);
  EXPECT_EQ(Tree(t.host("work")), (std::set<std::string>{"a.kca", "src", "src/a.cir"}));
  EXPECT_EQ(Names(t.host("work/a.kca")), std::vector<std::string>{"a.cir"});
}

}  // namespace archive_file_test
}  // namespace
