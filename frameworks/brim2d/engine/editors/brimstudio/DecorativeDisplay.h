#pragma once

#include "foundation/Ref.h"

namespace brim {

class Node;

namespace brimstudio {

class ColliderDetector;
class DisplayData;

/** One entry of a bone's display list: the node, its description and its contours. */
class DecorativeDisplay : public Ref {
public:
    static DecorativeDisplay* create();

    ~DecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual void setDisplay(Node* display);
    virtual Node* getDisplay() const { return _display; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return _displayData; }
    virtual void setColliderDetector(ColliderDetector* detector);
    virtual ColliderDetector* getColliderDetector() const { return _colliderDetector; }

private:
    Node* _display = nullptr;
    DisplayData* _displayData = nullptr;
    ColliderDetector* _colliderDetector = nullptr;
};

}  // namespace brimstudio
}  // namespace brim
