#pragma once
// One file fetched over HTTPS into place.

namespace velinor {

}  // namespace velinor
