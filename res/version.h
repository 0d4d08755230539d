#pragma once

// The program's version, from the build's project version.
inline constexpr const char* kGraftonVersion = GRAFTON_VERSION;
