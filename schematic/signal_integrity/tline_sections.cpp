// The circuit-file sections written from a prepared line model (coupled
// lines, uncoupled lines, via capacitors, one high-value resistor on every
// device node) and the per-signal summary and coupled-signal selection of
// the signal-integrity dialogs.
//
// The line models the sections name are the simulator library's: "p/ls" and
// "p/ts" (a short and a long single line), "p/l2c" and "p/t2c" (a coupled
// pair of equal lines), their "_a" forms (unequal lines). Every element
// value is written with "%10.3E".
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <unordered_map>

#include "schematic/signal_integrity/tline_file.h"

namespace {

// Numbers are padded to three digits but not cut: 7 gives "_P_007", 1234 gives "_P_1234".
std::string LineName(long number) {
  char name[32];
  std::snprintf(name, sizeof name, "_P_%03ld", number);
  return name;
}

// The signal name of a node text: its part before '^'.
std::string SignalOf(const std::string& node) { return node.substr(0, node.find('^')); }

std::string FirstWord(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return std::string();
  const std::size_t end = text.find_first_of(" \t", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

// A line gets one of three forms: half of a pair model when its group has one live coupling,
// separate elements joined by K statements in a larger group, or a single-line model. All three
// draw their numbers from m_lineCount, so the names stay distinct across the forms.
void CTlineFile::WriteLines(CManagedFile* out) {
  // Starting visited from mergedAway keeps merged segments out of the uncoupled pass, and
  // resetting it here lets the method run again on the same model.
  for (const auto& segment : m_segments) segment->visited = segment->mergedAway;
  out->Printf("\n\n** Coupled Lines\n");
  for (const std::vector<CTlineCoupling*>& group : m_couplingGroups) {
    // Dropped couplings stay in the group's vector, so the live count chooses the form, not
    // size(). When none is live the group is passed over, and its unvisited segments come out as
    // uncoupled lines.
    const auto live = std::count_if(group.begin(), group.end(), [](const CTlineCoupling* c) { return !c->dropped; });
    if (live == 0) continue;
    if (live == 1) {
      for (CTlineCoupling* coupling : group) {
        if (coupling->dropped) continue;
        CTlineSegment& s1 = *coupling->first;
        CTlineSegment& s2 = *coupling->second;
        const std::string name = LineName(++m_lineCount);
        s1.visited = s2.visited = true;
        const std::string a1 = NodeName(s1.nodeA)->netName, a2 = NodeName(s2.nodeA)->netName;
        const std::string b1 = NodeName(s1.nodeB)->netName, b2 = NodeName(s2.nodeB)->netName;
        const char* model = s1.isLong || s2.isLong ? "p/t2c" : "p/l2c";
        // The segments hold totals for the whole line while the models take values per unit
        // length, hence the divisions below.
        const double len = s1.length;
        const double lm = coupling->mutualInductance / len, cm = coupling->mutualCapacitance / len;
        if (s1.inductance == s2.inductance && s1.capacitance == s2.capacitance &&
            s1.resistance == s2.resistance && s1.conductance == s2.conductance) {
          out->Printf("X%s %s %s %s %s %s\n+ params: ", name.c_str(), a1.c_str(), a2.c_str(), b1.c_str(), b2.c_str(),
                      model);
          // The mutual part is taken out of c because the model receives it apart as cm. With
          // capacitance 10, mutual capacitance 2 and length 2, c is 5 - 1 = 4 and cm is 1.
          out->Printf("len=%10.3E l=%10.3E c=%10.3E r=%10.3E g=%10.3E lm=%10.3E cm=%10.3E\n\n", len,
                      s1.inductance / len, s1.capacitance / len - cm, s1.resistance / len, s1.conductance / len, lm,
                      cm);
        } else {
          out->Printf("X%s %s %s %s %s %s_a\n+ params: ", name.c_str(), a1.c_str(), a2.c_str(), b1.c_str(),
                      b2.c_str(), model);
          out->Printf("len=%10.3E l1=%10.3E c1=%10.3E r1=%10.3E g1=%10.3E\n", len, s1.inductance / len,
                      s1.capacitance / len - cm, s1.resistance / len, s1.conductance / len);
          out->Printf("+ l2=%10.3E c2=%10.3E r2=%10.3E g2=%10.3E lm=%10.3E cm=%10.3E\n\n", s2.inductance / len,
                      s2.capacitance / len - cm, s2.resistance / len, s2.conductance / len, lm, cm);
        }
      }
      continue;
    }
    // A group of more couplings, element by element. The walk that sums the
    // mutual capacitance stops after the first coupling with a long line.
    double m = 0;
    // One long line among the live couplings puts the whole group in the T form, so that a K
    // statement joins two elements of the same kind.
    bool isLong = false;
    for (const CTlineCoupling* coupling : group) {
      if (coupling->dropped) continue;
      m += coupling->mutualCapacitance;
      if (coupling->first->isLong || coupling->second->isLong) {
        isLong = true;
        break;
      }
    }
    for (CTlineCoupling* coupling : group) {
      if (coupling->dropped) continue;
      const double len = coupling->first->length;
      for (CTlineSegment* segment : {coupling->first, coupling->second}) {
        // A line shared by several couplings is written with the first of them. For A-B and B-C
        // the second pass writes only C, and its K statement uses the elementName stored for B
        // earlier.
        if (segment->visited) continue;
        segment->visited = true;
        const std::string n = LineName(++m_lineCount);
        const std::string a = NodeName(segment->nodeA)->netName, b = NodeName(segment->nodeB)->netName;
        if (isLong) {
          segment->elementName = "T" + n;
          out->Printf("T%s %s 0 %s 0\n+ ", n.c_str(), a.c_str(), b.c_str());
          out->Printf("len=%10.3E l=%10.3E c=%10.3E r=%10.3E g=%10.3E\n", len, segment->inductance / len,
                      (segment->capacitance - m) / len, segment->resistance / len, segment->conductance / len);
        } else {
          // A short line becomes a lumped chain: half the inductance from a to p2, the capacitance
          // from p2 to ground, the resistance from p2 to p1, and the other half of the inductance
          // from p1 to b.
          char p1[32], p2[32];
          NextNodeName(p1, sizeof p1);
          NextNodeName(p2, sizeof p2);
          // Kept for the mutual capacitor below, which must join the nodes that carry the lines'
          // own capacitors.
          segment->middleNode = p2;
          // Stored without the _1 and _2 endings of the two halves, because the K statements
          // append them.
          segment->elementName = "L" + n;
          out->Printf("L%s_1 %s %s %10.3E\n", n.c_str(), a.c_str(), p2, segment->inductance / 2);
          out->Printf("C%s %s 0 %10.3E\n", n.c_str(), p2, segment->capacitance - m);
          out->Printf("R%s %s %s %10.3E\n", n.c_str(), p2, p1, segment->resistance);
          out->Printf("L%s_2 %s %s %10.3E\n", n.c_str(), p1, b.c_str(), segment->inductance / 2);
        }
      }
      const std::string name = "K__P" + coupling->first->name + coupling->second->name;
      const char* e1 = coupling->first->elementName.c_str();
      const char* e2 = coupling->second->elementName.c_str();
      if (isLong) {
        out->Printf("%s %s %s lm=%10.3E cm=%10.3E\n\n", name.c_str(), e1, e2, coupling->mutualInductance / len,
                    coupling->mutualCapacitance / len);
      } else {
        // One k fits both pairs of halves, since halving all three inductances leaves the ratio
        // unchanged: mutual 1 with 2 and 8 gives 1/4, and 0.5 with 1 and 4 gives 0.5/2, again
        // 0.25.
        const double k =
            coupling->mutualInductance / std::sqrt(coupling->first->inductance * coupling->second->inductance);
        out->Printf("%s1 %s_1 %s_1 %10.3E\n", name.c_str(), e1, e2, k);
        out->Printf("%s2 %s_2 %s_2 %10.3E\n", name.c_str(), e1, e2, k);
        out->Printf("C%s %s %s %10.3E\n\n", name.c_str(), coupling->first->middleNode.c_str(),
                    coupling->second->middleNode.c_str(), coupling->mutualCapacitance);
      }
    }
  }
  out->Printf("\n\n** Uncoupled Lines\n");
  for (const auto& segment : m_segments) {
    if (segment->visited) continue;
    const std::string name = LineName(++m_lineCount);
    const std::string a = NodeName(segment->nodeA)->netName, b = NodeName(segment->nodeB)->netName;
    const double len = segment->length;
    out->Printf("X%s %s %s %s\n", name.c_str(), a.c_str(), b.c_str(), segment->isLong ? "p/ts" : "p/ls");
    out->Printf("+ params: len=%10.3E l=%10.3E c=%10.3E r=%10.3E g=%10.3E\n", len, segment->inductance / len,
                segment->capacitance / len, segment->resistance / len, segment->conductance / len);
  }
}

void CTlineFile::WriteVias(CManagedFile* out) {
  out->Printf("\n\n** Vias **\n");
  for (const auto& via : m_vias) {
    char name[32];
    std::snprintf(name, sizeof name, "C__PV_%03ld", ++m_viaCount);
    out->Printf("%s %s 0 %.6G\n", name, NodeName(via->node)->netName.c_str(), via->capacitance);
  }
}

// The large resistor to node 0 gives each device node a DC path to ground, which SPICE-type
// simulators need, while drawing next to no current. The number is local and restarts at 1, so a
// second call on the same output would repeat the names.
void CTlineFile::WriteDummyResistors(CManagedFile* out) {
  out->Printf("\n\n** Dummy Resistors **\n");
  long number = 0;
  for (const auto& node : m_deviceNodes) out->Printf("R__PD_%03ld %s 0 1E9\n", ++number, node->netName.c_str());
}

std::vector<CTlineSignalRow> CTlineFile::BuildSignalTable(int sortColumn, int direction) const {
  std::vector<CTlineSignalRow> rows;
  std::unordered_map<int, std::size_t> rowOf;  // signal number -> row
  for (const auto& signal : m_signals) {
    rowOf.emplace(signal->number, rows.size());
    rows.push_back(CTlineSignalRow{signal->name});
  }
  // Indexed like rows, so both must be used up before the sort below reorders the rows.
  std::vector<double> mutualL(rows.size()), mutualC(rows.size());
  for (const auto& segment : m_segments) {
    const auto found = rowOf.find(segment->signal);
    if (found == rowOf.end()) continue;
    CTlineSignalRow& row = rows[found->second];
    ++row.segments;
    row.length += segment->length;
    row.inductance += segment->inductance;
    row.resistance += segment->resistance;
    row.capacitance += segment->capacitance;
  }
  for (const auto& via : m_vias) {
    const auto found = rowOf.find(via->signal);
    if (found != rowOf.end()) rows[found->second].viaCapacitance += via->capacitance;
  }
  // A coupling counts once for a signal, even when both lines are its own.
  for (const CTlineCoupling* coupling : m_couplings) {
    if (coupling->dropped) continue;
    const auto first = rowOf.find(coupling->first->signal), second = rowOf.find(coupling->second->signal);
    auto add = [&](std::size_t row) {
      mutualL[row] += coupling->mutualInductance;
      mutualC[row] += coupling->mutualCapacitance;
    };
    if (first != rowOf.end()) add(first->second);
    // When first was not found it equals end(), and a found second still differs from it, so a
    // coupling to an unlisted signal counts for the listed one.
    if (second != rowOf.end() && second != first) add(second->second);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Mutual totals are taken relative to the signal's own, then joined as a root of squares:
    // ratios 0.3 and 0.4 give a coupling of 0.5. A zero total gives ratio 0 instead of a division
    // by zero.
    const double kl = rows[i].inductance != 0 ? mutualL[i] / rows[i].inductance : 0;
    const double kc = rows[i].capacitance != 0 ? mutualC[i] / rows[i].capacitance : 0;
    rows[i].coupling = std::sqrt(kl * kl + kc * kc);
  }
  // Columns out of range are clamped: -3 sorts by coupling, 9 by via capacitance. The order of
  // kColumns therefore fixes what sortColumn means to callers.
  const int column = sortColumn < 0 ? 0 : sortColumn > 4 ? 5 : sortColumn;
  static constexpr double CTlineSignalRow::*kColumns[] = {
      &CTlineSignalRow::coupling,   &CTlineSignalRow::length,      &CTlineSignalRow::inductance,
      &CTlineSignalRow::resistance, &CTlineSignalRow::capacitance, &CTlineSignalRow::viaCapacitance};
  const double CTlineSignalRow::*measure = kColumns[column];
  std::sort(rows.begin(), rows.end(), [measure, direction](const CTlineSignalRow& a, const CTlineSignalRow& b) {
    // A positive direction puts the largest first, zero or a negative one the smallest. Both
    // comparisons must stay strict, as std::sort requires, and rows with equal values may come out
    // in any order.
    return direction > 0 ? a.*measure > b.*measure : a.*measure < b.*measure;
  });
  return rows;
}

// Marks are only added, never cleared, so earlier selections remain. The result is -1 only when
// the entry's text is blank, and the entry is marked even then. A signal found in no group still
// gives 0.
int CTlineFile::SelectCoupledSignals(CTlineSelectEntry* entry, int count, CTlineSelectEntry* entries) const {
  entry->selected = 1;
  const std::string signal = FirstWord(entry->text);
  if (signal.empty()) return -1;
  // The group is found without regard to case; the entries it marks are
  // those named exactly as the nodes' signals.
  std::unordered_map<std::string, std::vector<int>> entriesOf;  // first word -> entries
  for (int i = 0; i < count; ++i) entriesOf[FirstWord(entries[i].text)].push_back(i);
  auto ends = [](const CTlineCoupling* c) {
    return std::array<const std::string*, 4>{&c->first->nodeA, &c->first->nodeB, &c->second->nodeA,
                                             &c->second->nodeB};
  };
  for (const std::vector<CTlineCoupling*>& group : m_couplingGroups) {
    const bool holds = std::any_of(group.begin(), group.end(), [&](const CTlineCoupling* c) {
      for (const std::string* node : ends(c))
        if (strcasecmp(SignalOf(*node).c_str(), signal.c_str()) == 0) return true;
      return false;
    });
    // A match takes in the whole group, including signals coupled only through others: with A-B
    // and B-C in one group, choosing A also marks C. The search then goes on, since the signal may
    // have lines in further groups.
    if (!holds) continue;
    for (const CTlineCoupling* c : group)
      for (const std::string* node : ends(c)) {
        const auto found = entriesOf.find(SignalOf(*node));
        if (found == entriesOf.end()) continue;
        for (int i : found->second) entries[i].selected = 1;
      }
  }
  return 0;
}
