// The built-in symbol templates of the device models: one row per template,
// chosen by the model kind of the model library reader, each a symbol text
// without its "*symbol" line in which a back-quote followed by M stands for
// the model name and a back-quote followed by S for the symbol name. A
// template library (a symbol index file whose symbols are named after the
// rows) can replace them for the rest of the program's run.
#pragma once

// One row of the table.
struct CSymbolTemplate {
  int modelKind;
  const char* name;
  const char* text;
};

// The rows in table order, and how many there are.
const CSymbolTemplate* SymbolTemplateRows();
int SymbolTemplateCount();

// With a path: for every row, the replacement loaded before is dropped and
// the symbol of the library named like the row (any case), when there is
// one, gives its text after the first line as the row's replacement.
// Without a path: every replacement is dropped. A library that does not
// exist is made as an empty index file, as every opening of one does.
void LoadTemplateOverrides(const char* libraryPath);

// The symbol text of a model kind: "*symbol <symbol name>" and a line end,
// then the replacement or the built-in text of the first row of the kind,
// its marks expanded. A new text (the caller frees it with free), or null
// for kind 0 and kinds without a row.
char* TemplateSymbolText(int kind, const char* symbolName, const char* modelName);
