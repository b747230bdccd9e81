// kstv-wave dump FILE: prints what the viewer's data-file reader finds in a
// binary waveform data file, section by section (place, header, names,
// analog rows, digital rows, messages), in the same text layout as the
// independent reader of the tests, so that the two can be compared line by
// line. Everything goes through the request entry point, as the viewer reads.
#include "zovad/tools/data_dump.h"

#include <cstdio>
#include <string>
#include <vector>

#include "simulator/datafile/data_request.h"

namespace {

// Prints one waveform file as text by walking its sections until the reader refuses one. WaveDump
// opens the file and asks for each section header, then hands it to a Dumper, which borrows the
// open file, requests the names, rows and messages, and appends lines to one string. The first
// failing step is kept as a short reason and ends the walk. The collected text goes to standard
// output only at the end, so sections read before a failure still appear.
constexpr char kLevels[] = "01XRFZ";

// Six significant digits: 1234567 becomes "1.23457e+06", so values that differ only beyond the
// sixth digit print alike.
std::string G(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

int Request(DataFile* f, int kind, int sub, int a, int b, void* data, std::int16_t* status = nullptr) {
  return DataAsk(f, kind, sub, a, b, data, status);
}

// A name list as entries: names of an entry joined by ';'.
std::vector<std::string> Entries(const std::string& list) {
  // A final NUL adds no empty entry, but two in a row do: "A", NUL, NUL, "B" gives "A", "" and
  // "B". An empty list gives no entries.
  std::vector<std::string> out;
  size_t at = 0;
  while (at < list.size()) {
    size_t z = list.find('\0', at);
    if (z == std::string::npos) z = list.size();
    out.push_back(list.substr(at, z - at));
    at = z + 1;
  }
  return out;
}

struct Dumper {
  DataFile* f;
  std::string out;
  std::string error;

  void Line(const std::string& text) { out += text + "\n"; }

  // Gives the list's entries, or false when the section has no such list.
  bool Names(int kind, int section, std::vector<std::string>* entries) {
    NameRecord r;
    // A refusal leaves the caller's vector untouched and records no error, since Section treats
    // either name list as optional.
    if (Request(f, kind, 3, section, 0, &r) != DATA_OK) return false;
    *entries = Entries(r.text);
    return true;
  }

  void PrintNames(const char* title, const std::vector<std::string>& entries) {
    Line(std::string(title) + " " + std::to_string(entries.size()));
    for (size_t n = 0; n < entries.size(); ++n) Line("  " + std::to_string(n) + ": " + entries[n]);
  }

  bool AnalogRows(int s, int u, const SectionHeader& h, std::int32_t rows) {
    Line("analog rows " + std::to_string(rows));
    if (rows == 0) return true;
    std::vector<double> sweep(static_cast<size_t>(rows));
    SweepRecord sr;
    sr.first = 0;
    sr.count = rows;
    sr.values = sweep.data();
    if (Request(f, DATA_SWEEP, 2, s, u, &sr) != DATA_OK) return Fail("sweep values");
    // Column 0 is the sweep, already fetched above, so 4 analog columns leave 3 to request,
    // numbered 1 to 3. Counts of 0 and 1 both leave none, and rows then show the sweep alone.
    const int columns = h.analogColumns > 1 ? h.analogColumns - 1 : 0;
    std::vector<std::vector<double>> re(static_cast<size_t>(columns)), im(static_cast<size_t>(columns));
    // One entry more than the columns, for the terminator set after the loop.
    std::vector<ColumnRecord> list(static_cast<size_t>(columns) + 1);
    for (int c = 0; c < columns; ++c) {
      re[c].resize(static_cast<size_t>(rows));
      im[c].resize(static_cast<size_t>(rows));
      list[c].column = static_cast<std::int16_t>(c + 1);
      list[c].firstRow = 0;
      list[c].rowCount = rows;
      // The record holds bare pointers into these vectors, so each must have its full size before
      // this and must not be resized until the request returns.
      list[c].re = re[c].data();
      list[c].im = im[c].data();
    }
    // Column -1 marks the end of the list; no count is passed with it.
    list[columns].column = -1;
    if (columns > 0 && Request(f, DATA_ANALOG, 4, s, u, list.data()) != DATA_OK) return Fail("analog rows");
    for (std::int32_t r = 0; r < rows; ++r) {
      std::string line = "  " + std::to_string(r) + ": " + G(sweep[r]);
      for (int c = 0; c < columns; ++c) {
        line += " " + G(re[c][r]);
        // Only a value width of 2 prints the imaginary part, as in "1.5/-2".
        if (h.valueWidth == 2) line += "/" + G(im[c][r]);
      }
      Line(line);
    }
    return true;
  }

  bool DigitalRows(int s, int u, std::int32_t rows) {
    // Unlike the analog part, which prints its heading even for 0 rows, an empty digital part
    // prints nothing.
    if (rows == 0) return true;
    Line("digital rows " + std::to_string(rows));
    // The largest signed 16-bit value. The buffers are reused for every row, so only the first
    // changeCount entries belong to the current one.
    constexpr int kCapacity = 32767;
    std::vector<std::int16_t> nodes(kCapacity), extended(kCapacity);
    std::vector<std::uint8_t> states(kCapacity), strengths(kCapacity);
    for (std::int32_t r = 0; r < rows; ++r) {
      DigitalRecord d;
      d.index = r;
      d.nodes = nodes.data();
      d.states = states.data();
      d.strengths = strengths.data();
      d.extended = extended.data();
      d.capacity = kCapacity;
      if (Request(f, DATA_DIGITAL, 2, s, u, &d) != DATA_OK) return Fail("digital rows");
      std::string line = "  " + std::to_string(r) + ": " + G(d.time);
      for (int k = 0; k < d.changeCount; ++k) {
        // Codes 0 to 5 index the level letters, so 1 gives '1' and 5 gives 'Z'; anything higher
        // prints '?' instead of reading past them.
        const char level = strengths[k] < 6 ? kLevels[strengths[k]] : '?';
        char text[32];
        // A nonzero extended value takes the place of the state, and only its low ten bits are
        // shown: node 12 with 0x405 and level code 1 prints " 12=m5/1".
        if (extended[k] != 0)
          std::snprintf(text, sizeof text, " %d=m%d/%c", nodes[k], extended[k] & 0x3FF, level);
        else
          std::snprintf(text, sizeof text, " %d=%02d/%c", nodes[k], states[k], level);
        line += text;
      }
      Line(line);
    }
    return true;
  }

  void Messages(int s, int u, std::vector<std::string>* lines) {
    // The number of messages isn't known beforehand, so the first refused index ends the list and
    // isn't reported as a failure.
    for (int k = 0;; ++k) {
      MessageRecord m;
      m.index = static_cast<std::int16_t>(k);
      if (Request(f, DATA_MESSAGE, 1, s, u, &m) != DATA_OK) return;
      std::string line = "message";
      for (const std::string& rec : Entries(m.text)) line += " " + rec;
      lines->push_back(line);
    }
  }

  bool Fail(const std::string& what) {
    // Keeps the first reason only. The false result lets callers fail and return in one statement.
    if (error.empty()) error = what;
    return false;
  }

  bool Section(int s, const SectionHeader& h) {
    DatPos marker = 0, end = 0;
    DataSectionPlace(f, s, &marker, &end);
    // Stays 0 when no end is known; a marker at 100 and an end at 500 give 392.
    const DatPos extent = end ? end - marker - 8 : 0;
    Line("section " + std::to_string(s + 1) + " at " + std::to_string(marker) + " extent " + std::to_string(extent));
    std::vector<std::string> analog, digital;
    const bool hasAnalog = Names(DATA_ANALOG_NAMES, s, &analog);
    const bool hasDigital = Names(DATA_DIGITAL_NAMES, s, &digital);
    // The reader takes an AnaCols of 1 as no analog columns; the name list
    // still holds the one entry the file announced.
    const int anaCols = hasAnalog ? static_cast<int>(analog.size()) : h.analogColumns;
    Line("header");
    // Printed in the order listed, which is alphabetical ignoring case; a new key belongs in its
    // sorted place.
    const std::pair<const char*, std::string> records[] = {
        {"AllCol", std::to_string(h.allColumns)},     {"AnaCols", std::to_string(anaCols)},
        {"Analysis", h.analysis},                     {"AnaRows", std::to_string(h.analogRows)},
        {"CirName", h.circuit},                       {"CirSub", h.subtitle},
        {"Complex", std::to_string(h.valueWidth)},    {"DataType", std::to_string(h.datatype)},
        {"Date", h.date},                             {"DigCols", std::to_string(h.digitalColumns)},
        {"DigRows", std::to_string(h.digitalRows)},   {"EndSweep", G(h.sweepEnd)},
        {"Param1", h.sweepName},                      {"Param2", h.secondaryName},
        {"ProgID", std::to_string(h.programId)},      {"RevNo", h.revisionText},
        {"StartSweep", G(h.sweepStart)},              {"SweepMode", std::to_string(h.sweepMode)},
        {"Temp", G(h.temperature)},                   {"Time", h.time},
    };
    for (const auto& [key, value] : records) Line(std::string("  ") + key + "=" + value);
    if (hasAnalog) PrintNames("analog names", analog);
    if (hasDigital) PrintNames("digital names", digital);
    SectionSummary summary;
    if (Request(f, DATA_SUMMARY, 0, s, 0, &summary) != DATA_OK) return Fail("section summary");
    std::vector<std::string> messages;
    if (summary.subsections > 0) {
      for (int u = 0; u < summary.subsections; ++u) {
        SubsectionHeader sh;
        if (Request(f, DATA_SUBSECTION, 1, s, u, &sh) != DATA_OK) return Fail("subsection header");
        Line("block " + std::to_string(u + 1) + " Param2Val=" + G(sh.value));
        // Each block brings its own row counts, while the column count and value width come from
        // the section header.
        if (!AnalogRows(s, u, h, sh.analogRows) || !DigitalRows(s, u, sh.digitalRows)) return false;
        Messages(s, u, &messages);
      }
    } else if (extent) {
      // Without subsections the header's row counts apply, with 0 as the subsection index. A
      // section with extent 0 skips its rows and messages, whatever counts its header holds.
      if (!AnalogRows(s, 0, h, h.analogRows) || !DigitalRows(s, 0, h.digitalRows)) return false;
      Messages(s, 0, &messages);
    }
    // Messages of all blocks are held back to here, so they follow the last block's rows.
    for (const std::string& m : messages) Line(m);
    return true;
  }
};

}  // namespace

int WaveDump(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fputs("usage: kstv-wave dump FILE\n", stderr);
    return 1;
  }
  const std::string& path = args[1];
  DataFile* f = DatOpen(path.c_str(), DAT_READ);
  if (!f) {
    std::fprintf(stderr, "kstv-wave: cannot open %s\n", path.c_str());
    return 2;
  }
  Dumper d{f, {}, {}};
  int code = 0;
  for (int s = 0; s < kDatMaxSections; ++s) {
    SectionHeader h;
    std::int16_t status = 0;
    const int result = Request(f, DATA_SECTION, 1, s, 0, &h, &status);
    if (result != DATA_OK) {
      // Refusing the first section is an error; a later refusal simply ends the walk with the code
      // unchanged.
      if (s == 0) {
        std::fprintf(stderr, "kstv-wave: %s: no readable section (result %d, status %d, byte %ld)\n",
                     path.c_str(), result, status, static_cast<long>(f->position));
        code = 1;
      }
      break;
    }
    if (!d.Section(s, h)) {
      std::fprintf(stderr, "kstv-wave: %s: section %d: %s cannot be read\n", path.c_str(), s + 1, d.error.c_str());
      code = 1;
      break;
    }
  }
  // Closed only after the last use of the file, including the position in the message above; the
  // text to print is the Dumper's own.
  DatClose(f);
  std::fputs(d.out.c_str(), stdout);
  return code;
}
