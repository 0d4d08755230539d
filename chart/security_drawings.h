#pragma once

#include <string>

#include "drawings/drawing_set.h"

// The drawings of one security as the engine shows them over its chart: the window (or the command
// line) reads them from the security's file and hands them to the engine (CBars::SetDrawings); the
// engine shows them while that security is on show.
struct SecurityDrawings {
    // The security they belong to: the quote directory as the engine holds it, its row and its
    // symbol as stored.
    std::string directory;
    int row = -1;
    std::string symbol;
    DrawingSet set;
    // The drawing the user has selected (its handles are drawn); -1 for none.
    int selected = -1;
};
