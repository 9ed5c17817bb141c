#include "velinor/tools/dysnomia_run.hpp"
