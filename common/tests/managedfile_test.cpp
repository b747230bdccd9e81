#include "common/managedfile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/filecodes.h"
#include "common/pathname.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"

namespace {
namespace managedfile_test {

class ManagedFileTest : public ::testing::Test {
 protected:
  void TearDown() override { CManagedFileTable::Destroy(); }

  // Windows-form path of a file in the test's work folder.
  std::string Win(const std::string& name) const { return tw.win("work/" + name); }
  CPathName Path(const std::string& name) const { return CPathName(Win(name).c_str()); }
  std::unique_ptr<CManagedFile> Open(const std::string& name, const char* mode,
                                     int* code = nullptr) const {
    return std::make_unique<CManagedFile>(Path(name), mode, code);
  }
  std::string Content(const std::string& name) const { return tw.read("work/" + name); }
  bool Exists(const std::string& name) const { return tw.exists("work/" + name); }

  static CManagedFileTable* Table() { return CManagedFileTable::Get(); }

  kstv::testing::TestDir tw;
};

std::string ReadAll(CManagedFile& f) {
  std::string out;
  char buf[64];
  size_t got = 0;
  while (f.Read(buf, 1, sizeof buf, &got) == FILE_OK && got > 0) out.append(buf, got);
  return out;
}

TEST_F(ManagedFileTest, SixReadersShareFiveStreamsAndResumeWhereTheyWere) {
  std::vector<std::unique_ptr<CManagedFile>> files;
  for (int i = 0; i < 6; ++i) tw.write("work/f" + std::to_string(i), "file" + std::to_string(i) + "-abcdef");

  files.push_back(Open("f0", "rb"));
  char buf[8] = {};
  size_t got = 0;
  ASSERT_EQ(files[0]->Read(buf, 1, 5, &got), FILE_OK);
  ASSERT_EQ(got, 5u);
  EXPECT_EQ(std::string(buf, 5), "file0");

  for (int i = 1; i < 6; ++i) {
    files.push_back(Open("f" + std::to_string(i), "rb"));
    ASSERT_EQ(files.back()->m_state, MF_STATE_OPEN);
    EXPECT_LE(Table()->GetOpenCount(), Table()->GetLimit());
  }
  EXPECT_EQ(Table()->GetLimit(), 5);
  EXPECT_EQ(Table()->GetOpenCount(), 5);
  EXPECT_EQ(Table()->GetCount(), 6);
  // f0 was used least recently, so the sixth open took its stream.
  EXPECT_EQ(files[0]->m_state, MF_STATE_SUSPENDED);
  EXPECT_EQ(files[0]->m_stream, nullptr);
  EXPECT_EQ(files[0]->m_offset, 5);

  // Touching f0 reopens it at its old position; f1 is now the oldest.
  EXPECT_EQ(files[0]->ReadChar(), '-');
  EXPECT_EQ(files[0]->m_state, MF_STATE_OPEN);
  EXPECT_EQ(files[1]->m_state, MF_STATE_SUSPENDED);
  EXPECT_EQ(Table()->GetOpenCount(), 5);
  long pos = 0;
  EXPECT_EQ(files[0]->Tell(&pos), FILE_OK);
  EXPECT_EQ(pos, 6);

  // Every file still reads its own bytes from the start after a round of
  // suspensions.
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(files[i]->Seek(0, SEEK_SET), FILE_OK);
    EXPECT_EQ(ReadAll(*files[i]), "file" + std::to_string(i) + "-abcdef");
    EXPECT_EQ(Table()->GetOpenCount(), 5);
  }

