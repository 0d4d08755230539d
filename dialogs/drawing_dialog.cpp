/*
 * Edits a drawing through a form built from its kind: date fields for every kind but horizontal
 * lines, price fields for every kind but vertical lines, numbered only when there are two points,
 * text for notes, extension boxes for trend and Fibonacci lines, and levels for Fibonacci only.
 * Read turns the fields back into one line of the drawings file, parses it with the file's reader
 * and checks it with DrawingProblem. accept keeps that drawing in m_result, or names the fault and
 * stays open.
 */
#include "dialogs/drawing_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>

#include "drawings/drawing_line.h"

namespace {

// The order of the style list: an item's index in m_style is its place here, which Read relies on
// to map the choice back.
constexpr LineStyle kStyles[] = {LineStyle::kSolid, LineStyle::kDash, LineStyle::kDot,
                                 LineStyle::kDashDot};

// Levels are joined as "a, b, c" in the price format; Read strips the spaces again before handing
// them to the parser.
QString LevelsText(const std::vector<double>& levels) {
    QStringList words;
    for (const double level : levels) {
        words << QString::fromStdString(FormatDrawingPrice(level));
    }
    return words.join(QStringLiteral(", "));
}

bool HasDate(DrawingKind kind) {
    return kind != DrawingKind::kHorizontal;
}
bool HasPrice(DrawingKind kind) {
    return kind != DrawingKind::kVertical;
}
bool Extends(DrawingKind kind) {
    return kind == DrawingKind::kTrend || kind == DrawingKind::kFibonacci;
}

// A field as one word of a line: empty fields stay empty so that the line says what is missing.
std::string Word(const QLineEdit* field) {
    return field->text().trimmed().toStdString();
}

}  // namespace

DrawingDialog::DrawingDialog(const Drawing& drawing, QWidget* parent)
    : QDialog(parent), m_original(drawing), m_result(drawing) {
    // The title capitalises only the first letter of the kind's name.
    setWindowTitle(QStringLiteral("%1 Properties")
                       .arg(QString::fromLatin1(DrawingKindName(drawing.kind)).at(0).toUpper() +
                            QString::fromLatin1(DrawingKindName(drawing.kind)).mid(1)));
    auto* form = new QFormLayout;
    const int points = PointCount(drawing.kind);
    for (int i = 0; i < points; ++i) {
        const DrawingPoint& point = drawing.points[static_cast<std::size_t>(i)];
        // Labels carry " 1" and " 2" only when the kind has two points, so a one-point drawing
        // shows "Date:" and "Price:".
        const QString which =
            points == 2 ? (i == 0 ? QStringLiteral(" 1") : QStringLiteral(" 2")) : QString();
        if (HasDate(drawing.kind)) {
            m_date[i] = new QLineEdit(QString::fromStdString(FormatDrawingDate(point)), this);
            m_date[i]->setObjectName(QStringLiteral("date%1").arg(i + 1));
            m_date[i]->setToolTip(QStringLiteral("YYYY-MM-DD, with THH:MM:SS for a time of day"));
            form->addRow(QStringLiteral("&Date%1:").arg(which), m_date[i]);
        }
        if (HasPrice(drawing.kind)) {
            m_price[i] =
                new QLineEdit(QString::fromStdString(FormatDrawingPrice(point.price)), this);
            m_price[i]->setObjectName(QStringLiteral("price%1").arg(i + 1));
            form->addRow(QStringLiteral("&Price%1:").arg(which), m_price[i]);
        }
    }
    if (drawing.kind == DrawingKind::kText) {
        m_text = new QLineEdit(QString::fromStdString(drawing.text), this);
        m_text->setObjectName(QStringLiteral("text"));
        form->addRow(QStringLiteral("&Text:"), m_text);
    }
    m_name = new QLineEdit(QString::fromStdString(drawing.name), this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setToolTip(QStringLiteral("What a formula or a scan calls the line: line(\"NAME\")"));
    form->addRow(QStringLiteral("&Name:"), m_name);
    m_colour = new QLineEdit(QString::fromStdString(drawing.colour), this);
    m_colour->setObjectName(QStringLiteral("colour"));
    m_colour->setPlaceholderText(QStringLiteral("the chart's own"));
    m_colour->setToolTip(QStringLiteral("A colour name (yellow, red, ...) or #rrggbb"));
    form->addRow(QStringLiteral("&Colour:"), m_colour);
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("width"));
    m_width->setRange(1, kMaxLineWidth);
    m_width->setValue(drawing.width);
    form->addRow(QStringLiteral("&Width:"), m_width);
    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("style"));
    for (const LineStyle style : kStyles) {
        m_style->addItem(QString::fromLatin1(LineStyleKeyword(style)));
        // If the drawing's style is not among kStyles, the combo stays at its first item, which
        // addItem makes current.
        if (style == drawing.style) {
            m_style->setCurrentIndex(m_style->count() - 1);
        }
    }
    form->addRow(QStringLiteral("&Style:"), m_style);
    if (Extends(drawing.kind)) {
        m_extendLeft = new QCheckBox(QStringLiteral("Extend &left"), this);
        m_extendLeft->setObjectName(QStringLiteral("extendLeft"));
        m_extendLeft->setChecked(drawing.extendLeft);
        m_extendRight = new QCheckBox(QStringLiteral("Extend &right"), this);
        m_extendRight->setObjectName(QStringLiteral("extendRight"));
        m_extendRight->setChecked(drawing.extendRight);
        form->addRow(QString(), m_extendLeft);
        form->addRow(QString(), m_extendRight);
    }
    if (drawing.kind == DrawingKind::kFibonacci) {
        m_levels = new QLineEdit(LevelsText(drawing.levels), this);
        m_levels->setObjectName(QStringLiteral("levels"));
        m_levels->setToolTip(QStringLiteral("Percentages of the move, separated by commas"));
        form->addRow(QStringLiteral("Le&vels (%):"), m_levels);
    }
    m_locked = new QCheckBox(QStringLiteral("Loc&ked (the mouse does not move it)"), this);
    m_locked->setObjectName(QStringLiteral("locked"));
    m_locked->setChecked(drawing.locked);
    form->addRow(QString(), m_locked);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DrawingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DrawingDialog::reject);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(form);
    rows->addWidget(buttons);
}

