// A layer check fixture: the engine naming a game header.
#include "core/PlayerStats.h"
