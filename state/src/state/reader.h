#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/presence.h"
#include "mapper/board_table.h"
#include "state/decoder.h"
#include "state/error.h"
#include "state/field_traits.h"

// Reads values and records from a Decoder by walking their fields() lists. Records are read by
// name: entries may come in any order, unknown ones are skipped, each field must come once.
// Boards is the TypeList of board types a Mapper field may hold.
template <class Boards = BoardTypes>
class Reader {
 public:
  explicit Reader(Decoder& decoder) : dec_(decoder) {}

  // `field` names the nearest enclosing field, for length errors.
  template <class T>
  void read(T& value, std::string_view field) {
    if constexpr (std::is_same_v<T, bool>) {
      value = dec_.boolean();
    } else if constexpr (std::is_same_v<T, char32_t>) {
      value = static_cast<char32_t>(fit<uint32_t>(dec_.integer("char")));
    } else if constexpr (kIsPlainInteger<T>) {
      value = fit<T>(dec_.integer(integer_type_name<T>()));
    } else if constexpr (std::is_same_v<T, float>) {
      value = narrow_to_float(dec_.floating("f32"));
    } else if constexpr (std::is_same_v<T, double>) {
      value = dec_.floating("f64");
    } else if constexpr (std::is_same_v<T, std::string>) {
      value = dec_.text("str");
    } else if constexpr (NamedEnum<T>) {
      read_enum(value);
    } else if constexpr (ValuedVariant<T>) {
      read_enum(value.kind);
      value.value = {};
      if (T::carries_value(value.kind)) read(value.value, field);
    } else if constexpr (std::is_same_v<T, Presence>) {
      read_presence(value);
    } else if constexpr (IsOptional<T>::value) {
      read_optional(value, field);
    } else if constexpr (IsVector<T>::value || SavedSequence<T>) {
      read_vector(value, field);
    } else if constexpr (IsArray<T>::value) {
      read_array(value, field);
    } else if constexpr (IsPair<T>::value) {
      read_pair(value, field);
    } else if constexpr (std::is_same_v<T, std::unique_ptr<Mapper>>) {
      read_board(value);
    } else if constexpr (IsUniquePtr<T>::value) {
      if (!value) value = std::make_unique<typename T::element_type>();
      read(*value, field);
    } else if constexpr (IsOmittedIf<T>::value || IsAddedField<T>::value) {
      read(value.value, field);
    } else if constexpr (SavedRecord<T>) {
      read_record(value);
    } else {
      static_assert(sizeof(T) == 0, "field type the save state cannot read");
    }
  }

 private:
  // Which of a record's fields have arrived, by position in its fields() list, and where the
  // next entry is looked for first: entries normally come in declaration order.
  struct FieldTable {
    static constexpr size_t kMaxFields = 256;
    size_t count = 0;
    size_t expected = 0;
    std::array<uint64_t, kMaxFields / 64> seen{};

    template <class R>
    explicit FieldTable(R& record) {
      auto visit = [this](std::string_view, auto&) { ++count; };
      record.fields(visit);
      if (count > kMaxFields) throw StateError("a record has more fields than the reader keeps");
    }
    bool was_seen(size_t i) const { return (seen[i / 64] >> (i % 64)) & 1; }
    void mark(size_t i) { seen[i / 64] |= uint64_t(1) << (i % 64); }
    template <class R>
    void check_complete(R& record) const {
      size_t index = 0;
      std::string_view missing;
      // A field added after states were first written may stay missing.
      auto visit = [&]<class F>(std::string_view name, F&) {
        if (missing.empty() && !was_seen(index) && !IsAddedField<F>::value) missing = name;
        ++index;
      };
      record.fields(visit);
      if (!missing.empty()) throw StateError("missing field `" + std::string(missing) + "`");
    }
  };

  // The v.s < 0 test comes before the unsigned cast, which would turn -1 into a huge number. For
  // i8, -1 passes and 200 fails against 127; for u8, -1 fails against the minimum of 0.
  template <class T>
  static T fit(const IntValue& v) {
    bool fits = v.is_signed
                    ? v.s >= integer_min<T>() &&
                          (v.s < 0 || static_cast<unsigned __int128>(v.s) <= integer_max<T>())
                    : v.u <= integer_max<T>();
    if (!fits) throw StateError("numerical data cannot fit");
    return v.is_signed ? static_cast<T>(v.s) : static_cast<T>(v.u);
  }

  // A binary64 payload outside the float range becomes an infinity of its sign, as a hardware
  // narrowing would give; converting it directly is undefined.
  static float narrow_to_float(double d) {
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
      return d > 0 ? std::numeric_limits<float>::infinity()
                   : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(d);
  }