bool DrawingDialog::Read(Drawing& drawing, QString& error) const {
    // The fields as a line of the file: the one reader decides what a drawing can hold.
    std::string line = DrawingKindKeyword(m_original.kind);
    for (int i = 0; i < PointCount(m_original.kind); ++i) {
        // Fields the kind lacks were never created and stay null, so only the kind's own values
        // join the line, in point order, date before price.
        if (m_date[i] != nullptr) {
            line += " " + QuoteDrawingValue(Word(m_date[i]));
        }
        if (m_price[i] != nullptr) {
            line += " " + QuoteDrawingValue(Word(m_price[i]));
        }
    }
    if (m_text != nullptr) {
        // The note's text is quoted untrimmed, so blanks around it survive; the other fields go
        // through Word, which trims.
        std::string text = m_text->text().toStdString();
        line += " " + QuoteDrawingValue(text);
    }
    // Options with an empty value are left off the line, so a blank name or colour reaches the
    // parser as not given.
    const auto option = [&line](const char* key, const std::string& value) {
        if (!value.empty()) {
            line += std::string(" ") + key + "=" + QuoteDrawingValue(value);
        }
    };
    option("name", Word(m_name));
    option("colour", Word(m_colour));
    option("width", std::to_string(m_width->value()));
    // max guards against index -1, which a combo reports when it has no current item.
    option("style", LineStyleKeyword(kStyles[std::max(0, m_style->currentIndex())]));
    if (m_extendLeft != nullptr) {
        const bool left = m_extendLeft->isChecked(), right = m_extendRight->isChecked();
        // Both boxes are created together, so testing the left one is enough; left unchecked and
        // right checked gives extend=right.
        option("extend", left && right ? "both" : left ? "left" : right ? "right" : "none");
    }
    if (m_levels != nullptr) {
        QString levels = m_levels->text();
        levels.remove(QLatin1Char(' '));
        option("levels", levels.toStdString());
    }
    // lock always has a value, yes or no, so it is always written.
    option("lock", m_locked->isChecked() ? "yes" : "no");
    std::string problem;
    Drawing read;
    if (!ParseDrawingLine(line, read, problem)) {
        error = QString::fromStdString(problem);
        return false;
    }
    // Options the dialog has no field for are copied from the drawing opened, so editing keeps
    // them.
    read.otherOptions = m_original.otherOptions;
    problem = DrawingProblem(read);
    if (!problem.empty()) {
        error = QString::fromStdString(problem);
        return false;
    }
    // `drawing` is written only on success, so a failed read leaves it as it was.
    drawing = read;
    return true;
}

void DrawingDialog::accept() {
    QString error;
    // The dialog closes only when the fields read as a drawing; otherwise the warning names the
    // reason and the fields stay as typed.
    if (!Read(m_result, error)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The drawing cannot be kept: %1.").arg(error));
        return;
    }
    QDialog::accept();
}
