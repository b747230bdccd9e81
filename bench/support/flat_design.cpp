// The flat resistor design of the netlist benchmarks (see flat_design.h).
#include "bench/support/flat_design.h"

#include <fstream>
#include <string>

namespace {

// Pin 1 of R lies at x 0 and pin 2 at x 40; PageBlock computes its wire ends from these, so moving
// a pin here means changing it there too.
std::string Library() {
  const std::string r =
      "*symbol R\nd resistor\n@type p\n@attributes\na 0 u 13 0 0 0 hln 100 REFDES=R?\n"
      "a 0 u 13 0 0 0 hln 100 TEMPLATE=R^@REFDES %1 %2 1k\n@pins\np 2 2 -2 hln 100 1 p 0 0 h\n"
      "p 2 30 -2 hln 100 2 p 40 0 u\n@graphics 40 20 0 0 10\nr 0 0 -5 40 5\n";
  const std::string g =
      "*symbol GLOBAL\nd global port\n@type g\n@pins\np 0 0 0 hln 100 1 b 0 0 h\n"
      "@graphics 10 10 0 0 12\nr 0 -5 -5 5 5\n";
  // Offsets count from the end of the index, not from the start of the file: R is at 0 and GLOBAL
  // at r.size(). The sizes are taken from the strings themselves, so the records can be edited
  // freely.
  return "*version 8.0 0\n@index\nsymloc R 0 " + std::to_string(r.size()) + "\nsymloc GLOBAL " +
         std::to_string(r.size()) + " " + std::to_string(g.size()) + "\n" + r + g;
}

// Needs at least one part, because the end junctions name part 10. Parts are numbered from 10,
// wires from 1000 and wire segments from 2000; part and wire numbers stay apart up to 990 parts a
// page.
std::string PageBlock(int page, int partsPerPage, bool packaged) {
  std::string parts, conn, junctions;
  for (int k = 0; k < partsPerPage; ++k) {
    parts += "part " + std::to_string(10 + k) + " R " + std::to_string(100 * k) +
              " 0 h\na 0 u 13 0 0 0 hln 100 REFDES=R" + std::to_string(page) + "_" + std::to_string(k) + "\n";
    if (packaged) parts += "a 0 s 0:13 0 0 0 hln 100 PKGREF=R" + std::to_string(page) + "_" + std::to_string(k) + "\n";
    // The last part has no neighbour to the right, so n parts get n - 1 wires.
    if (k + 1 == partsPerPage) break;
    // Wire k runs from pin 2 of part k to pin 1 of the next: for k = 3 from x 340 to x 400,
    // joining parts 13 and 14.
    const int id = 1000 + k, x1 = 100 * k + 40, x2 = 100 * (k + 1);
    conn += "w " + std::to_string(id) + "\n";
    if (k % 10 == 0) conn += "a 0 s 13 0 0 0 hln 100 LABEL=L" + std::to_string(k) + "\n";
    conn += "s " + std::to_string(x1) + " 0 " + std::to_string(x2) + " 0 " + std::to_string(id + 1000) + "\n";
    junctions +=
        "j " + std::to_string(x1) + " 0\n+ p " + std::to_string(10 + k) + " 2\n+ w " + std::to_string(id) + "\n";
    junctions +=
        "j " + std::to_string(x2) + " 0\n+ w " + std::to_string(id) + "\n+ p " + std::to_string(11 + k) + " 1\n";
  }
  // The second port must land exactly on the last part's pin 2: with 50 parts that is x 4940 on
  // part 59.
  const std::string lastX = std::to_string(100 * (partsPerPage - 1) + 40);
  junctions += "j 0 0\n+ s 5\n+ p 10 1\nj " + lastX + " 0\n+ s 6\n+ p " + std::to_string(9 + partsPerPage) + " 2\n";
  return "*page " + std::to_string(page) +
         " 0 0 0 iA\n@ports\nport 5 GLOBAL 0 0 h\na 0 s 13 0 0 0 hln 100 LABEL=GND\nport 6 GLOBAL " + lastX +
         " 0 h\na 0 s 13 0 0 0 hln 100 LABEL=GND\n@parts\n" +
         parts + "@conn\n" + conn + "@junction\n" + junctions + "@attributes\n@graphics\n";
}

}  // namespace

std::filesystem::path WriteFlatResistorDesign(const std::filesystem::path& dir, int pages, int partsPerPage,
                                              bool packaged, bool labelsJoin) {
  std::ofstream(dir / "nl.slb") << Library();
  std::string index, blocks;
  for (int p = 1; p <= pages; ++p) {
    const std::string block = PageBlock(p, partsPerPage, packaged);
    // The offset is the length of the blocks gathered so far, so this line must be built before
    // the block is appended.
    index += "pageloc " + std::to_string(p) + " " + std::to_string(blocks.size()) + " " + std::to_string(block.size()) +
             " P\n";
    blocks += block;
  }
  const std::filesystem::path design = dir / "big.sch";
  // The library is listed by the name nl, which must match the nl.slb written above.
  std::ofstream(design) << std::string("*version 8.0 0\nu 100000\n@libraries\n\"nl\" [.slb]\n@attributes\n") +
                               (labelsJoin ? "@setup\nconnectViaLabel 1\n" : "") + "@index\n" + index +
                               "@status\n" + blocks;
  return design;
}
