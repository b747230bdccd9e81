// Memories: ROM and RAM primitives and Intel HEX files.
#include "simulator/digital/memories.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "simulator/program/run_files.h"
#include "simulator/program/run_record.h"
#include "simulator/program/error_report.h"
#include "simulator/program/message_items.h"
#include "simulator/digital/messages.h"
#include "simulator/circuit/read_and_check.h"
#include "simulator/digital/digital_data.h"
#include "simulator/digital/output_posting.h"
#include "simulator/digital/primitives.h"
#include "simulator/digital/gates.h"
#include "simulator/reader/expression_evaluator.h"
#include "simulator/reader/models.h"
#include "simulator/reader/digital_device_lines.h"
#include "simulator/reader/statement_reading.h"

namespace {

double Now() { return gDigRun ? gDigRun->now : 0.0; }

// A device has at most 255 pins, so no word is wider.
constexpr int kMaxDataBits = 256;

// Words of a memory with `addressBits` address bits; 0 for a width that no
// memory can have (the reader could not have made its contents).
long WordsOf(long addressBits) { return addressBits >= 0 && addressBits < 31 ? 1L << addressBits : 0; }

DigDataBlock* Block(DigDevice* dev, int which) {
  return dev->attachCount > which ? static_cast<DigDataBlock*>(DigAttach(dev, which)) : nullptr;
}

// The contents of a block when it holds `bytes` bytes, else null.
std::uint8_t* Contents(DigDataBlock* block, long bytes) {
  return block && bytes > 0 && block->length >= bytes ? block->bytes : nullptr;
}

// A level as a contents byte: 0, 1, or 2 for anything else.
std::uint8_t StoredLevel(std::uint32_t level) {
  return static_cast<std::uint8_t>(level == kDigLevel0 || level == kDigLevel1 ? level : kDigLevelX);
}

// The FILE expression's text in the file name word; the name to load, or
// null when the device names no file.
const char* FileName(DigDevice* dev) {
  if (dev->attachCount <= kDigAttachFileExpr) return nullptr;
  if (auto* expr = static_cast<ExpRecord*>(DigAttach(dev, kDigAttachFileExpr)))
    DigAttach(dev, kDigAttachFileText) = const_cast<char*>(EvalExpText(expr));
  const char* name = static_cast<const char*>(DigAttach(dev, kDigAttachFileText));
  return name && name[0] ? name : nullptr;
}

// Drives the outputs of a memory as three-state gates: `enable` the level
// of ENABLE or ENREAD, `word` the data levels (DATA1 first), `triples` the
// six delay triples in three-state order (null: no delays).
void DriveOutputs(DigDevice* dev, std::uint32_t enable, const std::uint8_t* word, const ModelCell* triples) {
  // A memory model lists its address-to-data delays by the level the data
  // goes to, TPADL before TPADH, where the three-state order has the rise
  // (TPLH) before the fall (TPHL); the enable delays already follow the
  // three-state order (TPEDL with TPZL, ...). A rising output takes TPADH.
  ModelCell ordered[18];
  if (triples) {
    for (int k = 0; k < 18; ++k) ordered[k] = triples[k];
    for (int s = 0; s < 3; ++s) std::swap(ordered[s], ordered[3 + s]);
    triples = ordered;
  }
  for (int i = 0; i < dev->outCount; ++i) {
    DigOutPin* o = dev->outPins + i;
    std::uint32_t drive[5];
    for (std::uint32_t l = 0; l < 5; ++l) drive[l] = DigPrimDriveWord(o, l);
    const std::uint32_t bit = word[i];
    ModelCell triple[3];
    ThreeStateDelay(triples, enable, bit, o->drive, triple);
    Post_Output_Change(o, ThreeStateOutput(enable, bit, drive), nullptr, 1, dev->delaySelect, triple);
  }
}

// The six output triples of a memory model, when it has all six.
const ModelCell* OutputTriples(const DigDevice* dev) {
  const ModelCell* t = DigPrimTriple(dev, 0);
  return t && DigPrimTriple(dev, 5) ? t : nullptr;
}

// An address read from `count` inputs, the first the most significant.
struct Address {
  long value = 0;
  bool undefined = false;
};

}  // namespace

// --- contents changes --------------------------------------------------------------------