  files.clear();
  EXPECT_EQ(Table()->GetOpenCount(), 0);
  EXPECT_EQ(Table()->GetCount(), 0);
  // Files that were only read stay on the disk.
  EXPECT_TRUE(Exists("f0"));
}

TEST_F(ManagedFileTest, SuspendedPlainWriteFileAppends) {
  auto f = Open("out.txt", "w");
  ASSERT_EQ(f->m_state, MF_STATE_OPEN);
  EXPECT_EQ(f->Printf("abc%d", 1), FILE_OK);
  EXPECT_EQ(f->Suspend(), FILE_OK);
  EXPECT_EQ(f->m_state, MF_STATE_SUSPENDED);
  EXPECT_EQ(Content("out.txt"), "abc1");  // suspending flushed it
  EXPECT_EQ(f->Write("def", 1, 3), FILE_OK);
  EXPECT_STREQ(f->m_mode, "a");
  f.reset();
  EXPECT_EQ(Content("out.txt"), "abc1def");
}

// A file being patched (seek back, overwrite) must keep its bytes across a
// suspension: it is reopened for update at its old position, not for
// appending.
TEST_F(ManagedFileTest, SuspendedUpdateFileIsPatchedInPlace) {
  struct Case {
    const char* mode;
    const char* reopened;
  } cases[] = {{"w+", "r+"}, {"w+b", "r+b"}, {"w+t", "r+t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto f = Open("patch.bin", c.mode);
    ASSERT_EQ(f->m_state, MF_STATE_OPEN);
    ASSERT_EQ(f->Write("0123456789", 1, 10), FILE_OK);

    // Five other files in use take its stream away.
    std::vector<std::unique_ptr<CManagedFile>> others;
    for (int i = 0; i < 5; ++i) {
      tw.write("work/o" + std::to_string(i), "x");
      others.push_back(Open("o" + std::to_string(i), "r"));
    }
    ASSERT_EQ(f->m_state, MF_STATE_SUSPENDED);
    EXPECT_EQ(f->m_offset, 10);

    long pos = -1;
    EXPECT_EQ(f->Tell(&pos), FILE_OK);
    EXPECT_EQ(pos, 10);
    EXPECT_STREQ(f->m_mode, c.reopened);
    EXPECT_EQ(f->Seek(2, SEEK_SET), FILE_OK);
    EXPECT_EQ(f->Write("XY", 1, 2), FILE_OK);
    EXPECT_EQ(f->Seek(0, SEEK_END), FILE_OK);
    EXPECT_EQ(f->Write("!", 1, 1), FILE_OK);
    f.reset();
    EXPECT_EQ(Content("patch.bin"), "01XY456789!");
  }
}

TEST_F(ManagedFileTest, SecondHandleOfAPathOnlyReadsUntilItIsGone) {
  auto a = Open("shared.txt", "w");
  ASSERT_EQ(a->Printf("first\n"), FILE_OK);

  // Another spelling of the same path: letter case and '/' do not matter.
  std::string other = Win("SHARED.TXT");
  for (char& ch : other)
    if (ch == '\\') ch = '/';
  auto b = std::make_unique<CManagedFile>(CPathName(Win("Shared.txt").c_str()), "r+");
  EXPECT_STREQ(b->m_mode, "rt");
  EXPECT_EQ(b->m_access, MF_ACCESS_SHARED);
  EXPECT_EQ(a->m_access, MF_ACCESS_SHARED);
  EXPECT_EQ(a->m_state, MF_STATE_SUSPENDED);
  EXPECT_EQ(Table()->FindOtherHandle(other.c_str(), a.get()), b.get());
  EXPECT_EQ(Table()->FindOtherHandle(other.c_str(), b.get()), a.get());

  // What a wrote reached the disk before b opened.
  char line[32];
  int code = -1;
  ASSERT_NE(b->ReadLine(line, sizeof line, &code), nullptr);
  EXPECT_STREQ(line, "first");

  EXPECT_EQ(a->Write("x", 1, 1), FILE_ERR_READ_MODE);
  EXPECT_EQ(a->Printf("x"), FILE_ERR_WRITE_MODE);
  EXPECT_EQ(b->Write("x", 1, 1), FILE_ERR_READ_MODE);
  EXPECT_EQ(a->ChangeMode("r"), FILE_ERR_PREVIOUS_OPEN);
  EXPECT_EQ(a->Rewrite(), FILE_ERR_PREVIOUS_OPEN);

  b.reset();
  EXPECT_EQ(a->m_access, MF_ACCESS_NORMAL);
  EXPECT_EQ(a->Printf("second\n"), FILE_OK);
  a.reset();
  EXPECT_EQ(Content("shared.txt"), "first\nsecond\n");
}

TEST_F(ManagedFileTest, BinaryRequestOnASharedPathReadsBinary) {
  tw.write("work/s.bin", "data");
  auto a = Open("s.bin", "rb");
  auto b = Open("s.bin", "w+b");
  EXPECT_STREQ(b->m_mode, "rb");
  EXPECT_EQ(Content("s.bin"), "data");  // the 'w' request did not empty it
}

TEST_F(ManagedFileTest, WriteAccessHandOver) {
  tw.write("work/h.txt", "h");
  auto a = Open("h.txt", "r+");
  auto b = Open("h.txt", "r");
  auto c = Open("h.txt", "r");
  ASSERT_EQ(a->m_access, MF_ACCESS_SHARED);

  // The destructor hands over only to a sole remaining holder.
  c.reset();
  EXPECT_EQ(a->m_access, MF_ACCESS_SHARED);
  EXPECT_EQ(b->m_access, MF_ACCESS_SHARED);
  b.reset();
  EXPECT_EQ(a->m_access, MF_ACCESS_NORMAL);

  // Close gives write access back to every remaining holder.
  auto d = Open("h.txt", "r");
  auto e = Open("h.txt", "r");
  EXPECT_EQ(d->Close(), FILE_OK);
  EXPECT_EQ(d->m_state, MF_STATE_CLOSED);
  EXPECT_EQ(d->m_access, MF_ACCESS_NORMAL);
  EXPECT_EQ(a->m_access, MF_ACCESS_NORMAL);
  EXPECT_EQ(e->m_access, MF_ACCESS_NORMAL);
  EXPECT_EQ(Table()->FindOtherHandle(a->m_path, a.get()), e.get());
  EXPECT_EQ(d->ReadChar(), FILE_ERR_REOPEN);  // closed for good
}

TEST_F(ManagedFileTest, ReadLineSkipsCommentsAndBlankLines) {
  const std::string text = "# comment\r\n\r\nfirst\r\n\n\x1a\nsecond\na#b\n  \nthird";
  tw.write("work/lines.txt", text);
  auto f = Open("lines.txt", "rt");
  char line[64];
  int code = -1;
  std::vector<std::string> got;
  while (f->ReadLine(line, sizeof line, &code) != nullptr) got.push_back(line);
  EXPECT_EQ(code, FILE_OK);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "a#b", "  ", "third"}));

  ASSERT_EQ(f->Seek(0, SEEK_SET), FILE_OK);
  got.clear();
  while (f->ReadLine(line, sizeof line, &code, true) != nullptr) got.push_back(line);
  EXPECT_EQ(code, FILE_OK);
  EXPECT_EQ(got, (std::vector<std::string>{"# comment\r\n", "\r\n", "first\r\n", "\n", "\x1a\n",
                                           "second\n", "a#b\n", "  \n", "third"}));

  auto w = Open("out.txt", "w");
  EXPECT_EQ(w->ReadLine(line, sizeof line, &code), nullptr);
  EXPECT_EQ(code, FILE_ERR_READ_MODE);
  EXPECT_EQ(w->ReadChar(), FILE_ERR_READ_MODE);
  EXPECT_EQ(w->Seek(0, SEEK_SET), FILE_ERR_READ_MODE);
  long pos = 0;
  EXPECT_EQ(w->Tell(&pos), FILE_ERR_READ_MODE);
}

