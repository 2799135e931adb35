// The names in a save state are its format: every record's saved fields, in save order, and
// every saved enum's variant names are pinned by one golden list, data/saved_fields.txt. A
// renamed, reordered, added or dropped field fails here, in one place. A board type is pinned
// once its tag line is in the list; a new board's lines go in when its format is settled.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mapper/board_table.h"
#include "persist/state_document.h"
#include "state/field_traits.h"

namespace {

// One line per saved field: its path from the document ("cpu.bus.ram"), a board's fields under
// its tag ("cpu.bus.cart.mapper<MMC1>.prg_mode"), elements of a sequence under "[]", and an
// enum (also one whose variants carry a value) followed by its variant names. Also checks that
// each record lists its fields in declaration order.
class FieldPaths {
 public:
  explicit FieldPaths(std::set<std::string> pinned) : pinned_(std::move(pinned)) {}
  std::vector<std::string> lines;

  template <class R>
  void record(const std::string& path, R& value) {
    const char* last = nullptr;
    auto visit = [&]<class F>(std::string_view name, F& field) {
      // A field left out under a condition (CHR-ROM) is written after the others, wherever it
      // is declared.
      if constexpr (!IsOmittedIf<F>::value) {
        const char* at = nullptr;
        if constexpr (IsAddedField<F>::value) {
          at = reinterpret_cast<const char*>(&field.value);
        } else {
          at = reinterpret_cast<const char*>(&field);
        }
        EXPECT_TRUE(last == nullptr || at > last)
            << path << "." << name << " is listed out of declaration order";
        last = at;
      }
      const std::string field_path =
          path.empty() ? std::string(name) : path + "." + std::string(name);
      lines.push_back(field_path);
      walk(field_path, field);
    };
    value.fields(visit);
  }

 private:
  template <class T>
  void walk(const std::string& path, T& value) {
    if constexpr (NamedEnum<T>) {
      std::string& line = lines.back();
      line += " =";
      for (std::string_view name : variant_names(T{})) line += " " + std::string(name);
    } else if constexpr (ValuedVariant<T>) {
      walk(path, value.kind);
    } else if constexpr (IsOptional<T>::value) {
      typename T::value_type inner{};
      walk(path, inner);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value || SavedSequence<T>) {
      typename T::value_type element{};
      walk(path + "[]", element);
    } else if constexpr (IsPair<T>::value) {
      walk(path + "[0]", value.first);
      walk(path + "[1]", value.second);
    } else if constexpr (std::is_same_v<T, std::unique_ptr<Mapper>>) {
      boards(path, BoardTypes{});
    } else if constexpr (IsUniquePtr<T>::value) {
      if (value) walk(path, *value);
    } else if constexpr (IsOmittedIf<T>::value || IsAddedField<T>::value) {
      walk(path, value.value);
    } else if constexpr (SavedRecord<T>) {
      record(path, value);
    }
  }

  template <class... Boards>
  void boards(const std::string& path, TypeList<Boards...>) {
    auto one = [&]<class B>(B board) {
      const std::string tagged = path + "<" + std::string(B::kTypeName) + ">";
      if (!pinned_.count(tagged)) return;
      lines.push_back(tagged);
      record(tagged, board);
    };
    (one(Boards{}), ...);
  }

  std::set<std::string> pinned_;  // the golden list's lines, to tell pinned board tags
};

struct GoldenLine {
  int number;  // in the file, for the report
  std::string text;
};

std::vector<GoldenLine> golden_lines() {
  std::ifstream in(VARN_STATE_TEST_DATA "/saved_fields.txt");
  EXPECT_TRUE(in) << "cannot read " VARN_STATE_TEST_DATA "/saved_fields.txt";
  std::vector<GoldenLine> lines;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line[0] != '#') lines.push_back({number, line});
  }
  return lines;
}

TEST(SavedFields, every_record_matches_the_golden_list) {
  const std::vector<GoldenLine> golden = golden_lines();
  ASSERT_FALSE(golden.empty());
  std::set<std::string> golden_texts;
  for (const GoldenLine& line : golden) golden_texts.insert(line.text);
  auto doc = std::make_unique<StateDocument>();
  FieldPaths paths(std::move(golden_texts));
  paths.record("", *doc);
  // Reports the first few differences, each with the line the code now gives.
  std::ostringstream diff;
  int differences = 0;
  for (size_t i = 0; i < std::max(golden.size(), paths.lines.size()) && differences < 5; ++i) {
    const std::string want = i < golden.size() ? golden[i].text : "(end of file)";
    const std::string got = i < paths.lines.size() ? paths.lines[i] : "(nothing more)";
    if (want == got) continue;
    diff << "saved_fields.txt line " << (i < golden.size() ? golden[i].number : -1) << ": `" << want
         << "`, the code gives `" << got << "`\n";
    ++differences;
  }
  EXPECT_EQ(differences, 0) << diff.str();
}

}  // namespace
