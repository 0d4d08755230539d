/*
 * Runs the View Options dialog. The constructor wires the controls, and the first showEvent loads
 * them and measures the expanded and shrunk sizes. UpdateData copies values between the controls
 * and m_options / m_colorByDirection in either direction. Scheme and palette choices go straight
 * into the engine's working colours through CBars, while option values reach m_options only when
 * accept validates them. OnColors toggles the colour section; while it is open, the list is
 * refilled with one empty row per listed colour whenever the working colours change.
 */
#include "dialogs/voptdlg.h"

#include <QTimer>

#include "chart/bars.h"
#include "dialogs/color_button.h"
#include "dialogs/color_list_box.h"
#include "dialogs/fixed_dialog.h"
#include "dialogs/int_exchange.h"
#include "platform/notifier.h"
#include "platform/screen.h"
#include "res/control_ids.h"
#include "ui_voptdlg.h"

CViewOptionsDialog::CViewOptionsDialog(CBars& bars, Notifier& notifier, QWidget* parent)
    : QDialog(parent),
      m_bars(bars),
      m_notifier(notifier),
      m_ui(std::make_unique<Ui::ViewOptionsDialog>()) {
    m_ui->setupUi(this);
    MakeFixedSize(*this);
    TagControls(this, {{IDC_SHOW_VOLUME, "showVolumeCheck"},
                       {IDC_SHOW_MA1, "showMA1Check"},
                       {IDC_SHOW_MA2, "showMA2Check"},
                       {IDC_HIDE_BAD_DATA, "hideBadDataCheck"},
                       {IDC_MA1_LENGTH, "ma1LengthEdit"},
                       {IDC_MA1_LENGTH_LABEL, "ma1LengthLabel"},
                       {IDC_MA2_LENGTH, "ma2LengthEdit"},
                       {IDC_MA2_LENGTH_LABEL, "ma2LengthLabel"},
                       {IDC_BAR_SPACING, "barSpacingEdit"},
                       {IDC_BAR_SPACING_LABEL, "barSpacingLabel"},
                       {IDOK_BUTTON, "okButton"},
                       {IDCANCEL_BUTTON, "cancelButton"},
                       {IDC_DEFAULT, "defaultButton"},
                       {IDC_COLORS, "colorsButton"},
                       {IDC_COLOR_LIST, "colorList"}});
    // Array slot k is palette index k; PaletteButton, the click handlers and Attach in showEvent
    // all index it this way.
    m_colorButtons = {m_ui->paletteButton0, m_ui->paletteButton1, m_ui->paletteButton2,
                      m_ui->paletteButton3, m_ui->paletteButton4, m_ui->paletteButton5,
                      m_ui->paletteButton6, m_ui->paletteButton7};
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->defaultButton, &QPushButton::clicked, this, &CViewOptionsDialog::OnDefault);
    connect(m_ui->colorsButton, &QPushButton::clicked, this, &CViewOptionsDialog::OnColors);
    // A click on either average's box re-reads the controls (with their checks) and sets the
    // enabled state of that average's length.
    for (QCheckBox* box : {m_ui->showMA1Check, m_ui->showMA2Check}) {
        connect(box, &QCheckBox::clicked, this, [this] {
            UpdateData(true);
            EnableLengthControls();
        });
    }
    for (int k = 0; k < kPaletteSize; ++k) {
        PaletteButton(k)->setProperty("controlId", IDC_PALETTE_FIRST + k);
        connect(PaletteButton(k), &QPushButton::clicked, this, [this, k] { OnPaletteButton(k); });
    }
    for (const ColorSchemeRow& scheme : ColorSchemes()) {
        m_ui->schemeCombo->addItem(QLatin1String(scheme.name));
    }
    // activated fires only on a user's choice, so the setCurrentIndex inside OnScheme does not
    // call back here. The row is cast straight to ColorScheme, so the k-th row of ColorSchemes()
    // must be the scheme whose value is k.
    connect(m_ui->schemeCombo, &QComboBox::activated, this,
            [this](int index) { OnScheme(static_cast<ColorScheme>(index)); });
    for (QPushButton* button : {m_ui->cancelButton, m_ui->defaultButton, m_ui->colorsButton}) {
        // These buttons are not pressed by Enter when they have focus.
        button->setAutoDefault(false);
    }
}

