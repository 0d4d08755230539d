#pragma once

#include <QDialog>
#include <QString>

class FormulaLibrary;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The editor of one formula (View > Studies: New Formula, Edit): its name and its text, checked
// as they are typed, the fault shown with its line and a caret under its column, as Tools > Scan
// shows a condition's. Save writes the file through the library, which installs the formulas
// again; a rename removes the old file.
class CFormulaEditor : public QDialog {
    Q_OBJECT

public:
    // `name` empty: a new formula, starting from an example.
    CFormulaEditor(FormulaLibrary& library, const QString& name, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* TextEdit() const { return m_text; }
    // The check's verdict as shown: empty when the formula is good.
    QString Message() const;
    // The name saved last.
    const QString& SavedName() const { return m_saved; }

    void accept() override;

private:
    // Checks the name and the text; shows and returns the fault, empty when there is none.
    QString Check();

    FormulaLibrary& m_library;
    QString m_original;
    QString m_saved;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_save = nullptr;
    QString m_fault;
};
