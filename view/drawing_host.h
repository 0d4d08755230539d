#pragma once

#include <QString>

#include "drawings/drawing_set.h"

// What the chart view's drawing editor needs of whoever keeps the drawings of the security on show
// (the window's DrawingKeeper): the set, the selection, and the ways to change them.
class DrawingHost {
public:
    virtual ~DrawingHost() = default;

    virtual const DrawingSet& Set() const = 0;
    virtual int Selected() const = 0;
    // Whether the drawings can be changed (a security on show, its file read).
    virtual bool CanEdit() const = 0;
    // Why not, for the user.
    virtual QString WhyNotEditable() const = 0;
    virtual void Select(int index) = 0;
    // Shows `set` without keeping it (a drawing being placed or moved); Restore shows the kept one.
    virtual void Preview(const DrawingSet& set, int selected) = 0;
    virtual void Restore() = 0;
    // Keeps `after`, saved and undoable; `what` names the change ("Move Trend Line").
    virtual void Change(const DrawingSet& after, int selected, const QString& what) = 0;
    // Opens the properties of drawing `index`.
    virtual void OpenProperties(int index) = 0;
};
