#include "mapper/registry.h"

#include <algorithm>
#include <string>

#include "mapper/board_table.h"

Result<std::unique_ptr<Mapper>> make_board(const CartHeader& header, MemConfig& cfg) {
  // A NES 2.0 submapper with a variant row picks that board; otherwise the number's own board,
  // which reads the submapper itself where it cares.
  const int submapper = header.format == HeaderFormat::Nes2_0 ? header.submapper : -1;
  std::unique_ptr<Mapper> board;
  auto pick = [&]<class Row>(Row, bool variants) {
    if constexpr (!Row::mappers.empty()) {
      if (board || (Row::submapper >= 0) != variants) return;
      if (variants && Row::submapper != submapper) return;
      if (std::ranges::find(Row::mappers, header.mapper) != Row::mappers.end()) {
        board = std::make_unique<typename Row::Type>(header, cfg);
      }
    }
  };
  for_each_board_row(BoardTable{}, [&](auto row) { pick(row, true); });
  for_each_board_row(BoardTable{}, [&](auto row) { pick(row, false); });
  if (!board) {
    return Result<std::unique_ptr<Mapper>>::failure("Mapper " + std::to_string(header.mapper) +
                                                    " not implemented");
  }
  return board;
}
