#pragma once

#include <cstddef>

// What the benchmarks ask of the operating system, kept here so the rest stays portable.
namespace Piattaforma {

// The process's resident memory in bytes: large blocks mapped apart from the heap count too,
// which malloc's own figures would miss. 0 where the system does not tell.
std::size_t MemoriaResidente();

// The most resident memory the process has held so far, in bytes; 0 where not told.
std::size_t MemoriaMassima();

// Whether MemoriaResidente gives a figure here.
bool MemoriaMisurabile();

// Writes back to the disk whatever the system still holds for it, so a timed write does not
// pay for an earlier one. Does nothing where there is no such call.
void ScriviSulDisco();

} // namespace Piattaforma