  // The Named marker before the name is optional here. A variant's number is its position in
  // variant_names(), so enumerators must count up from 0 in that same order.
  template <class E>
  void read_enum(E& value) {
    if (dec_.peek().is_special(SpecialId::Named)) dec_.next();
    std::string name = dec_.identifier();
    auto names = variant_names(E{});
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) {
        value = static_cast<E>(i);
        return;
      }
    }
    std::string text = "unknown variant `" + name + "`, expected one of ";
    for (size_t i = 0; i < names.size(); ++i) {
      text += (i ? ", `" : "`") + std::string(names[i]) + "`";
    }
    throw StateError(text);
  }

  void read_presence(Presence& value) {
    if (dec_.peek().is_special(SpecialId::None)) {
      dec_.next();
      value.clear();
      return;
    }
    dec_.unit();
    value.set();
  }

  // None is taken by the outermost optional, so an optional inside an optional cannot come back as
  // present but empty.
  template <class T>
  void read_optional(std::optional<T>& value, std::string_view field) {
    if (dec_.peek().is_special(SpecialId::None)) {
      dec_.next();
      value.reset();
      return;
    }
    value.emplace();
    read(*value, field);
  }

  // Elements are appended as they arrive: the count comes from the file and is not trusted for
  // reserving memory.
  template <class C>
  void read_vector(C& value, std::string_view field) {
    uint64_t count = dec_.sequence_start("sequence");
    value.clear();
    if constexpr (IsVector<C>::value && std::is_same_v<typename C::value_type, uint8_t>) {
      // Byte arrays grow a piece at a time, as their elements arrive.
      constexpr uint64_t kPiece = 65536;
      for (uint64_t done = 0; done < count;) {
        const uint64_t piece = std::min(count - done, kPiece);
        value.resize(size_t(done + piece));
        dec_.byte_elements(piece, value.data() + done);
        done += piece;
      }
      return;
    }
    for (uint64_t i = 0; i < count; ++i) {
      typename C::value_type element{};
      read(element, field);
      value.push_back(std::move(element));
    }
  }

  template <class T, std::size_t N>
  void read_array(std::array<T, N>& value, std::string_view field) {
    uint64_t count = dec_.sequence_start("sequence");
    if (count != N) {
      throw StateError("invalid length " + std::to_string(count) + " for field `" +
                       std::string(field) + "`, expected " + std::to_string(N));
    }
    if constexpr (std::is_same_v<T, uint8_t>) {
      dec_.byte_elements(N, value.data());
    } else {
      for (auto& element : value) read(element, field);
    }
  }

  template <class A, class B>
  void read_pair(std::pair<A, B>& value, std::string_view field) {
    uint64_t count = dec_.sequence_start("sequence");
    if (count != 2) {
      throw StateError("invalid length " + std::to_string(count) + " for field `" +
                       std::string(field) + "`, expected a pair");
    }
    read(value.first, field);
    read(value.second, field);
  }

  // Reads the entry named `key` into its field, or skips the entry when the record has no such
  // field.
  // The key is looked for first at the field after the last one read, then everywhere.
  template <class R>
  void read_entry(R& record, std::string_view key, FieldTable& table) {
    bool found = false;
    auto look = [&](bool only_expected) {
      size_t index = 0;
      auto visit = [&](std::string_view name, auto& field) {
        if (!found && (!only_expected || index == table.expected) && name == key) {
          found = true;
          if (table.was_seen(index)) throw StateError("duplicate field `" + std::string(key) + "`");
          table.mark(index);
          table.expected = index + 1;
          read(field, name);
        }
        ++index;
      };
      record.fields(visit);
    };
    look(true);
    if (!found) look(false);
    if (!found) dec_.skip_value();
  }

  template <class R>
  void read_record(R& record) {
    MapCursor cursor = dec_.map_start();
    FieldTable table(record);
    while (dec_.map_has_entry(cursor)) {
      // The key's view lasts until the next decoder call; it is compared before the field's
      // value is read and the duplicate error is raised before reading too.
      std::string_view key = dec_.identifier_view();
      read_entry(record, key, table);
    }
    table.check_complete(record);
  }

  // An entry of a board map that came before the "mmu" tag, kept as its encoded bytes until the
  // board type is known.
  struct HeldEntry {
    std::string key;
    std::vector<uint8_t> bytes;
  };

  void read_board(std::unique_ptr<Mapper>& value) {
    MapCursor cursor = dec_.map_start();
    std::vector<HeldEntry> held;
    while (dec_.map_has_entry(cursor)) {
      std::string key = dec_.identifier();
      if (key == "mmu") {
        std::string type = dec_.text("str");
        // The cursor goes along because the board reader takes the remaining entries, so the map
        // is finished on return. value changes only if that succeeds.
        value = build_board(type, held, cursor, Boards{});
        return;
      }
      // Skipping also enters any new symbols into the table, in document order.
      HeldEntry entry{std::move(key), {}};
      CaptureScope capture(dec_, entry.bytes);
      dec_.skip_value();
      held.push_back(std::move(entry));
    }
    throw StateError("missing field `mmu`");
  }

  // The fold tries the listed types in order and stops at the first name match; the comma makes
  // that term true once the board is read. An empty list gives false.
  template <class... Ts>
  std::unique_ptr<Mapper> build_board(const std::string& type, std::vector<HeldEntry>& held,
                                      MapCursor& cursor, TypeList<Ts...>) {
    std::unique_ptr<Mapper> board;
    bool known =
        ((type == Ts::kTypeName && (board = read_board_as<Ts>(held, cursor), true)) || ...);
    if (!known) throw StateError("unknown board type `" + type + "`");
    return board;
  }

  template <class B>
  std::unique_ptr<Mapper> read_board_as(std::vector<HeldEntry>& held, MapCursor& cursor) {
    auto board = std::make_unique<B>();
    FieldTable table(*board);
    for (HeldEntry& entry : held) {
      ReplayScope replay(dec_, entry.bytes);
      read_entry(*board, entry.key, table);
    }
    while (dec_.map_has_entry(cursor)) {
      std::string_view key = dec_.identifier_view();
      if (key == "mmu") throw StateError("duplicate field `mmu`");
      read_entry(*board, key, table);
    }
    table.check_complete(*board);
    return board;
  }

  // Ends the capture on every way out of the block, including a throw from skip_value().
  struct CaptureScope {
    Decoder& dec;
    CaptureScope(Decoder& d, std::vector<uint8_t>& out) : dec(d) { dec.begin_capture(out); }
    ~CaptureScope() { dec.end_capture(); }
  };
  struct ReplayScope {
    Decoder& dec;
    ReplayScope(Decoder& d, std::vector<uint8_t>& bytes) : dec(d) { dec.begin_replay(bytes); }
    ~ReplayScope() { dec.end_replay(); }
  };

  Decoder& dec_;
};
