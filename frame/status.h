// Statuses returned by the special-case routines.  Kernels ignore them; each
// routine classes its own cases.
#pragma once

namespace nepa {

enum Status : int {
    ok = 0,         // no error; NaN passed through; exact special value
    domain = 1,     // domain error, and the invalid cases classed with it
    pole = 2,       // pole or division by zero
    overflow = 3,
    underflow = 4,  // also for subnormal results
};

} // namespace nepa
