#include "engine/ui/ServiceOverlays.hpp"

#include "engine/services/LocalAdService.hpp"
#include "engine/services/LocalLeaderboardService.hpp"
#include "engine/services/LocalPurchaseService.hpp"
#include "engine/services/LocalShareService.hpp"
#include "engine/services/LocalUrlOpener.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/ScreenMapping.hpp"
#include "engine/ui/UiFocus.hpp"
#include "engine/ui/UiPainter.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double NoticeSeconds = 4.0;        // s the share notice stays up
constexpr float TitleHeight = 56;            // logical px, line height of overlay titles
constexpr float TextHeight = 30;             // logical px, line height of overlay text
constexpr float SmallTextHeight = 24;        // logical px, line height of score rows and notices
constexpr std::size_t NoticeLineLength = 70; // characters before the notice wraps
constexpr int ScoresShown = 8;               // rows per leaderboard
// These rectangles are in canvas units. The banner runs from 320 to 960, centred on the 1280 wide
// canvas, and ends at 648 + 72 = 720, the bottom edge. The notice ends at 630, so the two do not
// overlap.
constexpr ScreenRect BannerRect{320, 648, 640, 72};
constexpr ScreenRect NoticeRect{140, 520, 1000, 110};
constexpr ScreenRect AdvertCloseRect{1156, 24, 100, 100};
constexpr ScreenRect AdvertSkipRect{1016, 596, 220, 90};
constexpr ScreenRect PurchasePanel{340, 170, 600, 380};
constexpr ScreenRect PurchaseBuyRect{380, 440, 240, 80};
constexpr ScreenRect PurchaseCancelRect{660, 440, 240, 80};
constexpr ScreenRect LeaderboardPanel{190, 50, 900, 620};
constexpr ScreenRect LeaderboardCloseRect{1000, 60, 80, 80};

constexpr Color BannerColor{0.98f, 0.78f, 0.2f, 1};
constexpr Color BannerTextColor{0.2f, 0.12f, 0.05f, 1};
constexpr Color InterstitialColor{0.12f, 0.2f, 0.42f, 1};
constexpr Color VideoColor{0.08f, 0.08f, 0.1f, 1};
constexpr Color DimColor{0, 0, 0, 0.65f};
constexpr Color PanelColor{0.95f, 0.9f, 0.78f, 1};
constexpr Color PanelTextColor{0.2f, 0.14f, 0.1f, 1};
constexpr Color ControlColor{0.25f, 0.6f, 0.3f, 1};
constexpr Color CancelColor{0.7f, 0.25f, 0.2f, 1};
constexpr Color NoticeColor{0.05f, 0.05f, 0.08f, 0.85f};
constexpr Color White = Color::White();
constexpr Color PanelEdgeColor{0.36f, 0.22f, 0.12f, 1}; // the brown of the game's panels
constexpr Color ButtonEdgeColor{0.12f, 0.08f, 0.06f, 1};
constexpr float PanelEdge = 8;        // logical px, the panel's frame
constexpr float ButtonEdge = 4;       // logical px, a button's dark edge
constexpr const char* Face = "title"; // the menus' face
constexpr const char* CloseSprite = "ui/button/close/0";

ScreenRect Inset(const ScreenRect& r, float by) {
    return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}

// "500 coins" for a coin pack; the product's id, readable, for anything else.
std::string ProductTitle(const Product& product) {
    if (product.coins > 0) {
        return std::to_string(product.coins) + " coins";
    }
    // Product ids use '_', which the pixel fonts do not draw.
    std::string shown = product.name;
    std::replace(shown.begin(), shown.end(), '_', ' ');
    return shown;
}

// A strip as wide as the area, with its top measured from the area's top; centred text in it is
// centred in the panel.
ScreenRect Band(const ScreenRect& area, float top, float height) {
    return {area.x, area.y + top, area.w, height};
}