void MemInvalidate(std::uint8_t* contents, int dataBits, long words, long address, bool undefined) {
  if (!contents || dataBits <= 0 || Now() == 0.0) return;
  if (undefined) {
    std::memset(contents, kDigLevelX, static_cast<std::size_t>(dataBits) * static_cast<std::size_t>(words));
  } else if (address >= 0 && address < words) {
    std::memset(contents + address * dataBits, kDigLevelX, static_cast<std::size_t>(dataBits));
  }
}

void MemWrite(std::uint8_t* contents, int dataBits, long words, long address, bool undefined,
              const std::uint8_t* word) {
  if (!contents || dataBits <= 0 || Now() == 0.0) return;
  if (undefined) {
    MemInvalidate(contents, dataBits, words, address, true);
  } else if (address >= 0 && address < words && word) {
    std::memcpy(contents + address * dataBits, word, static_cast<std::size_t>(dataBits));
  }
}

// --- Intel HEX files -------------------------------------------------------------------------

void HexStoreByte(std::uint8_t* contents, unsigned byte, long byteAddress, int dataBits) {
  if (!contents || dataBits <= 0 || byteAddress < 0) return;
  const long perWord = (dataBits + 7) / 8;
  const long w = byteAddress / perWord;
  const long k = byteAddress % perWord;
  const int bits = k == 0 ? (dataBits % 8 ? dataBits % 8 : 8) : 8;
  const long start = w * dataBits + (k == 0 ? 0 : 8 * k - (8 * perWord - dataBits));
  for (int b = 0; b < bits; ++b) contents[start + b] = static_cast<std::uint8_t>((byte >> (bits - 1 - b)) & 1u);
}

int ReadHexFile(const char* fileName, const char* deviceName, std::uint8_t* contents, int dataBits, long words) {
  if (!contents || dataBits <= 0 || words <= 0) return 0;
  FILE* f = SimFileOpenInput(fileName);
  if (!f) {
    ReportHelp();
    SimError(0, "Unable to open HEX file %s for device %s", fileName, deviceName);
    return 1;
  }
  const long perWord = (dataBits + 7) / 8;
  // The records go into a copy, taken over only when the whole file was
  // read: a bad file leaves the contents as they were.
  std::vector<std::uint8_t> mem(contents, contents + static_cast<std::size_t>(dataBits) * static_cast<std::size_t>(words));

  enum class St { SeekColon, Length, Address, Type, Data, Checksum };
  St st = St::SeekColon;
  unsigned sum = 0;       // 8-bit sum of the record's bytes
  unsigned byte = 0;      // the byte being read
  bool lowNibble = false; // the next digit is a byte's second
  int fieldBytes = 0;     // bytes of the present field read so far
  unsigned length = 0, type = 0;
  long load = 0;          // load address of the next data byte
  long base = 0;          // from the latest segment (02) or linear (04) record
  unsigned long extended = 0;  // data of an address record
  bool endSeen = false;   // the last complete record was an end record
  bool done = false;
  int error = 0;          // 1 format, 2 checksum, 3 address
  long badWord = 0;

  auto byteDone = [&](unsigned b) {
    switch (st) {
      case St::Length:
        length = b;
        st = St::Address;
        fieldBytes = 0;
        break;
      case St::Address:
        load = (load << 8) | static_cast<long>(b);
        if (++fieldBytes == 2) st = St::Type;
        break;
      case St::Type:
        type = b;
        fieldBytes = 0;
        extended = 0;
        st = length == 0 ? St::Checksum : St::Data;
        break;
      case St::Data:
        if (type == 0x00) {
          const long word = (load + base) / perWord;
          if (word >= words) {
            error = 3;
            badWord = word;
            return;
          }
          HexStoreByte(mem.data(), b, load + base, dataBits);
          ++load;
        } else if (type == 0x02 || type == 0x04) {
          extended = (extended << 8) | b;
        }
        if (++fieldBytes == static_cast<int>(length)) st = St::Checksum;
        break;
      case St::Checksum:
        if ((sum & 0xFFu) != 0) {
          error = 2;
          return;
        }
        if (type == 0x02) base = static_cast<long>(extended & 0xFFFFFFFul) * 16;
        if (type == 0x04) base = static_cast<long>(extended & 0xFFFFul) << 16;
        endSeen = type == 0x01;
        st = St::SeekColon;
        break;
      case St::SeekColon:
        break;
    }
  };

  char piece[100];
  while (!done && !error && std::fgets(piece, sizeof piece, f)) {
    for (const char* p = piece; *p && !error; ++p) {
      const char c = *p;
      if (st == St::SeekColon) {
        if (c == ':') {
          sum = 0;
          type = 0;
          load = 0;
          length = 0;
          lowNibble = false;
          endSeen = false;
          st = St::Length;
        }
        continue;
      }
      const int u = std::toupper(static_cast<unsigned char>(c));
      if (!std::isxdigit(u)) {
        error = 1;
        break;
      }
      const unsigned v = static_cast<unsigned>(u <= '9' ? u - '0' : u - 'A' + 10);
      if (!lowNibble) {
        sum += v << 4;
        byte = v << 4;
        lowNibble = true;
      } else {
        sum += v;
        byte |= v;
        lowNibble = false;
        byteDone(byte);
      }
    }
    if (!error && endSeen && st == St::SeekColon) done = true;
  }
  const bool readFailed = !done && !error && std::ferror(f);
  SimFileClose(f);
  if (error == 1) {
    ReportHelp();
    SimError(0, "Bad HEX format in file %s for device %s", fileName, deviceName);
    return 1;
  }
  if (error == 2) {
    ReportHelp();
    SimError(0, "Checksum error in file %s for device %s", fileName, deviceName);
    return 1;
  }
  if (error == 3) {
    ReportHelp();
    SimError(0, "HEX file %s has data for address %lx,\nbut device %s has a max address of %lx", fileName,
             static_cast<unsigned long>(badWord), deviceName, static_cast<unsigned long>(words - 1));
    return 1;
  }
  if (readFailed) {
    ReportHelp();
    SimError(SE_IO, "Reading HEX file %s for device %s", fileName, deviceName);
    return 1;
  }
  if (!done) {
    ReportHelp();
    SimError(0, "Unexpected end of file while reading HEX file %s for device %s", fileName, deviceName);
    return 1;
  }
  std::memcpy(contents, mem.data(), mem.size());
  return 0;
}

