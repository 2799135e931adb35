#pragma once
#include <string>

#include "cart/cart_header.h"

// The "Loaded NES ROM: " report of a decoded header: one line per field in save order, ending
// with a line holding "}" and a newline.
std::string format_header_report(const CartHeader& header);
