/*
 * Builds the Studies dialog: a grid with one row of controls per study instance and Add buttons
 * for the kinds drawn over the price. Rows are built kind by kind from the current set, and each
 * is stored in m_rows with pointers to its check box, spin boxes and colour combos. AddRow and
 * RemoveRow change m_rows and then call Relayout, which rebuilds the grid positions and the tab
 * order from the vector. Studies reads the checked rows back into a ChartStudies, and accept
 * validates that set before closing. A row whose study needs a field that the security lacks is
 * disabled and carries the reason as its tooltip.
 */
#include "dialogs/studiesdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "studies/study_table.h"

namespace {

// Names are in palette-index order, so item i of each colour combo is PaletteColor(i).
constexpr std::array<const char*, kPaletteSize> kPaletteNames = {
    "Black", "Blue", "Green", "Cyan", "Red", "Magenta", "Yellow", "White"};

// "a", "a and b", "a, b and c" with `last` for "and".
QString Listed(QStringList items, const char* last) {
    // The list is taken by value, so removing the last item does not touch the caller's list. For
    // example, {"a","b","c"} with "and" gives "a, b and c", one item gives itself, and none gives
    // an empty string.
    const QString final = items.isEmpty() ? QString() : items.takeLast();
    return items.isEmpty() ? final
                           : items.join(QLatin1String(", ")) + QLatin1Char(' ') +
                                 QLatin1String(last) + QLatin1Char(' ') + final;
}

// Why the security on show cannot have a study, or nothing when it can: "The security on show has
// no volume."
QString MissingFields(StudyKind kind, const FieldPresence& fields) {
    QStringList missing;
    // Every field the study reads but the security lacks is named. Two missing fields A and B give
    // "The security on show has no A or B."
    for (const FieldRole field : StudyRowOf(kind).fields) {
        if (!fields[field]) {
            missing << QString::fromLatin1(StudyFieldName(field));
        }
    }
    return missing.isEmpty()
               ? QString()
               : QStringLiteral("The security on show has no %1.").arg(Listed(missing, "or"));
}

// "SMA" for "Simple moving average (SMA)", else the title: the name of an Add button.
QString ShortName(const StudyRow& row) {
    const std::string abbreviated = "(" + row.label + ")";
    // The title must be strictly longer than "(label)", so a title that is only the bracketed
    // label stays as it is.
    const bool ends = row.title.size() > abbreviated.size() &&
                      row.title.compare(row.title.size() - abbreviated.size(), abbreviated.size(),
                                        abbreviated) == 0;
    return QString::fromStdString(ends ? row.label : row.title);
}

// "SMA, EMA and Bollinger Bands": the studies that may be drawn more than once.
QString RepeatableNames() {
    QStringList names;
    for (const StudyRow& row : StudyRows()) {
        if (row.placement.overPrice) {
            names << ShortName(row);
        }
    }
    return Listed(names, "and");
}

QIcon Swatch(int index) {
    QPixmap pixmap(16, 12);
    const ColorRef color = PaletteColor(index);
    pixmap.fill(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // Width and height minus one keep the one-pixel grey border inside the 16×12 pixmap.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

}  // namespace

CStudiesDialog::CStudiesDialog(const ChartStudies& studies, const FieldPresence& fields,
                               QWidget* parent)
    : QDialog(parent), m_fields(fields) {
    setWindowTitle(QStringLiteral("Studies"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lines over the price and panes under it, for "
                                                "every security. %1 may be drawn more than once.")
                                     .arg(RepeatableNames()),
                                 this));
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(12);
    layout->addLayout(m_grid);
    // Each kind's chosen instances in their order, or one unchecked row at its defaults.
    const int kinds = static_cast<int>(StudyRows().size());
    for (int k = 0; k < kinds; ++k) {
        const auto kind = static_cast<StudyKind>(k);
        bool any = false;
        for (const ChartStudy& study : studies) {
            if (study.choice.kind == kind) {
                // The first instance of a kind has no Remove button, because any is still false;
                // later ones do. Passing the current size appends the row.
                AddRow(study, true, any, static_cast<int>(m_rows.size()));
                any = true;
            }
        }
        if (!any) {
            // A kind with no chosen instance still gets one unchecked row at its defaults, so
            // every kind always has at least one row.
            AddRow(DefaultChartStudy(kind), false, false, static_cast<int>(m_rows.size()));
        }
    }
    auto* adders = new QHBoxLayout;
    for (int k = 0; k < kinds; ++k) {
        const auto kind = static_cast<StudyKind>(k);
        if (!StudyIsOverPrice(kind)) {
            continue;
        }
        auto* add =
            new QPushButton(QStringLiteral("Add %1").arg(ShortName(StudyRowOf(kind))), this);
        // The object name add_<kind index> lets a button be found by its kind.
        add->setObjectName(QStringLiteral("add_%1").arg(k));
        connect(add, &QPushButton::clicked, this, [this, kind] { AddInstance(kind); });
        adders->addWidget(add);
    }
    adders->addStretch();
    layout->addLayout(adders);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CStudiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CStudiesDialog::reject);
    layout->addWidget(buttons);
}