// Breaks long notices (they hold whole paths) at spaces or slashes.
std::string Wrap(const std::string& text) {
    std::string out;
    std::size_t lineStart = 0;
    std::size_t lastBreak = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ' || text[i] == '/') {
            // The position just after the space or slash, so that character stays at the end of
            // its line.
            lastBreak = out.size();
        }
        if (out.size() - lineStart >= NoticeLineLength) {
            // Without a break point in the current line, it is cut at the full length. With a
            // space as the 61st character, the newline goes in after it once the line reaches 70,
            // and the other 9 characters start the next line.
            std::size_t at =
                (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : out.size();
            out.insert(at, "\n");
            // Counting restarts after the inserted newline. The characters carried over hold no
            // break point, because the last one was just used.
            lineStart = at + 1;
            lastBreak = std::string::npos;
        }
    }
    return out;
}

} // namespace

void ServiceOverlays::FollowModal() {
    Modal now = Current();
    if (now == focusModal) {
        return;
    }
    focusModal = now;
    focusIndex = 0;
    std::vector<ShownControl> shown = Controls();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].control == Control::PurchaseCancel) {
            focusIndex = static_cast<int>(i);
        }
    }
}

ServiceOverlays::Control ServiceOverlays::Focused() const {
    std::vector<ShownControl> shown = Controls();
    if (shown.empty()) {
        return Control::None;
    }
    // Read before the first update of a new overlay: its first choice, as FollowModal will set it.
    if (focusModal != Current()) {
        for (const ShownControl& c : shown) {
            if (c.control == Control::PurchaseCancel) {
                return c.control;
            }
        }
        return shown.front().control;
    }
    return shown[static_cast<std::size_t>(std::clamp(focusIndex, 0, static_cast<int>(shown.size()) - 1))]
        .control;
}

void ServiceOverlays::MoveFocus(int step) {
    FollowModal();
    const int count = static_cast<int>(Controls().size());
    if (count > 0) {
        focusIndex = ((focusIndex + step) % count + count) % count;
    }
}

void ServiceOverlays::Update(double unscaledSeconds) {
    FollowModal();
    LocalShareService* share = services ? services->LocalSharing() : nullptr;
    if (share && share->NoticeCount() != noticesSeen) {
        noticesSeen = share->NoticeCount();
        notice = Wrap(share->LastNotice());
        noticeSecondsLeft = NoticeSeconds;
        return;
    }
    LocalUrlOpener* browser = services ? services->LocalBrowser() : nullptr;
    if (browser && browser->NoticeCount() != browserNoticesSeen) {
        browserNoticesSeen = browser->NoticeCount();
        notice = Wrap(browser->LastNotice());
        noticeSecondsLeft = NoticeSeconds;
        return;
    }
    if (!notice.empty() && std::isfinite(unscaledSeconds) && unscaledSeconds > 0) {
        noticeSecondsLeft -= unscaledSeconds;
        if (noticeSecondsLeft <= 0) {
            notice.clear();
        }
    }
}

// The order of the checks is the priority: an advert hides a pending purchase, and a purchase
// hides the leaderboards. What is hidden stays open in its service and appears once the one above
// it closes.
ServiceOverlays::Modal ServiceOverlays::Current() const {
    if (!services) {
        return Modal::None;
    }
    if (LocalAdService* ads = services->LocalAds()) {
        switch (ads->CurrentOverlay().kind) {
        case LocalAdService::OverlayKind::Interstitial:
            return Modal::Interstitial;
        case LocalAdService::OverlayKind::RewardedVideo:
            return Modal::RewardedVideo;
        case LocalAdService::OverlayKind::None:
            break;
        }
    }
    if (LocalPurchaseService* store = services->LocalPurchases(); store && store->PendingPurchase()) {
        return Modal::Purchase;
    }
    if (LocalLeaderboardService* boards = services->LocalLeaderboards(); boards && boards->IsScreenOpen()) {
        return Modal::Leaderboard;
    }
    return Modal::None;
}

// The banner is not a modal: it has no controls here and can show together with one.
bool ServiceOverlays::BannerShowing() const {
    LocalAdService* ads = services ? services->LocalAds() : nullptr;
    return ads && ads->IsBannerVisible();
}

