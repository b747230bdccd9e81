#include "common/tempfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/volume.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"

namespace {
namespace tempfile_test {

namespace fs = std::filesystem;

std::string S(const CString& s) { return s.str(); }

// The counter the temporary names start from; chosen so that its hexadecimal
// form is known: 0x2f4c8e10.
constexpr std::int64_t kFakeNow = 0x2f4c8e10;

class TempFileTest : public ::testing::Test {
 protected:
  void SetUp() override { KernelSetFakeTime(kFakeNow); }
  void TearDown() override {
    CManagedFileTable::Destroy();
    KernelClearFakeTime();
  }

  std::string Win(const std::string& rel) const { return td.win("work/" + rel); }

  // Drive S: on the test's folder vol/, answering as an 8.3 volume.
  void MapShortDrive() const {
    fs::create_directories(td.host("vol"));
    td.write("windows/kstv.ini", "[Drives]\nS=" + td.host("vol") + "\n");
    KernelResetNameSpace();
    KernelSetVolumeOverride('S', "FAT", 12);
  }

  // Names in a host folder of the test.
  std::set<std::string> Names(const std::string& rel) const {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(td.host(rel))) s.insert(e.path().filename().string());
    return s;
  }

  kstv::testing::TestDir td;
};

TEST_F(TempFileTest, TempDirIsTheSystemsOrTheCurrentDirectory) {
  CPathName dir;
  GetTempDir(dir);
  EXPECT_EQ(PathCompare(dir, (td.win("tmp") + "\\").c_str()), 0) << S(dir.GetFullPath());
  setenv("TMPDIR", td.host("no-such-dir").c_str(), 1);  // TestDir restores it
  GetTempDir(dir);
  EXPECT_EQ(PathCompare(dir, (td.win("work") + "\\").c_str()), 0) << S(dir.GetFullPath());
}

TEST_F(TempFileTest, LongNameFromTheClockIsCreatedAtOnce) {
  CPathName first, second;
  ASSERT_EQ(MakeTempFileName(first, nullptr, nullptr, nullptr, nullptr, false), 0);
  EXPECT_EQ(PathCompare(first, (td.win("tmp") + "\\Kestrava - 2f4c8e10.Temporary File").c_str()), 0)
      << S(first.GetFullPath());
  EXPECT_EQ(PathIsFile(first), 1);
  EXPECT_EQ(PathGetFileSize(first), 0);
  // The clock has not moved: the taken name is skipped.
  ASSERT_EQ(MakeTempFileName(second, nullptr, nullptr, nullptr, nullptr, false), 0);
  EXPECT_EQ(S(PathGetFileName(second)), "Kestrava - 2f4c8e11.Temporary File");

  CPathName custom;
  ASSERT_EQ(MakeTempFileName(custom, "bom", Win("").c_str(), nullptr, "model", false), 0);
  EXPECT_EQ(PathCompare(custom, Win("bom - 2f4c8e10.model").c_str()), 0) << S(custom.GetFullPath());
  ASSERT_EQ(MakeTempFileName(custom, "bom", Win("").c_str(), nullptr, ".model", false), 0);
  EXPECT_EQ(S(PathGetFileName(custom)), "bom - 2f4c8e11.model");
}

TEST_F(TempFileTest, ATakenNameThatIsALinkIsNeverFollowed) {
  // Someone placed a link where the next temporary name would be.
  fs::create_symlink(td.host("work/victim.txt"), td.host("tmp/Kestrava - 2f4c8e10.Temporary File"));
  CPathName name;
  ASSERT_EQ(MakeTempFileName(name, nullptr, nullptr, nullptr, nullptr, false), 0);
  EXPECT_EQ(S(PathGetFileName(name)), "Kestrava - 2f4c8e11.Temporary File");
  EXPECT_FALSE(td.exists("work/victim.txt"));
}

TEST_F(TempFileTest, ShortNameVolume) {
  MapShortDrive();
  struct Case {
    const char* prefix;
    const char* ext;
    const char* name;
  } cases[] = {
      {nullptr, nullptr, "kstv8e10.tmp"},   // 8 - 4 = 4 last digits of 2f4c8e10
      {"bom", ".model", "bomc8e10.mod"},    // 5 digits
      {"bom", "model", "bomc8e11.mod"},     // the previous name is taken
      {"toolong", "x", "tooloe10.x"},       // prefix cut to 5, 3 digits
  };
  for (const Case& c : cases) {
    CPathName out;
    ASSERT_EQ(MakeTempFileName(out, c.prefix, "S:\\", nullptr, c.ext, false), 0) << c.name;
    EXPECT_EQ(S(out.GetFullPath()), std::string("S:\\") + c.name);
    EXPECT_TRUE(td.exists(std::string("vol/") + c.name)) << c.name;
  }
  CPathName numbered;
  ASSERT_EQ(MakeTempFileName(numbered, nullptr, "S:\\", "averylongname", nullptr, true), 0);
  EXPECT_EQ(S(numbered.GetFullPath()), "S:\\averylon.000");
}

TEST_F(TempFileTest, ShortPrefixLosesACharacterWhenEveryNameIsTaken) {
  MapShortDrive();
  // With the prefix "abcdefg" cut to "abcde" only 3 digits remain: 4096
  // names. Take them all; the next name then has prefix "abcd" and 4 digits.
  for (int i = 0; i < 4096; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "vol/abcde%03x.t", i);
    td.write(name, "");
  }
  CPathName out;
  ASSERT_EQ(MakeTempFileName(out, "abcdefg", "S:\\", nullptr, "t", false), 0);
  EXPECT_EQ(S(out.GetFullPath()), "S:\\abcd8e10.t");
}

