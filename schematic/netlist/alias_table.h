// The alias table of a design: the alias lines its last simulation netlist
// produced (read from the design's ".als" file when it is opened, refilled
// by every simulation netlist run). A device line maps a part to its
// netlist device name and its pins to nodes,
//   R_R1    R1(1=$N_0001 2=$N_0002 )
// a net line a schematic net name to its node,
//   _    _(OUT=$N_0003)
// and a line beginning with '+' continues the pairs of the line before it.
// The table answers the device of a part, the node of a pin or net, and
// turns output expressions such as V(OUT) or I(R1) into the netlist's form.
// With the setting BiasBackAnnotateCache on (the default) net names are
// answered from an ordered map built as the lines arrive; the first line of
// a net wins. The analysis statements name their output variables and
// sources through it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "schematic/analysis/analysis_statements.h"

class CBoolSetting;
class CManagedFile;

// BiasBackAnnotateCache (defined with the design's simulation state).
extern CBoolSetting g_biasBackAnnotateCache;

class CAliasTable : public IAliasLookup {
 public:
  void Clear();
  // Stores each line of text (split at line feeds).
  void AddLines(const char* text);
  // Clear, then the lines of an alias file up to its ".EN..." line (the
  // ".ALIAS..." line itself is left out).
  void ReadFile(CManagedFile* file);

  // The device name of the part named reference: buffer (at most size-1
  // characters), or null.
  char* FindDeviceName(const char* reference, char* buffer, int size) const override;
  // The node of "reference:pin": buffer, or null.
  char* FindPinNode(const char* pinName, char* buffer, int size) const;
  // The node of a net name: buffer, or null.
  char* FindNetNode(const char* netName, char* buffer, int size) const;
  // FindPinNode for a name with ':', else FindNetNode.
  char* FindNode(const char* name, char* buffer, int size) const;
  // The expression in netlist names into buffer (size bytes): 0, 2404 (a
  // part without device name; buffer empty), 2407 (a node not found, "??"
  // in its place) or 2414 (a parenthesis missing; buffer empty).
  int TranslateOutputVariable(const char* expression, char* buffer, int size) const;
  // The same into an analysis statement's text buffer (100 bytes).
  int TranslateOutputVariable(const char* expression, char* buffer) const override;

  const std::vector<std::string>& Lines() const { return m_lines; }

 private:
  struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  void Offer(const std::string& line);

  std::vector<std::string> m_lines;
  std::map<std::string, std::string, NoCaseLess> m_netMap;
};