TEST_F(ManagedFileTest, ReadLineCutDropsTheRestOfALongLine) {
  // A buffer of 8 holds 7 characters: "abcdefg" exactly fits, the longer
  // lines lose their tails (a tail that looks like a line, a comment or a
  // blank line included), the skipping rules stay those of ReadLine.
  const std::string text = "abcdefg\r\nabcdefgh*drill 1\n# long comment line\nx\r\n\n1234567#   \nlast-line-long";
  tw.write("work/cut.txt", text);
  auto f = Open("cut.txt", "rt");
  char line[8];
  int code = -1;
  std::vector<std::string> got;
  while (f->ReadLineCut(line, sizeof line, &code) != nullptr) got.push_back(line);
  EXPECT_EQ(code, FILE_OK);
  EXPECT_EQ(got, (std::vector<std::string>{"abcdefg", "abcdefg", "x", "1234567", "last-li"}));
  // Skipping none: the comment and the empty line come back too.
  ASSERT_EQ(f->Seek(0, SEEK_SET), FILE_OK);
  got.clear();
  while (f->ReadLineCut(line, sizeof line, &code, true) != nullptr) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"abcdefg", "abcdefg", "# long ", "x", "", "1234567", "last-li"}));
}

// A zero byte inside a short line does not make it look cut: the line
// after it is read, not passed over as the cut line's tail.
TEST_F(ManagedFileTest, ReadLineCutKeepsTheLineAfterAZeroByte) {
  tw.write("work/zero.txt", std::string("ab\0cd\nnext\n\0\nlast\n", 18));
  auto f = Open("zero.txt", "rt");
  char line[8];
  std::vector<std::string> got;
  while (f->ReadLineCut(line, sizeof line, nullptr, true) != nullptr) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"ab", "next", "", "last"}));
}

