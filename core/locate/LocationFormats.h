#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "locate/PatternLocation.h"

namespace vantrel {

// The formats of the tools whose lines no hand-written parser of the chain knows, as data (see
// LocationFormat): test runners and run-time traces (Java, Node, Rust, Go, Python's pytest,
// Perl, Ruby, PHP, valgrind), linters that name the place on a line of its own (ESLint's
// "stylish" output, shellcheck, gfortran), and other compiler families (Free Pascal and Delphi,
// Open Watcom, Borland, IAR, ARM, IBM XL, GHC, OCaml, Maven, Kotlin, GNU's "line.column").
// Each has a sample line as its tool prints it; `vantrel-run --formats` lists them.
std::span<const LocationFormat> BuiltInFormats();
// The same, compiled once for the whole program on first use (a few milliseconds), so that a
// chain costs no compiling; thread-safe.
std::span<const std::shared_ptr<const CompiledFormat>> CompiledBuiltInFormats();

// Every format the location step knows, the hand-written parsers' and the table's, each with
// a line of it as its tool prints it (the tab of a Java frame and the like kept).
struct FormatSample {
  std::string name;
  std::string sample;
};
std::vector<FormatSample> KnownFormats();

}  // namespace vantrel
