// The standard dialog service and the switch that replaces it; see DialogService.h.
#include "platform/DialogService.h"

namespace rs {

namespace {

    class TOnScreenDialogService : public TDialogService
    {
    public:
        TDialogAnswer Show(const TDialogRequest&, const std::function<TDialogAnswer()>& showOnScreen) override
        {
            // A builder without a window of its own has nothing to show; it reads as cancelled.
            if (!showOnScreen)
                return TDialogAnswer();
            return showOnScreen();
        }
    };

    TOnScreenDialogService onScreenService;
    TDialogService* installedService = nullptr;

} // namespace

TDialogService& DialogService() { return installedService ? *installedService : onScreenService; }

TDialogService* SetDialogService(TDialogService* service)
{
    TDialogService* previous = installedService;
    installedService = service;
    return previous;
}

} // namespace rs
