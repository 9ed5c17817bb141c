#pragma once
// write_irreps: the section of the listing that shows the group held and its
// irreps (counts, operators with their labels, numeric matrices, the table of
// all matrices in symbolic form and its phase factors). On the way it brings
// the karep_proc tables into the form every later stage reads: translations
// in [0,1) with the matrix phases corrected for the shift (ph), the operator
// texts symm_symb, the determinants idet and the characters chr and chi.

namespace mod_symtrove {

void write_irreps();

}  // namespace mod_symtrove