CViewOptionsDialog::~CViewOptionsDialog() = default;

CColorListBox* CViewOptionsDialog::ColorList() const {
    return m_ui->colorList;
}

CColorButton* CViewOptionsDialog::PaletteButton(int index) const {
    return m_colorButtons[static_cast<std::size_t>(index)];
}

bool CViewOptionsDialog::UpdateData(bool saveAndValidate) {
    // When writing to the controls, the scheme combo shows the engine's working scheme rather than
    // a member, so it follows OnScheme and OnDefault.
    if (!saveAndValidate) {
        m_ui->ma1LengthEdit->setText(QString::number(m_options.ma1Length));
        m_ui->ma2LengthEdit->setText(QString::number(m_options.ma2Length));
        m_ui->showMA1Check->setChecked(m_options.showMA1 != 0);
        m_ui->showMA2Check->setChecked(m_options.showMA2 != 0);
        m_ui->showVolumeCheck->setChecked(m_options.showVolume != 0);
        m_ui->barSpacingEdit->setText(QString::number(m_options.barSpace));
        m_ui->hideBadDataCheck->setChecked(m_options.hideBadData != 0);
        m_ui->colorByDirectionCheck->setChecked(m_colorByDirection);
        m_ui->schemeCombo->setCurrentIndex(static_cast<int>(m_bars.WorkingScheme()));
        return true;
    }
    // In the order of the controls; the first that fails stops the exchange.
    auto checked = [](const QCheckBox* box) { return box->isChecked() ? 1 : 0; };
    // The lengths are checked first; when either fails, the check-box members keep their earlier
    // values, because they are read only afterwards.
    if (!ExchangeIntOut(this, m_ui->ma1LengthEdit, m_options.ma1Length, ViewOptions::kMinLength,
                        ViewOptions::kMaxLength) ||
        !ExchangeIntOut(this, m_ui->ma2LengthEdit, m_options.ma2Length, ViewOptions::kMinLength,
                        ViewOptions::kMaxLength)) {
        return false;
    }
    m_options.showMA1 = checked(m_ui->showMA1Check);
    m_options.showMA2 = checked(m_ui->showMA2Check);
    m_options.showVolume = checked(m_ui->showVolumeCheck);
    // A bad bar spacing returns false after the average and volume checks have already been
    // stored.
    if (!ExchangeIntOut(this, m_ui->barSpacingEdit, m_options.barSpace, ViewOptions::kMinBarSpace,
                        ViewOptions::kMaxBarSpace)) {
        return false;
    }
    m_options.hideBadData = checked(m_ui->hideBadDataCheck);
    m_colorByDirection = m_ui->colorByDirectionCheck->isChecked();
    return true;
}

void CViewOptionsDialog::EnableLengthControls() {
    // This follows m_options, not the boxes, so callers refresh m_options through UpdateData(true)
    // first.
    m_ui->ma1LengthEdit->setEnabled(m_options.showMA1 != 0);
    m_ui->ma1LengthLabel->setEnabled(m_options.showMA1 != 0);
    m_ui->ma2LengthEdit->setEnabled(m_options.showMA2 != 0);
    m_ui->ma2LengthLabel->setEnabled(m_options.showMA2 != 0);
}

