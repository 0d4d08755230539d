/*
 * Builds the help dialog: a text browser showing the page compiled into the program's resources,
 * with a Close button that closes it.
 */
#include "app/help_window.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

// The help page lives in the program's resources, which a static library must register itself.
static void RegisterResources() {
    Q_INIT_RESOURCE(grafton);
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    // A function-local static runs the resource registration once per process, however many help
    // windows are created.
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    setWindowTitle(QStringLiteral("Grafton Help"));
    auto* browser = new QTextBrowser(this);
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl(QStringLiteral("qrc:/help/index.html")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser);
    layout->addWidget(buttons);
    resize(640, 560);
}
