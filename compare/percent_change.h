#pragma once

#include <span>

#include "compare/calendar_alignment.h"

// Securities compared from a common base: each one's change in percent from its own close at the
// base date, so that lines of different prices start together.

// The bar whose close a security is measured from for a base at `base`: its last bar at or before
// it; its first bar when every bar is later (it starts where its history starts); -1 without bars.
int BaseBarOf(std::span<const CalendarKey> keys, CalendarKey base);

// 100 * (close / base - 1): NaN where either is not a finite number or the base is not above zero.
double PercentChange(double close, double base);
