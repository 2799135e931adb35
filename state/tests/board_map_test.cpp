/*
 * Checks how polymorphic boards are saved and loaded, against literal bytes and through a round
 * trip. A board is a map whose "mmu" entry names its type; the cases cover a tag that comes first,
 * comes after some fields, is absent, is repeated or names a type outside the list.
 * counter_board() supplies a filled board for writing, and cart_with_late_tag() builds by hand a
 * layout the writer does not produce, since it puts the tag first.
 */
#include <gtest/gtest.h>

#include "state/document.h"
#include "state_test_util.h"
#include "test_records.h"

namespace {

std::unique_ptr<Mapper> counter_board() {
  auto board = std::make_unique<TestCounterBoard>();
  board->bank = 5;
  board->inner = Inner{7, Mode::Fast, {1, 2, 3, 4}};
  board->irq.set();
  return board;
}

// A failed EXPECT_NE does not end the test, and ASSERT_NE cannot be used in a function that
// returns a value, so a static empty board is returned on a mismatch.
const TestCounterBoard& as_counter(const std::unique_ptr<Mapper>& board) {
  auto* typed = dynamic_cast<const TestCounterBoard*>(board.get());
  EXPECT_NE(typed, nullptr);
  static const TestCounterBoard empty;
  return typed ? *typed : empty;
}

TEST(BoardMap, board_without_fields_is_the_tag_alone) {
  std::unique_ptr<Mapper> dummy = std::make_unique<Dummy>();
  // 0xA1 opens a map of one entry; 0xE3 and 0xE5 precede names of three and five letters.
  EXPECT_EQ(encode_value(dummy), concat({{0xA1, 0xE3}, ascii("mmu"), {0xE5}, ascii("Dummy")}));
  std::unique_ptr<Mapper> plain = std::make_unique<TestPlainBoard>();
  EXPECT_EQ(encode_value<TestBoards>(plain),
            concat({{0xA1, 0xE3}, ascii("mmu"), {0xE9}, ascii("TestPlain")}));
}

TEST(BoardMap, fields_are_keyed_by_bytes_and_nested_records_by_symbols) {
  // The opening 0xA4 counts the tag and three fields. Board keys and the type name have leads of
  // the form 0xE_, while inner's keys and the variant name are symbols with leads of the form
  // 0xC_.
  std::unique_ptr<Mapper> board = counter_board();
  // 0xA4 counts the tag and three fields.
  const Bytes expected = concat({
      {0xA4, 0xE3},
      ascii("mmu"),
      {0xEB},
      ascii("TestCounter"),
      {0xE4},
      ascii("bank"),
      {0x40, 0x05},
      {0xE5},
      ascii("inner"),
      {0xA3, 0xCA},
      ascii("latch"),
      {0x40, 0x07},
      {0xC8},
      ascii("mode"),
      {0x04, 0xC8},
      ascii("Fast"),
      {0xC8},
      ascii("regs"),
      {0x84, 0x40, 1, 0x40, 2, 0x40, 3, 0x40, 4},
      {0xE3},
      ascii("irq"),
      {0x01},
  });
  EXPECT_EQ(encode_value<TestBoards>(board), expected);
}

TEST(BoardMap, round_trip_through_a_record) {
  CartLike cart;
  cart.mapper = counter_board();
  cart.a = Mode::Slow;
  MemorySink sink;
  ASSERT_TRUE(save_document<TestBoards>(cart, sink).ok());
  MemorySource source(sink.bytes());
  auto loaded = load_document<CartLike, TestBoards>(source);
  // loaded.value() is used below, so a failed load has to end the test here.
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  const TestCounterBoard& board = as_counter(loaded.value().mapper);
  EXPECT_EQ(board.bank, 5);
  EXPECT_EQ(board.inner, (Inner{7, Mode::Fast, {1, 2, 3, 4}}));
  EXPECT_TRUE(board.irq.is_present());
  EXPECT_EQ(loaded.value().a, Mode::Slow);
}

// A cart whose board map has "inner" and "bank" before the tag and "irq" after it. The held
// "inner" defines symbols 1-4; the symbols after the board (5, 6) are numbered as if the held
// bytes were read once, which the known symbol 6 ("Slow") for `b` checks.
Bytes cart_with_late_tag(const Bytes& tag_value) {
  // tag_value brings its own lead byte, so callers can swap in type names of another length.
  return concat({
      {0xA3, 0xCC},   ascii("mapper"), {0xA4},
      {0xE5},         ascii("inner"),  {0xA3, 0xCA},
      ascii("latch"), {0x40, 0x07},    {0xC8},
      ascii("mode"),  {0x04, 0xC8},    ascii("Fast"),
      {0xC8},         ascii("regs"),   {0x84, 0x40, 1, 0x40, 2, 0x40, 3, 0x40, 4},
      {0xE4},         ascii("bank"),   {0x40, 0x05},
      {0xE3},         ascii("mmu"),    tag_value,
      {0xE3},         ascii("irq"),    {0x01},
      {0xC2},         ascii("a"),      {0x04, 0xC8},
      ascii("Slow"),  {0xC2},          ascii("b"),
      {0x04, 0xCD},
  });
}

TEST(BoardMap, tag_after_fields_reads_the_held_entries) {
  const Bytes doc = cart_with_late_tag(concat({{0xEB}, ascii("TestCounter")}));
  CartLike cart = decode_value<CartLike, TestBoards>(doc);
  const TestCounterBoard& board = as_counter(cart.mapper);
  EXPECT_EQ(board.bank, 5);
  EXPECT_EQ(board.inner, (Inner{7, Mode::Fast, {1, 2, 3, 4}}));
  EXPECT_TRUE(board.irq.is_present());
  EXPECT_EQ(cart.a, Mode::Slow);
  // The 0xCD for b is a reference to symbol 6: 2 * 6 + 1 = 13. Had the replay numbered inner's
  // four symbols again, they would take 5 to 8 and symbol 6 would be "mode".
  EXPECT_EQ(cart.b, Mode::Slow);
}

TEST(BoardMap, tag_errors) {
  EXPECT_EQ(
      (decode_error<CartLike, TestBoards>(cart_with_late_tag(concat({{0xE4}, ascii("Nope")})))),
      "unknown board type `Nope`");
  // Dummy is a real board type, but not one of this list.
  EXPECT_EQ(
      (decode_error<CartLike, TestBoards>(cart_with_late_tag(concat({{0xE5}, ascii("Dummy")})))),
      "unknown board type `Dummy`");
  const Bytes untagged =
      concat({{0xA1, 0xCC}, ascii("mapper"), {0xA1, 0xE4}, ascii("bank"), {0x40, 0x05}});
  EXPECT_EQ((decode_error<CartLike, TestBoards>(untagged)), "missing field `mmu`");
  // The map announces three entries but holds two; the error comes at the second "mmu" key, before
  // a third is needed.
  const Bytes twice = concat({{0xA3, 0xE3},
                              ascii("mmu"),
                              {0xE9},
                              ascii("TestPlain"),
                              {0xE3},
                              ascii("mmu"),
                              {0xE9},
                              ascii("TestPlain")});
  EXPECT_EQ((decode_error<std::unique_ptr<Mapper>, TestBoards>(twice)), "duplicate field `mmu`");
  const Bytes short_board = concat({{0xA2, 0xE3},
                                    ascii("mmu"),
                                    {0xEB},
                                    ascii("TestCounter"),
                                    {0xE4},
                                    ascii("bank"),
                                    {0x40, 0x05}});
  // irq is absent as well, but only the first gap in field order is reported.
  EXPECT_EQ((decode_error<std::unique_ptr<Mapper>, TestBoards>(short_board)),
            "missing field `inner`");
}

TEST(BoardMap, unknown_board_entries_are_skipped_before_and_after_the_tag) {
  // "old" is held and replayed, "new" is read directly, and both end in skip_value(). The 0xC1 in
  // "new" refers to symbol 0, "q", defined inside the skipped "old", so skipping must still record
  // symbols.
  const Bytes doc = concat({
      {0xA3},
      {0xE3},
      ascii("old"),
      {0xA1, 0xC2},
      ascii("q"),
      {0x81, 0x03},
      {0xE3},
      ascii("mmu"),
      {0xE9},
      ascii("TestPlain"),
      {0xE3},
      ascii("new"),
      {0x82, 0x00, 0xC1},
  });
  auto board = decode_value<std::unique_ptr<Mapper>, TestBoards>(doc);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->type_name(), "TestPlain");
}

}  // namespace