CStudiesDialog::~CStudiesDialog() = default;

void CStudiesDialog::AddRow(const ChartStudy& study, bool checked, bool removable, int at) {
    Row row;
    row.kind = study.choice.kind;
    const StudyRow& table = StudyRowOf(row.kind);
    row.check = new QCheckBox(QString::fromStdString(table.title), this);
    row.check->setChecked(checked);
    row.widgets.push_back(row.check);
    // The order of entries in widgets is the order of grid columns: check box, parameters,
    // colours, then Remove if present.
    row.widgets.push_back(ParameterControls(row, study.choice));
    row.widgets.push_back(ColorControls(row, study));
    if (removable) {
        row.remove = new QPushButton(QStringLiteral("Remove"), this);
        QPushButton* button = row.remove;
        connect(button, &QPushButton::clicked, this, [this, button] { RemoveRow(button); });
        row.widgets.push_back(row.remove);
    }
    const QString missing = MissingFields(row.kind, m_fields);
    // Disabled rows keep their checked state, so a study that was already chosen but cannot be
    // offered is still returned by Studies.
    if (!missing.isEmpty()) {
        for (QWidget* widget : row.widgets) {
            widget->setEnabled(false);
            widget->setToolTip(missing);
        }
    }
    // Inserting at `at` and relaying out shifts the later rows down by one grid row.
    m_rows.insert(m_rows.begin() + at, row);
    Relayout();
}

QWidget* CStudiesDialog::ParameterControls(Row& row, const StudyChoice& choice) {
    auto* parameters = new QWidget(this);
    auto* layout = new QHBoxLayout(parameters);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::vector<StudyParameter>& table = StudyRowOf(row.kind).parameters;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const StudyParameter& parameter = table[i];
        const QString label = QString::fromStdString(parameter.label);
        QAbstractSpinBox* box = nullptr;
        if (parameter.whole) {
            auto* spin = new QSpinBox(parameters);
            // Exactly one of periods[i] and decimals[i] is set for each parameter; Studies relies
            // on this to choose which one to read.
            spin->setRange(static_cast<int>(parameter.lowest), static_cast<int>(parameter.highest));
            spin->setValue(StudyPeriod(choice, static_cast<int>(i)));
            row.periods[i] = spin;
            box = spin;
        } else {
            auto* spin = new QDoubleSpinBox(parameters);
            spin->setRange(parameter.lowest, parameter.highest);
            spin->setDecimals(2);
            spin->setSingleStep(0.1);
            spin->setValue(choice.parameters[i]);
            row.decimals[i] = spin;
            box = spin;
        }
        box->setAccessibleName(label);
        layout->addWidget(new QLabel(label, parameters));
        layout->addWidget(box);
    }
    layout->addStretch();
    return parameters;
}

QWidget* CStudiesDialog::ColorControls(Row& row, const ChartStudy& study) {
    auto* colors = new QWidget(this);
    auto* layout = new QHBoxLayout(colors);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::vector<StudyOutput>& outputs = StudyRowOf(row.kind).outputs;
    for (std::size_t line = 0; line < outputs.size(); ++line) {
        auto* combo = new QComboBox(colors);
        for (int index = 0; index < kPaletteSize; ++index) {
            combo->addItem(Swatch(index), QString::fromLatin1(kPaletteNames[index]));
        }
        // An out-of-range stored colour is pulled to the nearest palette entry: with 8 colours, 9
        // becomes 7 and -1 becomes 0.
        combo->setCurrentIndex(std::clamp(study.colors[line], 0, kPaletteSize - 1));
        combo->setToolTip(QString::fromStdString(outputs[line].label));
        combo->setAccessibleName(combo->toolTip());
        layout->addWidget(combo);
        row.colors[line] = combo;
    }
    layout->addStretch();
    return colors;
}