TEST_F(ManagedFileTest, DestructorRemovesOnlyUnwrittenFilesItMade) {
  struct Case {
    const char* name;
    const char* before;  // nullptr: the file does not exist beforehand
    const char* mode;
    bool removed;
  } cases[] = {
      {"new-w.txt", nullptr, "w", true},     // created, never written
      {"old-w.txt", "old", "w", true},       // emptied, never written
      {"new-a.txt", nullptr, "a", true},     // created by appending
      {"empty-r.txt", "", "r", false},       // the user's empty input
      {"empty-rp.txt", "", "r+", false},     // the user's empty file, opened for update
      {"empty-a.txt", "", "a", false},       // existed already
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before != nullptr) tw.write(std::string("work/") + c.name, c.before);
    auto f = Open(c.name, c.mode);
    ASSERT_EQ(f->m_state, MF_STATE_OPEN);
    f.reset();
    EXPECT_EQ(Exists(c.name), !c.removed);
  }

  // A written file stays, as does one closed before destruction.
  auto written = Open("written.txt", "w");
  ASSERT_EQ(written->Write("z", 1, 1), FILE_OK);
  written.reset();
  EXPECT_EQ(Content("written.txt"), "z");

  auto closed = Open("closed.txt", "w");
  EXPECT_EQ(closed->Close(), FILE_OK);
  EXPECT_EQ(Table()->GetCount(), 0);
  EXPECT_EQ(Table()->GetOpenCount(), 0);
  closed.reset();
  EXPECT_TRUE(Exists("closed.txt"));
}

TEST_F(ManagedFileTest, FailedOpenIsReportedThroughTheState) {
  int code = -1;
  auto f = Open("missing.txt", "r", &code);
  EXPECT_EQ(code, FILE_OK);
  EXPECT_EQ(f->m_state, MF_STATE_FAILED);
  EXPECT_EQ(f->m_access, MF_ACCESS_OPEN_FAILED);
  EXPECT_EQ(Table()->GetCount(), 1);
  EXPECT_EQ(Table()->GetOpenCount(), 0);
  char buf[4];
  size_t got = 9;
  EXPECT_EQ(f->Read(buf, 1, 4, &got), FILE_ERR_REOPEN);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f->Seek(0, SEEK_SET), FILE_ERR_REOPEN);
  f.reset();
  EXPECT_FALSE(Exists("missing.txt"));
}

TEST_F(ManagedFileTest, OverlongPathIsRefused) {
  std::string name;
  for (int i = 0; i < 6; ++i) name += std::string(50, 'd') + "\\";
  name += "f.txt";
  CPathName path((Win("") + name).c_str());
  ASSERT_GT(path.m_fullPath.GetLength(), 260);
  int code = -1;
  CManagedFile f(path, "w", &code);
  EXPECT_EQ(code, FILE_ERR_NO_DIRECTORY);
  EXPECT_EQ(f.m_state, MF_STATE_FAILED);
  EXPECT_EQ(f.m_access, MF_ACCESS_OPEN_FAILED);
  EXPECT_EQ(Table()->GetCount(), 0);
  EXPECT_EQ(f.Write("x", 1, 1), FILE_ERR_REOPEN);
  EXPECT_EQ(f.ChangeMode("r"), FILE_ERR_PREVIOUS_OPEN);
  EXPECT_EQ(f.Rewrite(), FILE_ERR_PREVIOUS_OPEN);
  EXPECT_EQ(Table()->GetOpenCount(), 0);
}

