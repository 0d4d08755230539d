#pragma once

#include "platform/gdi_types.h"

// Moves `rect` (screen pixels) so that it is centred on the primary screen, keeping its width w
// and height h: left = (screen width - w) / 2, top = (screen height - h) / 2, divisions truncating
// toward zero. Returns `rect`. The dialogs place themselves with it.
Rect& CenterRectOnScreen(Rect& rect);
