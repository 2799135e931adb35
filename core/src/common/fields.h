#pragma once
// How records describe their saved fields.
//
// Every record that reaches a save state lists its saved fields once, in declaration order, in a
// member template next to its fields:
//
//   template <class V> void fields(V& v) { v("pc", pc); v("sp", sp); ... }
//
// The save-state writer and reader (state/) walk that list, so the two cannot drift apart and the
// core needs no knowledge of the encoding. Fields that are not saved are simply not listed.
//
// Field types the walkers understand:
//   bool, the fixed-width integers, float, double, std::string (text)
//   std::vector<uint8_t>, std::array<T, N>, std::vector<T>   (sequences; byte arrays too)
//   std::optional<T>                                          (value or absent)
//   Presence                                                  (present / absent, no content)
//   std::pair<A, B>                                           (two-element tuple)
//   std::unique_ptr<R> of a record                            (the record it points to)
//   OmittedIf<T>                                              (see below)
//   AddedLater<T>                                             (see below)
//   enums: an overload `variant_names(E)` found by argument-dependent lookup returns the
//          variant names in value order; the value is saved by name
//   enum variants that may wrap a value: a struct with a named-enum member `kind`, a member
//          `value` and a static `carries_value(kind)`; saved as the variant's name, followed by
//          `value` only for the variants that carry one
//   nested records with their own fields() member
//
// Cartridge boards are reached through the Mapper interface; the list of board types the state
// code knows is mapper/board_table.h.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

template <class E, std::size_t N>
using VariantNames = std::array<std::string_view, N>;

// A field whose contents are not part of the state under a condition (CHR-ROM belongs to the
// image): it is then written as an empty sequence, and read back like the plain field, leaving
// the caller to refill it. Listed as a local wrapper: `OmittedIf chr_field{chr, rom}; v("chr",
// chr_field);`.
template <class T>
struct OmittedIf {
  T& value;
  bool omit;
};

// A field added to a record after save states of it were first written. It is written only
// while it holds a value, so a state saved without one has exactly the earlier layout; a state
// without the entry (an earlier one) still loads, and the field is then empty. Readers that
// predate the field skip its entry by name. Listed as a local wrapper:
// `AddedLater<uint32_t> crc_field{rom_crc32}; v("rom_crc32", crc_field);`.
template <class T>
struct AddedLater {
  std::optional<T>& value;
};