TEST_F(ManagedFileTest, CopyFromWholeSourceAndPart) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>('a' + i % 26);
  tw.write("work/src.bin", data);
  auto src = Open("src.bin", "rb");
  ASSERT_EQ(src->Seek(1234, SEEK_SET), FILE_OK);

  // Count 0 copies the whole source, whatever its position.
  auto all = Open("all.bin", "wb");
  EXPECT_EQ(all->CopyFrom(src.get(), 0), FILE_OK);
  all.reset();
  EXPECT_EQ(Content("all.bin"), data);

  // A count copies that many bytes from the current position, across blocks.
  ASSERT_EQ(src->Seek(100, SEEK_SET), FILE_OK);
  auto part = Open("part.bin", "wb");
  EXPECT_EQ(part->CopyFrom(src.get(), 3000), FILE_OK);
  part.reset();
  EXPECT_EQ(Content("part.bin"), data.substr(100, 3000));

  auto none = Open("none.bin", "wb");
  EXPECT_EQ(none->CopyFrom(nullptr, 0), FILE_ERR_BACKUP_BAD_FILE);

  // A source that cannot be read gives the read error.
  auto out = Open("out.bin", "wb");
  EXPECT_EQ(none->CopyFrom(out.get(), 10), FILE_ERR_READ_MODE);
}

TEST_F(ManagedFileTest, ChangeModeSwitchesBetweenWritingAndReading) {
  auto f = Open("cm.txt", "w");
  ASSERT_EQ(f->Printf("hello"), FILE_OK);
  EXPECT_EQ(f->ChangeMode("r"), FILE_OK);
  EXPECT_STREQ(f->m_mode, "r");
  EXPECT_EQ(f->m_state, MF_STATE_OPEN);
  EXPECT_EQ(ReadAll(*f), "hello");
  EXPECT_EQ(f->ChangeMode("r"), FILE_OK);  // same mode: nothing moves
  EXPECT_EQ(f->ReadChar(), EOF);

  // A 'w' mode empties the file again.
  EXPECT_EQ(f->ChangeMode("w+"), FILE_OK);
  EXPECT_EQ(Content("cm.txt"), "");
  EXPECT_EQ(f->Printf("new"), FILE_OK);
  EXPECT_EQ(f->ChangeMode("a"), FILE_OK);
  EXPECT_EQ(f->Printf("+more"), FILE_OK);
  EXPECT_EQ(f->Flush(), FILE_OK);
  EXPECT_EQ(Content("cm.txt"), "new+more");
  EXPECT_EQ(Table()->GetOpenCount(), 1);

  // A file whose open failed comes back with a mode that can create it.
  auto g = Open("later.txt", "r");
  ASSERT_EQ(g->m_state, MF_STATE_FAILED);
  EXPECT_EQ(g->ChangeMode("w"), FILE_OK);
  EXPECT_EQ(g->m_state, MF_STATE_OPEN);
  EXPECT_EQ(g->Printf("made"), FILE_OK);
  g.reset();
  EXPECT_EQ(Content("later.txt"), "made");
}

TEST_F(ManagedFileTest, RewriteEmptiesAFileOpenForWriting) {
  auto f = Open("rw.txt", "w+");
  ASSERT_EQ(f->Printf("abcdef"), FILE_OK);
  EXPECT_EQ(f->Rewrite(), FILE_OK);
  EXPECT_EQ(Content("rw.txt"), "");
  long pos = -1;
  EXPECT_EQ(f->Tell(&pos), FILE_OK);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(f->Printf("xy"), FILE_OK);
  EXPECT_EQ(f->Flush(), FILE_OK);
  EXPECT_EQ(Content("rw.txt"), "xy");
  EXPECT_EQ(Table()->GetOpenCount(), 1);

  // After a suspension the file is held for update ("r+"); rewriting must
  // still re-create it rather than lose it.
  EXPECT_EQ(f->Suspend(), FILE_OK);
  EXPECT_EQ(f->Seek(0, SEEK_SET), FILE_OK);
  EXPECT_STREQ(f->m_mode, "r+");
  EXPECT_EQ(f->Rewrite(), FILE_OK);
  EXPECT_TRUE(Exists("rw.txt"));
  EXPECT_EQ(Content("rw.txt"), "");
  EXPECT_EQ(f->Write("z", 1, 1), FILE_OK);
  EXPECT_EQ(f->Flush(), FILE_OK);
  EXPECT_EQ(Content("rw.txt"), "z");

  // Emptied and not written since: the destructor removes it.
  EXPECT_EQ(f->Rewrite(), FILE_OK);
  f.reset();
  EXPECT_FALSE(Exists("rw.txt"));

  tw.write("work/ro.txt", "keep");
  auto r = Open("ro.txt", "r");
  EXPECT_EQ(r->Rewrite(), FILE_ERR_PREVIOUS_OPEN);
  EXPECT_EQ(Content("ro.txt"), "keep");
}

