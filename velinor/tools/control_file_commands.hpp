#pragma once
// The editor's commands on a control file, as changes of its lines.

namespace velinor {}  // namespace velinor
