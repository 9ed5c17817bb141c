#pragma once
// The update check's information file, versions and digests.

namespace velinor {}  // namespace velinor
