// The stack probe of frames larger than one page.
//
// A kernel whose frame exceeds a page calls the probe before it first touches
// the frame: the size in eax, every page between the current and the new
// stack pointer touched from the top down, esp lowered by the size on
// return, every other register kept (the vector registers included, so the
// arguments may still be in ymm0-3 and no VZEROUPPER precedes the call).
//
// Both forms call the library's own, an assembly routine with its frame
// description (frame/probe.cpp), hidden in the shared object and a global the
// DLL's .def file does not export: the PE toolchain's runtime probe that
// lowers esp has no frame description.
#pragma once

#define NEPA_STACK_PROBE "nepa_stack_probe"
