// A dialog service for widget tests that shows each dialog for real and hands it to Check once its
// modal loop runs, then closes it with CloseResult if the check left it open.
#pragma once

#include "platform/DialogService.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace rs::testing {

class TOnScreenService : public TDialogService
{
public:
    explicit TOnScreenService(int32_t closeResult = mrAbort)
        : CloseResult(closeResult)
    { }
    std::function<void(QDialog&)> Check;
    int32_t CloseResult;
    TDialogAnswer Show(const TDialogRequest&, const std::function<TDialogAnswer()>& showOnScreen) override
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Check(*dialog);
            if (dialog->isVisible())
                dialog->done(CloseResult);
        });
        return showOnScreen();
    }
};

} // namespace rs::testing
