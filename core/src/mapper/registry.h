#pragma once
#include <memory>

#include "cart/cart_header.h"
#include "common/result.h"
#include "mapper/mapper.h"
#include "mmu/banking.h"

// Builds the board for the header's mapper number; the constructor may re-create windows of cfg
// and set their first banks. A number without a board gives "Mapper N not implemented".
Result<std::unique_ptr<Mapper>> make_board(const CartHeader& header, MemConfig& cfg);
