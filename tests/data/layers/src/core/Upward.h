// A layer check fixture: the match core naming ball play and the match screens; a sink is fine.
#include "ball/BallManagement.h"
#include "flow/UIManager.h"
#include "services/EventLog.h"
