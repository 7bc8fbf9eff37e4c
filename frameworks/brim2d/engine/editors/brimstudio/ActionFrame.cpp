/*
 * Turns key frames into engine actions. Each kind of frame creates the action that reaches its
 * stored value and passes it through wrapWithEasing(), which may put an easing curve around it.
 * Callers can use the overload with a source frame for every kind: the base version ignores the
 * source and calls the virtual one-argument overload, while rotation overrides it to turn by a
 * difference.
 */
#include "editors/brimstudio/ActionFrame.h"

#include <array>
#include <climits>

#include "2d/actions/AppearanceActions.h"
#include "2d/actions/EaseActions.h"
#include "2d/actions/PositionActions.h"
#include "2d/actions/TransformActions.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"

namespace brim::brimstudio {

namespace {

using EaseCreator = ActionInterval* (*)(ActionInterval*);

// Gives the ease classes' create functions one common signature, so that they fit in a single
// table of function pointers.
template <typename Ease>
ActionInterval* createEase(ActionInterval* action)
{
    return Ease::create(action);
}

// Easing types 1 to 30, in the editor's numbering: each curve in, out, in-out.
const std::array<EaseCreator, 30> kEaseCreators = {
    createEase<EaseSineIn>,              createEase<EaseSineOut>,
    createEase<EaseSineInOut>,           createEase<EaseQuadraticActionIn>,
    createEase<EaseQuadraticActionOut>,  createEase<EaseQuadraticActionInOut>,
    createEase<EaseCubicActionIn>,       createEase<EaseCubicActionOut>,
    createEase<EaseCubicActionInOut>,    createEase<EaseQuarticActionIn>,
    createEase<EaseQuarticActionOut>,    createEase<EaseQuarticActionInOut>,
    createEase<EaseQuinticActionIn>,     createEase<EaseQuinticActionOut>,
    createEase<EaseQuinticActionInOut>,  createEase<EaseExponentialIn>,
    createEase<EaseExponentialOut>,      createEase<EaseExponentialInOut>,
    createEase<EaseCircleActionIn>,      createEase<EaseCircleActionOut>,
    createEase<EaseCircleActionInOut>,   createEase<EaseElasticIn>,
    createEase<EaseElasticOut>,          createEase<EaseElasticInOut>,
    createEase<EaseBackIn>,              createEase<EaseBackOut>,
    createEase<EaseBackInOut>,           createEase<EaseBounceIn>,
    createEase<EaseBounceOut>,           createEase<EaseBounceInOut>,
};

}  // namespace

ActionInterval* ActionFrame::getAction(float duration, ActionFrame*) { return getAction(duration); }

// Reached when a frame kind doesn't override this overload; the null result is passed through by
// wrapWithEasing().
ActionInterval* ActionFrame::getAction(float)
{
    log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

void ActionFrame::setEasingParameter(const std::vector<float>& parameters) { _easingParameter = parameters; }

ActionInterval* ActionFrame::wrapWithEasing(ActionInterval* action)
{
    if (!action) return nullptr;
    if (_easingType >= 1 && _easingType <= int(kEaseCreators.size())) {
        // Types start at 1 and the array at 0: type 1 picks EaseSineIn at index 0, and type 30
        // picks EaseBounceInOut at index 29. Reordering the table would change what existing type
        // numbers mean.
        return kEaseCreators[std::size_t(_easingType - 1)](action);
    }
    // The curve needs all four control values; a shorter list gives no curve
    // rather than one made of values the file never held.
    if (_easingType == kBezierEasing && _easingParameter.size() >= 4) {
        EaseBezierAction* ease = EaseBezierAction::create(action);
        if (ease) {
            ease->setBezierParamer(_easingParameter[0], _easingParameter[1], _easingParameter[2],
                                   _easingParameter[3]);
        }
        // If the ease could not be created, null is returned and not the plain action.
        return ease;
    }
    // Type 0, the default, ends here, as do numbers outside the table such as 31.
    return action;
}

ActionInterval* ActionMoveFrame::getAction(float duration)
{
    return wrapWithEasing(MoveTo::create(duration, _position));
}

ActionInterval* ActionScaleFrame::getAction(float duration)
{
    return wrapWithEasing(ScaleTo::create(duration, _scaleX, _scaleY));
}

ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* sourceFrame)
{
    // The cast gives null both for a null source and for a frame of another kind, and either way
    // the absolute rotation is used.
    auto* source = dynamic_cast<ActionRotationFrame*>(sourceFrame);
    if (!source) return getAction(duration);
    // The signed difference keeps full turns: from 30 to 750 degrees it is a turn by 720. The
    // widget must already be at the source's rotation to end at this frame's value.
    return wrapWithEasing(RotateBy::create(duration, _rotation - source->getRotation()));
}

ActionInterval* ActionRotationFrame::getAction(float duration)
{
    return wrapWithEasing(RotateTo::create(duration, _rotation));
}

ActionInterval* ActionTintFrame::getAction(float duration)
{
    return wrapWithEasing(TintTo::create(duration, _color.r, _color.g, _color.b));
}

int ActionFadeFrame::getOpacity() const
{
    // INT_MAX stored as a float rounds up past int's range: saturate back to it.
    if (_opacity >= float(INT_MAX)) return INT_MAX;
    return truncateToInt(_opacity);
}

ActionInterval* ActionFadeFrame::getAction(float duration)
{
    // The cast wraps modulo 256, so 256 fades to 0 and -1 to 255.
    return wrapWithEasing(FadeTo::create(duration, std::uint8_t(getOpacity())));
}

}  // namespace brim::brimstudio
