// Library index files: format codec, the current index, its bin cache,
// lookup, insertion, growth by partial expansions, creation and finishing.
//
// Layout of a bin (512 bytes): int16 entry count, int16 key bytes, state
// character, then 11-byte entries from the front and NUL-ended key texts from
// byte 510 downwards. Entries of one key's chain may run on into following
// bins; the markers say where the chain goes on.
//
// A new index is written to a temporary file beside the final one and renamed
// over it when finished, so that an interrupted build never leaves a partly
// written file under the index's name.

#include "simulator/reader/library_index.h"

#include <cerrno>
#include <cstring>
#include <list>
#include <new>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/reader/libraries.h"
#include "simulator/util/memory.h"
#include "simulator/reader/models.h"
#include "simulator/reader/tokens.h"
#include "simulator/reader/statement_reading.h"

namespace {

// Message texts of this module.
const char kMsgOpen[] = "Unable to open index file %s";
const char kMsgSeek[] = "Index file seek error";
const char kMsgWrite[] = "Index file write error";
const char kMsgRead[] = "Index file read error";
const char kMsgNoSpace[] = "Unable to create library index file.  Possibly out of disk space";
const char kMsgNames[] = "Writing library names to index file";
const char kMsgModDate[] = "Unable to get file modification date for %s";
const char kMsgSearch[] = "Index search error";
const char kMsgIndex[] = "Index error";
const char kMsgCreation[] = "Index creation error";
const char kMsgBinWrite[] = "Write index bin error: bin %d";
const char kMsgEntries[] = "\nIndex has %ld entries from %d file(s).\n";
const char kMsgPatience[] = "Please be patient. This may take several minutes...";
const char kMsgTypeUnknown[] = "Model type unknown";
const char kMsgDuplicate[] = "Duplicate library entry for %s, (type %s)";
const char kMsgDuplicateFiles[] = "\nFirst entry in %s, duplicate in %s.";
const char kMsgDuplicateIgnored[] = "\nDuplicate entry ignored.\n";
const char kMsgExpandSize[] = "\nIndex size error after expand:";
const char kMsgExpandCounts[] = "\nn_old=%ld, n_new=%ld; b_old=%ld, b_new=%ld\n";

constexpr int kBinHeader = 5;          // count, key bytes, state
// An entry stores its key's position as a distance back from this byte. A first key of 6 bytes
// with its NUL gets position 6 and occupies bytes 505 to 510; a second one of 8 bytes gets
// position 14 and starts at 497.
constexpr int kBinTextEnd = 511;       // key texts end below this byte
constexpr int kCacheStart = 6;         // bin buffers at first use
constexpr std::size_t kCacheTrial = 20000;  // trial allocation before a buffer is added
constexpr int kMaxFiles = 32767;       // file numbers are int16

struct BinBuf {
    int bin = -1;  // -1: empty
    // Set when data differs from the file; such a buffer has to be written out before it is
    // reused.
    bool dirty = false;
    unsigned char data[kIndexBinSize] = {};
};

// The place in the build list fixes a file's number: element 0 is file 1, so entries already
// inserted rely on the list being neither reordered nor shortened.
struct BuildFile {
    std::string name;   // given name
    int32_t modTime = 0;
};

// A key taken out of its bin while the table grows.
struct HeldEntry {
    std::string key;
    int16_t file = 0;
    int32_t offset = 0;
};

// The current index: at most one is open.
struct CurrentIndex {
    FILE* stream = nullptr;
    // Not owned. IndexTableFree closes an index opened on a library before that library's tables
    // go away.
    LibFile* lib = nullptr;
    IndexHeader hdr;
    // Decides where file numbers and names come from (the build list or the library's tables) and
    // makes CloseLibIndex delete the file instead of flushing it.
    bool building = false;       // made by IndexCreate, not yet finished
    std::string tempPath;        // file written while building
    std::string finalPath;       // the index's own name
    std::vector<BuildFile> files;  // file list while building
    // A list, so that moving a buffer to the front changes its rank but not its address.
    std::list<BinBuf> cache;     // most recently used first
    std::size_t cacheLimit = 0;
};
CurrentIndex gIdx;

// --- bin fields ---------------------------------------------------------------------

int BinCount(const unsigned char* b) { return IndexGet16(b); }
int BinKeyBytes(const unsigned char* b) { return IndexGet16(b + 2); }
// Within an entry, byte 0 is the chain marker, followed by home bin (1), key position (3), file
// number (5) and statement offset (7). A marker tells where the next key of the same home is: 'T'
// later in this bin, 'N' in a following bin, 'F' from bin 0 on, 'L' nowhere. Byte 4 of the bin is
// the same kind of marker for the start of the chain whose home is this bin.
unsigned char* BinEntry(unsigned char* b, int i) { return b + kBinHeader + kIndexEntrySize * i; }
int EntryHome(const unsigned char* e) { return IndexGet16(e + 1); }
int EntryKeyPos(const unsigned char* e) { return IndexGet16(e + 3); }
int EntryFile(const unsigned char* e) { return IndexGet16(e + 5); }
int32_t EntryOffset(const unsigned char* e) { return static_cast<int32_t>(IndexGet32(e + 7)); }

// A bin whose counts could not have been written by this code: a damaged
// index must not make a lookup read outside the bin.
bool BinSane(const unsigned char* b) {
    int n = BinCount(b);
    int kb = BinKeyBytes(b);
    // Entries and key texts may touch but not overlap: 10 entries with 396 key bytes give 5 + 110
    // + 396 = 511 and pass, one more key byte fails.
    return n >= 0 && kb >= 0 && kBinHeader + kIndexEntrySize * n + kb <= kBinTextEnd;
}

// Key text of an entry; null when its position is out of the bin.
const char* EntryKey(unsigned char* b, const unsigned char* e) {
    int pos = EntryKeyPos(e);
    // The shortest key is a type character and its NUL, hence 2. A position beyond the key bytes
    // would point into the entries, and the search for the NUL keeps later string calls from
    // running past the end of the texts.
    if (pos < 2 || pos > BinKeyBytes(b)) return nullptr;
    const char* key = reinterpret_cast<const char*>(b) + kBinTextEnd - pos;
    if (!std::memchr(key, 0, static_cast<std::size_t>(pos))) return nullptr;
    return key;
}

// Compares where the new key text would start with where the entries would end after one more. For
// an empty bin and k = 6 that is 505 against 16. The strict form, used for bins in the middle of a
// chain, also refuses an exact fit.
bool HasRoom(const unsigned char* b, int k, bool strict) {
    int avail = kBinTextEnd - BinKeyBytes(b) - k;
    int need = kBinHeader + kIndexEntrySize * (BinCount(b) + 1);
    return strict ? avail > need : avail >= need;
}

// Converts ASCII letters alone, whatever the locale, because the hash decides bin places that are
// stored in a file and must come out the same in a later run.
int Upper(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }


bool NamesEqual(const std::string& a, const char* b) { return NamesEqualNoCase(a.c_str(), b) == 1; }

// --- bin cache ----------------------------------------------------------------------

void WriteBinOut(const BinBuf& buf) {
    // Leaves the dirty flag as it is; the callers clear it.
    long pos = kIndexFirstBin + static_cast<long>(kIndexBinSize) * buf.bin;
    // The seek does more than position: on a stream open for update, C requires one when switching
    // from reading to writing.
    if (std::fseek(gIdx.stream, pos, SEEK_SET) != 0) {
        ReportHelp();
        SimError(SE_IO | SE_ABORT, kMsgSeek);
    }
    if (SafeFwrite(buf.data, 1, kIndexBinSize, gIdx.stream) != static_cast<std::size_t>(kIndexBinSize)) {
        ReportHelp();
        SimError(SE_IO | SE_ABORT, kMsgWrite);
    }
}

// The bin's bytes through the cache. The pointer stays valid only until the
// next fetch (a miss reuses the least recently used buffer).
unsigned char* FetchBin(int bin) {
    for (auto it = gIdx.cache.begin(); it != gIdx.cache.end(); ++it) {
        if (it->bin == bin) {
            // A hit moves to the front, so the back of the list is the least recently used buffer
            // and the one given up on a miss.
            gIdx.cache.splice(gIdx.cache.begin(), gIdx.cache, it);
            return gIdx.cache.front().data;
        }
    }
    if (gIdx.cacheLimit < kCacheStart) gIdx.cacheLimit = kCacheStart;
    if (gIdx.cache.size() < gIdx.cacheLimit) {
        gIdx.cache.emplace_front();
    } else {
        auto last = std::prev(gIdx.cache.end());
        // A changed bin must reach the file before its buffer is reused, or the insertions held in
        // it would be lost.
        if (last->bin >= 0 && last->dirty) WriteBinOut(*last);
        // Marked empty before the read, and given its new number only after it, so that a buffer
        // with failed or partial contents is not taken for a valid bin.
        last->bin = -1;
        last->dirty = false;
        gIdx.cache.splice(gIdx.cache.begin(), gIdx.cache, last);
    }
    BinBuf& buf = gIdx.cache.front();
    long pos = kIndexFirstBin + static_cast<long>(kIndexBinSize) * bin;
    if (std::fseek(gIdx.stream, pos, SEEK_SET) != 0 ||
        std::fread(buf.data, 1, kIndexBinSize, gIdx.stream) != static_cast<std::size_t>(kIndexBinSize)) {
        ReportHelp();
        SimError(SE_IO | SE_ABORT, kMsgRead);
    }
    buf.bin = bin;
    buf.dirty = false;
    return buf.data;
}

// The bin has to be in the cache still, so call this before fetching another bin: a later fetch
// may have evicted it, and the change would have no buffer to belong to.
void MarkDirty(int bin) {
    for (BinBuf& buf : gIdx.cache) {
        if (buf.bin == bin) {
            buf.dirty = true;
            return;
        }
    }
    ReportHelp();
    SimError(SE_ABORT, kMsgBinWrite, bin);
}

// One more buffer for a bin created beyond the sixth, while memory allows.
void GrowCache() {
    void* trial = ::operator new(kCacheTrial, std::nothrow);
    if (!trial) return;
    ::operator delete(trial);
    ++gIdx.cacheLimit;
}

// Forgets the state without writing dirty bins or closing the stream. Callers that need either do
// it first.
void ResetCurrent() {
    gIdx.stream = nullptr;
    gIdx.lib = nullptr;
    gIdx.hdr = IndexHeader{};
    gIdx.building = false;
    gIdx.tempPath.clear();
    gIdx.finalPath.clear();
    gIdx.files.clear();
    gIdx.cache.clear();
    gIdx.cacheLimit = 0;
}

// --- insertion, removal, growth -----------------------------------------------------------

int CreationError() {
    ReportHelp();
    SimError(SE_INTERNAL, kMsgCreation);
    return 1;
}

// Does not test for space: the caller must have asked HasRoom. k counts the NUL. New texts go
// below the older ones while new entries go behind them, so entry order and text order agree,
// which RemoveEntry depends on.
void AppendEntry(unsigned char* b, char marker, int home, int file, int32_t offset, const char* key, int k) {
    int n = BinCount(b);
    int kb = BinKeyBytes(b) + k;
    std::memcpy(b + kBinTextEnd - kb, key, static_cast<std::size_t>(k));
    unsigned char* e = BinEntry(b, n);
    e[0] = static_cast<unsigned char>(marker);
    IndexPut16(e + 1, static_cast<int16_t>(home));
    IndexPut16(e + 3, static_cast<int16_t>(kb));
    IndexPut16(e + 5, static_cast<int16_t>(file));
    IndexPut32(e + 7, static_cast<uint32_t>(offset));
    IndexPut16(b, static_cast<int16_t>(n + 1));
    IndexPut16(b + 2, static_cast<int16_t>(kb));
    // Both totals follow each insertion and removal. bytesUsed drives the growth decision, and
    // ExpandIndex compares both to detect a lost key.
    gIdx.hdr.entries += 1;
    gIdx.hdr.bytesUsed += k + kIndexEntrySize;
}

// Inserts a key at the end of its chain (or into the first bin on the way
// that has room).
int InsertEntry(const char* key, int file, int32_t offset) {
    // The walk follows the markers from the home bin to the end of the chain, or to an earlier bin
    // on the way with room. On leaving the loop, cur is the bin to extend, state the marker that
    // applied there, and last the entry that carried it, or -1 when no entry of this home in cur
    // did.
    const int k = static_cast<int>(std::strlen(key)) + 1;
    const int bins = gIdx.hdr.bins;
    const int h = IndexHash(bins, gIdx.hdr.baseBins, key);
    int cur = h;
    unsigned char* b = FetchBin(cur);
    char state = static_cast<char>(b[4]);
    int last = -1;
    for (int steps = 0;; ++steps) {
        // Each bin costs at most two rounds, one to move to it and one to scan it, so a walk
        // longer than this means the markers run in a circle.
        if (steps > 2 * bins + 2) return CreationError();
        if (state == 'L') break;
        if (state == 'N' || state == 'F') {
            // The key may join the chain here although the chain continues further on; its new
            // entry then takes over the marker that leads onward.
            if (HasRoom(b, k, true)) break;
            cur = state == 'N' ? (cur + 1) % bins : 0;
            if (cur == h) return CreationError();
            b = FetchBin(cur);
            state = 'T';
            last = -1;
            continue;
        }
        if (state != 'T' || !BinSane(b)) return CreationError();
        last = -1;
        int n = BinCount(b);
        // Bins are shared by several homes, so entries with another home are skipped. The scan
        // stops at the first entry of this home whose marker is not 'T'.
        for (int i = 0; i < n && state == 'T'; ++i) {
            unsigned char* e = BinEntry(b, i);
            if (EntryHome(e) == h) {
                last = i;
                state = static_cast<char>(e[0]);
            }
        }
        if (state == 'T') {
            // A 'T' on the last matching entry promises another one in this bin. Finding none is
            // an error, whereas a bin without any entry of this home is just passed through.
            if (last >= 0) return CreationError();
            state = 'N';
        }
    }
    if (HasRoom(b, k, false)) {
        // The former end of the chain now has to point at the new entry in the same bin. If the
        // bin held no entry of this home, the home bin's own marker is changed instead; in any
        // other bin nothing needs changing, as the walk already leads through it.
        if (last >= 0) BinEntry(b, last)[0] = 'T';
        else if (cur == h) b[4] = 'T';
        // The new entry inherits the old marker: 'L' if the chain ended here, 'N' or 'F' if it
        // goes on, so later keys stay reachable.
        AppendEntry(b, state, h, file, offset, key, k);
        MarkDirty(cur);
        return 0;
    }
    // The chain ends in a full bin: it goes on in the next bin with room.
    char onward = cur == bins - 1 ? 'F' : 'N';
    if (last >= 0) BinEntry(b, last)[0] = static_cast<unsigned char>(onward);
    else if (cur == h) b[4] = static_cast<unsigned char>(onward);
    // Has to precede the fetches below, which may evict this bin.
    MarkDirty(cur);
    // The home bin ends the search too: an entry put there behind its chain
    // would be out of the lookup's reach.
    for (int t = (cur + 1) % bins; t != cur && t != h; t = (t + 1) % bins) {
        b = FetchBin(t);
        if (HasRoom(b, k, false)) {
            AppendEntry(b, state, h, file, offset, key, k);
            MarkDirty(t);
            return 0;
        }
    }
    return CreationError();
}

// Closes the gap in both halves of the bin and leaves chain markers to the caller. With keys of 6,
// 8 and 5 bytes the positions are 6, 14 and 19. Removing the second moves the 5 bytes at 492 up to
// 500, and the third key's position becomes 19 - 8 = 11, which is again 511 - 500.
void RemoveEntry(unsigned char* b, int i) {
    int n = BinCount(b);
    int kb = BinKeyBytes(b);
    unsigned char* e = BinEntry(b, i);
    int pos = EntryKeyPos(e);
    const char* key = reinterpret_cast<const char*>(b) + kBinTextEnd - pos;
    int k = static_cast<int>(std::strlen(key)) + 1;
    // Key texts below this one move up over it.
    int low = kBinTextEnd - kb;
    int start = kBinTextEnd - pos;
    std::memmove(b + low + k, b + low, static_cast<std::size_t>(start - low));
    std::memset(b + low, 0, static_cast<std::size_t>(k));
    std::memmove(e, e + kIndexEntrySize, static_cast<std::size_t>(kIndexEntrySize * (n - i - 1)));
    std::memset(BinEntry(b, n - 1), 0, kIndexEntrySize);
    // The entries now at i and beyond were appended after the removed one, so exactly their texts
    // have moved.
    for (int j = i; j < n - 1; ++j) {
        unsigned char* f = BinEntry(b, j);
        IndexPut16(f + 3, static_cast<int16_t>(EntryKeyPos(f) - k));
    }
    IndexPut16(b, static_cast<int16_t>(n - 1));
    IndexPut16(b + 2, static_cast<int16_t>(kb - k));
    gIdx.hdr.entries -= 1;
    gIdx.hdr.bytesUsed -= k + kIndexEntrySize;
}

// Takes every entry of home bin 'home' out of its chain into 'held'.
int TakeChain(int home, std::vector<HeldEntry>* held) {
    const int bins = gIdx.hdr.bins;
    int cur = home;
    unsigned char* b = FetchBin(cur);
    // 'L' here means that no key has this home, and the loop is skipped.
    char state = static_cast<char>(b[4]);
    for (int steps = 0; state != 'L'; ++steps) {
        if (steps > 2 * bins + 2) return CreationError();
        if (state == 'N' || state == 'F') {
            cur = state == 'N' ? (cur + 1) % bins : 0;
            if (cur == home) return CreationError();
            b = FetchBin(cur);
            state = 'T';
            continue;
        }
        if (state != 'T' || !BinSane(b)) return CreationError();
        int i = 0;
        while (i < BinCount(b) && state == 'T') {
            unsigned char* e = BinEntry(b, i);
            if (EntryHome(e) != home) {
                ++i;
                continue;
            }
            const char* key = EntryKey(b, e);
            if (!key) return CreationError();
            // The key is copied before the removal, which overwrites its bytes in the bin.
            held->push_back({key, static_cast<int16_t>(EntryFile(e)), EntryOffset(e)});
            // Read before RemoveEntry, which slides the next entry into this place. For the same
            // reason i is not advanced afterwards.
            state = static_cast<char>(e[0]);
            RemoveEntry(b, i);
            MarkDirty(cur);
        }
        if (state == 'T') state = 'N';
    }
    // Fetched again because the walk may have ended in another bin, and the home bin may have left
    // the cache meanwhile.
    b = FetchBin(home);
    b[4] = 'L';
    MarkDirty(home);
    return 0;
}

// Writes straight to the file, past the cache, so it is meant for bins that have never been
// fetched. The write also extends the file, without which FetchBin could not read a full bin
// there.
void WriteEmptyBin(int bin, bool* ok) {
    unsigned char empty[kIndexBinSize] = {};
    empty[4] = 'L';
    long pos = kIndexFirstBin + static_cast<long>(kIndexBinSize) * bin;
    *ok = std::fseek(gIdx.stream, pos, SEEK_SET) == 0 &&
          SafeFwrite(empty, 1, kIndexBinSize, gIdx.stream) == static_cast<std::size_t>(kIndexBinSize);
}

// Grows the table by one bin: splits the group of bins the new bin takes
// its keys from.
int ExpandIndex() {
    IndexHeader& hdr = gIdx.hdr;
    const long entriesBefore = hdr.entries;
    const long bytesBefore = hdr.bytesUsed;
    // Computed from the old base and used for both loops, even when the base doubles in between.
    // With base 4 and 4 bins, half is 2: new bin 4 takes keys from bins 0 and 2, and the next one,
    // bin 5, from bins 1 and 3. Keys of the other homes hash as before and stay where they are.
    const int half = hdr.baseBins / 2;
    const int oldBins = hdr.bins;
    std::vector<HeldEntry> held;
    // The chains are emptied while hdr.bins still has its old value, since the walk wraps around
    // at that count.
    for (int b = oldBins % half; b < oldBins; b += half) {
        if (TakeChain(b, &held)) return 1;
    }
    bool ok = false;
    WriteEmptyBin(oldBins, &ok);
    if (!ok) {
        ReportHelp();
        SimError(SE_IO | SE_ABORT, kMsgWrite);
    }
    // Must be set before reinsertion, because InsertEntry hashes with the header's current counts.
    hdr.bins = oldBins + 1;
    // With base 4 this happens at 8 bins. Hashing with base 8 and 8 bins gives f % 8, the bin the
    // old base would also have given, so no other key has to move.
    if (hdr.bins == 2 * hdr.baseBins) hdr.baseBins = hdr.bins;
    if (hdr.bins > kIndexInitialBins) GrowCache();
    for (int b = (hdr.bins - 1) % half; b < hdr.bins; b += half) {
        for (const HeldEntry& e : held) {
            if (IndexHash(hdr.bins, hdr.baseBins, e.key.c_str()) != b) continue;
            if (InsertEntry(e.key.c_str(), e.file, e.offset)) return 1;
        }
    }
    // Taking out and putting back the same keys must cancel out; a difference means that a key was
    // lost or doubled.
    if (hdr.entries != entriesBefore || hdr.bytesUsed != bytesBefore) {
        CreationError();
        ToOutFile("%s", kMsgExpandSize);
        ToOutFile(kMsgExpandCounts, entriesBefore, static_cast<long>(hdr.entries), bytesBefore,
                  static_cast<long>(hdr.bytesUsed));
        return 1;
    }
    return 0;
}

bool NeedsExpansion(int nameLength) {
    const IndexHeader& hdr = gIdx.hdr;
    // The 13 bytes are the 11-byte entry plus the type character and the NUL around the name. With
    // 6 bins the limit is 0.5 * 3018 = 1509, so a name of 8 characters (21 bytes in all) makes the
    // table grow once bytesUsed is above 1488.
    double load = (static_cast<double>(hdr.bytesUsed) + nameLength + 13) / (static_cast<double>(hdr.bins) * 503.0);
    return load > 0.5;
}

// The type character leads the key, so a subcircuit and a model of the same name are separate
// entries.
std::string MakeKey(char type, const char* name) {
    std::string key(1, type);
    key += name;
    return key;
}

}  // namespace

