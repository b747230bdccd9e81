// The document of the view the viewer works on: the trace code compiles
// and evaluates against its variable tables and merged x values. The view
// sets it when it becomes current (the tools and tests when they load one).
#pragma once

class DUzavuZer;

// The current document, or null when no view shows one.
DUzavuZer* CurrentDocument();
void SetCurrentDocument(DUzavuZer* document);