TEST_F(TempFileTest, ExplicitNameIsNumbered) {
  CPathName out;
  ASSERT_EQ(MakeTempFileName(out, nullptr, Win("").c_str(), "bcolog", nullptr, true), 0);
  EXPECT_EQ(PathCompare(out, Win("bcolog.000").c_str()), 0) << S(out.GetFullPath());
  ASSERT_EQ(MakeTempFileName(out, nullptr, Win("").c_str(), "bcolog", nullptr, true), 0);
  EXPECT_EQ(S(PathGetFileName(out)), "bcolog.001");
  for (int i = 2; i < 10; ++i) td.write("work/hex.00" + std::to_string(i), "");
  td.write("work/hex.000", "");
  td.write("work/hex.001", "");
  ASSERT_EQ(MakeTempFileName(out, nullptr, Win("").c_str(), "hex", nullptr, false), 0);
  EXPECT_EQ(S(PathGetFileName(out)), "hex.00a");
}

TEST_F(TempFileTest, NoNameWithoutAUsableDirectory) {
  CPathName out;
  out = "stale";
  EXPECT_EQ(MakeTempFileName(out, nullptr, Win("missing").c_str(), nullptr, nullptr, false), -1);
  EXPECT_TRUE(out.IsEmpty());
  td.write("work/file", "x");
  EXPECT_EQ(MakeTempFileName(out, nullptr, Win("file").c_str(), nullptr, nullptr, false), -1);
  // A name the system refuses (too long) ends the search at the first try
  // instead of walking the counter up to 2^31.
  const std::string prefix(300, 'p');
  EXPECT_EQ(MakeTempFileName(out, prefix.c_str(), nullptr, nullptr, nullptr, false), -1);
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(TempFileTest, OpenTempFile) {
  CManagedFile* file = nullptr;
  ASSERT_EQ(OpenTempFile("w", &file, Win("").c_str(), nullptr, "log", "txt"), 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->m_state, MF_STATE_OPEN);
  EXPECT_EQ(PathCompare(file->m_path, Win("log - 2f4c8e10.txt").c_str()), 0) << S(file->m_path.GetFullPath());
  ASSERT_EQ(file->Printf("hello"), 0);
  file->Close();
  delete file;
  EXPECT_EQ(td.read("work/log - 2f4c8e10.txt"), "hello");

  file = reinterpret_cast<CManagedFile*>(1);
  EXPECT_EQ(OpenTempFile("", &file, nullptr, nullptr, nullptr, nullptr), FILE_ERR_TEMP_FILE);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(OpenTempFile("w", nullptr, nullptr, nullptr, nullptr, nullptr), FILE_ERR_TEMP_FILE);
  EXPECT_EQ(OpenTempFile("w", &file, Win("missing").c_str(), nullptr, nullptr, nullptr), FILE_ERR_TEMP_FILE);
  EXPECT_EQ(file, nullptr);
}

// A replacement takes the target's place (and its permissions) only when
// it is committed after every byte reached the disk; a write past the file
// size limit (as on a full disk), a discard, or a folder in the target's
// place leave the target as it was and no temporary.
TEST_F(TempFileTest, ReplacementFileReplacesOnlyAWholeWrite) {
  td.write("work/out.txt", "old");
  fs::permissions(td.host("work/out.txt"), fs::perms(0640));
  const std::set<std::string> before = Names("work");

  std::unique_ptr<CManagedFile> file;
  ASSERT_EQ(OpenReplacementFile(Win("out.txt").c_str(), "wt", &file), 0);
  ASSERT_EQ(file->Printf("new"), FILE_OK);
  EXPECT_EQ(td.read("work/out.txt"), "old");  // nothing moves before the commit
  EXPECT_EQ(CommitReplacementFile(&file, Win("out.txt").c_str()), 0);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(td.read("work/out.txt"), "new");
  EXPECT_EQ(fs::status(td.host("work/out.txt")).permissions(), fs::perms(0640));
  EXPECT_EQ(Names("work"), before);

  ASSERT_EQ(OpenReplacementFile(Win("out.txt").c_str(), "wt", &file), 0);
  ASSERT_EQ(file->Printf("discarded"), FILE_OK);
  DiscardReplacementFile(&file);
  EXPECT_EQ(td.read("work/out.txt"), "new");
  EXPECT_EQ(Names("work"), before);

  // 600 bytes against a limit of 512: the stream's buffer takes them all,
  // the disk refuses them at the close.
  int committed = -1;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(512, [&] {
    ASSERT_EQ(OpenReplacementFile(Win("out.txt").c_str(), "wt", &file), 0);
    ASSERT_EQ(file->Write(std::string(600, 'x').data(), 1, 600), FILE_OK);
    committed = CommitReplacementFile(&file, Win("out.txt").c_str());
  }));
  EXPECT_EQ(committed, FILE_ERR_DISK_FULL);
  EXPECT_EQ(td.read("work/out.txt"), "new");
  EXPECT_EQ(Names("work"), before);

  // A read-only target is refused before anything is written, as opening
  // it for writing is (the rename over it would fail only at the commit).
  fs::permissions(td.host("work/out.txt"), fs::perms(0440));
  EXPECT_EQ(OpenReplacementFile(Win("out.txt").c_str(), "wt", &file), FILE_ERR_TEMP_FILE);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(td.read("work/out.txt"), "new");
  EXPECT_EQ(Names("work"), before);
  // A writer that says so only after writing opens it and is refused at
  // the commit, with the same outcome on disk.
  ASSERT_EQ(OpenReplacementFile(Win("out.txt").c_str(), "wt", &file, nullptr, false), 0);
  ASSERT_EQ(file->Printf("refused"), FILE_OK);
  EXPECT_EQ(CommitReplacementFile(&file, Win("out.txt").c_str()), FILE_ERR_CANNOT_OPEN);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(td.read("work/out.txt"), "new");
  EXPECT_EQ(Names("work"), before);
  fs::permissions(td.host("work/out.txt"), fs::perms(0640));

  td.write("work/folder/keep", "");
  EXPECT_EQ(OpenReplacementFile(Win("folder").c_str(), "wt", &file), FILE_ERR_TEMP_FILE);
  EXPECT_EQ(file, nullptr);
  ASSERT_EQ(OpenReplacementFile(Win("folder").c_str(), "wt", &file, nullptr, false), 0);
  EXPECT_EQ(CommitReplacementFile(&file, Win("folder").c_str()), FILE_ERR_CANNOT_OPEN);
  EXPECT_EQ(td.read("work/folder/keep"), "");
  EXPECT_EQ(Names("work"), (std::set<std::string>{"folder", "out.txt"}));

  // A bare name is a file of the current folder, and so is its temporary.
  const fs::path was = fs::current_path();
  fs::current_path(td.host("work"));
  ASSERT_EQ(OpenReplacementFile("out.txt", "wt", &file), 0);
  ASSERT_EQ(file->Printf("here"), FILE_OK);
  const int bare = CommitReplacementFile(&file, "out.txt");
  fs::current_path(was);
  EXPECT_EQ(bare, 0);
  EXPECT_EQ(td.read("work/out.txt"), "here");
  EXPECT_EQ(Names("work"), (std::set<std::string>{"folder", "out.txt"}));
}

