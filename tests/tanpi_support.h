// What the tanpi tests share: the ulps the f32 tanpi _native class, without
// a bound of its own in the registry, is held to.
#pragma once

namespace nepa::test {

constexpr double kTanpiNative32Ulps = 8;

} // namespace nepa::test