void CStudiesDialog::AddInstance(StudyKind kind) {
    // The new row goes right after the last row of its kind; with rows SMA, SMA, EMA, adding an
    // SMA inserts at 2.
    int at = 0;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (m_rows[static_cast<std::size_t>(i)].kind == kind) {
            at = i + 1;
        }
    }
    AddRow(DefaultChartStudy(kind), true, true, at);
}

void CStudiesDialog::RemoveRow(QPushButton* button) {
    // A button that is not in the rows leaves everything as it was.
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [button](const Row& row) { return row.remove == button; });
    if (found == m_rows.end()) {
        return;
    }
    for (QWidget* widget : found->widgets) {
        m_grid->removeWidget(widget);
        // deleteLater, because the Remove button being clicked is among these widgets and is still
        // inside its own clicked signal.
        widget->deleteLater();
    }
    m_rows.erase(found);
    Relayout();
}

void CStudiesDialog::Relayout() {
    for (const Row& row : m_rows) {
        for (QWidget* widget : row.widgets) {
            // Every widget is taken out of the grid first, so that re-adding by index cannot leave
            // two rows at one grid position.
            m_grid->removeWidget(widget);
        }
    }
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        for (int column = 0; column < static_cast<int>(row.widgets.size()); ++column) {
            m_grid->addWidget(row.widgets[static_cast<std::size_t>(column)], i, column);
        }
    }
    // The tab order follows the rows.
    QWidget* previous = nullptr;
    for (const Row& row : m_rows) {
        for (QWidget* widget : row.widgets) {
            const QList<QWidget*> inside = widget->findChildren<QWidget*>();
            // Composite cells are walked through their children; a single widget stands for
            // itself. Controls that take no focus, such as labels, are skipped.
            for (QWidget* control : inside.isEmpty() ? QList<QWidget*>{widget} : inside) {
                if (control->focusPolicy() == Qt::NoFocus) {
                    continue;
                }
                if (previous != nullptr) {
                    setTabOrder(previous, control);
                }
                previous = control;
            }
        }
    }
}

ChartStudies CStudiesDialog::Studies() const {
    ChartStudies studies;
    for (const Row& row : m_rows) {
        if (!row.check->isChecked()) {
            continue;
        }
        // Starting from the defaults, parameters and colours are overwritten from the row's
        // controls; the lines and parameters of the row's kind are all filled.
        ChartStudy study = DefaultChartStudy(row.kind);
        const StudyRow& table = StudyRowOf(row.kind);
        for (std::size_t i = 0; i < table.parameters.size(); ++i) {
            SetStudyParameter(
                study.choice, static_cast<int>(i),
                row.periods[i] != nullptr ? row.periods[i]->value() : row.decimals[i]->value());
        }
        for (std::size_t line = 0; line < table.outputs.size(); ++line) {
            study.colors[line] = row.colors[line]->currentIndex();
        }
        studies.push_back(study);
    }
    return studies;
}

void CStudiesDialog::accept() {
    const ChartStudies studies = Studies();
    for (const ChartStudy& study : studies) {
        // The first invalid study stops acceptance with a warning, and the dialog stays open.
        if (!StudyChoiceIsValid(study.choice)) {
            // The spin boxes keep every parameter in its range: what fails is the row's rule.
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("%1: %2.").arg(
                    QString::fromStdString(StudyTitle(study.choice)),
                    QString::fromStdString(StudyRowOf(study.choice.kind).rule->message)));
            return;
        }
    }
    // The count is checked only after every study has passed its own rule.
    if (static_cast<int>(studies.size()) > kMaxChartStudies) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("At most %1 studies at a time.").arg(kMaxChartStudies));
        return;
    }
    QDialog::accept();
}
