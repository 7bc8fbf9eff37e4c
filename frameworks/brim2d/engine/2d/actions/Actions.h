#pragma once

// Every kind of action, for code that builds timelines of several kinds.
#include "2d/actions/Action.h"
#include "2d/actions/ActionTween.h"
#include "2d/actions/Animate.h"
#include "2d/actions/AppearanceActions.h"
#include "2d/actions/CallFuncActions.h"
#include "2d/actions/CameraActions.h"
#include "2d/actions/CompositeActions.h"
#include "2d/actions/EaseActions.h"
#include "2d/actions/Grid3DActions.h"
#include "2d/actions/GridActions.h"
#include "2d/actions/InstantActions.h"
#include "2d/actions/PositionActions.h"
#include "2d/actions/ProgressActions.h"
#include "2d/actions/SplineActions.h"
#include "2d/actions/TiledGridActions.h"
#include "2d/actions/TransformActions.h"