// The form for a writer that opens the temporary by name itself: the name
// is reserved (made, empty) in the target's folder, the commit gives it the
// target's place and permissions, a refused commit or a discard leaves the
// target as it was and nothing beside it.
TEST_F(TempFileTest, AReplacementPathIsReservedBesideTheTargetAndTakesItsPlace) {
  td.write("work/out.dat", "old");
  fs::permissions(td.host("work/out.dat"), fs::perms(0604));
  const std::set<std::string> before = Names("work");

  CPathName temp;
  ASSERT_EQ(OpenReplacementPath(Win("out.dat").c_str(), &temp, "kwv"), 0);
  const std::string name = static_cast<const char*>(temp.GetFullPath());
  EXPECT_EQ(PathIsFile(name.c_str()), 1);
  EXPECT_EQ(static_cast<const char*>(PathGetDriveDir(name.c_str())),
            std::string(static_cast<const char*>(PathGetDriveDir(Win("out.dat").c_str()))));
  std::FILE* f = kfopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(td.read("work/out.dat"), "old");
  EXPECT_EQ(CommitReplacementPath(name.c_str(), Win("out.dat").c_str()), 0);
  EXPECT_EQ(td.read("work/out.dat"), "new");
  EXPECT_EQ(fs::status(td.host("work/out.dat")).permissions(), fs::perms(0604));
  EXPECT_EQ(Names("work"), before);

  ASSERT_EQ(OpenReplacementPath(Win("out.dat").c_str(), &temp, nullptr), 0);
  DiscardReplacementPath(temp.GetFullPath());
  EXPECT_EQ(Names("work"), before);

  // A read-only target: refused at once, or (checkTarget false) at the
  // commit, with the temporary gone either way.
  fs::permissions(td.host("work/out.dat"), fs::perms(0444));
  EXPECT_EQ(OpenReplacementPath(Win("out.dat").c_str(), &temp, nullptr), FILE_ERR_TEMP_FILE);
  EXPECT_TRUE(static_cast<const char*>(temp.GetFullPath())[0] == '\0');
  ASSERT_EQ(OpenReplacementPath(Win("out.dat").c_str(), &temp, nullptr, false), 0);
  EXPECT_EQ(CommitReplacementPath(temp.GetFullPath(), Win("out.dat").c_str()), FILE_ERR_CANNOT_OPEN);
  EXPECT_EQ(td.read("work/out.dat"), "new");
  EXPECT_EQ(Names("work"), before);
  fs::permissions(td.host("work/out.dat"), fs::perms(0644));
}

