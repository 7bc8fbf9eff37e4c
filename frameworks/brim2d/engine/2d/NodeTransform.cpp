// Node: transform matrices, coordinate conversion and visiting.
#include <cmath>

#include "2d/Node.h"
#include "director/Director.h"
#include "director/Touch.h"
#include "foundation/math/Angles.h"

namespace brim {

namespace {


// The point is taken on the plane z = 0 and the resulting z is dropped, so a 3D rotation shows
// only in how x and y come out.
Vec2 applyToPoint(const Mat4& matrix, const Vec2& point) {
    Vec3 v(point.x, point.y, 0.0f);
    matrix.transformPoint(&v);
    return Vec2(v.x, v.y);
}

AffineTransform toAffine(const Mat4& matrix) {
    AffineTransform result;
    glMatrixToAffineTransform(matrix.m, &result);
    return result;
}

}  // namespace

// Rebuilds the cached matrix only after something has marked it dirty. The factors are joined from
// the left: translation, Z rotation with scale, 3D rotation, skew and last the additional
// transform. A point in node space therefore meets them in the opposite order, the additional
// transform first.
const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;

    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    // The anchor is added here and its scaled form is taken off below, so unrotated at scale 1 the
    // position names the node's origin: position 100 with anchor 50 gives 150, then 100 again. At
    // scale 2 it gives 150 - 100 = 50, because scaling still pivots on the anchor.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    // Rotational skews: X turns the image of the Y axis, Y that of the X axis.
    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    if (_rotationZ_X != 0.0f || _rotationZ_Y != 0.0f) {
        // Negated because positive angles turn clockwise with y up: 90 degrees on both gives sy =
        // -1 and cy = 0, so the X axis ends up at (0, -1).
        const double radiansX = -(_rotationZ_X * kDegreesToRadians);
        const double radiansY = -(_rotationZ_Y * kDegreesToRadians);
        cx = static_cast<float>(std::cos(radiansX));
        sx = static_cast<float>(std::sin(radiansX));
        cy = static_cast<float>(std::cos(radiansY));
        sy = static_cast<float>(std::sin(radiansY));
    }

    const bool needsSkew = _skewX != 0.0f || _skewY != 0.0f;
    const Vec2 scaledAnchor(_anchorPointInPoints.x * _scaleX, _anchorPointInPoints.y * _scaleY);
    const bool hasAnchorOffset = !_anchorPointInPoints.equals(Vec2::ZERO);

    // Without skew the anchor offset folds into the translation: no product.
    if (!needsSkew && hasAnchorOffset) {
        // Subtracts the image of the anchor under rotation and scale, so that the anchor itself
        // lands on the position. With both angles at 90 degrees and a scaled anchor of (50, 20),
        // sx = sy = -1 and x changes by -20, y by +50.
        x += sx * scaledAnchor.y - cy * scaledAnchor.x;
        y -= sy * scaledAnchor.x + cx * scaledAnchor.y;
    }

    // Column-major layout: m[0] and m[1] are the image of the X axis, m[4] and m[5] that of the Y
    // axis, and m[12] to m[14] the translation.
    float* m = _transform.m;
    m[0] = cy * _scaleX;
    m[1] = sy * _scaleX;
    m[2] = m[3] = 0.0f;
    m[4] = -(sx * _scaleY);
    m[5] = cx * _scaleY;
    m[6] = m[7] = 0.0f;
    m[8] = m[9] = 0.0f;
    m[10] = _scaleZ;
    m[11] = 0.0f;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    m[15] = 1.0f;

    // 3D rotations pivot on the anchor point. Without them the two
    // translations would cancel, so they are skipped.
    const bool rotates3D = _rotationX != 0.0f || _rotationY != 0.0f;
    const bool pivotOnAnchor = rotates3D && !_ignoreAnchorPointForPosition;
    if (pivotOnAnchor) _transform.translate(scaledAnchor.x, scaledAnchor.y, 0.0f);
    // Y is multiplied in before X, so a point is turned about X first and about Y second. Swapping
    // the two blocks changes the result whenever both angles are set.
    if (_rotationY != 0.0f) {
        Mat4 rotation;
        Mat4::createRotationY(_rotationY * kDegreesToRadians, &rotation);
        _transform = _transform * rotation;
    }
    if (_rotationX != 0.0f) {
        Mat4 rotation;
        Mat4::createRotationX(_rotationX * kDegreesToRadians, &rotation);
        _transform = _transform * rotation;
    }
    if (pivotOnAnchor) _transform.translate(-scaledAnchor.x, -scaledAnchor.y, 0.0f);

    if (needsSkew) {
        Mat4 skew;
        skew.m[1] = static_cast<float>(std::tan(_skewX * kDegreesToRadians));
        skew.m[4] = static_cast<float>(std::tan(_skewY * kDegreesToRadians));
        _transform = _transform * skew;
        // The fold above was left out because skew changes where the anchor falls. Now the
        // finished columns give its image; the plain anchor is used since they already contain the
        // scale. The pointer m is still valid, as assigning _transform overwrites its array in
        // place.
        if (hasAnchorOffset) {
            const Vec2& ap = _anchorPointInPoints;
            m[12] -= m[0] * ap.x + m[4] * ap.y;
            m[13] -= m[1] * ap.x + m[5] * ap.y;
        }
    }

    // Joined after the anchor correction, so the additional transform does not shift the pivot
    // computed above.
    if (_useAdditionalTransform) _transform = _transform * _additionalTransform;

    _transformDirty = false;
    return _transform;
}

