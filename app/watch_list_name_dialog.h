#pragma once

#include <QString>

class QWidget;

// Asks for a watch list's name (New, Rename, the scan's Make Watch List) in a small dialog wide
// enough for its title to be read whole in the title bar, beside the window's buttons. `ok`
// receives whether the user accepted.
QString AskWatchListName(QWidget* parent, const QString& title, const QString& label,
                         const QString& text, bool* ok);
