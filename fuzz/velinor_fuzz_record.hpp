#pragma once
// What the fuzz targets of Velinor's readers share: the fuzzed bytes decoded
// as a text file, and the record that the summary and listing targets read
// into: two patterns and two phases, one of them magnetic with a propagation
// vector and an anisotropic atom, so that every section of the readers has
// work to do.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velinor/model/refinement.hpp"
#include "velinor/model/text_file.hpp"

namespace velinor {

inline TTextLines FuzzedLines(const std::uint8_t* data, std::size_t size) {
    return DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
}

inline void PrepareFuzzRecord(TRefinement& r) {
    r.SetPatternsCount(2);
    r.SetPhasesCount(2);
    r.Mat = 1;
    for (TPattern& p : r.Patterns) {
        p.Ioc = 1;
        p.Ana = 1;
    }
    const char* names[2][2] = {{"Sr1", "O1"}, {"Mn1", "O1"}};
    for (int ph = 0; ph < 2; ++ph) {
        TPhase& phase = r.Phases[ph];
        phase.Contributes.Items = {1, 1};
        for (const char* name : names[ph]) phase.AddAtom().Name = name;
    }
    r.Phases[0].Atoms[1].Isotropic = false;
    TPhase& magnetic = r.Phases[1];
    magnetic.Jbt = 10;
    magnetic.Isy = 2;
    magnetic.Atoms[0].Magnetic = true;
    magnetic.Atoms[0].MVec = -1;
    magnetic.SetPropagationVector(-1, 0.5, 0.5, 0.5);
}

}  // namespace velinor
