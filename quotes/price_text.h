#pragma once

#include <string>

// A price for the read-out, with the digits it needs: two decimals, more below 10 so that at
// least four significant digits show (12.50, 5.250, 0.003500). The chart's status line and the
// symbol list's last close read the same.
std::string PriceReadout(float value);
