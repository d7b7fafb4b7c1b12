// The font chooser: a modal window with a font-name edit on top, a preview list of the installed
// fonts, and an advanced side panel with an example text, a name filter and switches by type,
// character width and line weight. Each Execute builds a new window, shows it through the dialog
// service and frees it when it closes; the font list and its filter live as long as the object.
#pragma once

#include "controls/KVLFontManager.h"

#include <QPointer>

#include <memory>
#include <string>

class QCheckBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace rs {

class TFontListBox;

// The font chooser asks the dialog service for a font name: an input request of this variant, whose
// default text is the name shown first and whose answer is the name chosen.
inline constexpr int32_t kInputKindFontName = 100;

class TFontSelectDialog
{
public:
    explicit TFontSelectDialog(bool showAdvancedButton);
    virtual ~TFontSelectDialog();
    TFontSelectDialog(const TFontSelectDialog&) = delete;
    TFontSelectDialog& operator=(const TFontSelectDialog&) = delete;

    // The name edit's text when the window opens, and after it closed (OK or not).
    std::string InitialFont = "Arial";
    std::string FilterNameStr;
    // Stored only.
    bool FilterNameMatchCase = true;
    bool FilterNameIsRegEx = false;
    Qt::LayoutDirection BiDiMode = Qt::LeftToRight;

    std::string StrCaption = "Select Font";
    std::string StrOk = "OK";
    std::string StrCancel = "Cancel";
    std::string StrAdvanced = "Advanced";
    std::string StrExampleText = "Example Text";
    std::string StrFilter = "Filter";
    std::string StrFilterDesMultiCommaSemicolon;
    std::string StrType = "Type";
    std::string StrSerif = "Serif";
    std::string StrSansSerif = "Sans Serif";
    std::string StrOthers = "Others";
    std::string StrCharacterWidth = "Character Width";
    std::string StrFixedWidth = "Fixed Width";
    std::string StrVariableWidth = "Variable Width";
    std::string StrLineWeight = "Line Weight";
    std::string StrThin = "Thin";
    std::string StrAverage = "Average";
    std::string StrThick = "Thick";
    // Stored only.
    std::string StrName = "Name";
    std::string StrInterpretAsRegex = "Interpret as Regular Expression";
    std::string StrOptionen = "Options";
    std::string StrFormat = "Format";

    // Shows the window modally; True when it closed with OK.
    [[nodiscard]] bool Execute();

    [[nodiscard]] TFontManager& FontManager() { return *m_manager; }
    // The window while Execute shows it, for whoever answers the dialog service; else null.
    [[nodiscard]] QDialog* Window() const;

private:
    void BuildWindow();
    void ShowAdvanced();
    void SwitchChanged();
    void FilterChanged();
    // The list shows the manager's visible fonts afresh: the rows now stand for other fonts.
    void RefreshList();
    void RowData(std::string& fontName, std::string& text, std::string& subTitle, TFontStyles& styles, int32_t row);

    bool m_showAdvancedButton;
    std::unique_ptr<TFontManager> m_manager;
    // Cleared when the object goes, so an Execute that returns after that touches nothing freed.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QPointer<QDialog> m_window;
    QPointer<QLineEdit> m_nameEdit;
    QPointer<QLineEdit> m_exampleEdit;
    QPointer<QLineEdit> m_filterEdit;
    QPointer<TFontListBox> m_list;
    QPointer<QWidget> m_advancedPanel;
    QPointer<QWidget> m_advancedButton;
    QPointer<QCheckBox> m_serif;
    QPointer<QCheckBox> m_sansSerif;
    QPointer<QCheckBox> m_others;
    QPointer<QCheckBox> m_fixedWidth;
    QPointer<QCheckBox> m_variableWidth;
    QPointer<QCheckBox> m_thin;
    QPointer<QCheckBox> m_average;
    QPointer<QCheckBox> m_thick;
};

} // namespace rs
