#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "chart/chart_studies.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QPushButton;
class QSpinBox;

// View > Studies: a row per study of the table of studies with a check box, its parameters and a
// colour per line; the lines over the price (SMA, EMA, Bollinger Bands) may be added more than
// once. The rows keep the studies' order: the chosen set lists them kind by kind, as the dialog
// does.
class CStudiesDialog : public QDialog {
    Q_OBJECT

public:
    // `studies`: the set chosen so far; `fields`: the fields the security on show has. A study that
    // reads a field it lacks (OBV without volume, Stochastic without high and low) is not offered:
    // its row is disabled, saying why, and kept as it was.
    CStudiesDialog(const ChartStudies& studies, const FieldPresence& fields,
                   QWidget* parent = nullptr);
    ~CStudiesDialog() override;

    // The checked rows' studies, in the rows' order.
    ChartStudies Studies() const;

    // One row's controls, for tests and the rows' own handlers.
    struct Row {
        StudyKind kind = StudyKind::kSma;
        QCheckBox* check = nullptr;
        // A spin box per parameter, at its index in the row of the study: whole numbers in
        // `periods`, decimal ones (Bollinger's deviations) in `decimals`.
        std::array<QSpinBox*, kMaxStudyParameters> periods{};
        std::array<QDoubleSpinBox*, kMaxStudyParameters> decimals{};
        std::array<QComboBox*, kMaxStudyLines> colors{};
        QPushButton* remove = nullptr;  // on further instances of a line study
        std::vector<QWidget*> widgets;  // everything of the row, to take it away
    };
    const std::vector<Row>& Rows() const { return m_rows; }
    // Another row of a line study, checked, after the last one of its kind.
    void AddInstance(StudyKind kind);

    void accept() override;

private:
    void AddRow(const ChartStudy& study, bool checked, bool removable, int at);
    // The row's spin boxes and its colour choices, kept in `row`.
    QWidget* ParameterControls(Row& row, const StudyChoice& choice);
    QWidget* ColorControls(Row& row, const ChartStudy& study);
    void RemoveRow(QPushButton* button);
    void Relayout();

    QGridLayout* m_grid = nullptr;
    std::vector<Row> m_rows;
    FieldPresence m_fields{};
};
