// The definitions of the exports.  Each family's source includes this header
// and ends with NEPA_EXPORTS_<SECTION>(NEPA_DEFINE_KERNELS), its section of
// the export list: one entry (stem, f-suffix, element type, class suffix,
// class, shape) defines the six widths of its combination as instantiations
// of the frame's Kernel (frame/kernel.h).  The frame itself does not see the
// list it serves.
#pragma once

#include "frame/kernel.h"
#include "module/exports.inc"

#if defined(_WIN32)
#define NEPA_API  // the DLL exports the list through its module-definition file
#else
#define NEPA_API __attribute__((visibility("default")))
#endif

#define NEPA_KERNEL_W(name, stem, T, C, SHAPE, W)                                         \
    extern "C" NEPA_API ::nepa::Kernel<::nepa::fam::stem<T, ::nepa::Cls::C>, ::nepa::sig::SHAPE::of<T>, W>::Ret \
    name(::nepa::Kernel<::nepa::fam::stem<T, ::nepa::Cls::C>, ::nepa::sig::SHAPE::of<T>, W>::Stack s) { \
        return ::nepa::Kernel<::nepa::fam::stem<T, ::nepa::Cls::C>, ::nepa::sig::SHAPE::of<T>, W>::run(s.b); \
    }

#define NEPA_DEFINE_KERNELS(stem, fsuf, T, csuf, C, SHAPE)                                 \
    NEPA_KERNEL_W(__ocl_nepa_w5_##stem##fsuf##1##csuf, stem, T, C, SHAPE, 1)                \
    NEPA_KERNEL_W(__ocl_nepa_w5_##stem##fsuf##2##csuf, stem, T, C, SHAPE, 2)                \
    NEPA_KERNEL_W(__ocl_nepa_w5_##stem##fsuf##3##csuf, stem, T, C, SHAPE, 3)                \
    NEPA_KERNEL_W(__ocl_nepa_w5_##stem##fsuf##4##csuf, stem, T, C, SHAPE, 4)                \
    NEPA_KERNEL_W(__ocl_nepa_w5_##stem##fsuf##8##csuf, stem, T, C, SHAPE, 8)                \
    NEPA_KERNEL_W(__ocl_nepa_w5_##stem##fsuf##16##csuf, stem, T, C, SHAPE, 16)
