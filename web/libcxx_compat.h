// Forced into every source of the web build (see CMakeLists.txt): the libc++ of Debian's emscripten
// 3.1.6 predates std::bit_cast, which the core uses to build its tables at compile time. Its clang
// has the builtin that std::bit_cast is made of.
#pragma once

#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
