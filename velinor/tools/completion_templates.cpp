#include "velinor/tools/completion_templates.hpp"
