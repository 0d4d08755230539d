#pragma once

#include <QIcon>

// The program's icon: a small bar chart, from the scalable drawing res/grafton.svg.
QIcon AppIcon();
