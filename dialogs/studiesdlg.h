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

// View > Studies: a row per study with a check box, its parameters and a colour per line; the
// lines over the price (SMA, EMA, Bollinger Bands) may be added more than once. The rows keep the
// studies' order: the chosen set lists them kind by kind, as the dialog does.
class CStudiesDialog : public QDialog {
    Q_OBJECT

public:
    // `studies`: the set chosen so far; `hasVolume`: whether the security on show has volume
    // (OBV is not offered without it).
    CStudiesDialog(const ChartStudies& studies, bool hasVolume, QWidget* parent = nullptr);
    ~CStudiesDialog() override;

    // The checked rows' studies, in the rows' order.
    ChartStudies Studies() const;

    // One row's controls, for tests and the rows' own handlers.
    struct Row {
        StudyKind kind = StudyKind::kSma;
        QCheckBox* check = nullptr;
        std::array<QSpinBox*, 3> periods{};
        QDoubleSpinBox* deviations = nullptr;
        std::array<QComboBox*, 3> colors{};
        QPushButton* remove = nullptr;  // on further instances of a line study
        std::vector<QWidget*> widgets;  // everything of the row, to take it away
    };
    const std::vector<Row>& Rows() const { return m_rows; }
    // Another row of a line study, checked, after the last one of its kind.
    void AddInstance(StudyKind kind);

    void accept() override;

private:
    void AddRow(const ChartStudy& study, bool checked, bool removable, int at);
    void RemoveRow(QPushButton* button);
    void Relayout();

    QGridLayout* m_grid = nullptr;
    std::vector<Row> m_rows;
    bool m_hasVolume = true;
};
