/*
 * Turns a typed value into encoder calls, choosing one branch of write from its static type at
 * compile time. Containers, wrappers and records recurse through write until they reach scalars,
 * text, bytes or special markers. Records and boards go out as maps whose entry count precedes the
 * entries, so their fields() list is walked once to count and again to write. A StateError can
 * come after earlier parts have already reached the encoder.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "common/presence.h"
#include "mapper/board_table.h"
#include "state/encoder.h"
#include "state/error.h"
#include "state/field_traits.h"

// Writes values and records through an Encoder by walking their fields() lists. Boards is the
// TypeList of board types a Mapper field may hold.
template <class Boards = BoardTypes>
class Writer {
 public:
  // Only a reference is kept, so the encoder must outlive this writer.
  explicit Writer(Encoder& encoder) : enc_(encoder) {}

  template <class T>
  void write(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      enc_.boolean(value);
    } else if constexpr (std::is_same_v<T, char32_t>) {
      enc_.uint(static_cast<uint32_t>(value), 4);
    } else if constexpr (kIsSignedInteger<T>) {
      enc_.sint(value, sizeof(T));
    } else if constexpr (kIsPlainInteger<T>) {
      enc_.uint(value, sizeof(T));
    } else if constexpr (std::is_same_v<T, float>) {
      enc_.f32(value);
    } else if constexpr (std::is_same_v<T, double>) {
      enc_.f64(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      enc_.text(value);
    } else if constexpr (NamedEnum<T>) {
      write_enum(value);
    } else if constexpr (ValuedVariant<T>) {
      write_enum(value.kind);
      if (T::carries_value(value.kind)) write(value.value);
    } else if constexpr (std::is_same_v<T, Presence>) {
      enc_.special(value.is_present() ? SpecialId::Unit : SpecialId::None);
    } else if constexpr (IsOptional<T>::value) {
      // A present value gets no wrapper of its own: an optional holding 5 is written exactly as a
      // plain 5.
      if (value) {
        write(*value);
      } else {
        enc_.special(SpecialId::None);
      }
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
      if constexpr (std::is_same_v<typename T::value_type, uint8_t>) {
        enc_.byte_sequence(value);
      } else {
        enc_.sequence(value.size());
        for (const auto& element : value) write(element);
      }
    } else if constexpr (SavedSequence<T>) {
      enc_.sequence(value.size());
      // Needs only size() and operator[], so index order decides the saved order.
      for (std::size_t i = 0; i < value.size(); ++i) write(value[i]);
    } else if constexpr (IsPair<T>::value) {
      enc_.sequence(2);
      write(value.first);
      write(value.second);
    } else if constexpr (std::is_same_v<T, std::unique_ptr<Mapper>>) {
      if (!value) throw StateError("a cartridge without a board cannot be saved");
      write_board(*value, Boards{});
    } else if constexpr (IsUniquePtr<T>::value) {
      if (!value) throw StateError("a missing record cannot be saved");
      write(*value);
    } else if constexpr (IsOmittedIf<T>::value) {
      // An omitted value leaves an empty sequence in its place, not None.
      if (value.omit) {
        enc_.sequence(0);
      } else {
        write(value.value);
      }
    } else if constexpr (IsAddedField<T>::value) {
      write(value.value);
    } else if constexpr (SavedRecord<T>) {
      write_record(const_cast<T&>(value));
    } else {
      // The condition depends on T, so it fails only when write is instantiated for a type that no
      // branch above accepts.
      static_assert(sizeof(T) == 0, "field type the save state cannot write");
    }
  }

 private:
  // fields() is one non-const list shared with the reader; writing only reads through it.
  template <class R>
  void write_record(R& record) {
    enc_.map(field_count(record));
    auto visit = [this](std::string_view name, auto& field) {
      enc_.symbol(name);
      write(field);
    };
    record.fields(visit);
  }

  // Runs fields() with a visitor that ignores its arguments and only counts. The list must visit
  // as many fields here as in the writing pass, or the map header would disagree with its entries.
  template <class R>
  static uint64_t field_count(R& record) {
    uint64_t count = 0;
    auto visit = [&count](std::string_view, auto&) { ++count; };
    record.fields(visit);
    return count;
  }

  template <class E>
  void write_enum(E value) {
    auto names = variant_names(value);
    // The value itself indexes the name list: with three names, 0 to 2 pass and 3 throws. A
    // negative value converts to a huge index and throws too.
    auto index = static_cast<size_t>(value);
    if (index >= names.size()) {
      throw StateError("enum value " + std::to_string(index) + " has no variant name");
    }
    enc_.special(SpecialId::Named);
    enc_.symbol(names[index]);
  }

  // A board is a Map tagged with its type: "mmu" and the type name first, then its fields,
  // all keyed by Bytes rather than Symbols so the tag can be found without the record type.
  template <class... Ts>
  void write_board(const Mapper& board, TypeList<Ts...>) {
    // The fold stops at the first type that writes the board; an empty list yields false.
    bool written = (write_board_as<Ts>(board) || ...);
    if (!written) {
      throw StateError("board type `" + std::string(board.type_name()) +
                       "` is not known to save states");
    }
  }

  template <class B>
  bool write_board_as(const Mapper& board) {
    // Both type checks come before any output, so a false return leaves the encoder untouched for
    // the next candidate.
    if (board.type_name() != B::kTypeName) return false;
    auto* typed = dynamic_cast<const B*>(&board);
    if (!typed) return false;
    B& record = const_cast<B&>(*typed);
    // The extra entry is the "mmu" tag: a board with five fields announces six.
    enc_.map(field_count(record) + 1);
    enc_.text("mmu");
    enc_.text(B::kTypeName);
    // Text keys apply to the board's own fields; a record nested in one goes through write and
    // keeps symbol keys.
    auto visit = [this](std::string_view name, auto& field) {
      enc_.text(name);
      write(field);
    };
    record.fields(visit);
    return true;
  }

  Encoder& enc_;
};