// Position, scale and rotation are left untouched, so this matrix lasts only until the transform
// is next marked dirty and rebuilt from them. _transformUpdated makes the next visit recompute the
// model-view matrix.
void Node::setNodeToParentTransform(const Mat4& transform) {
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    // The cached inverse belongs to the replaced matrix.
    _inverseDirty = true;
}

void Node::setAdditionalTransform(const Mat4* additionalTransform) {
    if (additionalTransform) {
        // Copied, so the caller's matrix need not outlive the call; the affine overload relies on
        // this when it passes a local.
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    } else {
        _useAdditionalTransform = false;
    }
    markTransformDirty();
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform) {
    Mat4 matrix;
    affineTransformToGLMatrix(additionalTransform, matrix.m);
    setAdditionalTransform(&matrix);
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    return toAffine(getNodeToParentTransform());
}

const Mat4& Node::getParentToNodeTransform() const {
    if (_inverseDirty) {
        // Bring the forward matrix up to date first: inverting a stale one
        // would answer for the properties before the last change.
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const {
    return toAffine(getParentToNodeTransform());
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 result = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, giving root * ... * parent * node. The matrices are
    // brought up to date on the way, so no visit is needed first.
    for (const Node* p = _parent; p; p = p->getParent()) {
        result = p->getNodeToParentTransform() * result;
    }
    return result;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    AffineTransform result = getNodeToParentAffineTransform();
    for (const Node* p = _parent; p; p = p->getParent()) {
        // The transform applied first is the first argument here, so the order is the reverse of
        // the matrix product above with the same meaning.
        result = AffineTransformConcat(result, p->getNodeToParentAffineTransform());
    }
    return result;
}

// Inverted anew on each call and walks all ancestors; to convert many points, fetch the matrix
// once.
Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Mat4 Node::transform(const Mat4& parentTransform) const {
    return parentTransform * getNodeToParentTransform();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return applyToPoint(getWorldToNodeTransform(), worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return applyToPoint(getNodeToWorldTransform(), nodePoint);
}

// Measured from the anchor point in unscaled node units: with the anchor at (50, 50), the node
// point (60, 70) is answered as (10, 20).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertToWindowSpace(const Vec2& nodePoint) const {
    return Director::getInstance()->convertToUI(convertToWorldSpace(nodePoint));
}

// The upright box around the transformed content rectangle, in the parent's coordinates; children
// do not count. A 100 x 50 node turned by 90 degrees answers 50 x 100.
Rect Node::getBoundingBox() const {
    const Rect box(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(box, getNodeToParentAffineTransform());
}

void Node::updateTransform() {
    for (std::size_t i = 0; i < _children.size(); ++i) _children.at(i)->updateTransform();
}

// Merges the parent's dirty flags with the node's own, refreshes _modelViewTransform if needed and
// returns the merged flags for the children, so that a moved node makes its whole visited subtree
// recompute. It has to run before anything in the visit uses _modelViewTransform.
uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    uint32_t flags = parentFlags;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;

    // A normalized position becomes points only here, during a visit: (0.5, 0.5) in a 200 x 100
    // parent gives (100, 50). A parent's size change arrives through the flags it passes down.
    if (_usingNormalizedPosition && _parent &&
        ((flags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty)) {
        const Size& parentSize = _parent->getContentSize();
        _position = Vec2(_normalizedPosition.x * parentSize.width,
                         _normalizedPosition.y * parentSize.height);
        _normalizedPositionDirty = false;
        markTransformDirty();
        // _transformUpdated was read before this move, so the flag has to be added by hand for the
        // product below and for the children.
        flags |= FLAGS_TRANSFORM_DIRTY;
    }

    // With no flag set the matrix of the last visit is reused, so a caller that passes a different
    // parentTransform must also pass a dirty flag.
    if (flags & FLAGS_DIRTY_MASK) _modelViewTransform = transform(parentTransform);

    // An invisible node returns from visit before reaching this, so its own flags wait for its
    // next visible visit.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

// Entry point for a tree without a visiting parent. Nobody can tell whether the stack's matrix has
// changed, so the dirty flag forces a recompute.
void Node::visit() {
    Director* director = Director::getInstance();
    visit(director->getRenderer(), director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW),
          FLAGS_TRANSFORM_DIRTY);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Older drawing code reads the director's stack instead of the matrix it is handed.
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    visitContent(renderer, flags);

    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// Draws children with a negative z order behind the node and the others in front: orders -1, 0 and
// 2 give child -1, the node, child 0, child 2. Stopping at the first non-negative order works only
// because the children have just been sorted.
void Node::visitContent(Renderer* renderer, uint32_t flags) {
    if (_children.empty()) {
        draw(renderer, _modelViewTransform, flags);
        return;
    }
    sortAllChildren();
    std::size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (!child || child->_localZOrder >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
}

// Follows the order of visitContent with callbacks in place of drawing. It does not sort, so the
// children must already be in order.
void Node::walkInDrawOrder(const std::function<void(Node*)>& child,
                           const std::function<void()>& self) {
    std::size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* ordered = _children.at(i);
        if (!ordered || ordered->_localZOrder >= 0) break;
        child(ordered);
    }
    self();
    for (; i < _children.size(); ++i) {
        if (Node* ordered = _children.at(i)) child(ordered);
    }
}

// Unlike visit, this does not test _visible; the caller has to.
void Node::visitWithoutChildren(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);
    draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// Uses the matrix left by the last visit, so a node that has not been visited since it moved is
// drawn at its old place.
void Node::draw() {
    draw(Director::getInstance()->getRenderer(), _modelViewTransform, FLAGS_TRANSFORM_DIRTY);
}

// A plain node has nothing to draw; subclasses override this.
void Node::draw(Renderer*, const Mat4&, uint32_t) {}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

}  // namespace brim