// The one-call form answers the caller's own code where the temporary
// cannot be opened or renamed, and the writer's or the close's code
// unchanged otherwise (a writer's 805 is not taken for a failed rename);
// after any failure the target is as it was and no temporary is left.
TEST_F(TempFileTest, WriteReplacementFileAnswersTheCallersCodeForOpenAndRename) {
  constexpr int kRefused = 4242;
  struct Case {
    const char* what;
    int writerCode;    // what the writer answers after writing "new"
    bool readOnly;     // the target is read-only
    bool folderInWay;  // a folder takes the target's place while writing
    int expected;
  };
  const Case cases[] = {
      {"whole write", 0, false, false, 0},
      {"writer fails", 1234, false, false, 1234},
      {"writer answers 805", FILE_ERR_CANNOT_OPEN, false, false, FILE_ERR_CANNOT_OPEN},
      {"read-only target", 0, true, false, kRefused},
      {"rename refused", 0, false, true, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(td.host("work"));
    td.write("work/out.txt", "old");
    fs::permissions(td.host("work/out.txt"), c.readOnly ? fs::perms(0440) : fs::perms(0640));
    const std::set<std::string> before = Names("work");
    std::string tempName;
    bool called = false;
    const int rc = WriteReplacementFile(Win("out.txt").c_str(), "wb", "abc", kRefused, [&](CManagedFile* out) {
      called = true;
      tempName = S(out->m_path.GetFullPath());
      if (c.folderInWay) {
        fs::remove(td.host("work/out.txt"));
        fs::create_directories(td.host("work/out.txt/keep"));
      }
      const int wrote = out->Write("new", 1, 3);
      return wrote != 0 ? wrote : c.writerCode;
    });
    EXPECT_EQ(rc, c.expected);
    EXPECT_EQ(called, !c.readOnly);
    if (called) {
      // The name is the long-name pattern: prefix, " - ", the clock's counter.
      EXPECT_EQ(tempName, Win("abc - 2f4c8e10.Temporary File"));
    }
    if (c.folderInWay) {
      EXPECT_TRUE(fs::is_directory(td.host("work/out.txt")));
      EXPECT_EQ(Names("work"), before);
    } else {
      EXPECT_EQ(td.read("work/out.txt"), rc == 0 ? "new" : "old");
      EXPECT_EQ(fs::status(td.host("work/out.txt")).permissions(), c.readOnly ? fs::perms(0440) : fs::perms(0640));
      EXPECT_EQ(Names("work"), before);
    }
    fs::permissions(td.host("work/out.txt"), fs::perms(0750));
  }

  // 600 bytes against a limit of 512: the disk refuses them at the close.
  fs::remove_all(td.host("work"));
  td.write("work/out.txt", "old");
  int rc = -1;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(512, [&] {
    rc = WriteReplacementFile(Win("out.txt").c_str(), "wb", nullptr, kRefused,
                              [](CManagedFile* out) { return out->Write(std::string(600, 'x').data(), 1, 600); });
  }));
  EXPECT_EQ(rc, FILE_ERR_DISK_FULL);
  EXPECT_EQ(td.read("work/out.txt"), "old");
  EXPECT_EQ(Names("work"), (std::set<std::string>{"out.txt"}));
}