void CViewOptionsDialog::showEvent(QShowEvent* event) {
    // Runs on the first show only, so a later re-show keeps the user's edits and the dialog's
    // position.
    if (!m_initialised) {
        m_initialised = true;
        UpdateData(false);
        EnableLengthControls();
        m_ui->colorList->Attach(&m_bars);
        for (int k = 0; k < kPaletteSize; ++k) {
            PaletteButton(k)->Attach(&m_bars, k);
            PaletteButton(k)->setEnabled(false);
        }
        // The full height has the colour section; the small one ends just below "Colors >>".
        // Both states have the width of the full dialog with its list filled, so "Shrink <<"
        // stands where "Colors >>" stood. The list stays empty until the first expansion.
        m_ui->colorSection->setVisible(true);
        RefillColorList();
        adjustSize();
        m_fullHeight = frameGeometry().height();
        const int fullWidth = width();
        m_ui->colorList->clear();
        m_ui->colorSection->setVisible(false);
        adjustSize();
        if (width() < fullWidth) {
            // The options take up what the colour section adds in width.
            m_ui->optionsGroup->setMinimumWidth(m_ui->optionsGroup->width() + fullWidth - width());
            adjustSize();
        }
        m_shrunkHeight = frameGeometry().height();
        // Centred at the full height, so it is the expanded dialog that is centred.
        Rect rect{0, 0, frameGeometry().width(), m_fullHeight};
        CenterRectOnScreen(rect);
        move(rect.left, rect.top);
        m_expanded = 0;
        m_ui->showVolumeCheck->setFocus();
    }
    QDialog::showEvent(event);
}

void CViewOptionsDialog::OnDefault() {
    m_options = ViewOptions{};
    m_colorByDirection = false;
    // The colours return to the classic scheme with the options; like a palette pick, only OK
    // puts them on the chart.
    OnScheme(ColorScheme::kClassic);
    // Coming after OnScheme, this also sets the combo from the engine's now-classic scheme.
    UpdateData(false);
    EnableLengthControls();
}

void CViewOptionsDialog::OnScheme(ColorScheme scheme) {
    // Goes into the engine's working colours at once; the palette buttons always repaint, but the
    // list is refilled only while expanded.
    m_bars.SetWorkingScheme(scheme);
    m_ui->schemeCombo->setCurrentIndex(static_cast<int>(scheme));
    if (m_expanded) {
        RefillColorList();
    }
    for (CColorButton* button : m_colorButtons) {
        button->update();
    }
}

void CViewOptionsDialog::OnColors() {
    // Each expansion refills the list, which showEvent left empty. Collapsing keeps the rows but
    // disables the list together with the palette buttons.
    m_expanded = m_expanded ? 0 : 1;
    m_ui->colorSection->setVisible(m_expanded != 0);
    adjustSize();
    m_ui->colorsButton->setText(m_expanded ? QStringLiteral("Sh&rink <<")
                                           : QStringLiteral("Colo&rs >>"));
    m_ui->colorList->setEnabled(m_expanded != 0);
    if (m_expanded) {
        RefillColorList();
    }
    for (CColorButton* button : m_colorButtons) {
        button->setEnabled(m_expanded != 0);
    }
}

void CViewOptionsDialog::OnPaletteButton(int paletteIndex) {
    // A pick needs a current row whose item is also selected; otherwise a message is shown and
    // nothing changes.
    const int selected = m_ui->colorList->currentRow();
    const bool hasSelection = selected >= 0 && m_ui->colorList->currentItem() != nullptr &&
                              m_ui->colorList->currentItem()->isSelected();
    if (!hasSelection) {
        m_notifier.ShowMessage("You have not selected a colorable item", MessageIcon::kNone);
        return;
    }
    m_bars.SetListedWorkingColor(selected, paletteIndex);
    // Refilling clears the list, so the row is made current again and the same element stays
    // picked for the next palette click.
    RefillColorList();
    m_ui->colorList->setCurrentRow(selected);
}

void CViewOptionsDialog::RefillColorList() {
    // One empty line per chart element: the list draws each line from the engine's colours.
    m_ui->colorList->clear();
    // Row k stands for listed colour k of the engine, the index SetListedWorkingColor takes.
    for (int element = 0; element < CBars::kListedColorCount; ++element) {
        m_ui->colorList->addItem(QString());
    }
}

void CViewOptionsDialog::accept() {
    // The OK button is connected to QDialog::accept, which is virtual, so clicks land here; if
    // UpdateData fails, the dialog stays open.
    if (UpdateData(true)) {
        QDialog::accept();
    }
}
