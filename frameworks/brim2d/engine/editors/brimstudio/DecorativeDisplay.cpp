/*
 * Keeps the node, data record and collider detector of one display entry as retained references.
 * The setters swap them, and the destructor releases them.
 */
#include "editors/brimstudio/DecorativeDisplay.h"

#include "2d/Node.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/ColliderDetector.h"
#include "foundation/Macros.h"

namespace brim {
namespace brimstudio {

DecorativeDisplay* DecorativeDisplay::create()
{
    auto* display = new DecorativeDisplay();
    display->init();
    // Hands the creation reference to the autorelease pool, so a caller that wants to keep the
    // entry must retain it, as by putting it in a list.
    display->autorelease();
    return display;
}

DecorativeDisplay::~DecorativeDisplay()
{
    BRIM_SAFE_RELEASE_NULL(_display);
    BRIM_SAFE_RELEASE_NULL(_displayData);
    BRIM_SAFE_RELEASE_NULL(_colliderDetector);
}

void DecorativeDisplay::setDisplay(Node* display)
{
    assignRetained(_display, display);
}

void DecorativeDisplay::setDisplayData(DisplayData* data)
{
    assignRetained(_displayData, data);
}

void DecorativeDisplay::setColliderDetector(ColliderDetector* detector)
{
    assignRetained(_colliderDetector, detector);
}

}  // namespace brimstudio
}  // namespace brim
