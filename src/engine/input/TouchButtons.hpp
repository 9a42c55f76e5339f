#pragma once

#include "engine/input/Control.hpp"
#include "engine/input/Input.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// On-screen touch areas in screen coordinates, each bound to a control. Any number of fingers may be
// down at once; a control is held while at least one finger rests on a button bound to it.
class TouchButtons {
public:
    struct Area {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;

        bool Contains(float px, float py) const {
            return px >= x && px < x + width && py >= y && py < y + height;
        }
    };

    // The mouse is one more finger, with an id no touch device hands out.
    static constexpr std::int64_t MouseFinger = std::numeric_limits<std::int64_t>::min();

    explicit TouchButtons(Input& target) : input(target) {}

    // Adding a name that exists rebinds it. Where areas overlap, the button added last wins.
    void Add(std::string name, Control control, Area area);
    // For a resized window. A finger already on the button keeps it until it moves. False if unknown.
    bool SetArea(std::string_view name, Area area);
    std::optional<Area> AreaOf(std::string_view name) const;
    bool IsPressed(std::string_view name) const;

    void FingerDown(std::int64_t finger, float x, float y);
    void FingerMove(std::int64_t finger, float x, float y);
    void FingerUp(std::int64_t finger);
    // Every finger lifted at once, e.g. when the app goes to the background.
    void ReleaseAll();
    std::size_t FingerCount() const { return fingers.size(); }

private:
    static constexpr int NoButton = -1;

    struct Button {
        std::string name;
        Control control;
        Area area;
        int fingers = 0;
    };

    int Find(std::string_view name) const;
    int HitTest(float x, float y) const;
    void PutFinger(std::int64_t finger, int button);
    void Sync(Control control);

    Input& input;
    std::vector<Button> buttons;
    std::map<std::int64_t, int> fingers; // finger -> button under it, or NoButton
};

} // namespace engine
