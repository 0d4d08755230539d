/*
 * Stores each named child's identifier in its "controlId" property, then finds a control by
 * scanning the dialog's descendants for that property; a name with no matching child is skipped.
 */
#include "res/control_ids.h"

#include <QVariant>
#include <QWidget>

void TagControls(QWidget* dialog, std::initializer_list<std::pair<int, const char*>> controls) {
    for (const auto& [id, name] : controls) {
        if (QWidget* control = dialog->findChild<QWidget*>(QLatin1String(name))) {
            control->setProperty("controlId", id);
        }
    }
}

QWidget* FindControl(const QWidget* dialog, int id) {
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}
