#include "cart/cart.h"

Cart::Cart() : cfg(MemConfig::from_header(header)), mapper(std::make_unique<Dummy>()) {}
