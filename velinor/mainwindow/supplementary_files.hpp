#pragma once
// The supplementary-file menus as plain data: what exists beside a control
// file, what each item opens and with which program.

namespace velinor {

}  // namespace velinor
