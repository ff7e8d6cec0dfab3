// A layer check fixture: a bot header naming the player control beside it.
#include "control/TouchHandler.h"
#include "ball/BallManagement.h"
