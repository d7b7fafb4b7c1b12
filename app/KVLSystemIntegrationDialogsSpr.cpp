// The autostart and file-association dialogs, built in code in the language of the text table, and
// the administrator check in front of work for all users.
#include "app/KVLSystemIntegrationDialogsSpr.h"

#include "app/KVLSettingsObject.h"
#include "app/SystemIntegration.h"
#include "controls/ColumnLabel.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"
#include "platform/Ascii.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace rs {

namespace {

    QString Text(int32_t id) { return QString::fromStdString(SprText(id)); }

    // Adds a bold label that wraps at the dialog's width to the end of the layout. The parent
    // widget owns it, and the label is returned, though the callers here do not keep it.
    QLabel* Heading(QWidget* parent, QLayout* layout, const QString& text)
    {
        auto* label = new QLabel(text, parent);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setWordWrap(true);
        layout->addWidget(label);
        return label;
    }

    // The links that the calls of one change left alone, each once, gathered after each call.
    void AddRefusedLinks(TStrArray& paths)
    {
        // RefusedLinkPaths() is read after each call and merged in order of first appearance, with
        // repeats skipped. For example, calls that refuse A, then A and B, give [A, B].
        for (const std::string& path : RefusedLinkPaths())
            if (std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(path);
    }

    // A failure names the links that the calls left alone, and why, as every failure says its
    // reason: the user may want to look at them. So does what the desktop's tools could not do, with
    // the folder and the reason. The reasons are in the program's own words, isolated in their own
    // direction so that they keep their order inside a right-to-left sentence.
    void ShowOutcome(bool ok, const std::string& message, const TStrArray& refused)
    {
        // On success the message stands alone. On failure, each refused link and each desktop tool
        // failure follows it as its own paragraph, after a blank line.
        std::string text = message;
        if (!ok) {
            for (const std::string& path : refused)
                text += "\r\n\r\n" + ShownName(path) + ": "
                    + IsolatedInOwnDirection(QStringLiteral("another user's link, which is not followed"))
                          .toStdString();
            for (const TDesktopToolFailure& failure : DesktopToolFailures())
                text += "\r\n\r\n" + failure.tool + ": " + ShownName(failure.folder) + ": "
                    + IsolatedInOwnDirection(QString::fromStdString(failure.reason)).toStdString();
        }
        // The second argument marks the message as a failure exactly when ok is false.
        ShowResultMessage(text, !ok);
    }
    // This form reads the refused links as they stand when the outcome is shown, which suits a
    // change made by a single call.
    void ShowOutcome(bool ok, const std::string& message) { ShowOutcome(ok, message, RefusedLinkPaths()); }

    // Every space is removed, then the ends are trimmed, so "My Tool" and " MyTool " both give the
    // entry name "MyTool". The dialog and ExecuteAutostartDialog both go through here, so they use
    // the same name.
    std::string EntryName(const std::string& progName)
    {
        std::string name;
        for (const char c : progName)
            if (c != ' ')
                name += c;
        return TrimControlAndSpace(name);
    }

    std::string WithExtension(const std::string& text, const std::string& extension)
    {
        // Fills the <EXT> placeholder with the extension in upper case, so "txt" shows as "TXT".
        return FillSprPlaceholders(text, { { "<EXT>", AsciiUpperCase(extension) } });
    }

    // The current autostart: option and scope, all users winning.
    std::pair<TSystemIntegrationAutoStartOption, bool> CurrentAutostart(
        const std::string& entry, const std::string& programPath, int32_t mode)
    {
        // The state starts as off for the current user. The current user is checked before all
        // users, so a later hit overwrites an earlier one and an all-users entry wins. A "-tray"
        // parameter means tray, and any other found entry means normal.
        std::pair<TSystemIntegrationAutoStartOption, bool> state { siAutoStartOff, false };
        std::string parameters;
        for (const bool allUsers : { false, true })
            if (GetAutostart(entry, programPath, allUsers, parameters))
                state = { parameters == "-tray" ? siAutoStartTray : siAutoStartNormal, allUsers };
        // In launcher mode, launchers in location 1 (current user), then 3 (all users), override
        // the registered entries. Within a location the "Tray" launcher is checked last, so it
        // wins over the plain one.
        if (mode == 1)
            for (const auto& [location, allUsers] : { std::pair { 1, false }, std::pair { 3, true } }) {
                if (ShortcutExists(entry, location, {}))
                    state = { siAutoStartNormal, allUsers };
                if (ShortcutExists(entry + "Tray", location, {}))
                    state = { siAutoStartTray, allUsers };
            }
        return state;
    }

} // namespace

std::function<bool()>& AdministratorCheck()
{
    // The default asks the system. Because a reference is returned, assigning to it replaces the
    // check for the rest of the run.
    static std::function<bool()> check = [] { return IsUserAdministrator(); };
    return check;
}

bool EnsureAdministrator(const std::string&)
{
    // The restart parameters are not used here. The user sees both texts in one failure message,
    // and nothing is changed.
    if (AdministratorCheck()())
        return true;
    // No elevation exists here: the user learns why nothing opens, and the program runs on.
    ShowResultMessage(
        SprText(kSprForThisFunctionItIsNecessary) + " " + SprText(kSprCurrentlyThisProgramIsNotRunning), true);
    return false;
}

TSystemIntegrationAutostartDialog::TSystemIntegrationAutostartDialog(
    const std::string& progName, const std::string& programPath, int32_t optionMask, int32_t mode)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SystemIntegrationAutostartDialog"));
    setWindowTitle(Text(kSprAutoStartSettings));
    setMinimumWidth(450);
    // The current state preselects the buttons, read with the same entry name that
    // ExecuteAutostartDialog later changes.
    const auto [option, allUsers] = CurrentAutostart(EntryName(progName), programPath, mode);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    Heading(this, layout, Text(kSprAutoStartSettings));
    const auto radio = [this, layout](const QString& text, bool checked) {
        auto* button = new QRadioButton(text, this);
        button->setChecked(checked);
        layout->addWidget(button);
        return button;
    };
    auto* choices = new QButtonGroup(this);
    // Only the options in the mask get buttons, so mask 6 offers normal and tray. If autostart is
    // then off, no option starts checked.
    if (optionMask & 1)
        choices->addButton(m_off = radio(Text(kSprNoAutoStart), option == siAutoStartOff));
    if (optionMask & 2)
        choices->addButton(m_normal = radio(Text(kSprNormalAutoStart), option == siAutoStartNormal));
    if (optionMask & 4)
        choices->addButton(m_tray = radio(Text(kSprAutoStartAsTrayIcon), option == siAutoStartTray));
    Heading(this, layout, Text(kSprOptions));
    auto* scope = new QButtonGroup(this);
    // The current-user button is not stored, because ForAllUsers reads only m_allUsers and treats
    // it being unchecked as current user.
    scope->addButton(radio(Text(kSprOnlyForTheCurrentUser), !allUsers));
    scope->addButton(m_allUsers = radio(Text(kSprForAllUsersOfThisComputer), allUsers));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* save = new QPushButton(Text(kSprSave), this);
    auto* cancel = new QPushButton(Text(kSprCancel), this);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
}

