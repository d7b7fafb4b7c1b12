// The parts the file list's dialogs share: the OK and Cancel bar and the modal run with the focus on
// OK, at a height that shows the whole content.
#include "filelist/widgets/KVLListDialogParts.h"

#include <QLayout>
#include <QTimer>

namespace rs {

namespace {
    constexpr int kButtonMinWidth = 75;
    constexpr int kBarMargin = 10;
} // namespace

QPushButton* MakeListDialogButton(QWidget& bar, const std::string& caption)
{
    auto* button = new QPushButton(QString::fromStdString(caption), &bar);
    button->setMinimumWidth(kButtonMinWidth);
    button->setAutoDefault(false);
    return button;
}

TListDialogButtons AddCancelOkButtons(QWidget& bar, QDialog& form, const std::string& cancel, const std::string& ok)
{
    TListDialogButtons buttons;
    buttons.Row = new QHBoxLayout(&bar);
    buttons.Row->setContentsMargins(0, kBarMargin, 0, kBarMargin);
    buttons.Row->setSpacing(0);
    buttons.Cancel = MakeListDialogButton(bar, cancel);
    buttons.Ok = MakeListDialogButton(bar, ok);
    buttons.Ok->setDefault(true);
    buttons.Row->addSpacing(6);
    buttons.Row->addWidget(buttons.Cancel);
    buttons.Row->addSpacing(6 + kBarMargin);
    buttons.Row->addWidget(buttons.Ok);
    buttons.Row->addStretch(1);
    bar.setLayoutDirection(form.layoutDirection());
    QObject::connect(buttons.Ok, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, &form, &QDialog::reject);
    return buttons;
}

int32_t ExecuteListDialog(QDialog& form, QPushButton& ok)
{
    // The form opens at least as tall as its content needs at its width, so that no wrapping text of
    // a long language is squeezed below its lines; the user may still make it smaller.
    if (QLayout* layout = form.layout()) {
        layout->activate();
        const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(form.width())
                                                       : layout->totalSizeHint().height();
        if (needed > form.height())
            form.resize(form.width(), needed);
    }
    QPushButton* button = &ok;
    QTimer::singleShot(0, &form, [button] { button->setFocus(); });
    return form.exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace rs
