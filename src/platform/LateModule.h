#pragma once

#include <QString>

// A module of the program's own (a shared library beside the program's libraries, in the build
// tree as where the program is installed) that is loaded when first needed rather than bound at
// every start, together with the libraries it brings. Modules are never unloaded.
namespace LateModule {

// The address of the module's function named entry, loaded once; null when the module or the
// function cannot be had, with the loader's reason in *failure.
void *entry(const char *fileName, const char *entry, QString *failure);

} // namespace LateModule
