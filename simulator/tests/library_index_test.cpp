// Library index files: the home bin of a key, the byte layout of a new index
// (read back by an independent Python `struct` reader that also re-implements
// the hash and the chain lookup), chains that run on into following bins and
// into bin 0, growth by one bin at a time, duplicates, an unfinished index
// and the temporary file a build writes to.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/tests/library_index_fixture.h"

extern char** environ;

namespace library_index_test {
namespace {

// Independent reader of the index layout. It checks the zero fill, the
// offsets, every bin's counts, key positions and free space, recomputes each
// entry's home bin with its own copy of the hash, follows each key's chain
// as a lookup would, and prints the header, the file table and the entries.
const char kReader[] = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
hdr = struct.unpack_from('<Iiiiiiiiii', data, 0)
magic, entries, used, N, bins, files, nsize, b0, toff, noff = hdr
print('header %08x entries=%d used=%d N=%d bins=%d files=%d names=%d bin0=%d table=%d namesat=%d' % hdr)
assert data[40:512] == bytes(472), 'zero fill'
assert b0 == 512 and toff == 512 + 512 * bins and noff == toff + 8 * files, 'offsets'
assert len(data) == noff + nsize, 'file size'
names = data[noff:noff + nsize]
for i in range(files):
    num, mtime, at = struct.unpack_from('<hih', data, toff + 8 * i)
    print('file %d %s' % (num, names[at:].split(b'\0')[0].decode('latin-1')))

def home(key, B, N):
    h, s = 0, 0
    for ch in reversed(key):
        c = ch - 32 if 97 <= ch <= 122 else ch
        h = (h ^ (c << s)) & 0xffffffff
        s = s + 8 if s + 8 <= 24 else (s + 9) % 8
    f = ((h * 0x9D476DA7) >> 16) & 0xffffffff
    r = f % (N // 2)
    if 2 * B <= 3 * N:
        return f % (3 * N // 2) if r < B - N else f % N
    return f % (2 * N) if r < B - 3 * N // 2 else f % (3 * N // 2)

def binat(k):
    return data[512 + 512 * k:1024 + 512 * k]

def entry(b, i):
    m, hb, pos, fno, off = struct.unpack_from('<chhhi', b, 5 + 11 * i)
    return m, hb, pos, fno, off, b[511 - pos:].split(b'\0')[0]

found, markers, states = [], set(), set()
n, u = 0, 0
for k in range(bins):
    b = binat(k)
    count, kb, state = struct.unpack_from('<hhc', b, 0)
    assert state in b'LTNF', ('state', k, state)
    states.add(state.decode())
    assert b[511] == 0, 'byte 511'
    total = 0
    for i in range(count):
        m, hb, pos, fno, off, key = entry(b, i)
        total += len(key) + 1
        assert pos == total, ('key position', k, i)
        assert hb == home(key, bins, N), ('home', key, hb)
        assert m in b'LTNF', ('marker', key, m)
        markers.add(m.decode())
        found.append((key, fno, off))
        n += 1
        u += len(key) + 12
    assert kb == total, ('key bytes', k)
    free = b[5 + 11 * count:511 - kb]
    assert free == bytes(len(free)), ('free space', k)
assert n == entries and u == used, ('counts', n, entries, u, used)

def lookup(key):
    h = home(key, bins, N)
    k = h
    state = binat(k)[4:5]
    for _ in range(2 * bins + 2):
        if state == b'L':
            return None
        if state in (b'N', b'F'):
            k = (k + 1) % bins if state == b'N' else 0
            state = b'T'
            continue
        b = binat(k)
        st = b'T'
        for i in range(struct.unpack_from('<h', b, 0)[0]):
            if st != b'T':
                break
            m, hb, pos, fno, off, other = entry(b, i)
            if hb != h:
                continue
            if other.upper() == key.upper():
                return (fno, off)
            st = m
        state = b'N' if st == b'T' else st
    return None

for key, fno, off in found:
    assert lookup(key) == (fno, off), ('lookup', key)
    print('entry %s %d %d' % (key.replace(b'\x05', b'%').decode('latin-1'), fno, off))
print('markers ' + ''.join(sorted(markers)))
print('states ' + ''.join(sorted(states)))
)PY";

struct Reader {
  bool ok = false;
  std::string header;
  std::vector<std::string> files;
  std::set<std::string> entries;
  std::string markers, states;
  std::string text;
};

// Runs the reader on an index file (no shell: an argument vector).
Reader ReadWithPython(IndexRun& t, const std::string& index) {
  Reader r;
  t.Write("reader.py", kReader);
  const std::string out = t.Host("reader.txt");
  const char* py = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::string script = t.Host("reader.py");
  std::string file = t.Host(index);
  std::vector<char*> argv = {const_cast<char*>(py), script.data(), file.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, py, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.text = t.Read("reader.txt");
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::istringstream in(r.text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("header ", 0) == 0) r.header = line.substr(7);
    else if (line.rfind("file ", 0) == 0) r.files.push_back(line.substr(5));
    else if (line.rfind("entry ", 0) == 0) r.entries.insert(line.substr(6));
    else if (line.rfind("markers ", 0) == 0) r.markers = line.substr(8);
    else if (line.rfind("states ", 0) == 0) r.states = line.substr(7);
  }
  return r;
}

// Seven-character names whose key (with type char 'Q') hashes to `bin` of a
// 6-bin index.
std::vector<std::string> NamesInBin(int bin, int count) {
  std::vector<std::string> names;
  char name[16];
  for (int i = 0; static_cast<int>(names.size()) < count && i < 1000000; ++i) {
    std::snprintf(name, sizeof name, "M%06d", i);
    std::string key = std::string("Q") + name;
    if (IndexHash(6, 6, key.c_str()) == bin) names.push_back(name);
  }
  return names;
}

std::string Entry(const std::string& key, int file, long offset) {
  return key + " " + std::to_string(file) + " " + std::to_string(offset);
}

class IndexFile : public IndexRun {
 protected:
  // Builds lib.ind for lib.lib from entries {type word, name, offset}.
  LibFile* Build(const std::vector<std::tuple<std::string, std::string, long>>& entries, int failed = 0) {
    Write("lib.lib", "* library\n");
    LibFile* lib = AddLib("lib.lib");
    EXPECT_EQ(IndexCreate(lib), 0);
    IndexAddFile("lib.lib", lib->libPath.GetText());
    for (const auto& [type, name, offset] : entries)
      EXPECT_EQ(IndexAddEntry(type.c_str(), name.c_str(), offset, "lib.lib"), 0) << name;
    EXPECT_EQ(IndexFinish(failed), failed ? 1 : 0);
    return lib;
  }
  // Builds an index of `names` as NPN models at offsets 100, 200, ...
  LibFile* BuildModels(const std::vector<std::string>& names) {
    std::vector<std::tuple<std::string, std::string, long>> e;
    for (size_t i = 0; i < names.size(); ++i) e.emplace_back("NPN", names[i], 100L * static_cast<long>(i + 1));
    return Build(e);
  }
  // Every name found by the C++ lookup at its offset, after a fresh check.
  void ExpectAllFound(LibFile* lib, const std::vector<std::string>& names) {
    ASSERT_EQ(CheckLibIndex(lib), 0) << listing_;
    for (size_t i = 0; i < names.size(); ++i) {
      const char* file = nullptr;
      long offset = -1;
      ASSERT_EQ(IndexFind('Q', names[i].c_str(), &file, &offset), 0) << names[i];
      EXPECT_EQ(offset, 100L * static_cast<long>(i + 1)) << names[i];
      EXPECT_STREQ(file, "lib.lib");
    }
    CloseLibIndex();
  }
};

// Worked by hand from the hash's definition: "XABC" accumulates to
// 0x58414243; bits 16..47 of 0x58414243 * 0x9D476DA7 are f = 0xA589D35D =
// 2777273181, whose digit sum 45 makes f mod 3 = f mod 9 = 0; f mod 4 = 1.
// 6 bins: B - N = 0, so f mod 6 = 3. 7 bins: r = f mod 3 = 0 < 1, so
// f mod 9 = 0. 10 bins (> 9): r = 0 < 1, so f mod 12 = 9.
TEST(IndexHash, HomeBinOfAKeyForSixSevenAndTenBins) {
  struct Case {
    int bins;
    int base;
    int bin;
  } cases[] = {{6, 6, 3}, {7, 6, 0}, {10, 6, 9}, {12, 12, 2777273181u % 12}, {11, 6, 2777273181u % 12}};
  for (const Case& c : cases) {
    EXPECT_EQ(IndexHash(c.bins, c.base, "XABC"), c.bin) << c.bins;
    EXPECT_EQ(IndexHash(c.bins, c.base, "Xabc"), c.bin) << "letters' case is ignored";
  }
}

TEST(IndexCodec, FieldsAreLittleEndianWhateverTheHost) {
  IndexHeader h;
  h.magic = kIndexMagic;
  h.entries = 0x01020304;
  h.namesOffset = -2;
  unsigned char b[kIndexHeaderSize] = {};
  IndexHeaderEncode(h, b);
  EXPECT_EQ(b[0], 0x03);
  EXPECT_EQ(b[1], 0x00);
  EXPECT_EQ(b[2], 0x55);
  EXPECT_EQ(b[3], 0xAA);
  EXPECT_EQ(b[4], 0x04);
  EXPECT_EQ(b[7], 0x01);
  EXPECT_EQ(b[36], 0xFE);
  EXPECT_EQ(b[39], 0xFF);
  IndexHeader back = IndexHeaderDecode(b);
  EXPECT_EQ(back.magic, kIndexMagic);
  EXPECT_EQ(back.entries, 0x01020304);
  EXPECT_EQ(back.namesOffset, -2);
  IndexFileEntry e;
  e.number = 3;
  e.modTime = -5;
  e.nameOffset = 0x1234;
  unsigned char r[kIndexFileEntrySize];
  IndexFileEntryEncode(e, r);
  const unsigned char want[] = {3, 0, 0xFB, 0xFF, 0xFF, 0xFF, 0x34, 0x12};
  EXPECT_EQ(0, std::memcmp(r, want, sizeof want));
}

TEST_F(IndexFile, NewIndexHasSixBinsTheMagicAndTheLibraryNamedAsGiven) {
  LibFile* lib = Build({{"NPN", "Q2N2222", 17}, {"SUBCKT", "AMP", 240}, {".PARAM", "VCC", 900}, {"RES", "RMOD", 1000}});
  EXPECT_TRUE(Has("\nIndex has 4 entries from 1 file(s).\n")) << listing_;
  Reader r = ReadWithPython(*this, "lib.ind");
  ASSERT_TRUE(r.ok) << r.text;
  // Entries' bytes: 11 + key with NUL = 20 + 16 + 16 + 17.
  EXPECT_EQ(r.header, "aa550003 entries=4 used=69 N=6 bins=6 files=1 names=8 bin0=512 table=3584 namesat=3592");
  EXPECT_EQ(r.files, std::vector<std::string>{"1 lib.lib"});
  EXPECT_EQ(r.entries, (std::set<std::string>{Entry("QQ2N2222", 1, 17), Entry("XAMP", 1, 240), Entry("%VCC", 1, 900),
                                              Entry("RRMOD", 1, 1000)}));
  // And the C++ side finds them again after a check opened the index.
  ASSERT_EQ(CheckLibIndex(lib), 0) << listing_;
  const char* file = nullptr;
  long offset = 0;
  EXPECT_EQ(IndexFind('X', "amp", &file, &offset), 0);
  EXPECT_EQ(offset, 240);
  EXPECT_STREQ(file, "lib.lib");
  EXPECT_EQ(IndexFind(5, "VCC", &file, &offset), 0);
  EXPECT_EQ(offset, 900);
  EXPECT_EQ(IndexFind('Q', "AMP", &file, &offset), 1) << "the type character is part of the key";
  EXPECT_EQ(IndexFind('Q', "Q2N2223", &file, &offset), 1);
}

TEST_F(IndexFile, ChainsRunOnIntoTheNextBinAndFromTheLastBinIntoBinZero) {
  // A bin holds at most 25 entries of 20 bytes (5 + 11 n + 9 n <= 511), so
  // 30 keys of home bin 2 and 30 of home bin 5 overflow; 60 entries stay
  // below the first growth (which comes at the 76th, see below).
  std::vector<std::string> names = NamesInBin(2, 30);
  std::vector<std::string> last = NamesInBin(5, 30);
  ASSERT_EQ(names.size(), 30u);
  ASSERT_EQ(last.size(), 30u);
  names.insert(names.end(), last.begin(), last.end());
  LibFile* lib = BuildModels(names);
  Reader r = ReadWithPython(*this, "lib.ind");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_NE(r.header.find("bins=6 "), std::string::npos) << r.header;
  EXPECT_EQ(r.entries.size(), 60u);
  EXPECT_NE(r.markers.find('N'), std::string::npos) << "a chain continues in the next bin";
  EXPECT_NE(r.markers.find('F'), std::string::npos) << "a chain continues in bin 0";
  ExpectAllFound(lib, names);
}

TEST_F(IndexFile, TheSeventhBinComesWhenTheLoadFirstExceedsOneHalf) {
  // Names of 7 characters: 20 bytes an entry. Before the k-th entry is added
  // the test is (20 (k-1) + 7 + 13) / (6 * 503) > 0.5, i.e. 20 k > 1509: the
  // 76th entry is the first to grow the table.
  std::vector<std::string> names;
  char name[16];
  for (int i = 0; i < 76; ++i) {
    std::snprintf(name, sizeof name, "N%06d", i);
    names.push_back(name);
  }
  std::vector<std::string> first75(names.begin(), names.begin() + 75);
  BuildModels(first75);
  Reader r75 = ReadWithPython(*this, "lib.ind");
  ASSERT_TRUE(r75.ok) << r75.text;
  EXPECT_NE(r75.header.find("N=6 bins=6 "), std::string::npos) << r75.header;
  LibFree();
  LibFile* lib = BuildModels(names);
  Reader r76 = ReadWithPython(*this, "lib.ind");
  ASSERT_TRUE(r76.ok) << r76.text;
  EXPECT_NE(r76.header.find("N=6 bins=7 "), std::string::npos) << r76.header;
  EXPECT_EQ(r76.entries.size(), 76u);
  ExpectAllFound(lib, names);
}

TEST_F(IndexFile, GrowthPastTwelveBinsStartsANewCycleAndLosesNothing) {
  // 20 bytes an entry and a limit of 251.5 bytes a bin: 500 entries need
  // about 40 bins, well into the cycle that began at 24 (N = 24).
  std::vector<std::string> names;
  char name[16];
  for (int i = 0; i < 500; ++i) {
    std::snprintf(name, sizeof name, "G%06d", i * 1999);
    names.push_back(name);
  }
  LibFile* lib = BuildModels(names);
  Reader r = ReadWithPython(*this, "lib.ind");
  ASSERT_TRUE(r.ok) << r.text;
  int bins = 0, base = 0;
  ASSERT_EQ(std::sscanf(r.header.c_str(), "%*s entries=%*d used=%*d N=%d bins=%d", &base, &bins), 2) << r.header;
  EXPECT_EQ(bins, 40) << "500 * 20 + 20 > 0.5 * 503 * bins first fails at 40 bins";
  EXPECT_EQ(base, 24);
  EXPECT_EQ(r.entries.size(), 500u);
  ExpectAllFound(lib, names);
}

TEST_F(IndexFile, DuplicatesAreRefusedAndOtherLettersAreOtherKeys) {
  LibFile* lib = Build({{"NPN", "Q1", 10}, {"pnp", "q1", 20}, {"D", "Q1", 30}});
  EXPECT_EQ(Count("Duplicate library entry for q1, (type pnp)"), 1) << listing_;
  EXPECT_TRUE(Has("\nFirst entry in lib.lib, duplicate in lib.lib.\nDuplicate entry ignored.\n")) << listing_;
  Reader r = ReadWithPython(*this, "lib.ind");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.entries, (std::set<std::string>{Entry("QQ1", 1, 10), Entry("DQ1", 1, 30)}));
  ASSERT_EQ(CheckLibIndex(lib), 0);
  long offset = 0;
  EXPECT_EQ(IndexFind('q', "q1", nullptr, &offset), 0);
  EXPECT_EQ(offset, 10);
}

TEST_F(IndexFile, AnUnknownModelTypeIsReportedAndNotIndexed) {
  Build({{"WIDGET", "W1", 10}, {"NPN", "Q1", 20}});
  EXPECT_TRUE(Has("Model type unknown")) << listing_;
  Reader r = ReadWithPython(*this, "lib.ind");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.entries, std::set<std::string>{Entry("QQ1", 1, 20)});
}

TEST_F(IndexFile, AFailedBuildLeavesNoMagicAndIsNeverUsed) {
  LibFile* lib = Build({{"NPN", "Q1", 10}}, 1);
  Reader r = ReadWithPython(*this, "lib.ind");
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(r.header.substr(0, 8), "00000000");
  EXPECT_EQ(CheckLibIndex(lib), 1);
  EXPECT_TRUE(Has("WARNING -- Library index file lib.ind does not have the correct format")) << listing_;
  EXPECT_EQ(IndexFind('Q', "Q1", nullptr, nullptr), 1);
}

TEST_F(IndexFile, ABuildWritesBesideTheIndexAndAnAbandonedOneLeavesTheOldIndex) {
  LibFile* lib = Build({{"NPN", "Q1", 10}});
  const std::string before = Read("lib.ind");
  ASSERT_EQ(IndexCreate(lib), 0);
  IndexAddFile("lib.lib", lib->libPath.GetText());
  EXPECT_EQ(IndexAddEntry("NPN", "Q2", 20, "lib.lib"), 0);
  EXPECT_EQ(Read("lib.ind"), before) << "the index is untouched while a build runs";
  EXPECT_TRUE(Exists("lib.ind~"));
  CloseLibIndex();  // the build is given up
  EXPECT_FALSE(Exists("lib.ind~"));
  EXPECT_EQ(Read("lib.ind"), before);
  // A temporary file left by a build that was killed is passed over.
  Write("lib.ind~", "left over");
  ASSERT_EQ(IndexCreate(lib), 0);
  IndexAddFile("lib.lib", lib->libPath.GetText());
  EXPECT_EQ(IndexFinish(0), 0);
  EXPECT_EQ(Read("lib.ind~"), "left over");
  EXPECT_FALSE(Exists("lib.ind~1"));
  EXPECT_EQ(CheckLibIndex(lib), 0);
}

TEST_F(IndexFile, ADamagedBinIsAnIndexErrorNotACrash) {
  LibFile* lib = Build({{"NPN", "Q1", 10}});
  ASSERT_EQ(CheckLibIndex(lib), 0);
  CloseLibIndex();
  // Every bin's state byte becomes '?'.
  std::string bytes = Read("lib.ind");
  for (int k = 0; k < 6; ++k) bytes[512 + 512 * k + 4] = '?';
  Write("lib.ind", bytes);
  LibFree();
  lib = AddLib("lib.lib");
  ASSERT_EQ(CheckLibIndex(lib), 0);
  EXPECT_EQ(IndexFind('Q', "Q1", nullptr, nullptr), 1);
  EXPECT_TRUE(Has("INTERNAL ERROR -- Index error")) << listing_;
}

}  // namespace
}  // namespace library_index_test