// --- ROM ---------------------------------------------------------------------------------------

namespace {

// Parameters A (address bits) and D (data bits) of a memory, with the
// words its contents hold; false when the record cannot be a memory.
bool Shape(DigDevice* dev, int* a, int* d, long* words) {
  if (!dev || dev->paramCount < 2) return false;
  *a = static_cast<int>(DigParams(dev)[0]);
  *d = static_cast<int>(DigParams(dev)[1]);
  *words = WordsOf(*a);
  return *d > 0 && *d <= kMaxDataBits && *words > 0 && dev->outCount >= *d;
}

Address ReadAddress(const DigInPin* pins, int count) {
  Address a;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t l = DigPrimInputLevel(&pins[i]);
    if (l != kDigLevel0 && l != kDigLevel1) a.undefined = true;
    a.value = (a.value << 1) | (l == kDigLevel1 ? 1 : 0);
  }
  if (a.undefined) a.value = 0;
  return a;
}

}  // namespace

int EvalRom(DigDevice* dev) {
  int a = 0, d = 0;
  long words = 0;
  if (!Shape(dev, &a, &d, &words) || dev->inCount < a + 1) return 0;
  const std::uint8_t* contents = Contents(Block(dev, kDigAttachData), static_cast<long>(d) * words);
  if (!contents) return 0;
  const std::uint32_t enable = DigPrimInputLevel(&dev->inPins[0]);
  const Address addr = ReadAddress(dev->inPins + 1, a);
  std::uint8_t word[kMaxDataBits];
  std::memset(word, kDigLevelX, sizeof word);
  if (!addr.undefined) std::memcpy(word, contents + addr.value * d, static_cast<std::size_t>(d));
  DriveOutputs(dev, enable, word, OutputTriples(dev));
  return 0;
}

int RomInit(DigDevice* dev) {
  int a = 0, d = 0;
  long words = 0;
  if (!Shape(dev, &a, &d, &words)) return 0;
  const char* name = FileName(dev);
  if (!name) return 0;
  std::uint8_t* contents = Contents(Block(dev, kDigAttachData), static_cast<long>(d) * words);
  if (!contents) return 0;
  return ReadHexFile(name, DigDevName(dev), contents, d, words);
}

// --- RAM ---------------------------------------------------------------------------------------

