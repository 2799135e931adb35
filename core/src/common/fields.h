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
//   OmittedIf<T>, AddedField<T>                               (see below)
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
#include <string_view>
#include <type_traits>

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

// A field added to a record after save states of it were already written: a state from before
// lacks its entry, and reading such a state leaves the field as the record was built (its
// power-up value) instead of refusing the state. Written like the plain field. Listed as a local
// wrapper: `AddedField fm_field{fm}; v("fm", fm_field);`.
template <class T>
struct AddedField {
  T& value;
};
template <class T>
AddedField(T&) -> AddedField<T>;
template <class T>
struct IsAddedField : std::false_type {};
template <class T>
struct IsAddedField<AddedField<T>> : std::true_type {};
