// Forced into every source of the web build (see CMakeLists.txt): the libc++ of Debian's emscripten
// 3.1.6 predates std::bit_cast, which the core uses to build its tables at compile time (its clang
// has the builtin that std::bit_cast is made of), and std::make_unique_for_overwrite, with which
// the image library takes a buffer that it fills before reading.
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

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
#include <cstddef>
#include <memory>
#include <type_traits>
namespace std {
// The array form only, the one the code uses: the elements are default-initialised, not zeroed.
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);  // what the standard function does
}
}  // namespace std
#endif
