#pragma once

class CBars;
class SettingsStore;

// Reads the viewing options and the "Colors" string from section "ViewOptions" into the engine.
// Values outside what the View Options dialog writes are brought back within it (flags to 0 or
// 1, spacing to 2..10, lengths to 2..50), so the layout never divides by zero; a colour digit
// outside 0 to 7 leaves its element alone, and a "Colors" of any length but ten is ignored.
void ApplyStoredViewOptions(CBars& bars, const SettingsStore& settings);

// Writes the engine's seven viewing options and its working colours, as "Colors" (one digit per
// element), to section "ViewOptions".
void StoreViewOptions(const CBars& bars, SettingsStore& settings);
