#pragma once

#include <QDialog>

// Grafton's help: one page that ships inside the program.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);
};
