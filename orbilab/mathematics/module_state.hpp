// How the modules' state is made at the start of a program.
#pragma once

namespace orbilab {

// Static objects elsewhere (a test's tables, a caller's constants) may
// already call the modules while the program starts, so the state of the
// modules is in place before them: constinit, made at compile time, where
// its value is a constant expression; texts and the records that hold them,
// which not every compiler can make at compile time from the standard
// library, at the earliest start-up priority that a program may give.
inline constexpr int module_state_priority = 101;

}  // namespace orbilab
