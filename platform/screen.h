#pragma once

#include <QRect>
#include <optional>

#include "platform/gdi_types.h"

// Moves `rect` (screen pixels) so that it is centred on the primary screen, keeping its width w
// and height h: left = (screen width - w) / 2, top = (screen height - h) / 2, divisions truncating
// toward zero. Returns `rect`. The dialogs place themselves with it.
Rect& CenterRectOnScreen(Rect& rect);

// The main window's outer rectangle, frame included, on a screen covering `screen` whose part free
// of desktop panels is `available`: each side 95 % of the screen's (single-precision factor,
// truncated), centred on the screen by integer division, then kept within `available`.
QRect FrameRectForScreen(const QRect& screen, const QRect& available);
// The same on the primary screen; none without a screen.
std::optional<QRect> FrameRectOnPrimaryScreen();
