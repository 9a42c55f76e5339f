#pragma once

namespace engine {

// A short buzz of the phone.
class Vibration {
public:
    virtual ~Vibration() = default;

    virtual void Vibrate() = 0;
    virtual int Count() const = 0;
};

} // namespace engine
