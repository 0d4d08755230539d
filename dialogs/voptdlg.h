#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "chart/chart_colors.h"
#include "chart/color_schemes.h"
#include "chart/view_options.h"

class CBars;
class CColorButton;
class CColorListBox;
class Notifier;
namespace Ui {
class ViewOptionsDialog;
}

// View Options: volume, the two moving averages and their lengths, bar spacing, hide bad data,
// the colour scheme and, in the section that "Colors >>" opens, the colour of each chart element.
// Palette picks go into the engine's WorkingColorSet at once; everything else waits for the
// caller's OK.
class CViewOptionsDialog : public QDialog {
    Q_OBJECT

public:
    CViewOptionsDialog(CBars& bars, Notifier& notifier, QWidget* parent = nullptr);
    ~CViewOptionsDialog() override;

    int m_fullHeight = 0;
    int m_shrunkHeight = 0;
    int m_expanded = 0;
    // The options the dialog edits: filled by the caller, holding the confirmed values after OK.
    ViewOptions m_options;
    // High-Low-Close and OHLC bars in the Up and Down colours ("Colour bars by direction").
    bool m_colorByDirection = false;

    // Exchanges the members with the controls; out of them with the range checks, stopping at the
    // first failure (false).
    bool UpdateData(bool saveAndValidate);
    // The options' defaults and the classic colours.
    void OnDefault();
    // The colours of `scheme` for every element, working until OK.
    void OnScheme(ColorScheme scheme);
    void OnColors();
    void OnPaletteButton(int paletteIndex);

    CColorListBox* ColorList() const;
    CColorButton* PaletteButton(int index) const;
    Ui::ViewOptionsDialog& Controls() { return *m_ui; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void EnableLengthControls();
    void RefillColorList();

    CBars& m_bars;
    Notifier& m_notifier;
    std::unique_ptr<Ui::ViewOptionsDialog> m_ui;
    std::array<CColorButton*, kPaletteSize> m_colorButtons{};
    bool m_initialised = false;
};
