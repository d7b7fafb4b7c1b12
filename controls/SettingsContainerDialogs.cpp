// The options dialog of the panel's list-view controls, and where the panel's dialogs appear.
#include "controls/SettingsContainerDialogs.h"

#include "controls/KVLControlHelpers.h"
#include "controls/RawPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace rs {

QWidget* SettingsDialogOwnerWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qobject_cast<QMainWindow*>(widget))
            return widget;
    if (QWidget* active = QApplication::activeWindow())
        return active->window();
    return nullptr;
}

// Takes the first visible QMainWindow in the order Qt lists top-level widgets; failing that, it
// takes the top-level window of the active widget.
void CenterOnOwnerWindow(QWidget* window)
{
    // The owner is the window that holds the parent widget. A window without a parent, or one
    // whose owner is hidden, is centred on its screen's available area instead. When there is no
    // screen either, the window keeps its position.
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = window->screen())
        area = screen->availableGeometry();
    // This uses the window's own size, not its frame. For example, an owner frame at 0,0 of
    // 1000x800 has its centre at 499,399, so a 400x500 window moves to 299,149.
    if (area.isValid())
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

// The window itself: the fields in the order of the options, then OK and Cancel.
class TSettingsContainerVirtualListViewDialogWindow : public QDialog
{
public:
    // The window is non-modal and stays on top. Fields are built once, in the order of the
    // dialog's options, and m_fields keeps the same order. Options of a kind other than 0, 1 or 2
    // add no field, so they give no entry in Values.
    TSettingsContainerVirtualListViewDialogWindow(const TSettingsContainerVirtualListViewDialog& dialog, QWidget* owner)
        : QDialog(owner,
            Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    {
        setModal(false);
        setWindowTitle(QString::fromStdString(dialog.StrCaption));
        resize(400, 500);
        setMinimumSize(400, 100);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The field panel above the button panel, each with 10 pixels all round.
        auto* fields = new TRawPanel(this);
        fields->setObjectName(QStringLiteral("pa_fields"));
        auto* fieldLayout = new QVBoxLayout(fields);
        fieldLayout->setContentsMargins(10, 10, 10, 10);
        fieldLayout->setSpacing(5);
        layout->addWidget(fields, 1);
        auto* buttons = new TRawPanel(this);
        auto* buttonLayout = new QHBoxLayout(buttons);
        buttonLayout->setContentsMargins(10, 10, 10, 10);
        buttonLayout->setSpacing(6);
        layout->addWidget(buttons);
        // The fields.
        bool optionsHeading = false;
        for (const TSettingsContainerVirtualListViewDialogOption& option : dialog.Options()) {
            switch (option.Kind) {
            case 0: {
                fieldLayout->addWidget(BoldLabel(option.Caption, fields));
                auto* memo = new QPlainTextEdit(QString::fromStdString(option.Value), fields);
                memo->setMinimumHeight(120);
                memo->setLineWrapMode(QPlainTextEdit::NoWrap);
                fieldLayout->addWidget(memo);
                m_fields.push_back(memo);
                break;
            }
            case 1: {
                fieldLayout->addWidget(BoldLabel(option.Caption, fields));
                auto* edit = new QLineEdit(QString::fromStdString(option.Value), fields);
                fieldLayout->addWidget(edit);
                m_fields.push_back(edit);
                break;
            }
            case 2: {
                if (!optionsHeading) {
                    fieldLayout->addWidget(BoldLabel("Options", fields));
                    optionsHeading = true;
                }
                auto* check = new QCheckBox(QString::fromStdString(option.Caption), fields);
                check->setChecked(option.Value == "1");
                fieldLayout->addWidget(check);
                m_fields.push_back(check);
                break;
            }
            default:
                break;
            }
        }
        // The stretch holds the fields at the top when the window is taller than they need.
        fieldLayout->addStretch(1);
        // OK left of Cancel, both on the side the text starts from.
        auto* ok = new QPushButton(QString::fromStdString(dialog.StrOk), buttons);
        ok->setObjectName(QStringLiteral("bt_ok"));
        ok->setDefault(true);
        auto* cancel = new QPushButton(QString::fromStdString(dialog.StrCancel), buttons);
        cancel->setObjectName(QStringLiteral("bt_cancel"));
        buttonLayout->addWidget(ok);
        buttonLayout->addWidget(cancel);
        buttonLayout->addStretch(1);
        connect(ok, &QPushButton::clicked, this, [this] {
            // A copy: the handler may replace the dialog and with it this window's handler.
            const auto handler = OnOk;
            if (handler)
                handler(Values());
            // The handler runs before the window closes, so Values still reads the live fields.
            done(QDialog::Accepted);
        });
        connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
        // This fits the window to its contents but keeps it at least 400 pixels wide. For example,
        // a content width of 320 gives a window 400 wide at the fitted height.
        adjustSize();
        resize(std::max(width(), 400), height());
    }

    // Gives one string per field, in the order of m_fields. A memo gives its whole text, line
    // breaks included.
    [[nodiscard]] std::vector<std::string> Values() const
    {
        std::vector<std::string> values;
        for (QWidget* field : m_fields) {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
                values.push_back(memo->toPlainText().toStdString());
            else if (auto* edit = qobject_cast<QLineEdit*>(field))
                values.push_back(edit->text().toStdString());
            else if (auto* check = qobject_cast<QCheckBox*>(field))
                values.push_back(check->isChecked() ? "1" : "0");
        }
        return values;
    }

    std::function<void(const std::vector<std::string>& values)> OnOk;

private:
    static QLabel* BoldLabel(const std::string& caption, QWidget* parent)
    {
        auto* label = new QLabel(QString::fromStdString(caption), parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        AlignLabelToReadingDirection(label);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    }

    std::vector<QWidget*> m_fields;
};

TSettingsContainerVirtualListViewDialog::TSettingsContainerVirtualListViewDialog() = default;

TSettingsContainerVirtualListViewDialog::~TSettingsContainerVirtualListViewDialog()
{
    // m_window is a QPointer, so it is null both before the first Execute and after the window has
    // been deleted.
    if (!m_window)
        return;
    // The window stays on screen for the user, but reports to no one any more.
    m_window->OnOk = nullptr;
    // A window still on screen is freed when the user closes it; a hidden one is freed on the next
    // pass of the event loop.
    if (m_window->isVisible())
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    else
        m_window->deleteLater();
}

int32_t TSettingsContainerVirtualListViewDialog::AddOption(
    int32_t kind, const std::string& caption, const std::string& value)
{
    // Indices count from 0 in the order of the calls, so the first option added gets 0.
    m_options.push_back({ kind, caption, value });
    return int32_t(m_options.size()) - 1;
}

bool TSettingsContainerVirtualListViewDialog::Execute()
{
    // Only the first call builds the window. Options added after it do not show in the window, and
    // later calls just show and raise the existing one.
    if (!m_window) {
        m_window = new TSettingsContainerVirtualListViewDialogWindow(*this, SettingsDialogOwnerWindow());
        // The window's handler reads this object's OnOk when OK is pressed, so OnOk may be set or
        // changed after Execute. The destructor clears the window's handler, so this captured
        // pointer is not used once the object is gone.
        m_window->OnOk = [this](const std::vector<std::string>& values) {
            if (OnOk)
                OnOk(values);
        };
        // Centring happens only when the window is built. A window that the user has moved stays
        // where it was on later calls.
        CenterOnOwnerWindow(m_window);
    }
    m_window->show();
    m_window->raise();
    return true;
}

// Returns null again once the window has been deleted, for example after the user closes it once
// the dialog object is gone.
QWidget* TSettingsContainerVirtualListViewDialog::Window() const { return m_window; }

} // namespace rs
