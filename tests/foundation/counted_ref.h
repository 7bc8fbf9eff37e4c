#pragma once

#include <vector>

#include "foundation/Ref.h"

namespace brim::testing {

/** An engine object that notes in a shared log when it dies. */
class Counted : public Ref {
public:
    explicit Counted(std::vector<Counted*>* deaths = nullptr) : _deaths(deaths) {}
    ~Counted() override {
        if (_deaths) _deaths->push_back(this);
    }

private:
    std::vector<Counted*>* _deaths;
};

}  // namespace brim::testing