namespace {

// Write states of a RAM (its first work word).
enum : int {
  kRamIdle = 2,
  kRamWriting = 3,       // ENWRITE at 1
  kRamWriteEnded = 4,    // hold and low-width times still running
  kRamBroken = 5,        // ENWRITE X or a broken write: wait for ENWRITE 0
  kRamViolated = 6,      // a timing violation failed the write: wait for ENWRITE 0
  kRamWritingR = 7,      // writing, ENWRITE began with R
  kRamEndingF = 8,       // the write ended with F: wait for ENWRITE 0
};

// Triples of a URAM model behind the six output triples.
enum : int { kTsudew = 6, kTsuaew = 7, kThdew = 8, kThaew = 9, kTwewh = 10, kTwewl = 11 };

// A timing check's limit: the selected slot of its triple, the maximum
// under worst-case timing. Ticks.
double CheckLimit(const DigDevice* dev, int which) {
  const ModelCell* t = DigPrimTriple(dev, which);
  if (!t) return 0.0;
  const int sel = dev->delaySelect;
  return t[sel == 0 ? 0 : sel == 1 ? 1 : 2].value;
}

// One evaluation of a RAM: the inputs as the write logic reads them.
struct RamEval {
  DigDevice* dev;
  int a, d;
  long words;
  std::uint8_t* mem;      // working contents
  double now;
  Address L, P;           // address now, and before this tick's change
  double tA, tD;          // latest changes of the address and data inputs
  bool addrNow, dataNow;  // the address, the data changed at this tick
  std::uint8_t data[kMaxDataBits];  // the word a write stores
  std::uint32_t W;        // ENWRITE level
  const DigNode* enw;     // ENWRITE's node
  bool enwNow;            // ENWRITE changed at this tick
  int mW, mA, mD;         // message ids of ENWRITE, the address, the data
  double tsudew, tsuaew, thdew, thaew, twewh, twewl;

  DigWord& State() { return DigWorkWords(dev)[0]; }
  void Save(const Address& x) {
    DigWorkWords(dev)[1] = x.undefined ? 1 : 0;
    DigWorkWords(dev)[2] = x.value;
  }
  Address Saved() {
    Address x;
    x.undefined = DigWorkWords(dev)[1] != 0;
    x.value = DigWorkWords(dev)[2];
    return x;
  }
  void Invalidate(const Address& x) { MemInvalidate(mem, d, words, x.value, x.undefined); }

  // A violation: the error (or warning) naming the device, then the
  // line with the time, the limit and the measured time.
  void Violation(unsigned flags, const char* format, double limit, double measured, SourceSite where = {}) {
    ReportHelp(0, where);
    SimError(flags, format, DigDevName(dev));
    ToOutFile("\nat time %s, spec: %s, actual: %s", NumToText(DigTicksToSeconds(now), 2, 4),
              NumToText(DigTicksToSeconds(limit), 2, 2), NumToText(DigTicksToSeconds(measured), 2, 2));
  }
  // The reports that give the time themselves.
  void ChangeDuringWrite(unsigned flags, const char* format, SourceSite where = {}) {
    ReportHelp(0, where);
    SimError(flags, format, DigDevName(dev), NumToText(DigTicksToSeconds(now), 2, 4));
  }

