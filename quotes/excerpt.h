#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A user's text quoted back in a message, so that a pasted page does not fill the terminal: at
// most `limit` characters, longer text cut at a UTF-8 character's boundary with "..." where it was
// cut.
inline constexpr std::size_t kExcerptLength = 80;
std::string Excerpt(std::string_view text, std::size_t limit = kExcerptLength);
