#include "mapper/registry.h"

#include <algorithm>
#include <string>

#include "mapper/board_table.h"

Result<std::unique_ptr<Mapper>> make_board(const CartHeader& header, MemConfig& cfg) {
  // The submapper never takes part in the choice; boards that care read it themselves.
  std::unique_ptr<Mapper> board;
  for_each_board_row(BoardTable{}, [&]<class Row>(Row) {
    if constexpr (!Row::mappers.empty()) {
      if (!board && std::ranges::find(Row::mappers, header.mapper) != Row::mappers.end()) {
        board = std::make_unique<typename Row::Type>(header, cfg);
      }
    }
  });
  if (!board) {
    return Result<std::unique_ptr<Mapper>>::failure("Mapper " + std::to_string(header.mapper) +
                                                    " not implemented");
  }
  return board;
}
