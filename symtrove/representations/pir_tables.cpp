// Placeholder: filled in by its owner.
#include "symtrove/representations/pir_tables.hpp"
