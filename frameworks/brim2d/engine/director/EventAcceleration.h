#pragma once

#include "director/Event.h"

namespace brim {

// One accelerometer sample. Nothing produces them on the desktop; the kind
// exists for layers and scripts.
class Acceleration : public Ref {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

    const Acceleration& getAcceleration() const { return _acc; }
    Acceleration& getAcceleration() { return _acc; }

private:
    Acceleration _acc;
};

}  // namespace brim
