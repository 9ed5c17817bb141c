// Texts and generator lists given to set_spacegroup that name no group get
// refused through err_symm.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_builder.hpp"

namespace zcs = zorb_crystallographic_symmetry;

// The generator texts that a fuzzing run turned into an integer overflow of the
// closure (fuzz/corpus/fuzz_orbilab_symmetry/infinite_group): y,x,-z and
// -x,5x+y+z,-z are both of order 2, but their product is of no finite order.
TEST(BuilderInputs, GeneratorsOfAnInfiniteGroupAreRefused) {
  const std::vector<std::string> generators{"y,x-,--z", "x+1/1,y+1/2,z", "-x+0/2,-y+y+1/2555xz555555555,-z"};
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(std::string("\0\x7f\xfc.\xa2z", 6), g, &generators, 3, "GEN");
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_TRUE(zcs::err_symm_mess.starts_with(" The generators make no finite group (")) << zcs::err_symm_mess;
  EXPECT_EQ(g.Multiplicity, 0);
}