// --- backups -----------------------------------------------------------------

class BackupTest : public TempFileTest {
 protected:
  // data.sch with known contents and times, open as a managed file and
  // positioned at offset 5.
  std::unique_ptr<CManagedFile> OpenData(const std::string& contents = "0123456789abcdef") {
    td.write("work/data.sch", contents);
    auto f = std::make_unique<CManagedFile>(CPathName(Win("data.sch").c_str()), "r+b");
    EXPECT_EQ(f->m_state, MF_STATE_OPEN);
    EXPECT_EQ(f->Seek(5, SEEK_SET), 0);
    // After the seek, which may read ahead and so move the access time.
    EXPECT_EQ(kutime(Win("data.sch").c_str(), 1000000000, 1100000000), 0);
    return f;
  }
};

TEST_F(BackupTest, EmptyDirectoryArgumentBacksUpIntoBACKUPUnderTheCurrentDirectory) {
  auto f = OpenData();
  ASSERT_FALSE(td.exists("work/BACKUP"));
  ASSERT_EQ(f->CopyToBackup(""), 0);
  // The backup carries the file's own times (asked before reading it, which
  // moves its access time).
  EXPECT_EQ(PathGetFileTime(Win("BACKUP/data.sch").c_str(), 0), 1000000000);
  EXPECT_EQ(PathGetFileTime(Win("BACKUP/data.sch").c_str(), 1), 1100000000);
  EXPECT_EQ(td.read("work/BACKUP/data.sch"), "0123456789abcdef");
  EXPECT_EQ(Names("work/BACKUP"), std::set<std::string>{"data.sch"});  // no temporary left
  // The file is open again where it was.
  EXPECT_EQ(f->m_state, MF_STATE_OPEN);
  long pos = -1;
  ASSERT_EQ(f->Tell(&pos), 0);
  EXPECT_EQ(pos, 5);
  char c = 0;
  ASSERT_EQ(f->Read(&c, 1, 1, nullptr), 0);
  EXPECT_EQ(c, '5');
}

