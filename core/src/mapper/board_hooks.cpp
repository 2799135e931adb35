/*
 * Matches a board's exact runtime type against the table; an unlisted type keeps every hook
 * claimed.
 */
#include "mapper/board_hooks.h"

#include <typeinfo>

#include "mapper/board_table.h"

BoardHooks board_hooks(const Mapper& board) {
  BoardHooks hooks;
  for_each_board_row(BoardTable{}, [&]<class Row>(Row) {
    using Board = typename Row::Type;
    if (typeid(board) == typeid(Board)) hooks = hooks_of<Board>();
  });
  return hooks;
}
