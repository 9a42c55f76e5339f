#pragma once

#include "engine/core/Math.hpp"
#include "engine/render/ScreenRect.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Services;
class UiPainter;

// What the local services show a player at the computer, drawn above every canvas: the advert
// banner, an interstitial, a rewarded video counting down, the purchase confirmation, the
// leaderboard screen and, for a few seconds, where a shared screenshot went or that no browser
// could open a page. All but the banner
// and the share notice are modal: while one shows it takes every press. Each modal overlay shows a
// focus on one of its controls, which the arrows move and Enter presses; a purchase's starts on
// Cancel, so buying takes a deliberate move. The headless (scripted) services show nothing.
class ServiceOverlays {
public:
    enum class Modal { None, Interstitial, RewardedVideo, Purchase, Leaderboard };
    enum class Control { None, AdvertClose, AdvertSkip, PurchaseBuy, PurchaseCancel, LeaderboardClose };

    struct ShownControl {
        Control control = Control::None;
        ScreenRect rect;
        std::string label;
    };

    void SetServices(Services* value) { services = value; }
    // Counts down the share notice; `unscaledSeconds` is the frame's real time.
    void Update(double unscaledSeconds);

    Modal Current() const;
    bool IsModal() const { return Current() != Modal::None; }
    bool BannerShowing() const;
    // The share notice showing now, empty when none.
    const std::string& ShareNotice() const { return notice; }

    // The controls of the modal overlay showing, in logical pixels.
    std::vector<ShownControl> Controls() const;
    Control ControlAt(Vec2 logicalPoint) const;
    // The name a script uses to press a control, e.g. "Advert Close".
    static std::string_view ControlName(Control control);
    // The control of that name if the modal overlay showing has it.
    Control ControlNamed(std::string_view name) const;
    // Does what the control says to its service; nothing if it is not showing.
    void Activate(Control control);

    // The control the keys would press now (None without a modal overlay).
    Control Focused() const;
    // Moves the focus to the next (+1) or previous (-1) control, wrapping round.
    void MoveFocus(int step);

    void Draw(UiPainter& painter) const;

private:
    void DrawBanner(UiPainter& painter) const;
    void DrawModal(UiPainter& painter, Modal modal) const;
    void DrawLeaderboards(UiPainter& painter) const;
    void DrawControls(UiPainter& painter) const;
    static void DrawPanel(UiPainter& painter, const ScreenRect& area);

    // Puts the focus on a new overlay's first choice: Cancel for a purchase.
    void FollowModal();

    Services* services = nullptr;
    Modal focusModal = Modal::None; // the overlay `focusIndex` belongs to
    int focusIndex = 0;
    std::string notice;
    double noticeSecondsLeft = 0;
    int noticesSeen = 0;
    int browserNoticesSeen = 0;
};

} // namespace engine
