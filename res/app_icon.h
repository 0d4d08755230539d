#pragma once

#include <QIcon>

// The program's icon: a small bar chart, drawn rather than shipped as an image file.
QIcon AppIcon();
