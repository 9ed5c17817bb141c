#pragma once
// Every field of a refinement record as "path = value" lines, so that tests
// and the dump program compare whole records exactly: reals in their
// shortest round-trip form, texts quoted, value(error) pairs as "v(e)".
#include <string>

#include "velinor/model/read_context.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

std::string DumpRefinement(const TRefinement& refinement);
// The texts a read left for the user, as "Warnings[0] = ..." lines.
std::string DumpMessages(const TUserMessages& messages);

}  // namespace velinor
