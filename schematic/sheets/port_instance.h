// A port symbol placed on a page: a named connection point that ties a net
// to other places by name. The symbol's type letter says which kind: 'h'
// hierarchical (interface) port, 'g' global port, 'o' off-page port. The
// port's name is its LABEL; an off-page port without a connected name
// source falls back to it.
#pragma once

#include <string>

#include "schematic/objects/part_base.h"

class CPortInstance : public CPartBase {
 public:
  CPortInstance(const char* name, CSymbol* symbol);
  // The page reader's constructor; the page is stored.
  CPortInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id,
                CSchPage* page);
  ~CPortInstance() override;

  // 1 for an interface port ('h').
  int IsInterfacePort() const;
  // The checks of a label given to the port: 2908 empty, 2801 no signal,
  // 2837 a connected name of another width, 2824 a signal another port,
  // wire or bus of the page uses, 2890 white space; else 0.
  int CheckLabel(const char* name, CSchPage* page);
  // The LABEL value; null when missing or empty.
  const char* GetLabel();
  CSchPage* GetPage() const { return m_page; }
  // Gives the port a label: text, or (null) what the attribute dialog
  // answers. With a text every label check that fails is shown in a
  // warning box and the label is applied all the same; *changed receives
  // the attribute replacement's answer, *done whether a label was applied.
  // The label applied, or null.
  CAttribute* EditPortLabel(CSchematic* design, CSchPage* page, const char* text, int* changed, int* done);
  // The junctions of the port agree again with its name (after a label
  // change): 0, or the first junction's complaint.
  int ReevaluateConnections();

  // ---- stimuli (interface_ports.cpp) ----
  // The ERC letter of the port's symbol's first pin; 'x' when none.
  char GetErcLetter();
  // The stimulus name made from the label (brackets taken out, the
  // simulator's name form, ':' and ".." become '-', ',' becomes '_') and
  // the number of signals the label stands for: false without a label.
  bool GetStimulusName(std::string* name, int* width);
  // The port's own attribute of a well-known index takes value: a shared
  // one (the symbol's) gives way to an own copy with its display settings,
  // a missing one is added. The attribute.
  CAttribute* SetOwnAttribute(int index, const char* value);
  // The port's stimulus: name receives the STIMULUS value and kind the
  // STIMTYPE value ("DIGITAL" without one), each cut to its buffer and
  // terminated; *width the number of signals of the port's pin when its
  // symbol has pins (0 otherwise). 1 when the port has a STIMULUS value, or
  // when it is an interface port of a schematic placed under a parent (the
  // block's net at the level above drives it); else 0. Any output may be
  // null.
  int GetStimulus(char* name, int size, int* width, char* kind, int kindSize);
  // Names the port's stimulus: the STIMULUS attribute, shown when the port
  // has one, else added with the default display settings, takes name and
  // the changed mark and goes through the attribute replacement; error
  // codes go to the diagnostic reporter, and the port is redrawn and the
  // page marked modified. -1 for a null name, else 0.
  int SetStimulus(const char* name, CSchematic* design, CSchPage* page);

  // ---- overrides ----
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  // The port's name (index is not used): global and interface ports their
  // LABEL; an off-page port the first name a connected object answers,
  // else its LABEL. *found is set to 1.
  const char* GetPinName(int index, int* found) override;
  // The port's end of a junction record: "+ s id", or "+ S id" with one
  // signal line per entry. 2805 for a port of another type (nothing
  // written) or an entry that names no signal (reported).
  int WriteConnections(CManagedFile* stream, void* end) override;
  // "port ..." and the attribute lines; 2858 without a symbol.
  int Write(CManagedFile* stream) override;
  // Only a well-known LABEL is checked: the net-name code (1208, 1209,
  // 1210) is the result, CheckLabel's code goes to *out.
  int CheckAttributeValue(CAttribute* a, int mode, int* out) override;
  // The base replacement (an emptied LABEL the symbol gives brings the
  // symbol's back); a new LABEL also drops STIMULUS, which belonged to the
  // old name.
  int ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design) override;
  // A port can be labelled.
  int IsPortOrSegment() override { return 1; }
  // GetStimulus.
  int GetStimulusSpec(char* dst, int dstLen, int* out, char* dst2, int dst2Len) override;
  // The page filters: every criterion must hold. HASSIGNAL holds when the
  // port's net name is among the names it lists; any other criterion must
  // match one of the port's attributes (name without case, value as a
  // wildcard pattern). A port without attributes matches nothing, nor does
  // a selected one unless searches include the selection. On a match the
  // port is appended to report: 1, else 0.
  int AttributesMatch(CPtrDList* list, CPtrDList* report) override;
  // EditPortLabel on the page's schematic; the port when a label was
  // applied, else null (*out1 changed, *out2 done).
  CSchObject* EditLabel(CSchPage* page, int mode, const char* text, int* out1, int* out2) override;
  // The Label command: refused (2886) while the design is an instance being
  // edited; else the attribute dialog on the label, the label texts erased
  // and drawn again. 1 when the label changed.
  int EditProperties(CSchematic* design, CSchPage* page, int* out1, int* out2) override;
  // Only while the PORT element is shown.
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  // The page joins the port's pin again without listing it a second time.
  int ReattachToPage(CSchPage* page, int mode) override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  // A port snapshot with this port's id; null when make is 0.
  CSchObject* NewSnapshot(int make) override;
  void* AddToPageList(CSchPage* page) override;

 protected:
  CSchPage* m_page;
};
