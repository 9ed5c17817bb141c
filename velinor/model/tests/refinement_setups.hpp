#pragma once
// Refinement records set up by hand as the fixture control files describe
// them, so the side-file readers are tested without the control-file reader.
#include <string>
#include <vector>

#include "velinor/model/refinement.hpp"

namespace velinor::testing {

// tests/data/new-layout/twopat.pcr: pattern 1 X-ray (Prf 3), pattern 2
// neutron with a resolution file (Prf -3); SrTiO3 in both, MnO (Jbt 10) in 2.
inline void SetUpTwoPatterns(TRefinement& refinement) {
    refinement.SetPatternsCount(2);
    refinement.SetPhasesCount(2);
    TPattern& xray = refinement.GetPattern(0);
    xray.Job = 0;
    xray.Ipr = 3;
    xray.Ioc = 1;
    xray.Prf = 3;
    xray.Zero = 0.0152;
    xray.SyCos = 0.0021;
    xray.SySin = -0.0013;
    xray.AddExcluded(0, 10);
    xray.AddExcluded(140, 180);
    TPattern& neutron = refinement.GetPattern(1);
    neutron.Job = 1;
    neutron.Res = 1;
    neutron.ResFile = "twopat.irf";
    neutron.Ipr = 3;
    neutron.Ioc = 1;
    neutron.Prf = -3;
    neutron.Zero = -0.0431;
    neutron.AddExcluded(0, 5);
    TPhase& nuclear = refinement.GetPhase(0);
    nuclear.Name = "SrTiO3";
    nuclear.Contributes[0] = 1;
    nuclear.Contributes[1] = 1;
    TPhase& magnetic = refinement.GetPhase(1);
    magnetic.Name = "MnO";
    magnetic.Jbt = 10;
    magnetic.Contributes[0] = 0;
    magnetic.Contributes[1] = 1;
}

// One pattern with the given flags and `phases` phases contributing to it.
inline void SetUpOnePattern(TRefinement& refinement, int phases, int prf, int uni = 0) {
    refinement.SetPatternsCount(1);
    refinement.SetPhasesCount(phases);
    TPattern& pattern = refinement.GetPattern(0);
    pattern.Prf = prf;
    pattern.Uni = uni;
    pattern.Ipr = 0;
    pattern.Ioc = 0;
    for (int i = 0; i < phases; ++i) {
        refinement.GetPhase(i).Name = "Phase" + std::to_string(i + 1);
        refinement.GetPhase(i).Contributes[0] = 1;
    }
}

// A record as the control-file reader leaves it for the listing readers:
// patterns with reflection lists asked for, phases contributing to every
// pattern, atoms with their names.
inline void SetUpAtomNames(TRefinement& refinement, int patterns,
                           const std::vector<std::vector<std::string>>& atoms) {
    refinement.SetPatternsCount(patterns);
    for (TPattern& pattern : refinement.Patterns) pattern.Ioc = 1;
    refinement.SetPhasesCount(static_cast<int>(atoms.size()));
    for (std::size_t ph = 0; ph < atoms.size(); ++ph) {
        for (const std::string& name : atoms[ph]) refinement.Phases[ph].AddAtom().Name = name;
        refinement.Phases[ph].Contributes.Items.assign(static_cast<std::size_t>(patterns), 1);
    }
}

// Atoms without what their codes lines decide: which values the run refines,
// and with uncertainties also the uncertainty that a run's esd of 0 stands for
// (none, or half a unit of its last digit). An edit of a codes line changes
// these as Tarvik reads it, never a value.
inline std::vector<TAtom> WithoutCodes(std::vector<TAtom> atoms, bool uncertainties = false) {
    for (TAtom& atom : atoms) {
        atom.Refined = {};
        if (uncertainties)
            for (TErrorDouble& param : atom.Params) param.Error = 0;
    }
    return atoms;
}

// The places of every atom with their uncertainties not read, as the read
// driver leaves refined values before the summary and the listing give theirs.
inline void MarkPlaceErrorsNotRead(TRefinement& refinement) {
    for (TPhase& phase : refinement.Phases)
        for (TAtom& atom : phase.Atoms)
            for (TAtomParam param : {apX, apY, apZ, apBiso, apOcc}) atom.Params[param].Error = MissingReal;
}

}  // namespace velinor::testing
