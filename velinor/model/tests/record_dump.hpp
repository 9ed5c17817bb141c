#pragma once
// Every field of a refinement record as "path = value" lines, so that tests
// and the dump program compare whole records exactly: reals in their
// shortest round-trip form, texts quoted, value(error) pairs as "v(e)".
#include <string>
#include <vector>

#include "velinor/model/read_context.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

std::string DumpRefinement(const TRefinement& refinement);
// The texts a read left for the user, as "Warnings[0] = ..." lines.
std::string DumpMessages(const TUserMessages& messages);

// The fields of a second dump that differ from the first's and do not hold
// the readers' "not read" marks (-999, "-", an empty text), as "path: first -> second"
// lines; a field that only one dump has shows "none" for the other.
std::vector<std::string> ChangedFieldsNotMarked(const std::string& first, const std::string& second);

}  // namespace velinor
