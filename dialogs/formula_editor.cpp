/*
 * Runs the formula editor dialog: the name and text are rechecked on every change, the verdict
 * appears in a fixed-font label under the text, and Save is enabled only while there is no fault.
 * Check tests the name first (present, and not held by another formula), then the text through
 * CheckFormulaText, keeping the verdict in m_fault for Message. accept checks again, then has the
 * library save with both the original and the new name, and records the name saved.
 */
#include "dialogs/formula_editor.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "scan/formula_library.h"
#include "scan/scan_formula.h"

namespace {

constexpr const char* kExample =
    "# A formula: param NAME = DEFAULT, where it is drawn, and its lines.\n"
    "param n = 14\n"
    "pane levels 20 80 scale 0 100\n"
    "line k = 100 * (close - lowest(low, n)) / (highest(high, n) - lowest(low, n))\n"
    "line d = sma(k, 3) colour=red\n";

// Line `number` (from 1) of `text`.
QString TextLine(const QString& text, int number) {
    // A number past the last line gives an empty line; carriage returns are removed so text with
    // CRLF endings shows no stray characters.
    return text.split(QLatin1Char('\n')).value(number - 1).remove(QLatin1Char('\r'));
}

}  // namespace

CFormulaEditor::CFormulaEditor(FormulaLibrary& library, const QString& name, QWidget* parent)
    : QDialog(parent), m_library(library), m_original(name) {
    setWindowTitle(name.isEmpty() ? QStringLiteral("New Formula")
                                  : QStringLiteral("Edit Formula %1").arg(name));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("formula_name"));
    m_name->setPlaceholderText(QStringLiteral("letters, digits and underscores"));
    form->addRow(QStringLiteral("&Name:"), m_name);
    layout->addLayout(form);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("formula_text"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A name the library does not find also starts from the example.
    const std::shared_ptr<const FormulaDefinition> formula =
        name.isEmpty() ? nullptr : library.Find(name.toStdString());
    m_text->setPlainText(formula ? QString::fromStdString(formula->text)
                                 : QString::fromLatin1(kExample));
    m_text->setMinimumSize(560, 200);
    layout->addWidget(m_text, 1);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("formula_message"));
    m_message->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    m_save = buttons->button(QDialogButtonBox::Save);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFormulaEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFormulaEditor::reject);
    layout->addWidget(buttons);
    // A formula opened to be changed starts in its text, a new one at its name.
    if (!name.isEmpty()) {
        m_text->setFocus();
    }
    connect(m_name, &QLineEdit::textChanged, this, [this] { Check(); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { Check(); });
    // The first check runs at once so the label and Save start in step with the text.
    Check();
}

QString CFormulaEditor::Message() const {
    return m_fault;
}

QString CFormulaEditor::Check() {
    const QString name = m_name->text().trimmed();
    const QString text = m_text->toPlainText();
    FormulaTextError error;
    QString shown;
    if (name.isEmpty()) {
        m_fault = QStringLiteral("Give the formula a name.");
        shown = m_fault;
    } else if (QString::compare(name, m_original, Qt::CaseInsensitive) != 0 &&
               m_library.Find(name.toStdString())) {
        m_fault = QStringLiteral("A formula named %1 exists already.").arg(name);
        shown = m_fault;
    } else if (!CheckFormulaText(name.toStdString(), text.toStdString(), error)) {
        m_fault = QString::fromStdString(DescribeFormulaTextError(error));
        shown = m_fault;
        if (error.line > 0) {
            // The line, with a caret under the column.
            const QString line = TextLine(text, error.line).replace(QLatin1Char('\t'), ' ');
            shown += QStringLiteral("\n  ") + line;
            if (error.column > 0) {
                shown += QStringLiteral("\n  ") + QString(error.column - 1, QLatin1Char(' ')) +
                         QLatin1Char('^');
            }
        }
    } else {
        m_fault.clear();
    }
    m_message->setStyleSheet(m_fault.isEmpty() ? QString() : QStringLiteral("color: #b00000"));
    m_message->setText(m_fault.isEmpty() ? QStringLiteral("The formula is good.") : shown);
    m_save->setEnabled(m_fault.isEmpty());
    // Returns the description alone; the offending line and caret appear only in the label.
    return m_fault;
}

void CFormulaEditor::accept() {
    // A fault stops the save and leaves the dialog open, with the label already showing it.
    if (!Check().isEmpty()) {
        return;
    }
    const QString name = m_name->text().trimmed();
    std::string error;
    if (!m_library.Save(m_original.toStdString(), name.toStdString(),
                        m_text->toPlainText().toStdString(), error)) {
        QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral("The formula is not saved: %1.").arg(QString::fromStdString(error)));
        return;
    }
    // m_saved is set only after the library has saved, and holds the trimmed name.
    m_saved = name;
    QDialog::accept();
}