  void Idle();
  void WriteEnded();
  void Waiting();
  void Writing(int state);
};

void RamEval::Idle() {
  if (W == kDigLevel1 || W == kDigLevelR) {
    if (now - tA < tsuaew) {
      Violation(0, "RAM address setup time for %s", tsuaew, now - tA);
      Invalidate(L);
      Invalidate(P);
      State() = kRamViolated;
    } else if (now - tD < tsudew) {
      Violation(0, "RAM data setup time for %s", tsudew, now - tD);
      Invalidate(L);
      State() = kRamViolated;
    } else {
      State() = W == kDigLevel1 ? kRamWriting : kRamWritingR;
    }
    Save(L);
  } else if (W == kDigLevelX) {
    Invalidate(L);
    State() = kRamBroken;
  } else {
    State() = kRamIdle;
  }
}

void RamEval::WriteEnded() {
  double g;
  if (W == kDigLevel0) {
    g = enw->lastChange;
  } else {
    g = enw->lastChange - enw->sinceChange;
    if (enw->lastChange != now) {
      ReportHelp();
      SimError(SE_INTERNAL, "RAM model error 1 for %s at time %s", DigDevName(dev),
               NumToText(DigTicksToSeconds(now), 2, 4));
      g = enw->lastChange;
    }
  }
  if (g + thaew <= now && g + thdew <= now && g + twewl <= now) {
    State() = kRamIdle;
    Idle();
    return;
  }
  if (g + thaew > now && addrNow) {
    Violation(0, "RAM address hold time for %s", thaew, now - g);
    Invalidate(P);
    Invalidate(L);
  }
  if (g + thdew > now && dataNow) {
    Violation(0, "RAM data hold time for %s", thdew, now - g);
    Invalidate(Saved());
  }
  if (enwNow && (g + twewl > now || g + thaew > now || g + thdew > now)) {
    if (g + twewl > now) Violation(0, "RAM write enable width low for %s", twewl, now - g);
    if (g + thaew > now) Violation(0, "RAM write enable change before address hold for %s", thaew, now - g);
    if (g + thdew > now) Violation(0, "RAM write enable change before data hold for %s", thdew, now - g);
    Invalidate(L);
    State() = kRamBroken;
  }
}

void RamEval::Waiting() {
  if (addrNow && (thaew > 0 || W != kDigLevel0)) Invalidate(L);
  if (W == kDigLevel0) {
    State() = kRamWriteEnded;
    Save(L);
  }
}

void RamEval::Writing(int state) {
  const bool goesOn = (state == kRamWritingR && (W == kDigLevel1 || W == kDigLevelR)) ||
                      (state == kRamWriting && W == kDigLevel1) || (state == kRamEndingF && W == kDigLevelF);
  const bool ends = (state == kRamWriting && (W == kDigLevel0 || W == kDigLevelF)) ||
                    (state == kRamEndingF && W == kDigLevel0);
  if (goesOn) {
    const bool fromR = enw->previousLevel == kDigLevelR;
    if (addrNow && (!enwNow || tsuaew > 0 || fromR)) {
      ChangeDuringWrite(SE_WARNING, "RAM address change during write for %s at time %s");
      Invalidate(P);
      Invalidate(L);
      State() = kRamViolated;
    }
    if (dataNow && (!enwNow || tsudew > 0 || fromR)) {
      ChangeDuringWrite(0, "RAM data change during write for %s at time %s");
      Invalidate(L);
      State() = kRamViolated;
    }
    if (W == kDigLevel1) State() = kRamWriting;
    return;
  }
  if (ends) {
    bool failed = false;
    if (state == kRamWriting && enw->sinceChange < twewh) {
      Violation(0, "RAM write enable pulse hi width for %s", twewh, enw->sinceChange);
      Invalidate(L);
      failed = true;
    }
    if (addrNow && (W == kDigLevelF || thaew > 0)) {
      if (W == kDigLevelF)
        ChangeDuringWrite(SE_WARNING, "RAM address change during write for %s at time %s");
      else
        Violation(0, "RAM address hold time for %s", thaew, 0.0);
      Invalidate(P);
      Invalidate(L);
      failed = true;
    }
    if (dataNow && (W == kDigLevelF || thdew > 0)) {
      if (W == kDigLevelF)
        ChangeDuringWrite(0, "RAM data change during write for %s at time %s");
      else
        Violation(0, "RAM data hold time for %s", thdew, 0.0);
      Invalidate(L);
      failed = true;
    }
    if (!failed) {
      const int id = mW ? mW : mD ? mD : mA;
      if (id) {
        char title[kSimMsgTitleSize];
        const int item = SimMsgCreate(kSimMsgPersistent, title, now, DigDevName(dev));
        if (item) {
          char body[256];
          std::snprintf(body, sizeof body, "At %s input(s) of RAM device, %s",
                        mW ? "WRITE-ENABLE" : mD ? "DATA" : "ADDRESS", DigDevName(dev));
          SimMsgAdd(item, kSimMsgFieldText, 0.0, body);
          SimMsgAdd(item, kSimMsgFieldRefId, id, nullptr);
          Post_Message(item);
        }
      }
      const Address& at = addrNow ? P : L;
      MemWrite(mem, d, words, at.value, at.undefined, data);
      Save(at);
    }
    State() = W == kDigLevelF ? kRamEndingF : (thaew > 0 || thdew > 0 || twewl > 0) ? kRamWriteEnded : kRamIdle;
    return;
  }
  // ENWRITE went X, or a write begun with R met 0.
  if (addrNow) Invalidate(P);
  Invalidate(L);
  State() = kRamBroken;
}

}  // namespace

