// A layer check fixture: the app naming SQLite.
#include <sqlite3.h>
