#pragma once

#include <QDialog>
#include <QString>

#include "drawings/drawing.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// A drawing's properties: its exact dates and prices, its name (what line("NAME") reads), colour,
// width, style, extension, a Fibonacci retracement's levels, a note's text, and whether it is
// locked. OK reads the fields as a line of the drawings file would be read, so that what is kept
// is what the file can hold; a field it cannot read is named and the dialog stays open.
class DrawingDialog : public QDialog {
    Q_OBJECT

public:
    DrawingDialog(const Drawing& drawing, QWidget* parent = nullptr);

    // The drawing as edited (after OK).
    const Drawing& Result() const { return m_result; }

    // The drawing the fields describe; false with the reason in `error` when they describe none.
    bool Read(Drawing& drawing, QString& error) const;

    void accept() override;

private:
    Drawing m_original;
    Drawing m_result;
    QLineEdit* m_date[2] = {nullptr, nullptr};
    QLineEdit* m_price[2] = {nullptr, nullptr};
    QLineEdit* m_text = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_colour = nullptr;
    QSpinBox* m_width = nullptr;
    QComboBox* m_style = nullptr;
    QCheckBox* m_extendLeft = nullptr;
    QCheckBox* m_extendRight = nullptr;
    QLineEdit* m_levels = nullptr;
    QCheckBox* m_locked = nullptr;
};
