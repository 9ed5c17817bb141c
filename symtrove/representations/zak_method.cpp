// Placeholder: filled in by its owner.
#include "symtrove/representations/zak_tables.hpp"
