// The dialogs through which the user changes the program's place on the desktop: the file
// associations of its own extensions, autostart at log-on, and the check that all-users work runs as
// the administrator.
#pragma once

#include "foundation/KVLArrayObjects.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

class TColumnLabel;

// Whether the program runs as the administrator; replaceable so that both answers can be tried.
std::function<bool()>& AdministratorCheck();

// True when the program runs as the administrator. Otherwise it says that this is needed and that
// the program is not, and gives False; the program runs on.
bool EnsureAdministrator(const std::string& restartParameters);

enum TSystemIntegrationAutoStartOption : int32_t { siAutoStartOff = 0, siAutoStartNormal = 1, siAutoStartTray = 2 };

class TSystemIntegrationAutostartDialog : public QDialog
{
public:
    // optionMask: 1 off, 2 normal, 4 tray; mode 1 uses launchers in the autostart folders.
    TSystemIntegrationAutostartDialog(
        const std::string& progName, const std::string& programPath, int32_t optionMask, int32_t mode);
    [[nodiscard]] TSystemIntegrationAutoStartOption SelectedAutoStartOption() const;
    [[nodiscard]] bool ForAllUsers() const;

private:
    QRadioButton* m_off = nullptr;
    QRadioButton* m_normal = nullptr;
    QRadioButton* m_tray = nullptr;
    QRadioButton* m_allUsers = nullptr;
};

class TSystemIntegrationFileAssociationsDialog : public QDialog
{
public:
    // entries: extension = key, description = value.
    TSystemIntegrationFileAssociationsDialog(
        const std::string& progName, const std::string& programPath, const TKeyValueArrayObj& entries);
    // The status of row i afresh.
    void UpdateRow(int32_t index);
    // A positive tag associates row tag - 1, any other deletes row -tag - 1.
    void AssociateButtonClick(QObject* sender);

protected:
    // Close, the default button, takes the focus, so that Enter and Escape both end the visit.
    void showEvent(QShowEvent* event) override;

private:
    struct TRow
    {
        std::string Extension;
        std::string Description;
        QPushButton* Associate = nullptr;
        QPushButton* Delete = nullptr;
        TColumnLabel* Status = nullptr;
    };
    std::string m_progName;
    std::string m_programPath;
    std::vector<TRow> m_rows;
    QPushButton* m_close = nullptr;
};

void ExecuteAutostartDialog(
    const std::string& progName, const std::string& programPath, int32_t optionMask, int32_t mode);
void ExecuteFileAssociationsDialog(
    const std::string& progName, const std::string& programPath, const TKeyValueArrayObj& entries);

} // namespace rs
