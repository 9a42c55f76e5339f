#pragma once

namespace game {

// What level flow asks of the advert manager. The manager lives with the menus, above level flow,
// so level flow knows it only by this face; the manager says when it takes or leaves its place.
class LevelAdverts {
public:
    // The advert manager in use, or null when there is none.
    static LevelAdverts* Instance() { return current; }

    virtual int InterstitialInterval() const = 0; // levels ended between two interstitials
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardBasedVideo() = 0;

protected:
    ~LevelAdverts() = default;
    static void Use(LevelAdverts* adverts) { current = adverts; }

private:
    static inline LevelAdverts* current = nullptr;
};

} // namespace game
