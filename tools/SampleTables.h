#pragma once

#include "DbfWriter.h"

#include <cstdint>
#include <filesystem>

// The layout of the NELT3 tables klask (study classes) and kadr (pupils), as the
// sample folder and the benchmarks write them.
DbfWriter KlaskWriter();
DbfWriter KadrWriter(bool withMemo);

// The sample folder: a few classes and a dozen pupils, with the awkward values a
// real registry holds (apostrophes, missing dates and years, deleted records,
// a one-word name, a class name wider than the target's field).
void WriteSampleFolder(const std::filesystem::path& folder);
// A kadr table of `count` made-up pupils without memo, for measuring the reader.
void WriteLargeKadr(const std::filesystem::path& path, uint32_t count);