TSystemIntegrationAutoStartOption TSystemIntegrationAutostartDialog::SelectedAutoStartOption() const
{
    // A button left out by the mask is null and counts as unchecked. Tray is checked before
    // normal, and off is the answer when neither is checked.
    if (m_tray && m_tray->isChecked())
        return siAutoStartTray;
    if (m_normal && m_normal->isChecked())
        return siAutoStartNormal;
    return siAutoStartOff;
}

bool TSystemIntegrationAutostartDialog::ForAllUsers() const { return m_allUsers && m_allUsers->isChecked(); }

TSystemIntegrationFileAssociationsDialog::TSystemIntegrationFileAssociationsDialog(
    const std::string& progName, const std::string& programPath, const TKeyValueArrayObj& entries)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_progName(progName)
    , m_programPath(programPath)
{
    setObjectName(QStringLiteral("SystemIntegrationFileAssociationsDialog"));
    setWindowTitle(Text(kSprFileAssociations));
    setMinimumWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    // Rows are sized first so that each index is fixed before its buttons capture it. Tags are i+1
    // for associate and -(i+1) for delete, so 0 never occurs: row 0 has tags 1 and -1.
    m_rows.resize(entries.Items.size());
    for (size_t i = 0; i < entries.Items.size(); ++i) {
        TRow& row = m_rows[i];
        row.Extension = entries.Items[i].Key;
        row.Description = entries.Items[i].Value;
        Heading(this, layout, QString::fromStdString(row.Description));
        row.Status = new TColumnLabel(this);
        row.Status->SetFormattingEnabled(true);
        layout->addWidget(row.Status);
        auto* buttons = new QHBoxLayout();
        row.Associate = new QPushButton(Text(kSprAssociate), this);
        row.Delete = new QPushButton(Text(kSprDeleteAssociation), this);
        row.Associate->setObjectName(QStringLiteral("bt_associate%1").arg(i));
        row.Delete->setObjectName(QStringLiteral("bt_delete%1").arg(i));
        row.Associate->setProperty("rsTag", int32_t(i) + 1);
        row.Delete->setProperty("rsTag", -(int32_t(i) + 1));
        for (QPushButton* button : { row.Associate, row.Delete }) {
            buttons->addWidget(button);
            connect(button, &QPushButton::clicked, this, [this, button] { AssociateButtonClick(button); });
        }
        buttons->addStretch();
        // Close sits on the last row's button line. With no entries, m_close stays null and
        // showEvent skips the focus.
        if (i + 1 == entries.Items.size()) {
            m_close = new QPushButton(Text(kSprClose), this);
            m_close->setObjectName(QStringLiteral("bt_close"));
            connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
            buttons->addWidget(m_close);
            m_close->setDefault(true);
        }
        layout->addLayout(buttons);
        // Fills the row's status and shows only the button that fits it.
        UpdateRow(int32_t(i));
    }
    adjustSize();
}

void TSystemIntegrationFileAssociationsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus is set after the base class shows the dialog, so the dialog's own choice of focus
    // does not override it.
    if (m_close)
        m_close->setFocus(Qt::OtherFocusReason);
}

void TSystemIntegrationFileAssociationsDialog::UpdateRow(int32_t index)
{
    // An index outside the rows is ignored, as AssociateButtonClick may pass one.
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    TRow& row = m_rows[size_t(index)];
    // Whether the extension is associated with this program is decided by an ASCII
    // case-insensitive comparison of paths. The codes in front of each status word are label
    // formatting, which is switched on when the row is built.
    const std::string app = GetAssociatedApplication(row.Extension);
    std::string text
        = SprText(kSprFileExtension) + ":\t" + AsciiUpperCase(row.Extension) + "\r\n" + SprText(kSprStatus) + ": \t";
    bool associated = false;
    if (app == kNoAssociation) {
        text += "\\b\\c9B0000 " + SprText(kSprNotAssociated);
    } else if (AsciiUpperCase(app) == AsciiUpperCase(m_programPath)) {
        text += "\\b\\c007500 " + SprText(kSprAssociated);
        associated = true;
    } else {
        text += "\\b\\c9B0000 " + SprText(kSprAssociatedWithAnotherProgram) + "\r\n \t" + app;
    }
    // Exactly one of the two buttons is visible at a time.
    row.Associate->setVisible(!associated);
    row.Delete->setVisible(associated);
    row.Status->SetCaption(text);
}

void TSystemIntegrationFileAssociationsDialog::AssociateButtonClick(QObject* sender)
{
    auto* button = qobject_cast<QPushButton*>(sender);
    if (!button)
        return;
    const int32_t tag = button->property("rsTag").toInt();
    // Tag 3 gives row 2 to associate, and tag -3 gives row 2 to delete. A missing tag reads as 0,
    // which gives -1 and is rejected.
    const int32_t index = tag > 0 ? tag - 1 : -tag - 1;
    if (index < 0 || size_t(index) >= m_rows.size())
        return;
    const TRow& row = m_rows[size_t(index)];
    bool ok = false;
    if (tag > 0) {
        // A question is asked only when another program holds the extension. Answering no returns
        // with no change and no message.
        const std::string app = GetAssociatedApplication(row.Extension);
        if (app != kNoAssociation && AsciiUpperCase(app) != AsciiUpperCase(m_programPath)
            && !AskYesNo(SprText(kSprWarning),
                WithExtension(SprText(kSprEXTFilesAreCurrentlyAssociatedWith), row.Extension) + "\r\n\r\n" + app
                    + "\r\n\r\n" + WithExtension(SprText(kSprDoYouWantToDeleteThis), row.Extension),
                SprText(kSprYes), SprText(kSprNo), true))
            return;
        ok = AssociateFileType(row.Extension, m_progName + " " + row.Description, m_programPath, "%1", "", true);
        // The row is refreshed before the outcome message, so it already shows the new state while
        // the message is open.
        UpdateRow(index);
        ShowOutcome(ok,
            WithExtension(
                SprText(ok ? kSprTheFileExtensionEXTHasBeen : kSprTheFileExtensionEXTCouldNot), row.Extension));
    } else {
        ok = RemoveFileAssociation(row.Extension, m_programPath, true);
        UpdateRow(index);
        ShowOutcome(
            ok, SprText(ok ? kSprTheAssociationHasBeenDeletedSuccessfully : kSprTheAssociationCouldNotBeDeleted));
    }
}