std::vector<ServiceOverlays::ShownControl> ServiceOverlays::Controls() const {
    switch (Current()) {
    case Modal::Interstitial:
        return {{Control::AdvertClose, AdvertCloseRect, "X"}};
    case Modal::RewardedVideo:
        return {{Control::AdvertSkip, AdvertSkipRect, "Skip"}};
    case Modal::Purchase:
        return {{Control::PurchaseBuy, PurchaseBuyRect, "Buy"},
                {Control::PurchaseCancel, PurchaseCancelRect, "Cancel"}};
    case Modal::Leaderboard:
        return {{Control::LeaderboardClose, LeaderboardCloseRect, "X"}};
    case Modal::None:
        break;
    }
    return {};
}

// Takes canvas coordinates, so a window position has to go through ScreenMapping first. A point
// beside the buttons gives None even while a modal is open.
ServiceOverlays::Control ServiceOverlays::ControlAt(Vec2 logicalPoint) const {
    for (const ShownControl& shown : Controls()) {
        if (shown.rect.Contains(logicalPoint)) {
            return shown.control;
        }
    }
    return Control::None;
}

// ControlNamed compares against these names, so they have to stay distinct.
std::string_view ServiceOverlays::ControlName(Control control) {
    switch (control) {
    case Control::AdvertClose:
        return "Advert Close";
    case Control::AdvertSkip:
        return "Advert Skip";
    case Control::PurchaseBuy:
        return "Purchase Buy";
    case Control::PurchaseCancel:
        return "Purchase Cancel";
    case Control::LeaderboardClose:
        return "Leaderboard Close";
    case Control::None:
        break;
    }
    return "";
}

// Searches only the buttons on show, so the name of a control whose modal is closed gives None.
ServiceOverlays::Control ServiceOverlays::ControlNamed(std::string_view name) const {
    for (const ShownControl& shown : Controls()) {
        if (ControlName(shown.control) == name) {
            return shown.control;
        }
    }
    return Control::None;
}

// The request is checked against the buttons on show, so a late press on a modal that has gone
// does nothing. This check also guarantees that the service used below exists, because Current
// reports a modal only after finding its service.
void ServiceOverlays::Activate(Control control) {
    std::vector<ShownControl> shown = Controls();
    bool showing =
        std::any_of(shown.begin(), shown.end(), [&](const ShownControl& s) { return s.control == control; });
    if (!services || !showing) {
        return;
    }
    switch (control) {
    case Control::AdvertClose:
        services->LocalAds()->Close();
        break;
    case Control::AdvertSkip:
        services->LocalAds()->Skip();
        break;
    case Control::PurchaseBuy:
        services->LocalPurchases()->Confirm();
        break;
    case Control::PurchaseCancel:
        services->LocalPurchases()->Cancel();
        break;
    case Control::LeaderboardClose:
        services->LocalLeaderboards()->CloseLeaderboards();
        break;
    case Control::None:
        break;
    }
}

void ServiceOverlays::Draw(UiPainter& painter) const {
    if (!services) {
        return;
    }
    if (BannerShowing()) {
        DrawBanner(painter);
    }
    Modal modal = Current();
    if (modal != Modal::None) {
        DrawModal(painter, modal);
    }
    if (!notice.empty()) {
        painter.Rect(NoticeRect, NoticeColor);
        painter.Text(notice, Face, SmallTextHeight, NoticeRect, TextAlign::Center, White);
    }
}

void ServiceOverlays::DrawBanner(UiPainter& painter) const {
    painter.Rect(BannerRect, BannerColor);
    painter.Text("Advert - Fernhop", Face, TextHeight, BannerRect, TextAlign::Center, BannerTextColor);
}

