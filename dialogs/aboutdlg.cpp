/*
 * Fills the About box's form with the description, version and icon, and points its two links at
 * counters the caller owns.
 */
#include "dialogs/aboutdlg.h"

#include "dialogs/fixed_dialog.h"
#include "dialogs/statlink.h"
#include "res/app_icon.h"
#include "res/control_ids.h"
#include "res/version.h"
#include "ui_aboutdlg.h"

QString CAboutDialog::Description() {
    return QStringLiteral("Quickly view and print quotes stored in MetaStock or CompuTrac format") +
           QStringLiteral(" by opening a file of the name \"master\".");
}

// The dialog keeps pointers to `emailLinkVisited` and `webLinkVisited`, so both must outlive it.
CAboutDialog::CAboutDialog(int& emailLinkVisited, int& webLinkVisited, QWidget* parent)
    : QDialog(parent), m_description(Description()), m_ui(std::make_unique<Ui::AboutDialog>()) {
    m_ui->setupUi(this);
    MakeFixedSize(*this);
    TagControls(this, {{IDC_DESCRIPTION, "descriptionLabel"},
                       {IDC_EMAIL_LINK, "emailLink"},
                       {IDC_WEB_LINK, "webLink"},
                       {IDOK_BUTTON, "okButton"}});
    // The links write their visited state into the caller's counters, so that state is seen again
    // when the box is opened anew.
    m_ui->emailLink->m_pVisited = &emailLinkVisited;
    m_ui->webLink->m_pVisited = &webLinkVisited;
    m_ui->descriptionLabel->setText(m_description);
    m_ui->versionLabel->setText(QStringLiteral("Grafton Version %1").arg(kGraftonVersion));
    m_ui->iconLabel->setPixmap(AppIcon().pixmap(32, 32));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here, where Ui::AboutDialog is a complete type, as the unique_ptr's deleter needs.
CAboutDialog::~CAboutDialog() = default;

CStaticLink* CAboutDialog::EmailLink() const {
    return m_ui->emailLink;
}
CStaticLink* CAboutDialog::WebLink() const {
    return m_ui->webLink;
}