void ExecuteAutostartDialog(
    const std::string& progName, const std::string& programPath, int32_t optionMask, int32_t mode)
{
    // This is the same entry name that the dialog used to read the current state.
    const std::string entry = EntryName(progName);
    TSystemIntegrationAutostartDialog dialog(progName, programPath, optionMask, mode);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TSystemIntegrationAutoStartOption option = dialog.SelectedAutoStartOption();
    const bool allUsers = dialog.ForAllUsers();
    // Work for all users, including removing its entry, needs the administrator.
    std::string parameters;
    // Work for all users means choosing all users, or having an existing all-users entry, which
    // the clearing below removes. Without the administrator, the function returns before any step
    // runs.
    const bool touchesAllUsers = allUsers || GetAutostart(entry, programPath, true, parameters);
    if (touchesAllUsers && !EnsureAdministrator("-wait750"))
        return;
    // Every step runs, and a step that fails makes the whole change fail: an old entry that could not
    // be removed stays beside the new one.
    TStrArray refused;
    // Both registered entries, for all users and then for the current user, are cleared first.
    // Each call comes before "&& ok", so it still runs after an earlier failure.
    bool ok = SetAutostart(entry, programPath, "", true, true);
    AddRefusedLinks(refused);
    ok = SetAutostart(entry, programPath, "", false, true) && ok;
    AddRefusedLinks(refused);
    // A launcher of the same name that starts another program is not ours to delete.
    if (mode == 1)
        for (const auto& [name, location] : { std::pair { entry, 1 }, std::pair { entry + "Tray", 1 },
                 std::pair { entry, 3 }, std::pair { entry + "Tray", 3 } }) {
            // A launcher counts as done when it does not start this program in that scope, or when
            // deleting it succeeds. A missing launcher therefore never fails the change.
            ok = (!GetAutostart(name, programPath, location == 3, parameters) || DeleteShortcut(name, location, {}))
                && ok;
            AddRefusedLinks(refused);
        }
    // A new entry is made only when autostart is on. Mode 0 registers it. Otherwise a launcher
    // named after the entry, with "Tray" added for the tray option, is made in location 3 for all
    // users or location 1 for the current user. The tray option passes "-tray" in both cases.
    if (option != siAutoStartOff) {
        const bool tray = option == siAutoStartTray;
        if (mode == 0)
            ok = SetAutostart(entry, programPath, tray ? "-tray" : "", allUsers, false) && ok;
        else
            ok = CreateShortcut(programPath, tray ? "-tray" : "", tray ? entry + "Tray" : entry, allUsers ? 3 : 1, {})
                && ok;
        AddRefusedLinks(refused);
    }
    // The refused links gathered from every call are listed if the change failed.
    ShowOutcome(ok, SprText(ok ? kSprTheAutoStartSettingsHaveBeen : kSprItWasNotPossibleToChange), refused);
}

void ExecuteFileAssociationsDialog(
    const std::string& progName, const std::string& programPath, const TKeyValueArrayObj& entries)
{
    // The associations are the user's own: no administrator is needed.
    TSystemIntegrationFileAssociationsDialog dialog(progName, programPath, entries);
    // The result of exec is not used, because each change is made and reported when its row's
    // button is clicked.
    dialog.exec();
}

} // namespace rs
