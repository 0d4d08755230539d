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

namespace {

constexpr std::array<const char*, kPaletteSize> kPaletteNames = {
    "Black", "Blue", "Green", "Cyan", "Red", "Magenta", "Yellow", "White"};

struct KindText {
    const char* name;
    std::array<const char*, 3> parameters;
    std::array<const char*, 3> lines;
};

constexpr std::array<KindText, kStudyKindCount> kKindTexts = {{
    {"Simple moving average (SMA)", {"Period", "", ""}, {"Line", "", ""}},
    {"Exponential moving average (EMA)", {"Period", "", ""}, {"Line", "", ""}},
    {"Bollinger Bands", {"Period", "", ""}, {"Upper band", "Middle band", "Lower band"}},
    {"Relative strength index (RSI)", {"Period", "", ""}, {"Line", "", ""}},
    {"MACD", {"Fast", "Slow", "Signal"}, {"MACD", "Signal", "Histogram"}},
    {"Stochastic", {"%K", "Slowing", "%D"}, {"%K", "%D", ""}},
    {"Average true range (ATR)", {"Period", "", ""}, {"Line", "", ""}},
    {"On-balance volume (OBV)", {"", "", ""}, {"Line", "", ""}},
}};

const KindText& TextOf(StudyKind kind) {
    return kKindTexts[static_cast<std::size_t>(kind)];
}

QIcon Swatch(int index) {
    QPixmap pixmap(16, 12);
    const ColorRef color = PaletteColor(index);
    pixmap.fill(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

}  // namespace

CStudiesDialog::CStudiesDialog(const ChartStudies& studies, bool hasVolume, QWidget* parent)
    : QDialog(parent), m_hasVolume(hasVolume) {
    setWindowTitle(QStringLiteral("Studies"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Lines over the price and panes under it, for every security. SMA, EMA "
                       "and Bollinger Bands may be drawn more than once."),
        this));
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(12);
    layout->addLayout(m_grid);
    // Each kind's chosen instances in their order, or one unchecked row at its defaults.
    for (int k = 0; k < kStudyKindCount; ++k) {
        const auto kind = static_cast<StudyKind>(k);
        bool any = false;
        for (const ChartStudy& study : studies) {
            if (study.choice.kind == kind) {
                AddRow(study, true, any, static_cast<int>(m_rows.size()));
                any = true;
            }
        }
        if (!any) {
            AddRow(DefaultChartStudy(kind), false, false, static_cast<int>(m_rows.size()));
        }
    }
    auto* adders = new QHBoxLayout;
    for (StudyKind kind : {StudyKind::kSma, StudyKind::kEma, StudyKind::kBollinger}) {
        const QString name = kind == StudyKind::kBollinger
                                 ? QStringLiteral("Bollinger Bands")
                                 : QString::fromLatin1(StudyTitle(DefaultStudy(kind)))
                                       .section(QLatin1Char('('), 0, 0);
        auto* add = new QPushButton(QStringLiteral("Add %1").arg(name), this);
        add->setObjectName(QStringLiteral("add_%1").arg(static_cast<int>(kind)));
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
    const KindText& text = TextOf(row.kind);
    row.check = new QCheckBox(QString::fromLatin1(text.name), this);
    row.check->setChecked(checked);
    row.widgets.push_back(row.check);

    auto* parameters = new QWidget(this);
    auto* parameterLayout = new QHBoxLayout(parameters);
    parameterLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < StudyPeriodCount(row.kind); ++i) {
        const StudyPeriodRange range = PeriodRange(row.kind, i);
        auto* spin = new QSpinBox(parameters);
        spin->setRange(range.min, range.max);
        spin->setValue(study.choice.periods[static_cast<std::size_t>(i)]);
        spin->setAccessibleName(QString::fromLatin1(text.parameters[static_cast<std::size_t>(i)]));
        parameterLayout->addWidget(new QLabel(
            QString::fromLatin1(text.parameters[static_cast<std::size_t>(i)]), parameters));
        parameterLayout->addWidget(spin);
        row.periods[static_cast<std::size_t>(i)] = spin;
    }
    if (row.kind == StudyKind::kBollinger) {
        row.deviations = new QDoubleSpinBox(parameters);
        row.deviations->setRange(kMinDeviations, kMaxDeviations);
        row.deviations->setDecimals(2);
        row.deviations->setSingleStep(0.1);
        row.deviations->setValue(study.choice.deviations);
        row.deviations->setAccessibleName(QStringLiteral("Deviations"));
        parameterLayout->addWidget(new QLabel(QStringLiteral("Deviations"), parameters));
        parameterLayout->addWidget(row.deviations);
    }
    parameterLayout->addStretch();
    row.widgets.push_back(parameters);

    auto* colors = new QWidget(this);
    auto* colorLayout = new QHBoxLayout(colors);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    for (int line = 0; line < StudyLineCount(row.kind); ++line) {
        auto* combo = new QComboBox(colors);
        for (int index = 0; index < kPaletteSize; ++index) {
            combo->addItem(Swatch(index), QString::fromLatin1(kPaletteNames[index]));
        }
        combo->setCurrentIndex(
            std::clamp(study.colors[static_cast<std::size_t>(line)], 0, kPaletteSize - 1));
        combo->setToolTip(QString::fromLatin1(text.lines[static_cast<std::size_t>(line)]));
        combo->setAccessibleName(combo->toolTip());
        colorLayout->addWidget(combo);
        row.colors[static_cast<std::size_t>(line)] = combo;
    }
    colorLayout->addStretch();
    row.widgets.push_back(colors);

    if (removable) {
        row.remove = new QPushButton(QStringLiteral("Remove"), this);
        QPushButton* button = row.remove;
        connect(button, &QPushButton::clicked, this, [this, button] { RemoveRow(button); });
        row.widgets.push_back(row.remove);
    }
    if (row.kind == StudyKind::kObv && !m_hasVolume) {
        for (QWidget* widget : row.widgets) {
            widget->setEnabled(false);
            widget->setToolTip(QStringLiteral("The security on show has no volume."));
        }
    }
    m_rows.insert(m_rows.begin() + at, row);
    Relayout();
}

void CStudiesDialog::AddInstance(StudyKind kind) {
    int at = 0;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (m_rows[static_cast<std::size_t>(i)].kind == kind) {
            at = i + 1;
        }
    }
    AddRow(DefaultChartStudy(kind), true, true, at);
}

