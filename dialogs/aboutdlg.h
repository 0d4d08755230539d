#pragma once

#include <QDialog>
#include <memory>

class CStaticLink;
namespace Ui {
class AboutDialog;
}

// The About box: what Grafton does, its version, notices, and two links to its maker whose
// visited state the application keeps for the whole run.
class CAboutDialog : public QDialog {
    Q_OBJECT

public:
    CAboutDialog(int& emailLinkVisited, int& webLinkVisited, QWidget* parent = nullptr);
    ~CAboutDialog() override;

    CStaticLink* EmailLink() const;
    CStaticLink* WebLink() const;
    QString m_description;

    static QString Description();

private:
    std::unique_ptr<Ui::AboutDialog> m_ui;
};
