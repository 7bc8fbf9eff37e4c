#pragma once

#include <string>

#include "editors/brimstudio/DecorativeDisplay.h"
#include "foundation/Ref.h"
#include "foundation/Vector.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

class Node;

namespace brimstudio {

class Bone;
class BoneData;
class DisplayData;

/**
 * A bone's displays by index and the one selected. The selected node is
 * never a child in the scene graph: the armature draws it. Indexes that
 * name no entry are ignored (a negative one given to a change hides).
 */
class DisplayManager : public Ref {
public:
    static DisplayManager* create(Bone* bone);

    ~DisplayManager() override;

    virtual bool init(Bone* bone);

    /** One entry per display record of the data, each with its display made. */
    virtual void buildDisplayList(BoneData* boneData);

    /** Fills the entry at index, or appends one; replacing the shown entry shows the new display at once. */
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);

    virtual void selectDecorativeDisplay(DecorativeDisplay* display);
    virtual DecorativeDisplay* getSelectedDecorativeDisplay() const { return _currentDecoDisplay; }
    virtual DecorativeDisplay* getDecorativeDisplayAt(int index) const;
    const Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _decoDisplayList; }

    int getCurrentDisplayIndex() const { return _displayIndex; }
    Node* getDisplayRenderNode() const { return _displayRenderNode; }
    int getDisplayRenderNodeType() const { return _displayType; }

    Vec2 getAnchorPoint() const;
    Vec2 getAnchorPointInPoints() const;
    Rect getBoundingBox() const;
    Size getContentSize() const;

    /** Remembered only while there is a display node to give it to. */
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    virtual bool containPoint(const Vec2& point) const;
    virtual bool containPoint(float x, float y) const { return containPoint(Vec2(x, y)); }
    virtual void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    /**
     * The armature is going away: displays that only point at it (particle
     * systems take it as their parent without being its children, skins
     * remember it) let go, so none is left with a dangling armature.
     */
    void forgetArmature(const Node* armature);
    virtual bool isForceChangeDisplay() const { return _forceChangeDisplay; }

private:
    bool holdsIndex(int index) const { return index >= 0 && size_t(index) < _decoDisplayList.size(); }
    /** The entry at index, or a new one appended. */
    DecorativeDisplay* entryFor(int index);
    void showAgainIfSelected(int index);
    void logNoEntry(int index) const;

    Vector<DecorativeDisplay*> _decoDisplayList;
    Node* _displayRenderNode = nullptr;
    int _displayType = 3;
    DecorativeDisplay* _currentDecoDisplay = nullptr;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
    Bone* _bone = nullptr;
};

}  // namespace brimstudio
}  // namespace brim
