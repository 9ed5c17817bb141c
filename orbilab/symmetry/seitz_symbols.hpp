#pragma once
// Short texts of operators, translations and changes of setting for reports.
// None of these writers touches the module's error state.

#include <string>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// {R|t} with R the triplet of operation op_number (1..48 of x_oh, the
// searchop order; 1..24 of x_d6h when hexa) and t as three signed fractions in
// four columns each: "{-x,-y, z|  0   0  1/2}". Blank for op_number outside
// the table.
std::string get_seitz(int op_number, const Vec3<float>& tr);

// (label|t) in Litvin's labels, op_number in Litvin's order (1..48, or 1..24
// when hexa), such as "(2z|0,0,1/2)"; a prime follows when time_sign is -1.
// Blank for op_number outside the table.
std::string get_seitz_symbol(int op_number, int time_sign, const Vec3<float>& tr);

// A change of setting as "(origin; a,b,c)", or "(a,b,c; origin)" when
// opposite: "(1/2,1/2,0; a,b,c)", "(-a,-b,c; 0,0,0)".
std::string get_trasfm_symbol(const Mat3<int>& trans_matrix, const Vec3<float>& origin, bool opposite = false);

// A translation as "( 1/2,0,-1/4)": each positive component keeps a blank
// where its sign was.
std::string get_transl_symbol(const Vec3<float>& tr);

// "a'=a-b, b'=a+b, c'=c  -> Origin: (0,0,1/2)". matrix_kind "it" or "IT"
// takes the transpose of trans_matrix.
std::string get_setting_info(const Mat3<float>& trans_matrix, const Vec3<float>& origin,
                             std::string_view matrix_kind = {});

}  // namespace zorb_crystallographic_symmetry