// --- codec ---------------------------------------------------------------------------------

void IndexPut16(unsigned char* p, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<unsigned char>(u & 0xFF);
    p[1] = static_cast<unsigned char>(u >> 8);
}

void IndexPut32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// Sign is restored, so the bytes FF FF read as -1; this is why counts and positions from a file
// are also tested for negative values.
int16_t IndexGet16(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

uint32_t IndexGet32(const unsigned char* p) {
    // Each byte is widened before it is shifted: as a plain int, a top byte of 128 or more would
    // overflow in the shift by 24.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void IndexHeaderEncode(const IndexHeader& h, unsigned char out[kIndexHeaderSize]) {
    // The order of this list is the file format, 4 bytes a field, and must match
    // IndexHeaderDecode: tableOffset, number 8 here, lies at byte 32.
    const uint32_t fields[10] = {h.magic,
                                 static_cast<uint32_t>(h.entries),
                                 static_cast<uint32_t>(h.bytesUsed),
                                 static_cast<uint32_t>(h.baseBins),
                                 static_cast<uint32_t>(h.bins),
                                 static_cast<uint32_t>(h.files),
                                 static_cast<uint32_t>(h.namesSize),
                                 static_cast<uint32_t>(h.binOffset),
                                 static_cast<uint32_t>(h.tableOffset),
                                 static_cast<uint32_t>(h.namesOffset)};
    for (int i = 0; i < 10; ++i) IndexPut32(out + 4 * i, fields[i]);
}

IndexHeader IndexHeaderDecode(const unsigned char in[kIndexHeaderSize]) {
    IndexHeader h;
    auto s32 = [&](int i) { return static_cast<int32_t>(IndexGet32(in + 4 * i)); };
    h.magic = IndexGet32(in);
    h.entries = s32(1);
    h.bytesUsed = s32(2);
    h.baseBins = s32(3);
    h.bins = s32(4);
    h.files = s32(5);
    h.namesSize = s32(6);
    h.binOffset = s32(7);
    h.tableOffset = s32(8);
    h.namesOffset = s32(9);
    return h;
}

void IndexFileEntryEncode(const IndexFileEntry& e, unsigned char out[kIndexFileEntrySize]) {
    // The time starts at byte 2, where a compiler's struct layout would usually put padding, so
    // rows are encoded field by field rather than copied.
    IndexPut16(out, e.number);
    IndexPut32(out + 2, static_cast<uint32_t>(e.modTime));
    IndexPut16(out + 6, e.nameOffset);
}

IndexFileEntry IndexFileEntryDecode(const unsigned char in[kIndexFileEntrySize]) {
    IndexFileEntry e;
    e.number = IndexGet16(in);
    e.modTime = static_cast<int32_t>(IndexGet32(in + 2));
    e.nameOffset = IndexGet16(in + 6);
    return e;
}

// --- hashing and lookup ----------------------------------------------------------------------

int IndexHash(int bins, int base, const char* key) {
    // Same accumulation and mix as the symbol tables' name hash; only the
    // bin selection below belongs to the index.
    uint32_t h = 0;
    unsigned s = 0;
    // Runs from the last character to the first, so the type character is mixed in last.
    for (std::size_t i = std::strlen(key); i-- > 0;) {
        uint32_t c = static_cast<uint32_t>(Upper(static_cast<unsigned char>(key[i])));
        h ^= c << s;
        // The shifts run 0, 8, 16, 24, then 1, 9, 17, then 2, 10, 18 and so on; after 7, 15, 23
        // they start again at 0.
        s = (s + 8 <= 24) ? s + 8 : (s + 9) % 8;
    }
    uint64_t product = static_cast<uint64_t>(h) * 0x9D476DA7ull;
    uint32_t f = static_cast<uint32_t>(product >> 16);
    uint32_t n = static_cast<uint32_t>(base);
    uint32_t b = static_cast<uint32_t>(bins);
    // The remainder picks the group of bins that are split together; groups below the growth point
    // already use the larger modulus. Base must be at least 2, or this divides by zero.
    uint32_t r = f % (n / 2);
    // With base 4 and 5 bins, f = 10 has r = 0, which is below 1, and goes to 10 % 6 = 4, the new
    // bin. f = 11 has r = 1 and keeps 11 % 4 = 3.
    if (2 * b <= 3 * n) return static_cast<int>(r < b - n ? f % (3 * n / 2) : f % n);
    // With base 4 and 7 bins, f = 14 has r = 0 and goes to 14 % 8 = 6, while f = 11 still uses 11
    // % 6 = 5.
    return static_cast<int>(r < b - 3 * n / 2 ? f % (2 * n) : f % (3 * n / 2));
}

// Returns 0 when found and 1 when not, the reverse of LibLookup. Both result pointers may be null.
// The file name points into the current index's own names and has to be copied if it is to outlive
// them.
int IndexFind(char type, const char* name, const char** fileName, long* offset) {
    if (!gIdx.stream || gIdx.hdr.bins <= 0 || gIdx.hdr.baseBins < 2) return 1;
    const std::string key = MakeKey(type, name);
    const int bins = gIdx.hdr.bins;
    const int h = IndexHash(bins, gIdx.hdr.baseBins, key.c_str());
    int bin = h;
    unsigned char* b = FetchBin(bin);
    char state = static_cast<char>(b[4]);
    for (int steps = 0;; ++steps) {
        // State 0 matches no marker and so reaches the default case, which reports the error and
        // answers "not found". Bins and keys that fail their checks take the same way.
        if (steps > 2 * bins + 2) state = 0;  // a damaged chain that never ends
        switch (state) {
        case 'L':
            return 1;
        case 'N':
        case 'F':
            bin = state == 'N' ? (bin + 1) % bins : 0;
            if (state == 'N' && bin == h) {
                ReportHelp();
                SimError(SE_INTERNAL, kMsgSearch);
                return 1;
            }
            b = FetchBin(bin);
            state = 'T';
            break;
        case 'T': {
            if (!BinSane(b)) {
                state = 0;
                break;
            }
            int n = BinCount(b);
            for (int i = 0; i < n && state == 'T'; ++i) {
                unsigned char* e = BinEntry(b, i);
                // An entry of another home is skipped without looking at its marker, which belongs
                // to a different chain.
                if (EntryHome(e) != h) continue;
                const char* k = EntryKey(b, e);
                if (!k) {
                    state = 0;
                    break;
                }
                if (SameWord(k, key.c_str())) {
                    if (fileName) *fileName = IndexFileName(EntryFile(e));
                    if (offset) *offset = EntryOffset(e);
                    return 0;
                }
                // Same home but another name: its marker says where the chain continues, and
                // anything but 'T' ends the scan of this bin.
                state = static_cast<char>(e[0]);
            }
            if (state == 'T') state = 'N';
            break;
        }
        default:
            ReportHelp();
            SimError(SE_INTERNAL, kMsgIndex);
            return 1;
        }
    }
}

// --- creation -------------------------------------------------------------------------------

int IndexCreate(LibFile* lib) {
    // One index can be current at a time, so one still open is flushed and closed, or dropped if
    // it was an unfinished build.
    if (gIdx.stream) CloseLibIndex();
    ResetCurrent();
    gIdx.lib = lib;
    gIdx.finalPath = lib->indexPath.GetText();
    // Build into a new file beside the index; a stale one of an earlier,
    // interrupted build is passed over, never opened.
    FILE* stream = nullptr;
    for (int i = 0; i < 100 && !stream; ++i) {
        // For an index NOM.ind the names tried are NOM.ind~, then NOM.ind~1 up to NOM.ind~99.
        std::string temp = gIdx.finalPath + (i ? "~" + std::to_string(i) : std::string("~"));
        // The x in the mode makes the open fail when the file exists. That failure alone moves on
        // to the next name; another error, such as a missing directory, would repeat and ends the
        // loop.
        stream = SimFileOpen(temp.c_str(), "w+bx");
        if (stream) gIdx.tempPath = temp;
        else if (errno != EEXIST) break;
    }
    if (!stream) {
        ReportHelp();
        SimError(0, kMsgOpen, gIdx.finalPath.c_str());
        ResetCurrent();
        return 1;
    }
    // Stream and building flag are set before the first write, so that CloseLibIndex on the
    // failure paths below closes and deletes the temporary file.
    gIdx.stream = stream;
    gIdx.building = true;
    IndexHeader& hdr = gIdx.hdr;
    hdr = IndexHeader{};
    hdr.baseBins = kIndexInitialBins;
    hdr.bins = kIndexInitialBins;
    hdr.binOffset = kIndexFirstBin;
    unsigned char head[kIndexFirstBin] = {};
    IndexHeaderEncode(hdr, head);
    if (std::fseek(stream, 0, SEEK_SET) != 0) {
        ReportHelp();
        SimError(0, kMsgSeek);
        CloseLibIndex();
        return 1;
    }
    if (SafeFwrite(head, 1, sizeof head, stream) != sizeof head) {
        ReportHelp();
        SimError(0, kMsgWrite);
        CloseLibIndex();
        return 1;
    }
    // Every initial bin must exist in the file before the first lookup or insertion, since
    // FetchBin treats a short read as an error.
    for (int b = 0; b < kIndexInitialBins; ++b) {
        bool ok = false;
        WriteEmptyBin(b, &ok);
        if (!ok) {
            ReportHelp();
            SimError(0, kMsgNoSpace);
            CloseLibIndex();
            return 1;
        }
    }
    return 0;
}

// A name already listed, ignoring case, is not added again. If the file's time cannot be read, the
// file is listed all the same with time 0, so its statements still get a file number.
void IndexAddFile(const char* givenName, const char* path) {
    if (IndexFileNumber(givenName) != 0) return;
    if (static_cast<int>(gIdx.files.size()) >= kMaxFiles) return;
    BuildFile f;
    f.name = givenName;
    KStat st;
    if (kstat(path, &st) != 0) {
        ReportHelp();
        SimError(0, kMsgModDate, givenName);
        f.modTime = 0;
    } else {
        f.modTime = static_cast<int32_t>(st.mtime);
    }
    gIdx.files.push_back(f);
}

// Numbers start at 1; 0 means that the name is not listed.
int IndexFileNumber(const char* givenName) {
    if (gIdx.building) {
        for (std::size_t i = 0; i < gIdx.files.size(); ++i) {
            if (NamesEqual(gIdx.files[i].name, givenName)) return static_cast<int>(i) + 1;
        }
        return 0;
    }
    LibFile* lib = gIdx.lib;
    if (!lib || !lib->fileTable) return 0;
    for (int i = 0; i < lib->fileCount; ++i) {
        IndexFileEntry e = IndexFileEntryDecode(lib->fileTable + kIndexFileEntrySize * i);
        if (NamesEqualNoCase(IndexFileName(e.number), givenName) == 1) return e.number;
    }
    return 0;
}

// Gives an empty text, not null, for an unknown number. During a build the pointer refers to the
// build list and may become invalid when another file is added.
const char* IndexFileName(int number) {
    if (gIdx.building) {
        if (number >= 1 && number <= static_cast<int>(gIdx.files.size())) return gIdx.files[number - 1].name.c_str();
        return "";
    }
    LibFile* lib = gIdx.lib;
    if (!lib || !lib->fileTable || !lib->fileNames) return "";
    for (int i = 0; i < lib->fileCount; ++i) {
        IndexFileEntry e = IndexFileEntryDecode(lib->fileTable + kIndexFileEntrySize * i);
        if (e.number != number) continue;
        // Offset and names area come from a file, so the offset must lie inside the area and the
        // name must end before the area does.
        if (e.nameOffset < 0 || e.nameOffset >= lib->fileNamesSize) return "";
        const char* name = lib->fileNames + e.nameOffset;
        if (!std::memchr(name, 0, static_cast<std::size_t>(lib->fileNamesSize - e.nameOffset))) return "";
        return name;
    }
    return "";
}

// Returns 1 when growing or inserting failed. An unknown type or a duplicate is reported and
// skipped with 0, so the build can go on with the next statement.
int IndexAddEntry(const char* typeWord, const char* name, long offset, const char* givenName) {
    SetStatusText(2, kMsgPatience, 0);
    char type;
    if (std::strcmp(typeWord, "SUBCKT") == 0) {
        type = 'X';
    } else if (std::strcmp(typeWord, ".PARAM") == 0) {
        type = kLibParamType;
    } else {
        const ModelTypeDesc* row = ModelTypeFind(typeWord);
        if (!row) {
            ReportHelp();
            ReadinError(kMsgTypeUnknown);
            return 0;
        }
        type = row->letter;
    }
    int file = IndexFileNumber(givenName);
    const char* firstFile = nullptr;
    // The bins can be searched while they are being built, so the first statement of a type and
    // name stays and later ones are left out.
    if (IndexFind(type, name, &firstFile, nullptr) == 0) {
        ReportHelp();
        SimError(SE_WARNING, kMsgDuplicate, name, typeWord);
        ToOutFile(kMsgDuplicateFiles, firstFile ? firstFile : "", givenName);
        ToOutFile("%s", kMsgDuplicateIgnored);
        return 0;
    }
    // Growth comes before the insertion, because it changes the bin count from which InsertEntry
    // computes the key's home.
    if (NeedsExpansion(static_cast<int>(std::strlen(name))) && ExpandIndex()) return 1;
    return InsertEntry(MakeKey(type, name).c_str(), file, static_cast<int32_t>(offset));
}

// Writes the parts in the order bins, file table, names, header, then moves the temporary file
// over the index. The header comes last because its magic marks the rest as complete.
int IndexFinish(int failed) {
    if (!gIdx.stream || !gIdx.building) return 1;
    IndexFlushBins();
    IndexHeader& hdr = gIdx.hdr;
    // The table starts right behind the last bin, a place known only now that the table has
    // stopped growing.
    hdr.tableOffset = kIndexFirstBin + kIndexBinSize * hdr.bins;
    std::vector<unsigned char> table;
    std::string names;
    for (std::size_t i = 0; i < gIdx.files.size(); ++i) {
        IndexFileEntry e;
        e.number = static_cast<int16_t>(i + 1);
        e.modTime = gIdx.files[i].modTime;
        // Offsets count bytes from the start of the names area: NOM.LIB followed by A.LIB gives 0
        // and 8. A value too large for 16 bits is caught by the size test before the area is
        // written.
        e.nameOffset = static_cast<int16_t>(names.size());
        unsigned char row[kIndexFileEntrySize];
        IndexFileEntryEncode(e, row);
        table.insert(table.end(), row, row + kIndexFileEntrySize);
        names += gIdx.files[i].name;
        names += '\0';
    }
    hdr.files = static_cast<int32_t>(gIdx.files.size());
    hdr.namesSize = static_cast<int32_t>(names.size());
    hdr.namesOffset = hdr.tableOffset + kIndexFileEntrySize * hdr.files;
    FILE* s = gIdx.stream;
    // Name offsets are 16-bit: a names area beyond that cannot be written.
    if (names.size() > 32767 || std::fseek(s, hdr.tableOffset, SEEK_SET) != 0 || SafeFwrite(table.data(), 1, table.size(), s) != table.size() ||
        SafeFwrite(names.data(), 1, names.size(), s) != names.size()) {
        ReportHelp();
        SimError(SE_IO, kMsgNames);
        failed = 1;
    }
    hdr.magic = failed ? 0 : kIndexMagic;
    unsigned char head[kIndexHeaderSize];
    IndexHeaderEncode(hdr, head);
    if (std::fseek(s, 0, SEEK_SET) != 0) {
        ReportHelp();
        SimError(SE_INTERNAL, kMsgSeek);
        failed = 1;
    } else if (SafeFwrite(head, 1, sizeof head, s) != sizeof head) {
        ReportHelp();
        SimError(SE_INTERNAL, kMsgWrite);
        failed = 1;
    }
    // Kept with the library because IndexOpenCurrent decodes the header from there instead of
    // reading the file.
    if (gIdx.lib) std::memcpy(gIdx.lib->header, head, sizeof head);
    ToOutFile(kMsgEntries, static_cast<long>(hdr.entries), static_cast<int>(hdr.files));
    bool closed = std::fflush(s) == 0;
    // The close stands first in the condition so that it runs even after a failed flush.
    closed = SimFileClose(s) == 0 && closed;
    gIdx.stream = nullptr;
    // A complete file (also one without the magic, so that the next check
    // rebuilds it) replaces the index; a file the system could not even
    // write out is dropped.
    if (!closed || krename(gIdx.tempPath.c_str(), gIdx.finalPath.c_str()) != 0) {
        kremove(gIdx.tempPath.c_str());
        ReportHelp();
        SimError(0, kMsgWrite);
        failed = 1;
    }
    ResetCurrent();
    return failed ? 1 : 0;
}

// Empties the cache as well as writing it, so pointers obtained from FetchBin are invalid
// afterwards and the next fetch reads from the file. Without a stream the buffers are just
// dropped.
void IndexFlushBins() {
    if (gIdx.stream) {
        for (BinBuf& buf : gIdx.cache) {
            if (buf.bin >= 0 && buf.dirty) WriteBinOut(buf);
            buf.dirty = false;
        }
    }
    gIdx.cache.clear();
}

// Does nothing harmful when no index is open. The library's file table and names stay allocated;
// IndexTableFree releases them.
void CloseLibIndex() {
    if (gIdx.stream) {
        // An unfinished build is dropped, never left under the index's name.
        if (!gIdx.building) IndexFlushBins();
        SimFileClose(gIdx.stream);
        if (gIdx.building) kremove(gIdx.tempPath.c_str());
    }
    ResetCurrent();
}

// Takes over the stream, which CloseLibIndex will close. lib->header must already hold this
// index's header, as the bin counts used for hashing are taken from it. Passing the current stream
// again keeps it open but discards the cached bins.
void IndexOpenCurrent(LibFile* lib, FILE* stream) {
    if (gIdx.stream && gIdx.stream != stream) CloseLibIndex();
    ResetCurrent();
    gIdx.stream = stream;
    gIdx.lib = lib;
    gIdx.hdr = IndexHeaderDecode(lib->header);
}

void IndexTableFree(LibFile* lib) {
    if (!lib) return;
    // Lookups must never reach a table that is gone.
    if (gIdx.lib == lib && !gIdx.building) CloseLibIndex();
    delete[] lib->fileTable;
    delete[] lib->fileNames;
    // Cleared so that a second call deletes null pointers, which has no effect, and the name
    // lookups see that there is no table.
    lib->fileTable = nullptr;
    lib->fileNames = nullptr;
    lib->fileCount = 0;
    lib->fileNamesSize = 0;
}