void CStudiesDialog::RemoveRow(QPushButton* button) {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [button](const Row& row) { return row.remove == button; });
    if (found == m_rows.end()) {
        return;
    }
    for (QWidget* widget : found->widgets) {
        m_grid->removeWidget(widget);
        widget->deleteLater();
    }
    m_rows.erase(found);
    Relayout();
}

void CStudiesDialog::Relayout() {
    for (const Row& row : m_rows) {
        for (QWidget* widget : row.widgets) {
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
        ChartStudy study = DefaultChartStudy(row.kind);
        for (int i = 0; i < StudyPeriodCount(row.kind); ++i) {
            study.choice.periods[static_cast<std::size_t>(i)] =
                row.periods[static_cast<std::size_t>(i)]->value();
        }
        if (row.deviations != nullptr) {
            SetStudyDeviations(study.choice, row.deviations->value());
        }
        for (int line = 0; line < StudyLineCount(row.kind); ++line) {
            study.colors[static_cast<std::size_t>(line)] =
                row.colors[static_cast<std::size_t>(line)]->currentIndex();
        }
        studies.push_back(study);
    }
    return studies;
}

void CStudiesDialog::accept() {
    const ChartStudies studies = Studies();
    for (const ChartStudy& study : studies) {
        if (!StudyChoiceIsValid(study.choice)) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("%1: the fast period must be shorter than the "
                                                "slow one.")
                                     .arg(QString::fromStdString(StudyTitle(study.choice))));
            return;
        }
    }
    if (static_cast<int>(studies.size()) > kMaxChartStudies) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("At most %1 studies at a time.").arg(kMaxChartStudies));
        return;
    }
    QDialog::accept();
}
