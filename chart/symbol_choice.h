#pragma once

#include <string>

class CBars;

// The symbol a command line's --symbol means among the rows of `bars`: `asked` itself when a row
// has exactly that symbol, else the one row's symbol that equals it ignoring letter case ("px" for
// PX); `asked` unchanged when no row or several rows match that way.
std::string CommandLineSymbol(const CBars& bars, const std::string& asked);
