// The stack probe of frames larger than one page.
//
// A kernel whose frame exceeds a page calls the probe before it first touches
// the frame: the size in eax, every page between the current and the new
// stack pointer touched from the top down, esp lowered by the size on
// return, every other register kept (the vector registers included, so the
// arguments may still be in ymm0-3 and no VZEROUPPER precedes the call).
//
// The PE form calls the platform's probe of that form (the i386 runtime's
// __chkstk/_alloca, not the variant that leaves esp alone); the ELF form has
// no such probe and calls the library's own, a hidden assembly routine.
#pragma once

#if defined(_WIN32)
#define NEPA_STACK_PROBE "___chkstk"
#else
#define NEPA_STACK_PROBE "nepa_stack_probe"
#endif
