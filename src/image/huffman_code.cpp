#include "image/huffman_code.h"

#include <algorithm>
#include <array>

namespace sulam {
namespace {

constexpr std::size_t MaxSymbols = 320;
constexpr std::uint32_t MaxLength = 15;

struct Leaf {
  std::uint64_t weight;
  std::uint16_t symbol;
};

// The depth of each leaf in a Huffman tree, built with two queues: leaves by weight, and the
// inner nodes, which come out of the merging already in order of weight.
std::uint32_t TreeDepths(std::span<Leaf> leaves, std::span<std::uint8_t> lengths) {
  const std::size_t n = leaves.size();
  std::array<std::uint64_t, MaxSymbols> inner_weight{};
  std::array<std::uint16_t, MaxSymbols> inner_parent{};
  std::array<std::uint16_t, MaxSymbols> leaf_parent{};
  std::size_t next_leaf = 0, next_inner = 0;
  const auto take = [&](std::size_t made) {
    if (next_leaf < n &&
        (next_inner >= made || leaves[next_leaf].weight <= inner_weight[next_inner])) {
      leaf_parent[next_leaf] = static_cast<std::uint16_t>(made);
      return leaves[next_leaf++].weight;
    }
    inner_parent[next_inner] = static_cast<std::uint16_t>(made);
    return inner_weight[next_inner++];
  };
  for (std::size_t made = 0; made + 1 < n; ++made) {
    const std::uint64_t first = take(made);
    inner_weight[made] = first + take(made);
  }
  // The root is the last inner node; each node lies one below its parent, made after it.
  std::array<std::uint8_t, MaxSymbols> inner_depth{};
  for (std::size_t k = n - 2; k-- > 0;)
    inner_depth[k] = static_cast<std::uint8_t>(inner_depth[inner_parent[k]] + 1);
  std::uint32_t deepest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t depth = inner_depth[leaf_parent[i]] + 1u;
    lengths[leaves[i].symbol] = static_cast<std::uint8_t>(depth);
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

}  // namespace

void HuffmanLengths(std::span<const std::uint32_t> counts, std::uint32_t limit,
                    std::span<std::uint8_t> lengths) {
  std::array<Leaf, MaxSymbols> leaf_store{};
  const auto counted =
      std::count_if(counts.begin(), counts.end(), [](std::uint32_t c) { return c != 0; });
  std::size_t n = 0;
  for (std::size_t s = 0; s < counts.size(); ++s) {
    if (counts[s] != 0 || (counted < 2 && s < 2))
      leaf_store[n++] = {std::max<std::uint64_t>(counts[s], 1), static_cast<std::uint16_t>(s)};
  }
  const std::span<Leaf> leaves(leaf_store.data(), n);
  // Too deep a tree: flatten the weights, halving them (none to 0), until it fits.
  for (;;) {
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const Leaf& a, const Leaf& b) { return a.weight < b.weight; });
    std::fill(lengths.begin(), lengths.end(), std::uint8_t{0});
    if (TreeDepths(leaves, lengths) <= limit) return;
    for (Leaf& leaf : leaves) leaf.weight = (leaf.weight + 1) / 2;
  }
}

void CanonicalCodes(std::span<const std::uint8_t> lengths, std::span<std::uint32_t> codes) {
  std::array<std::uint32_t, MaxLength + 2> count_of_length{};
  for (const std::uint8_t length : lengths) ++count_of_length[length];
  count_of_length[0] = 0;
  std::array<std::uint32_t, MaxLength + 2> next{};
  for (std::uint32_t bits = 1; bits <= MaxLength; ++bits)
    next[bits] = (next[bits - 1] + count_of_length[bits - 1]) << 1;
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    const std::uint32_t length = lengths[s];
    if (length == 0) {
      codes[s] = 0;
      continue;
    }
    const std::uint32_t code = next[length]++;
    std::uint32_t reversed = 0;
    for (std::uint32_t i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    codes[s] = reversed;
  }
}

}  // namespace sulam
