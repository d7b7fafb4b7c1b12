// The switch between the standard dialog service and an installed one.
#include <gtest/gtest.h>

#include "platform/DialogService.h"

using namespace rs;

namespace {

// Answers every request itself with a yes and records the caption, without calling the window
// builder it is given.
class TAnsweringService : public TDialogService
{
public:
    // The builder is left unnamed; ignoring it lets the test show that an installed service keeps
    // the window from showing.
    TDialogAnswer Show(const TDialogRequest& request, const std::function<TDialogAnswer()>&) override
    {
        LastCaption = request.Caption;
        return TDialogAnswer { mrYes, "answered", {}, true };
    }
    std::string LastCaption;
};

} // namespace

TEST(DialogService, StandardServiceShowsTheBuildersWindow)
{
    TDialogRequest request;
    int shown = 0;
    // The standard service calls the builder once and hands back its answer unchanged.
    const TDialogAnswer answer = DialogService().Show(request, [&] {
        ++shown;
        return TDialogAnswer { mrOK, "from the window", {}, false };
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(answer.ModalResult, mrOK);
    EXPECT_EQ(answer.Text, "from the window");
    // A builder without a window reads as cancelled.
    EXPECT_EQ(DialogService().Show(request, {}).ModalResult, mrCancel);
}

TEST(DialogService, InstalledServiceAnswersUntilItsScopeEnds)
{
    TAnsweringService service;
    TDialogRequest request;
    request.Caption = "Question";
    bool windowShown = false;
    {
        // Installed only for this block; after it ends, DialogService() no longer returns this
        // service.
        TScopedDialogService installed(service);
        const TDialogAnswer answer = DialogService().Show(request, [&] {
            windowShown = true;
            return TDialogAnswer();
        });
        EXPECT_EQ(answer.ModalResult, mrYes);
        EXPECT_EQ(service.LastCaption, "Question");
    }
    EXPECT_FALSE(windowShown);
    EXPECT_NE(&DialogService(), static_cast<TDialogService*>(&service));
}
