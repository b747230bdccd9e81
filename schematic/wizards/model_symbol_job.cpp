// Symbols for a list of models, copied from one template into a symbol
// library.
#include "schematic/wizards/model_symbol_job.h"

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/libfiles/library_object.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/template_params.h"
#include "schematic/objects/attribute.h"

namespace {

constexpr int kFileHeldByAnotherProgram = 2610;  // "The file is being used by another application "
constexpr int kLibraryRequestMode = 3;
constexpr int kShownInAttributes = 13;

// A symbol as a library object, so that its text is stored into a body file
// of its own for the library's next write. Owns the symbol.
class CStoredSymbol : public CLibraryObject {
 public:
  explicit CStoredSymbol(CSymbol* symbol) : CLibraryObject(symbol->GetName(), nullptr), m_symbol(symbol) {}
  ~CStoredSymbol() override { delete m_symbol; }
  int WriteText(CManagedFile* file, const char* nameLine) override { return m_symbol->WriteText(file, nameLine); }

 private:
  CSymbol* m_symbol;
};

// The symbol's attribute of a well-known kind set to value, or a new one
// in the attribute list's own display.
CAttribute* SetOrAdd(CSymbol* symbol, int kind, const char* value) {
  if (CAttribute* existing = symbol->FindAttributeOfKind(kind)) {
    existing->SetValue(value);
    return existing;
  }
  auto* attr = new CAttribute(kind, value, kShownInAttributes);
  symbol->ReplaceAttribute(attr, 0);
  return attr;
}

}  // namespace

CModelSymbolJob::CModelSymbolJob(CPtrDList* modelNames, const char* libraryPath, const char* secondText, HWND window,
                                 CPtrDList* modelDefinitions)
    : CWizard(window, 0, 0, 0),
      m_modelNames(modelNames),
      m_libraryPath(libraryPath ? libraryPath : ""),
      m_secondText(secondText ? secondText : ""),
      m_modelDefinitions(modelDefinitions) {}

CModelSymbolJob::~CModelSymbolJob() { DestroyTemplate(); }

void CModelSymbolJob::DestroyTemplate() {
  delete m_template;
  m_template = nullptr;
}

int CModelSymbolJob::OnCancel() {
  DestroyTemplate();
  return 1;
}

int CModelSymbolJob::OnFinish() {
  DeletePages();
  if (!m_template) return 1;
  CPtrDList* attributes = m_template->GetAttributes();
  for (CPtrDListNode* n = attributes->GetHead(); n;) {
    auto* attr = static_cast<CAttribute*>(n->data);
    n = n->next;
    if (attr->GetAttrFlags() & CAttribute::kWellKnown) continue;
    PtrListRemove(attributes, attr);
    delete attr;
  }

  const char* path = m_libraryPath.c_str();
  CSymbolLibrary library;
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path, kLibraryRequestMode, &granted, &holder);
  if (!granted) {
    MsgBoxWarningId(kFileHeldByAnotherProgram, path);
  } else {
    const bool exists = PathIsFile(path) == 1;
    int read = 0;
    if (exists && (read = library.Read(CPathName(path))) != 0) {
      // Writing now would put the new symbols in place of all the library
      // holds: the library is left as it is.
      MsgBoxWarningId(static_cast<UINT>(read), path);
    } else {
      if (m_modelNames)
        for (CPtrDListNode* n = m_modelNames->GetHead(); n; n = n->next)
          AddSymbolFor(static_cast<const char*>(n->data), &library);
      if (int rc = library.Write(exists ? nullptr : path)) MsgBoxWarningId(static_cast<UINT>(rc), path);
    }
    IpcReleaseFile(path, kLibraryRequestMode);
  }
  DestroyTemplate();
  return 1;
}

void CModelSymbolJob::AddSymbolFor(const char* modelName, CSymbolLibrary* library) {
  if (!modelName || !library || !m_template) return;
  auto* symbol = new CSymbol(modelName);
  symbol->AssignFrom(*m_template);
  SetModelAttributes(symbol, modelName);
  ExtendTemplateWithParams(symbol, modelName, m_modelDefinitions);

  auto* stored = new CStoredSymbol(symbol);
  stored->Store(nullptr, library, nullptr, ".sym");
  // A name the library held already keeps its entry, which takes the new
  // body: the object stays ours then.
  if (stored->flags & CLibraryObject::kOwnsEntry) delete stored;
}

void CModelSymbolJob::SetModelAttributes(CSymbol* symbol, const char* modelName) {
  SetOrAdd(symbol, CAttribute::WK_PART, modelName);
  CAttribute* model = SetOrAdd(symbol, CAttribute::WK_MODEL, modelName);
  int shown = 0, element = 0, size = 0;
  char orientation = 'h', hAlign = 'l', vAlign = 'n';
  model->GetDisplayProps(&shown, &element, &orientation, &hAlign, &vAlign, &size);
  model->SetDisplayProps(0, 0, orientation, hAlign, vAlign, size);
  CAttribute* refdes = symbol->FindAttributeOfKind(CAttribute::WK_REFDES);
  if (!refdes) {
    refdes = new CAttribute(CAttribute::WK_REFDES, "X?", kShownInAttributes);
    symbol->ReplaceAttribute(refdes, 0);
  }
  refdes->SetAttrFlags(refdes->GetAttrFlags() & ~CAttribute::kNotWritten);
}