TEST_F(BackupTest, GivenDirectoryIsUsedOrCreated) {
  auto f = OpenData();
  ASSERT_EQ(f->CopyToBackup(Win("keep").c_str()), 0);
  EXPECT_EQ(td.read("work/keep/data.sch"), "0123456789abcdef");
  // A second backup replaces the first.
  ASSERT_EQ(f->Write("XY", 1, 2), 0);
  ASSERT_EQ(f->CopyToBackup(Win("keep").c_str()), 0);
  EXPECT_EQ(td.read("work/keep/data.sch"), "01234XY789abcdef");
  EXPECT_EQ(Names("work/keep"), std::set<std::string>{"data.sch"});
  EXPECT_FALSE(td.exists("work/BACKUP"));
}

TEST_F(BackupTest, ReadOnlyDirectoryIsSkipped) {
  auto f = OpenData();
  fs::create_directories(td.host("work/ro"));
  ASSERT_TRUE(SetFileAttributes(Win("ro").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_EQ(f->CopyToBackup(Win("ro").c_str()), 0);
  EXPECT_FALSE(td.exists("work/ro/data.sch"));
  EXPECT_EQ(td.read("work/BACKUP/data.sch"), "0123456789abcdef");
}

TEST_F(BackupTest, NoUsableDirectoryAndFailedFileAnswerOne) {
  auto f = OpenData();
  fs::create_directories(td.host("work/BACKUP"));
  ASSERT_TRUE(SetFileAttributes(Win("BACKUP").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(f->CopyToBackup(""), 1);

  auto failed = std::make_unique<CManagedFile>(CPathName(Win("missing.sch").c_str()), "rb");
  ASSERT_EQ(failed->m_state, MF_STATE_FAILED);
  EXPECT_EQ(failed->CopyToBackup(Win("").c_str()), 1);
}

TEST_F(BackupTest, FailedCopyKeepsThePreviousBackup) {
  // The file is larger than the process may write (the size limit stands in
  // for a full disk), so the copy breaks off half-way.
  auto f = OpenData(std::string(64 * 1024, 'n'));
  td.write("work/bak/data.sch", "the good old backup");
  int code = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(8192, [&] { code = f->CopyToBackup(Win("bak").c_str()); }));

  EXPECT_TRUE(code == FILE_ERR_DISK_FULL || code == FILE_ERR_BACKUP_WRITE) << code;
  EXPECT_EQ(td.read("work/bak/data.sch"), "the good old backup");
  EXPECT_EQ(Names("work/bak"), std::set<std::string>{"data.sch"});  // the partial copy is gone
}

}  // namespace tempfile_test
}  // namespace
