#pragma once

#include "chart/view_options.h"

class CBars;
class SettingsStore;

// The viewing options of section "ViewOptions", each key missing or unreadable giving its default,
// brought within what the View Options dialog allows (ViewOptions::Clamped).
ViewOptions ReadViewOptions(const SettingsStore& settings);

// Reads the viewing options, the colour scheme and the "Colors" string into the engine. A "Colors"
// of any length but ten is ignored; a digit outside 0 to 7 leaves its element alone; an unknown
// scheme is the classic one.
void ApplyStoredViewOptions(CBars& bars, const SettingsStore& settings);

// Writes the engine's viewing options and its working colours, as "Colors" (one digit per
// element) and "ColorScheme", to section "ViewOptions".
void StoreViewOptions(const CBars& bars, SettingsStore& settings);

// Colouring the bars by direction ("ColorByDirection") and the Up, Down and Grid colours
// ("LookColors", three digits; any other length is ignored), read into the engine and written from
// it. The two above call them.
void ApplyStoredLookOptions(CBars& bars, const SettingsStore& settings);
void StoreLookOptions(const CBars& bars, SettingsStore& settings);
