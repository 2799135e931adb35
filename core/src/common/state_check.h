#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Checks of a console decoded from a save state, run before it replaces the running one. The
// decoder only guarantees that every field has a value of its type; the records know which
// values their code can run with. Each record checks its own fields and names them; the first
// problem found is kept, with the path of records leading to the field.
class StateCheck {
 public:
  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

  void range(std::string_view field, uint64_t value, uint64_t lo, uint64_t hi);
  void one_of(std::string_view field, uint64_t value, std::initializer_list<uint64_t> allowed);
  void max_length(std::string_view field, uint64_t length, uint64_t max);
  // A finite float no smaller than lo and no larger than hi.
  void finite_range(std::string_view field, double value, double lo, double hi);
  void fail(std::string_view field, std::string_view why);

  // Runs the record's own validate(check, args...) inside its name.
  template <class Record, class... Args>
  void record(std::string_view name, const Record& r, const Args&... args) {
    Scope scope(*this, name);
    r.validate(*this, args...);
  }

  // The checks made while a Scope lives are inside the named record.
  class Scope {
   public:
    Scope(StateCheck& check, std::string_view record) : check_(check) {
      check_.path_.push_back(record);
    }
    ~Scope() { check_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    StateCheck& check_;
  };

 private:
  std::string name(std::string_view field) const;
  std::vector<std::string_view> path_;
  std::string problem_;
};
