// A table worked out by a constexpr function: by the compiler in native builds, so that the
// program starts with it ready; on first use in the web module (SULAM_TABLES_AT_START), which is
// fetched over the network and is smaller without it.
#pragma once

#include <memory>

namespace sulam {

#if SULAM_TABLES_AT_START
template <auto Make>
const auto& TableOf() {
  using Table = decltype(Make());
  // On the heap, not among the module's globals, whose initial values the module would carry.
  static const std::unique_ptr<const Table> table = std::make_unique<const Table>(Make());
  return *table;
}
#else
template <auto Make>
inline constexpr auto CompiledTable = Make();

template <auto Make>
constexpr const auto& TableOf() {
  return CompiledTable<Make>;
}
#endif

}  // namespace sulam