void ServiceOverlays::DrawModal(UiPainter& painter, Modal modal) const {
    constexpr ScreenRect screen = ScreenMapping::Canvas();
    switch (modal) {
    case Modal::Interstitial:
        painter.Rect(screen, InterstitialColor);
        painter.Text("Advert", Face, TitleHeight * 1.5f, Band(screen, 220, 120), TextAlign::Center, White);
        painter.Text("Fernhop - this advert closes with X", Face, TextHeight, Band(screen, 380, 60),
                     TextAlign::Center, White);
        break;
    case Modal::RewardedVideo: {
        painter.Rect(screen, VideoColor);
        double left = services->LocalAds()->CurrentOverlay().secondsLeft;
        int seconds = static_cast<int>(std::ceil(std::max(left, 0.0)));
        painter.Text("Rewarded video", Face, TitleHeight, Band(screen, 200, 90), TextAlign::Center, White);
        painter.Text("Reward in " + std::to_string(seconds), Face, TextHeight * 1.5f, Band(screen, 340, 70),
                     TextAlign::Center, White);
        break;
    }
    case Modal::Purchase: {
        const auto& pending = services->LocalPurchases()->PendingPurchase();
        painter.Rect(screen, DimColor);
        DrawPanel(painter, PurchasePanel);
        painter.Text("Confirm purchase", Face, TitleHeight, Band(PurchasePanel, 36, 70), TextAlign::Center,
                     PanelTextColor);
        if (pending) {
            painter.Text(ProductTitle(*pending), Face, TextHeight, Band(PurchasePanel, 136, 50),
                         TextAlign::Center, PanelTextColor);
            painter.Text("for " + (pending->priceText.empty() ? std::string("nothing") : pending->priceText),
                         Face, TextHeight, Band(PurchasePanel, 192, 50), TextAlign::Center, PanelTextColor);
        }
        break;
    }
    case Modal::Leaderboard:
        DrawLeaderboards(painter);
        break;
    case Modal::None:
        return;
    }
    DrawControls(painter);
}

void ServiceOverlays::DrawControls(UiPainter& painter) const {
    const Control focused = Focused();
    for (const ShownControl& shown : Controls()) {
        if (shown.label == "X") {
            // The game's own close button.
            painter.Sprite(CloseSprite, shown.rect, White, {});
        } else {
            bool cancel = shown.control == Control::PurchaseCancel;
            painter.Rect(shown.rect, ButtonEdgeColor);
            painter.Rect(Inset(shown.rect, ButtonEdge), cancel ? CancelColor : ControlColor);
            painter.Text(shown.label, Face, TextHeight, shown.rect, TextAlign::Center, White);
        }
        if (shown.control == focused) {
            UiFocus::DrawFrame(painter, shown.rect);
        }
    }
}

void ServiceOverlays::DrawPanel(UiPainter& painter, const ScreenRect& area) {
    painter.Rect(area, PanelEdgeColor);
    painter.Rect(Inset(area, PanelEdge), PanelColor);
}

void ServiceOverlays::DrawLeaderboards(UiPainter& painter) const {
    const LocalLeaderboardService& boards = *services->LocalLeaderboards();
    painter.Rect(ScreenMapping::Canvas(), DimColor);
    DrawPanel(painter, LeaderboardPanel);
    painter.Text("Leaderboards", Face, TitleHeight, Band(LeaderboardPanel, 20, 80), TextAlign::Center,
                 PanelTextColor);
    std::vector<std::string> ids = boards.Boards();
    if (ids.empty()) {
        painter.Text("No scores yet", Face, TextHeight, Band(LeaderboardPanel, 260, 60), TextAlign::Center,
                     PanelTextColor);
        return;
    }
    float columnWidth = LeaderboardPanel.w / static_cast<float>(ids.size());
    for (std::size_t column = 0; column < ids.size(); ++column) {
        ScreenRect area{LeaderboardPanel.x + columnWidth * static_cast<float>(column),
                        LeaderboardPanel.y + 120, columnWidth, LeaderboardPanel.h - 140};
        painter.Text(boards.BoardTitle(ids[column]), Face, TextHeight, Band(area, 0, 50), TextAlign::Center,
                     PanelTextColor);
        std::vector<LocalLeaderboardService::Score> scores = boards.Scores(ids[column]);
        int row = 0;
        for (const auto& score : scores) {
            if (row == ScoresShown) {
                break;
            }
            std::string line =
                std::to_string(row + 1) + ". " + score.player + "  " + std::to_string(score.value);
            painter.Text(line, Face, SmallTextHeight, Band(area, 70 + 44 * static_cast<float>(row), 40),
                         TextAlign::Center, PanelTextColor);
            ++row;
        }
    }
}

} // namespace engine
