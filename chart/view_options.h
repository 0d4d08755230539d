#pragma once

// The viewing options' defaults and the ranges the View Options dialog allows; the engine's
// reset, the document's reading of the settings and the dialog's Default button share them.
namespace ViewOptionDefaults {

inline constexpr int kHideBadData = 0;
inline constexpr int kShowVolume = 1;
inline constexpr int kShowMA1 = 1;
inline constexpr int kShowMA2 = 1;
inline constexpr int kBarSpace = 4;
inline constexpr int kMA1Length = 10;
inline constexpr int kMA2Length = 20;

inline constexpr int kMinBarSpace = 2;
inline constexpr int kMaxBarSpace = 10;
inline constexpr int kMinLength = 2;
inline constexpr int kMaxLength = 50;

}  // namespace ViewOptionDefaults
