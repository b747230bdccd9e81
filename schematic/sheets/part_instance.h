// A part placed on a page from a library symbol: the pinned symbol instance
// with its package link, its occurrence attributes and the page that holds
// it. Its reference designator is never stored on its own: REFDES is always
// composed again from IMPL, PKGREF and GATE.
//
// The symbol types placed as parts: 'p' component, 'm', 'i', 'n', 'd'
// simulation control, 's' stimulus, 'c' No Connect, 'r' optimizer
// parameters (whose numbered attributes form the design's optimizer
// parameter table).
#pragma once

#include <string>
#include <vector>

#include "schematic/objects/part_base.h"

class CGraphicItem;
class CHierPath;
class COutputDevice;
class CPackageDef;
class CPathAttribute;
class CTarget;
class CPackageLibraryList;
class AnnotationContext;
class CPathName;
class COptParamList;

class CPartInstance : public CPartBase {
 public:
  // Attribute states of ComposeRefDes: 0 keeps an equal REFDES as it is.
  static constexpr int kUserAssigned = 0x20;
  static constexpr int kProgramAssigned = 0x40;

  CPartInstance(const char* name, CSymbol* symbol);
  // The page reader's constructor.
  CPartInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y, unsigned long id,
                CSchPage* page);
  // The package link is only cleared; the occurrence-attribute container is
  // freed, not the attributes in it.
  ~CPartInstance() override;

  // The instance data of other (part base copy, package link, occurrence
  // attributes, pin numbers); 0 on success.
  int CopyFrom(CSchPage* page, const CPartInstance& other);
  // Opens (or finds) the child schematic that implements the part for view
  // below schematic, as OpenImplementation does: the open's code with *out
  // set (0 normally), else nonzero (1 when nothing was tried).
  int OpenChild(CSchematic* schematic, const char* view, CSchematic** out);
  int ReleaseChild(CSchematic** child);
  // The full path of an implementation file named relative to the design
  // (ResolveImplementationPath).
  void ResolveImplementationFile(const char* name, CPathName* out);
  // The implementing schematic of the part for view (hierarchy_interface.cpp):
  // opened or shared for the part's place in design's hierarchy (*out; 0 or
  // the open's code), 2876 (nothing opened) when the part has no schematic
  // implementation, 0 without a design. Close releases it (0).
  int OpenImplementation(CSchematic* design, const char* view, CSchematic** out);
  int CloseImplementation(CSchematic** schematic);
  // The part's pins against the interface ports of its implementing
  // schematic, both ways: 0 when the part has none for view (a primitive
  // "*" is never opened), else the last code of the two checks.
  int CheckInterface(const char* view);
  CSchPage* GetPage() const { return m_page; }

  // ---- package, reference designator, gate and pin numbers ----
  // The package named name, else the part's COMPONENT (else PART) value
  // with SOURCE appended, from libraries; null.
  CPackageDef* FindPackage(CPackageLibraryList* libraries, const char* name = nullptr);
  // Links the part's package and gives it PKGTYPE (fixedType, else the
  // package's default type), the first gate of its GATETYPE, pin numbers
  // and REFDES. Nothing for a No Connect symbol. 0 or the gate lookup's
  // code.
  int AssignPackage(CPackageLibraryList* libraries, const char* fixedType = nullptr);
  // REFDES = [IMPL_]PKGREF GATE. state 0: an equal REFDES is left alone and
  // a new one is user-assigned when PKGREF or GATE is; kUserAssigned or
  // kProgramAssigned: the new REFDES carries that state.
  void ComposeRefDes(int state);
  // GATE takes text (the part's own copy), then REFDES and the pin numbers;
  // the code of the package lookups.
  int SetGate(const char* text);
  // PKGREF takes text, marked program-assigned; REFDES follows. 0.
  int SetPackageReference(const char* text);
  // Every pin's number from the package (PKGTYPE, GATE, pin name,
  // GATETYPE), then the SWAP pairs, then the PIN(name) attributes. Nothing
  // without a package, a symbol or pins. The last package lookup code.
  int UpdatePinNumbers(int redraw);
  CPackageDef* GetPackage() const { return m_package; }
  // The link only (the package belongs to its library).
  void SetPackage(CPackageDef* package) { m_package = package; }
  // 1 when some pin's number text equals text (case-insensitive).
  int UsesPinNumber(const char* text);
  // The pin's number text, else the symbol pin's own number; null.
  const char* GetPinNumber(int pin);
  // The object connected to the pin numbered number in *out (null when
  // none); 2909 when no pin has that number.
  int FindPinConnection(const char* number, CSchObject** out);
  // Attributes whose key names a foreign occurrence; null until one came.
  CPtrDList* GetOccurrenceAttributes() const { return m_owned; }
  // An attribute naming a foreign occurrence goes to the occurrence list;
  // any other replaces the one of its index (or name), taking its look: a
  // replaced occurrence attribute is withdrawn (its record marked deleted
  // when a's is another); a plain one that an occurrence attribute
  // replaces, or one shared with the symbol, is kept on the saved list;
  // any other is deleted. PKGREF and GATE compose REFDES again. 0.
  int AddAttribute(CAttribute* a);
  // The slot the page gives an occurrence record through: AddAttribute.
  int ReplaceAttribute(CAttribute* a) override { return AddAttribute(a); }
  // REFDES is never removed: 1; otherwise 0 and a is out of the list.
  int RemoveAttribute(CAttribute* a);
  // 2921 for a well-known PKGREF holding a blank; else 0.
  int ValidateAttribute(CAttribute* a);
  // 0 without a STIMULUS attribute; else 1, its value, STIMTYPE (else
  // "ANALOG") and the first pin that is not hidden.
  int GetStimulus(char* name, int size, int* pin, char* type, int typeSize);
  // The page's title path, then the id and ':'; 0, or 1 when it did not fit.
  int GetOccurrenceKey(char* out, int size);
  // "COMPONENT <PKGREF>"; 1 when a text was made, else 0 (*code 2943 for
  // a part whose layout implementation is not a primitive).
  int GetLayoutComponentText(char* out, int size, int* code);
  // The symbol's implementation for view, else its DEFAULT one.
  const char* GetImplementation(const char* view) override;
  int IsOptimizerPart() const;

  // The values offered for an attribute: "GATE" the package's gates of the
  // part's GATETYPE, "PKGTYPE" its package type names; the count (0 for any
  // other name or without a package).
  int GetAttributeChoices(const char* name, std::vector<std::string>* out);
  // Takes id; with an annotation context and unless PKGREF is
  // user-assigned, PKGREF becomes the context's next designator for the
  // template (PKGREF's value while it is the symbol's, else the symbol's
  // REFDES), program-assigned, and REFDES is made from it.
  void Renumber(unsigned long id, AnnotationContext* context);

  // ---- drawing ----
  // Implemented by programmable logic: no implementations and IMPL "KAVRO",
  // or the implementation for the simulator's view (else the default one)
  // is a logic description file.
  int IsProgrammableLogic();
  // Draws the attributes of every pin record at the part's placement on
  // device (the current one when null).
  void DrawPinTexts(COutputDevice* device);

  // ---- occurrence attributes and the edit history ----
  // Before the part is destroyed with discarded history: its occurrence
  // attributes whose records the page holds as withdrawn leave that list
  // and the part (a record the design does not hold is deleted); a prior
  // version still in the history has its design-held records that carry
  // the delete mark taken off the withdrawn list. 1 without a page or
  // without the page's target list, else 0.
  int PruneOccurrenceAttributes(CSchPage* page);
  // path: the design's hierarchical path, then the part's REFDES (and the
  // separator "/" when the design's IMPL names the logic vendor's parts).
  void BuildOccurrencePath(CSchematic* design, CHierPath* path);
  // The read-only views and pin ERC dialogs of the part's symbol.
  int ShowViews();
  int ShowPinErc();

  // ---- optimizer parameter part ----
  // Rows 1..8 of "name#", "enable#", "initval#", "curval#", "loval#",
  // "hival#", "tol#"; the first row without a name ends the table. 1 for
  // any other part.
  int ReadOptParams(COptParamList* list);
  // The list back into the rows; rows after it are emptied. 1 for any
  // other part.
  int WriteOptParams(const COptParamList& list);
  // An existing attribute of that name whose value differs (case-
  // insensitive) takes value through the part's own copy: 1; else 0.
  int SetAttributeIfDifferent(const char* name, const char* value);

  // ---- overrides ----
  void SetId(unsigned long id, CSchematic* design) override;
  // The designator given also becomes the package reference, which REFDES
  // is made from again whenever the part is read back.
  int SetRefDes(const char* text) override;
  int AttachToPage(CSchPage* page, int mode) override;
  int DetachFromPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  // REFDES is never removed (a is answered); any other the base removal.
  CAttribute* DeleteAttribute(CAttribute* a, CSchPage* page, CPtrDList* affected) override;
  // REFDES: the reference designator dialog (PKGREF, GATE, PKGTYPE); any
  // other attribute the base editor (an optimizer parameter part then has
  // its parameter file written again).
  int EditAttribute(CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page, int mode) override;
  int CheckAttributeValue(CAttribute* a, int mode, int* out) override;
  // The attribute list replaced (list) or one attribute replaced or added
  // (one); occurrence attributes keep the page's target lists in step.
  // context: the CSchPage. 1 when PKGREF, GATE, COMPONENT or PKGTYPE
  // changed (the pin numbers are drawn again), else 0.
  int ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design) override;
  // The edit command: an optimizer parameter part runs its parameter
  // dialog, any other the attribute dialog.
  int EditProperties(CSchematic* design, CSchPage* page, int* out1, int* out2) override;
  // The values offered for GATE and PKGTYPE; out: a std::vector<std::string>.
  int GetPackageInfo(const char* name, void* out) override;
  // The body in element 31 (stimulus) before 30 (programmable logic) when
  // highlighted off; switched on, the base.
  int ShowHighlight(int on) override;
  // Body (element 30, 31 or 10) with the package's pin numbers when one is
  // linked, then the attributes, then the pin records' attributes.
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  // The page joins the part's pins again without listing it a second time.
  int ReattachToPage(CSchPage* page, int mode) override;
  CSchPage* GetOwnerPage() override { return m_page; }
  int GetStimulusSpec(char* dst, int dstLen, int* out, char* dst2, int dst2Len) override;
  int EditSymbolViews(CSchPage* page) override;
  int HasDefaultImplementation() override;
  int EditSymbolDialog() override;
  // The symbol lookup of the base, then the package again by COMPONENT
  // (else PART); a changed package alone also makes 2907.
  int RebindSymbol(CSchematic* design, CSchPage* page, int report) override;
  // The occurrence records follow the connections: those the page holds
  // for the part leave (Disconnect) or rejoin (Reconnect) its target list.
  int Disconnect(CSchPage* page, int mode) override;
  int Reconnect(CSchPage* page) override;
  // A withdrawn edit copy: the version it replaced takes the connections
  // back and shows again; the copy leaves the page.
  int DiscardEditCopy(CSchPage* page) override;
  // One attribute of a pin record, drawn (erased) at the part's placement.
  void DrawPinAttribute(void* pin, CAttribute* a, const CSchRect* clip) override;
  void ErasePinAttribute(void* pin, CAttribute* a) override;
  // The base replacement, then (unless it failed or keep is set) the
  // package assignment from the design's package libraries.
  int ChangeSymbol(CSchPage* page, const char* name, CSymbol* symbol, int keepAttributes, int annotate) override;
  // The occurrence attributes go (not freed), the symbol's come back, the
  // pin numbers follow.
  int RestoreReplacedAttributes() override;
  // The occurrence-attribute container goes; each occurrence attribute
  // becomes the part's plain own copy.
  int CommitReplacedAttributes() override;
  // The part's end of a junction record: "+ p", "+ i" (hidden pin) or
  // "+ P" with one signal line per entry. 2860 for a bad pin index (nothing
  // written), 2805 when an entry names no signal.
  int WriteConnections(CManagedFile* stream, void* end) override;
  // The common read, then PKGREF made the part's own from REFDES, pin
  // numbers and REFDES.
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  // "part ..." and the attribute lines; 2858 without a symbol.
  int Write(CManagedFile* stream) override;
  // The file of the symbol's implementation (the user chooses among
  // several: -1 when cancelled), resolved; 2871 without symbol, 3240 when
  // the symbol names none; a primitive "*" name is answered as it is. out
  // (at least 100 characters) gets the view. With lists, the part's
  // occurrence attributes of parts inside that schematic are added to
  // *lists (made when null; the caller frees the list, not the entries).
  int EditImplementation(CString* text, CSchPage* page, CPtrDList** lists, char* out) override;
  CSchObject* NewEditCopy(CSchPage* page) override;
  CSchObject* NewSnapshot(int make) override;
  void* AddToPageList(CSchPage* page) override;

  // ---- added operations, in slot order ----
  virtual CGraphicItem* GetOutlineItem();                                                     // 174
  virtual char* ReadInstanceRecord(CSchPage* page, CManagedFile* file, char* line, int size, int* err);  // 175
  virtual int ProcessChildView(const char* view, char* buffer, int size);                    // 176

 protected:
  // The attribute of well-known index, null when absent.
  CAttribute* Attr(int index) const;
  // Whether the key of a names an occurrence below the part (more levels
  // after the design's position and the part's page and id).
  bool NamesForeignOccurrence(const CPathAttribute* a) const;
  // The part's own copy of the attribute of index (created empty when
  // missing and create is set); null.
  CAttribute* OwnAttr(int index, int create);
  // The occurrence attributes of the attribute list and of the foreign
  // occurrence list.
  std::vector<CAttribute*> OccurrenceAttributes() const;
  // The page's target record of an occurrence attribute; with bind, a
  // record is made for an attribute that has none (keyed by the design's
  // occurrence path) and put on the page's target list.
  CTarget* RecordOf(CAttribute* a, CSchPage* page, CSchematic* design, bool bind);
  // The design's optimizer parameter file is to be written again (the part
  // came, went or had an attribute edited).
  static void MarkParamsToWrite(CSchPage* page);
  // The reference designator dialog on REFDES; the same codes as
  // EditAttribute.
  int EditReferenceDesignator(CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page);

  CPackageDef* m_package;
  CPtrDList* m_owned;
  CSchPage* m_page;
};