TEST_F(ManagedFileTest, ComputeFileCrcIsTheSuitesOwnChecksum) {
  // Expected values from a separate Python transcription of the checksum
  // loop (start 0xFFFFFFFF; per byte v = crc ^ b, crc = v >> 1, and only when
  // v was odd eight rounds of "crc >>= 1; if (crc & 1) crc ^= 0xEDB88320"; no
  // final inversion). The standard CRC-32 of "123456789" would be 0xCBF43926.
  tw.write("work/digits.txt", "123456789");
  auto f = Open("digits.txt", "rb");
  EXPECT_EQ(ComputeFileCrc(f.get(), 0), 0x59A55A02u);
  EXPECT_EQ(ComputeFileCrc(f.get(), 3), 0xA3A014F9u);  // from "456789" on
  EXPECT_EQ(ComputeFileCrc(f.get(), -1), 0u);          // the seek fails

  std::string bytes;
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  tw.write("work/bytes.bin", bytes);  // 1280 bytes: more than one read block
  auto g = Open("bytes.bin", "rb");
  EXPECT_EQ(ComputeFileCrc(g.get(), 0), 0x2D0D02DAu);

  // The running form, fed in uneven pieces, agrees.
  CStampSum sum;
  for (size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 3 % 1021 + 1)
    sum.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
  EXPECT_EQ(sum.Value(), 0x2D0D02DAu);
  CStampSum digits;
  digits.Update("123", 3);
  digits.Update("456789", 6);
  EXPECT_EQ(digits.Value(), 0x59A55A02u);
}

TEST_F(ManagedFileTest, DestroyClosesEveryFileAtProgramExit) {
  tw.write("work/in.txt", "in");
  new CManagedFile(Path("in.txt"), "r");
  CManagedFile* out = new CManagedFile(Path("exit.txt"), "w");
  ASSERT_EQ(out->Printf("kept"), FILE_OK);
  new CManagedFile(Path("unused.txt"), "w");
  EXPECT_EQ(Table()->GetCount(), 3);
  CManagedFileTable::Destroy();
  EXPECT_EQ(CManagedFileTable::Peek(), nullptr);
  EXPECT_EQ(Content("exit.txt"), "kept");
  EXPECT_EQ(Content("in.txt"), "in");
  EXPECT_FALSE(Exists("unused.txt"));
}

// /dev/full takes every open and refuses every byte that reaches it with
// "no space": what a full disk does to a buffered stream, which accepts the
// bytes at first and fails only when its buffer goes to the system.
class ManagedFileOnFullDiskTest : public ManagedFileTest {
 protected:
  void SetUp() override { ASSERT_EQ(symlink("/dev/full", tw.host("work/full").c_str()), 0); }
};

TEST_F(ManagedFileOnFullDiskTest, BufferedWritesThatNeverReachTheDiskAreReported) {
  struct Case {
    const char* name;
    bool printf;       // Printf rather than Write
    bool flushFirst;   // Flush before Close
  };
  for (const Case& c : {Case{"write, close", false, false}, Case{"write, flush, close", false, true},
                        Case{"printf, close", true, false}, Case{"printf, flush, close", true, true}}) {
    SCOPED_TRACE(c.name);
    auto f = Open("full", "w");
    ASSERT_EQ(f->m_state, MF_STATE_OPEN);
    // The bytes fit the stream's buffer: the write itself succeeds.
    EXPECT_EQ(c.printf ? f->Printf("%s", "lost") : f->Write("lost", 1, 4), FILE_OK);
    if (c.flushFirst) {
      EXPECT_EQ(f->Flush(), FILE_ERR_DISK_FULL);
      // The loss sticks: nothing more is written behind the hole.
      EXPECT_EQ(f->Write("x", 1, 1), FILE_ERR_DISK_FULL);
      EXPECT_EQ(f->Printf("x"), FILE_ERR_DISK_FULL);
      EXPECT_EQ(f->Flush(), FILE_ERR_DISK_FULL);
    }
    EXPECT_EQ(f->Close(), FILE_ERR_DISK_FULL);
    EXPECT_EQ(f->m_state, MF_STATE_CLOSED);
    EXPECT_EQ(Table()->GetOpenCount(), 0);
  }
  // A file that reaches its disk still closes with 0.
  auto good = Open("good.txt", "w");
  EXPECT_EQ(good->Printf("kept"), FILE_OK);
  EXPECT_EQ(good->Flush(), FILE_OK);
  EXPECT_EQ(good->Close(), FILE_OK);
  EXPECT_EQ(Content("good.txt"), "kept");
}

