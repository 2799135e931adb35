/*
 * Turns a decoded header into report text by letting CartHeader::fields() drive the writer, so
 * line order and field names come from that list and a field added there shows up here too. The
 * writer picks its formatting from the static type of the value: enums by variant name, bools as
 * words, strings quoted, and the rest as unsigned decimals.
 */
#include "cart/header_report.h"

#include <cstdio>
#include <type_traits>

namespace {

void append_quoted(std::string& out, const std::string& text) {
  out.push_back('"');
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", unsigned(c));
          out += buf;
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

// Walks the header's field list and writes one "    name: value," line per field.
struct ReportWriter {
  std::string& out;

  template <class T>
  void operator()(const char* name, const T& value) {
    out += "    ";
    out += name;
    out += ": ";
    if constexpr (std::is_enum_v<T>) {
      // The argument only selects the overload by its type; the index below picks the name.
      auto names = variant_names(value);
      auto index = static_cast<size_t>(value);
      out += index < names.size() ? names[index] : std::string_view("?");
    } else if constexpr (std::is_same_v<T, bool>) {
      out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::string>) {
      append_quoted(out, value);
    } else {
      out += std::to_string(uint64_t(value));
    }
    out += ",\n";
  }
};

}  // namespace

std::string format_header_report(const CartHeader& header) {
  std::string out = "Loaded NES ROM: CartHeader {\n";
  ReportWriter writer{out};
  CartHeader copy = header;  // fields() is a non-const walk
  copy.fields(writer);
  out += "}\n";
  return out;
}