int EvalRam(DigDevice* dev) {
  int a = 0, d = 0;
  long words = 0;
  if (!Shape(dev, &a, &d, &words) || dev->inCount < a + d + 2 || dev->workCount < 3) return 0;
  std::uint8_t* mem = Contents(Block(dev, kDigAttachData2), static_cast<long>(d) * words);
  if (!mem) return 0;

  RamEval e{};
  e.dev = dev;
  e.a = a;
  e.d = d;
  e.words = words;
  e.mem = mem;
  e.now = Now();
  const DigInPin* enread = &dev->inPins[0];
  const DigInPin* enwrite = &dev->inPins[1];
  const DigInPin* addr = dev->inPins + 2;
  const DigInPin* din = dev->inPins + 2 + a;

  // The address now and before its latest change.
  e.L = ReadAddress(addr, a);
  e.tA = 0.0;
  for (int i = 0; i < a; ++i)
    if (addr[i].node && addr[i].node->lastChange > e.tA) e.tA = addr[i].node->lastChange;
  e.addrNow = e.tA == e.now;
  for (int i = 0; i < a; ++i) {
    const DigNode* n = addr[i].node;
    std::uint32_t l = DigPrimInputLevel(&addr[i]);
    if (n && n->lastChange == e.tA) l = n->levelAtTickStart;
    if (l != kDigLevel0 && l != kDigLevel1) e.P.undefined = true;
    e.P.value = (e.P.value << 1) | (l == kDigLevel1 ? 1 : 0);
    if (!e.mA && n) e.mA = DigMsgId(n->state);
  }
  if (e.P.undefined) e.P.value = 0;

  // The data word; a change at this tick writes the word before it.
  e.tD = 0.0;
  for (int i = 0; i < d; ++i)
    if (din[i].node && din[i].node->lastChange > e.tD) e.tD = din[i].node->lastChange;
  e.dataNow = e.tD == e.now;
  std::memset(e.data, kDigLevelX, sizeof e.data);
  for (int i = 0; i < d; ++i) {
    const DigNode* n = din[i].node;
    std::uint32_t l = DigPrimInputLevel(&din[i]);
    if (e.dataNow && n && n->lastChange == e.tD) l = n->levelAtTickStart;
    e.data[i] = StoredLevel(l);
    if (!e.mD && n) e.mD = DigMsgId(n->state);
  }

  e.W = DigPrimInputLevel(enwrite);
  e.enw = enwrite->node;
  if (!e.enw) return 0;
  e.enwNow = e.enw->lastChange == e.now;
  e.mW = DigMsgId(e.enw->state);
  e.tsudew = CheckLimit(dev, kTsudew);
  e.tsuaew = CheckLimit(dev, kTsuaew);
  e.thdew = CheckLimit(dev, kThdew);
  e.thaew = CheckLimit(dev, kThaew);
  e.twewh = CheckLimit(dev, kTwewh);
  e.twewl = CheckLimit(dev, kTwewl);

  const int state = static_cast<int>(e.State());
  switch (state) {
    case kRamWriteEnded: e.WriteEnded(); break;
    case kRamBroken:
    case kRamViolated: e.Waiting(); break;
    case kRamWriting:
    case kRamWritingR:
    case kRamEndingF: e.Writing(state); break;
    default: e.Idle(); break;
  }

  // The outputs follow an address change, an ENREAD change, and an
  // ENWRITE change while the outputs may be on.
  const std::uint32_t enable = DigPrimInputLevel(enread);
  const bool enreadNow = enread->node && enread->node->lastChange == e.now;
  if (!(e.addrNow || enreadNow || (e.enwNow && (enable == kDigLevel1 || enable == kDigLevelR || enable == kDigLevelF)))) return 0;
  std::uint8_t word[kMaxDataBits];
  std::memset(word, kDigLevelX, sizeof word);
  if (enable != kDigLevel0 && !e.L.undefined) std::memcpy(word, mem + e.L.value * d, static_cast<std::size_t>(d));
  DriveOutputs(dev, enable, word, OutputTriples(dev));
  return 0;
}

int RamInit(DigDevice* dev) {
  int a = 0, d = 0;
  long words = 0;
  if (!Shape(dev, &a, &d, &words)) return 0;
  const long bytes = static_cast<long>(d) * words;
  const std::uint8_t* initial = Contents(Block(dev, kDigAttachData), bytes);
  std::uint8_t* working = Contents(Block(dev, kDigAttachData2), bytes);
  if (!initial || !working) return 0;
  std::memcpy(working, initial, static_cast<std::size_t>(bytes));
  const char* name = FileName(dev);
  if (!name) return 0;
  return ReadHexFile(name, DigDevName(dev), working, d, words);
}

void PldMemRegister() {
  DigPrimRegister(kDigPrimROM, EvalRom, RomInit, nullptr);
  DigPrimRegister(kDigPrimRAM, EvalRam, RamInit, nullptr);
}
