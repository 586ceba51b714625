#pragma once
// The one ordered sequence of text items the unit tables are made from at start-up.

#include <span>
#include <string_view>

namespace convert {

std::span<const std::string_view> unitTableItems();

}  // namespace convert