// The table closes a stream behind its owner's back when a sixth one is
// needed; that close is where a buffered write fails, so the failure waits
// for the owner's next write, flush, suspension or close.
TEST_F(ManagedFileOnFullDiskTest, AFailedSuspensionIsReportedByTheNextOperation) {
  for (const char* next : {"write", "flush", "suspend", "close"}) {
    SCOPED_TRACE(next);
    auto f = Open("full", "w");
    ASSERT_EQ(f->Write("lost", 1, 4), FILE_OK);
    std::vector<std::unique_ptr<CManagedFile>> others;
    for (int i = 0; i < CManagedFileTable::kOpenLimit; ++i) {
      others.push_back(Open("other" + std::to_string(i), "w"));
      ASSERT_EQ(others.back()->Printf("%d", i), FILE_OK);
    }
    ASSERT_EQ(f->m_state, MF_STATE_SUSPENDED);
    const std::string op = next;
    if (op == "write") {
      EXPECT_EQ(f->Write("x", 1, 1), FILE_ERR_DISK_FULL);
    }
    if (op == "flush") {
      EXPECT_EQ(f->Flush(), FILE_ERR_DISK_FULL);
    }
    if (op == "suspend") {
      EXPECT_EQ(f->Suspend(), FILE_ERR_DISK_FULL);
    }
    EXPECT_EQ(f->Close(), FILE_ERR_DISK_FULL);
    // The others were not touched by it.
    for (auto& o : others) EXPECT_EQ(o->Close(), FILE_OK);
  }
  EXPECT_EQ(Content("other4"), "4");
}

// A suspension the caller asks for answers the failure itself and keeps it.
TEST_F(ManagedFileOnFullDiskTest, SuspendAnswersItsFailedCloseAndKeepsIt) {
  auto f = Open("full", "w");
  ASSERT_EQ(f->Write("lost", 1, 4), FILE_OK);
  EXPECT_EQ(f->Suspend(), FILE_ERR_DISK_FULL);
  EXPECT_EQ(f->m_state, MF_STATE_SUSPENDED);
  EXPECT_EQ(f->Close(), FILE_ERR_DISK_FULL);
}

// A destructor has nobody to answer: a loss no operation reported is
// counted for the program to report at its end; one already answered is
// not counted again.
TEST_F(ManagedFileOnFullDiskTest, ALossNobodyWasToldOfIsCountedAtDestruction) {
  const int before = CManagedFile::UnseenWriteFailures();
  {
    auto told = Open("full", "w");
    ASSERT_EQ(told->Write("lost", 1, 4), FILE_OK);
    EXPECT_EQ(told->Flush(), FILE_ERR_DISK_FULL);
  }
  EXPECT_EQ(CManagedFile::UnseenWriteFailures(), before);
  {
    auto good = Open("good.txt", "w");
    ASSERT_EQ(good->Write("ok", 1, 2), FILE_OK);
  }
  EXPECT_EQ(CManagedFile::UnseenWriteFailures(), before);
  {
    auto silent = Open("full", "w");
    ASSERT_EQ(silent->Write("lost", 1, 4), FILE_OK);
  }
  EXPECT_EQ(CManagedFile::UnseenWriteFailures(), before + 1);
  if (before == 0) {
    EXPECT_EQ(std::string(CManagedFile::FirstUnseenWriteFailure()), Path("full").GetFullPath().c_str());
  }
}

// A file made here whose bytes all stayed in the stream's buffer (the
// disk took none: a file size limit of 0) is as empty as one never
// written, and its destructor removes it like one.
TEST_F(ManagedFileOnFullDiskTest, AnEmptyFileLeftByALostWriteIsRemoved) {
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(0, [&] {
    auto f = Open("lost.txt", "w");
    ASSERT_EQ(f->m_state, MF_STATE_OPEN);
    ASSERT_EQ(f->Write("lost", 1, 4), FILE_OK);
  }));
  EXPECT_FALSE(Exists("lost.txt"));
}

}  // namespace managedfile_test
}  // namespace
